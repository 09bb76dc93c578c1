#!/usr/bin/python3
"""A small HTTPS server on 127.0.0.1 for the update tests.

updateserver.py FOLDER CERT KEY: serves FOLDER under /update/ and prints its
port. Besides: /hang/... accepts and never answers; /elsewhere/NAME redirects
to the same file on another host name; /same/NAME redirects to /update/NAME;
/big announces 300 MB and sends zeros; /status/CODE answers with that code
and an error page; /trickle/NAME announces 100000 bytes and sends one every
0.2 s; /endlessinstaller/ and /slowinstaller/ serve the folder as /update/
does, but qorinstaller.exe comes endless (zeros, no length) or trickling.
"""
import http.server
import os
import ssl
import sys
import threading
import time


class Handler(http.server.BaseHTTPRequestHandler):
    def log_message(self, *args):
        pass

    def answer(self, code, body, headers=()):
        self.send_response(code)
        for k, v in headers:
            self.send_header(k, v)
        self.send_header('Content-Length', str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def trickle(self):
        self.send_response(200)
        self.send_header('Content-Length', '100000')
        self.end_headers()
        try:
            for _ in range(100000):
                self.wfile.write(b'1')
                self.wfile.flush()
                time.sleep(0.2)
        except OSError:
            pass

    def endless(self):
        # No length: the answer ends when the connection does, here never.
        self.send_response(200)
        self.end_headers()
        chunk = b'\0' * 65536
        try:
            while True:
                self.wfile.write(chunk)
        except OSError:
            pass

    def do_GET(self):
        path = self.path
        port = self.server.server_address[1]
        if path.startswith('/hang/'):
            time.sleep(3600)
            return
        if path.startswith('/elsewhere/'):
            name = path[len('/elsewhere/'):]
            self.answer(302, b'', [('Location', 'https://localhost:%d/update/%s' % (port, name))])
            return
        if path.startswith('/same/'):
            self.answer(302, b'', [('Location', '/update/' + path[len('/same/'):])])
            return
        if path == '/big':
            self.send_response(200)
            self.send_header('Content-Length', str(300 << 20))
            self.end_headers()
            try:
                chunk = b'\0' * 65536
                for _ in range(300 << 4):
                    self.wfile.write(chunk)
            except OSError:
                pass
            return
        if path.startswith('/trickle/'):
            self.trickle()
            return
        for prefix, special in (('/endlessinstaller/', self.endless), ('/slowinstaller/', self.trickle)):
            if path.startswith(prefix):
                if os.path.basename(path) == 'qorinstaller.exe':
                    special()
                    return
                path = '/update/' + path[len(prefix):]
        if path.startswith('/status/'):
            code = int(path[len('/status/'):].split('/')[0])
            self.answer(code, b'<html><body>Fehler %d</body></html>' % code)
            return
        if path.startswith('/update/'):
            name = os.path.basename(path)
            full = os.path.join(self.server.folder, name)
            if name and os.path.isfile(full):
                with open(full, 'rb') as f:
                    self.answer(200, f.read())
                return
        self.answer(404, b'<html><body>404 Not Found</body></html>')


def main():
    folder, cert, key = sys.argv[1:4]
    server = http.server.ThreadingHTTPServer(('127.0.0.1', 0), Handler)
    server.daemon_threads = True
    server.folder = folder
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(cert, key)
    server.socket = context.wrap_socket(server.socket, server_side=True)
    print(server.server_address[1], flush=True)
    # Ends with the test that started it.
    threading.Thread(target=lambda: (sys.stdin.read(), os._exit(0)), daemon=True).start()
    server.serve_forever()


main()
