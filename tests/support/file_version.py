#!/usr/bin/env python3
"""Prints the FileVersion string of a Windows executable's version block.

  file_version.py <exe>

Reads the bytes as they stand, so it needs no Windows tool and runs in the
32-bit guest as on the host: the StringFileInfo key "FileVersion" in UTF-16,
its padding, then the value up to its NUL.
"""
import sys


def main():
    with open(sys.argv[1], "rb") as exe:
        data = exe.read()
    key = "FileVersion\0".encode("utf-16-le")
    at = data.find(key)
    if at < 0:
        sys.exit(f"{sys.argv[1]}: no FileVersion in the version block")
    at += len(key)
    while data[at:at + 2] == b"\0\0":
        at += 2
    end = at
    while end + 1 < len(data) and data[end:end + 2] != b"\0\0":
        end += 2
    print(data[at:end].decode("utf-16-le"))


if __name__ == "__main__":
    main()
