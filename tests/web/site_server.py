"""The built page served on 127.0.0.1 at a free port, from a thread of the
test's own process (Python's http.server), with .wasm served as
application/wasm so that the browser compiles it while it streams in.

    with site_server.serve("build-web/site") as url:
        ...   # url is "http://127.0.0.1:PORT/"
"""
import contextlib
import functools
import http.server
import threading


class SiteHandler(http.server.SimpleHTTPRequestHandler):
    extensions_map = dict(http.server.SimpleHTTPRequestHandler.extensions_map,
                          **{".wasm": "application/wasm", ".js": "text/javascript"})

    def log_message(self, format, *args):
        pass  # the test's own lines are what the reader wants to see


@contextlib.contextmanager
def serve(site):
    handler = functools.partial(SiteHandler, directory=site)
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
    thread = threading.Thread(target=server.serve_forever, daemon=True)
    thread.start()
    try:
        yield "http://127.0.0.1:%d/" % server.server_address[1]
    finally:
        server.shutdown()
        server.server_close()
