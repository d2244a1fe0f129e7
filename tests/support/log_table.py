#!/usr/bin/env python3
"""The log of scripted runs read as a table, as Python's csv module reads
any tab-separated file: no quoting, the first line naming the fields.

  log_table.py <log> crlf|lf [<field>...]

Prints the named fields of each record, joined by '|', one record a line.
Fails, saying why, unless the first line is the header, every line ends in
the line end given, and every record has the header's fields, a UTC time,
a host and a version a.b.c.d.
"""
import csv
import re
import sys

HEADER = ["time", "host", "action", "verdict", "resolvers", "rogue", "outcome", "exit", "backup", "version", "dns",
          "error"]


def main():
    path, line_end, fields = sys.argv[1], sys.argv[2], sys.argv[3:]
    with open(path, "rb") as log:
        data = log.read()
    end = b"\r\n" if line_end == "crlf" else b"\n"
    lines = data.split(b"\n")
    if lines[-1] != b"":
        sys.exit(f"{path}: the last line has no line end")
    for number, line in enumerate(lines[:-1], 1):
        crlf = end == b"\r\n"
        if (crlf and not line.endswith(b"\r")) or b"\r" in (line[:-1] if crlf else line):
            sys.exit(f"{path}: line {number} does not end in {line_end}, or holds a CR")
    with open(path, newline="", encoding="utf-8") as log:
        reader = csv.DictReader(log, delimiter="\t", quoting=csv.QUOTE_NONE, strict=True)
        if reader.fieldnames != HEADER:
            sys.exit(f"{path}: the header is {reader.fieldnames}")
        for record in reader:
            if None in record or None in record.values():
                sys.exit(f"{path}: line {reader.line_num} does not have the header's fields: {record}")
            if not re.fullmatch(r"\d{4}-\d\d-\d\dT\d\d:\d\d:\d\dZ", record["time"]) or not record["host"] or \
                    not re.fullmatch(r"\d+\.\d+\.\d+\.\d+", record["version"]):
                sys.exit(f"{path}: line {reader.line_num} does not parse: {record}")
            print("|".join(record[field] for field in fields))


if __name__ == "__main__":
    main()
