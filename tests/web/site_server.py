"""The built page served on 127.0.0.1 at a free port, from a thread of the
test's own process, by the handler ./scripts/web serves it with
(platform/browser/serve.py: .wasm as application/wasm, nothing cached).

    with site_server.serve_site("build-web/site") as url:
        ...   # url is "http://127.0.0.1:PORT/"
"""
import contextlib
import functools
import http.server
import os
import sys
import threading

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)),
                                "..", "..", "platform", "browser"))
import serve  # noqa: E402


@contextlib.contextmanager
def serve_site(site):
    handler = functools.partial(serve.Handler, directory=site)
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
    thread = threading.Thread(target=server.serve_forever, daemon=True)
    thread.start()
    try:
        yield "http://127.0.0.1:%d/" % server.server_address[1]
    finally:
        server.shutdown()
        server.server_close()
