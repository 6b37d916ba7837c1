#!/usr/bin/env python3
"""A crash-report service for tests: it takes envelope POSTs and host probes (HEAD) on the given
loopback address, answers each as told, and appends every request it receives (method, path,
headers, body) to a log of JSON lines.

  report_service_double.py --host 127.0.0.1 --port-file F --log L
      [--post-status 200] [--post-plan 503,200] [--retry-after N]
      [--head-status 200] [--head-delay-ms N] [--head-silent-first N]

POSTs are answered with the statuses of --post-plan in turn, then with --post-status; a 429 carries
"Retry-After: N" when --retry-after is given. The first --head-silent-first HEAD requests are never
answered (their connections stay open); the others wait --head-delay-ms and are answered with
--head-status. The port taken (the system chooses it) is written to the port file once listening.
"""
import argparse
import base64
import http.server
import json
import os
import sys
import threading
import time


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--host", default="127.0.0.1")
    parser.add_argument("--port-file", required=True)
    parser.add_argument("--log", required=True)
    parser.add_argument("--post-status", type=int, default=200)
    parser.add_argument("--post-plan", default="")
    parser.add_argument("--retry-after", type=int)
    parser.add_argument("--head-status", type=int, default=200)
    parser.add_argument("--head-delay-ms", type=int, default=0)
    parser.add_argument("--head-silent-first", type=int, default=0)
    args = parser.parse_args()

    lock = threading.Lock()
    state = {"posts": 0, "heads": 0}
    plan = [int(s) for s in args.post_plan.split(",") if s]
    log = open(args.log, "a", encoding="utf-8")

    class Handler(http.server.BaseHTTPRequestHandler):
        protocol_version = "HTTP/1.1"

        def log_message(self, *unused):
            pass

        def record(self, body):
            entry = {
                "method": self.command,
                "path": self.path,
                "headers": [[k, v] for k, v in self.headers.items()],
                "body_b64": base64.b64encode(body).decode("ascii"),
                "received_at": time.monotonic(),
            }
            with lock:
                log.write(json.dumps(entry) + "\n")
                log.flush()

        def answer(self, status, extra=(), body=b""):
            self.send_response(status)
            for name, value in extra:
                self.send_header(name, value)
            self.send_header("Content-Length", str(len(body)))
            self.end_headers()
            if body and self.command != "HEAD":
                self.wfile.write(body)

        def do_POST(self):
            length = int(self.headers.get("Content-Length", "0"))
            body = self.rfile.read(length) if length else b""
            self.record(body)
            with lock:
                index = state["posts"]
                state["posts"] += 1
            status = plan[index] if index < len(plan) else args.post_status
            extra = []
            if status == 429 and args.retry_after is not None:
                extra.append(("Retry-After", str(args.retry_after)))
            self.answer(status, extra, b'{"id":"stored"}')

        def do_HEAD(self):
            self.record(b"")
            with lock:
                index = state["heads"]
                state["heads"] += 1
            if index < args.head_silent_first:
                while True:
                    time.sleep(3600)
            if args.head_delay_ms:
                time.sleep(args.head_delay_ms / 1000.0)
            self.answer(args.head_status)

        def do_GET(self):
            self.record(b"")
            self.answer(404)

    server = http.server.ThreadingHTTPServer((args.host, 0), Handler)
    server.daemon_threads = True
    temporary = args.port_file + ".part"
    with open(temporary, "w", encoding="ascii") as out:
        out.write(str(server.server_address[1]))
    os.replace(temporary, args.port_file)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    return 0


if __name__ == "__main__":
    sys.exit(main())
