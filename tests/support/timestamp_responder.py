#!/usr/bin/env python3
"""An RFC 3161 timestamp authority on 127.0.0.1 for the release test: the
body of each HTTP POST is a timestamp query, answered by `openssl ts -reply`
with the authority the configuration names.
  timestamp_responder.py <openssl ts config> <port file>
Listens on a free port of the loopback address only, writes the port to
<port file> once it listens, and serves until it is killed."""
import http.server
import os
import subprocess
import sys

config, port_file = sys.argv[1], sys.argv[2]


class Responder(http.server.BaseHTTPRequestHandler):
    def do_POST(self):
        query = self.rfile.read(int(self.headers.get("Content-Length", 0)))
        reply = subprocess.run(
            ["openssl", "ts", "-reply", "-config", config, "-queryfile", "/dev/stdin"],
            input=query, capture_output=True, check=False)
        if reply.returncode != 0 or not reply.stdout:
            self.send_error(500, "no timestamp: " + reply.stderr.decode(errors="replace")[-200:])
            return
        self.send_response(200)
        self.send_header("Content-Type", "application/timestamp-reply")
        self.send_header("Content-Length", str(len(reply.stdout)))
        self.end_headers()
        self.wfile.write(reply.stdout)

    def log_message(self, *args):
        pass


server = http.server.HTTPServer(("127.0.0.1", 0), Responder)
# Written whole, then renamed: the test waits for the file to appear.
with open(port_file + ".tmp", "w", encoding="ascii") as f:
    f.write(str(server.server_address[1]))
os.rename(port_file + ".tmp", port_file)
server.serve_forever()
