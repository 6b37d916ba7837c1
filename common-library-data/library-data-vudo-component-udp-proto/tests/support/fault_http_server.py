#!/usr/bin/env python3
"""An HTTP/1.1 server on 127.0.0.1 for the TCP client's faults. It prints its port, then serves:
  /stall?bytes=N&ms=M&total=T    content-length T, N bytes, a pause of M ms, the rest
  /trickle?chunk=C&count=K&ms=M  K pieces of C bytes, M ms apart, with a content-length
  /short?length=L&send=S         content-length L, S bytes, then the connection is closed
  /chunked-cut                   a chunked body cut in the middle of a chunk
  /silent                        the request is read and never answered
  /status/<code>?ms=M            after M ms (0 by default), that status (206 with a
                                 content-range), a small body
  /alt-svc?v=A&v=B               200 with one "alt-svc" line per value
  /counted?mib=N                 N MiB of body, the bytes really sent kept for /sent
  /sent                          the bytes that the last /counted sent, once it has ended
  /fail-once?key=K               the first request of K waits for /release?key=K (at most 60 s),
                                 then 500; later requests of K get 200 with a small body
  /release?key=K                 lets the first request of K go on
Every request's User-Agent is appended to the file given as the first argument."""
import socket
import sys
import threading
import time
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer
from urllib.parse import parse_qs, urlparse

AGENTS = sys.argv[1]
lock = threading.Lock()
counted = {"sent": 0, "done": False}
gates = {}
failed_once = set()


def gate(key):
    with lock:
        return gates.setdefault(key, threading.Event())


class Handler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def head(self, code, length=None, extra=()):
        self.send_response(code)
        if length is not None:
            self.send_header("Content-Length", str(length))
        for name, value in extra:
            self.send_header(name, value)
        self.end_headers()

    def do_GET(self):
        with lock, open(AGENTS, "a") as out:
            out.write(self.headers.get("User-Agent", "") + "\n")
        url = urlparse(self.path)
        q = {k: v for k, v in parse_qs(url.query).items()}
        one = lambda k, d: int(q.get(k, [d])[0])
        path = url.path
        try:
            if path == "/stall":
                total, first = one("total", 1000), one("bytes", 100)
                self.head(200, total)
                self.wfile.write(b"s" * first)
                self.wfile.flush()
                time.sleep(one("ms", 1000) / 1000)
                self.wfile.write(b"s" * (total - first))
            elif path == "/trickle":
                chunk, count = one("chunk", 1000), one("count", 10)
                self.head(200, chunk * count)
                for _ in range(count):
                    self.wfile.write(b"t" * chunk)
                    self.wfile.flush()
                    time.sleep(one("ms", 100) / 1000)
            elif path == "/short":
                self.head(200, one("length", 1000), [("Connection", "close")])
                self.wfile.write(b"x" * one("send", 500))
                self.wfile.flush()
                self.connection.shutdown(socket.SHUT_RDWR)
                self.close_connection = True
            elif path == "/chunked-cut":
                self.head(200, None, [("Transfer-Encoding", "chunked"), ("Connection", "close")])
                self.wfile.write(b"400\r\n" + b"c" * 0x400 + b"\r\n400\r\n" + b"c" * 100)
                self.wfile.flush()
                self.connection.shutdown(socket.SHUT_RDWR)
                self.close_connection = True
            elif path == "/silent":
                time.sleep(60)
            elif path.startswith("/status/"):
                code = int(path.split("/")[2])
                time.sleep(one("ms", 0) / 1000)
                body = b"" if code == 204 else b"body"
                extra = [("Content-Range", "bytes 0-3/10")] if code == 206 else []
                self.head(code, None if code == 204 else len(body), extra)
                self.wfile.write(body)
            elif path == "/alt-svc":
                self.head(200, 2, [("Alt-Svc", v) for v in q.get("v", [])])
                self.wfile.write(b"ok")
            elif path == "/counted":
                total = one("mib", 64) << 20
                with lock:
                    counted.update(sent=0, done=False)
                self.head(200, total)
                block = b"k" * 65536
                try:
                    for _ in range(total // len(block)):
                        self.wfile.write(block)
                        with lock:
                            counted["sent"] += len(block)
                finally:
                    with lock:
                        counted["done"] = True
            elif path == "/sent":
                with lock:
                    body = f"{counted['sent']} {int(counted['done'])}".encode()
                self.head(200, len(body))
                self.wfile.write(body)
            elif path == "/fail-once":
                key = q.get("key", [""])[0]
                with lock:
                    first = key not in failed_once
                    failed_once.add(key)
                if first:
                    gate(key).wait(60)
                    self.head(500, 4)
                    self.wfile.write(b"fail")
                else:
                    self.head(200, 10)
                    self.wfile.write(b"fail-once\n")
            elif path == "/release":
                gate(q.get("key", [""])[0]).set()
                self.head(200, 2)
                self.wfile.write(b"ok")
            else:
                self.head(404, 9)
                self.wfile.write(b"not found")
        except (BrokenPipeError, ConnectionResetError):
            pass


server = ThreadingHTTPServer(("127.0.0.1", 0), Handler)
server.daemon_threads = True
print(server.server_address[1], flush=True)
server.serve_forever()
