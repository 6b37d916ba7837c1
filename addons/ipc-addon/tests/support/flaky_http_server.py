# A loopback HTTP server of the files in a directory that drops the connection of the first
# requests of every path without an answer, as a failing network does.
#   flaky_http_server.py <directory> <drops per path>
# Prints "listening <port>" once it accepts connections.
import functools
import http.server
import sys

directory, drops = sys.argv[1], int(sys.argv[2])
seen = {}


class Handler(http.server.SimpleHTTPRequestHandler):
    def do_GET(self):
        seen[self.path] = seen.get(self.path, 0) + 1
        if seen[self.path] <= drops:
            self.close_connection = True
            self.connection.close()
            return
        super().do_GET()

    def log_message(self, *args):
        pass


server = http.server.ThreadingHTTPServer(("127.0.0.1", 0),
                                         functools.partial(Handler, directory=directory))
print("listening", server.server_address[1], flush=True)
server.serve_forever()
