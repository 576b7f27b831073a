#!/usr/bin/env python3
"""Serves the built page on 127.0.0.1 only, for playing and for the tests.

    serve.py SITE_DIR [PORT]     PORT 0 (the default) takes a free one

Prints one line with the address once it listens, then serves until ended.
The program (talmorex.wasm) goes out as application/wasm, which browsers
need to compile it while it loads, and nothing is cached, so a rebuilt
game is the one that runs after a reload.
"""
import functools
import http.server
import sys


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      ".wasm": "application/wasm", ".js": "text/javascript"}

    def end_headers(self):
        self.send_header("Cache-Control", "no-cache")
        super().end_headers()

    def log_message(self, format, *args):
        pass  # a line a file is noise in the player's terminal


def main():
    if len(sys.argv) < 2:
        sys.exit("usage: serve.py SITE_DIR [PORT]")
    site = sys.argv[1]
    port = int(sys.argv[2]) if len(sys.argv) > 2 else 0
    handler = functools.partial(Handler, directory=site)
    with http.server.ThreadingHTTPServer(("127.0.0.1", port), handler) as server:
        print("Talmorex Video Poker: http://127.0.0.1:%d/" % server.server_address[1], flush=True)
        try:
            server.serve_forever()
        except KeyboardInterrupt:
            pass


if __name__ == "__main__":
    main()
