#!/usr/bin/python3
"""Loopback servers for the transfer tests, on a free port of 127.0.0.1:

    net_helper.py https CERT KEY BODY   an HTTPS server that answers every GET with BODY,
                                        under a certificate nobody trusts
    net_helper.py proxy                 an HTTP proxy: a GET with a full address is
                                        forwarded, CONNECT is tunnelled
    net_helper.py silent                a server that takes connections and never
                                        answers

It prints "ready PORT" once it listens, then one line for every request line it sees
("seen GET http://...", "seen CONNECT host:port") and "handshake failed" when a client
gives up on its certificate. It runs until it is terminated.
"""

import http.server
import select
import socket
import socketserver
import ssl
import sys
import threading


def say(line):
    sys.stdout.write(line + "\n")
    sys.stdout.flush()


def read_head(sock):
    """Bytes up to and including the blank line that ends a request head."""
    data = b""
    while b"\r\n\r\n" not in data:
        chunk = sock.recv(4096)
        if not chunk:
            break
        data += chunk
    return data


def relay(a, b):
    """Copies bytes both ways until either side closes."""
    socks = [a, b]
    while True:
        readable, _, _ = select.select(socks, [], [], 30)
        if not readable:
            return
        for s in readable:
            data = s.recv(65536)
            if not data:
                return
            (b if s is a else a).sendall(data)


class ProxyHandler(socketserver.BaseRequestHandler):
    def handle(self):
        head = read_head(self.request)
        if not head:
            return
        first, _, rest = head.partition(b"\r\n")
        say("seen " + first.decode("latin-1"))
        parts = first.split(b" ")
        if len(parts) != 3:
            return
        method, target, _ = parts
        if method == b"CONNECT":
            host, _, port = target.rpartition(b":")
            try:
                upstream = socket.create_connection((host.decode(), int(port)), timeout=10)
            except OSError:
                self.request.sendall(b"HTTP/1.1 502 Bad Gateway\r\nContent-Length: 0\r\n\r\n")
                return
            self.request.sendall(b"HTTP/1.1 200 Connection established\r\n\r\n")
            with upstream:
                relay(self.request, upstream)
            return
        if not target.startswith(b"http://"):
            self.request.sendall(b"HTTP/1.1 400 Bad Request\r\nContent-Length: 0\r\n\r\n")
            return
        address, _, path = target[len(b"http://"):].partition(b"/")
        host, _, port = address.rpartition(b":")
        try:
            upstream = socket.create_connection((host.decode(), int(port or b"80")), timeout=10)
        except OSError:
            self.request.sendall(b"HTTP/1.1 502 Bad Gateway\r\nContent-Length: 0\r\n\r\n")
            return
        with upstream:
            # The request with its path alone, closed after one answer.
            upstream.sendall(method + b" /" + path + b" HTTP/1.0\r\n" + rest)
            relay(self.request, upstream)


class ThreadingServer(socketserver.ThreadingTCPServer):
    daemon_threads = True
    allow_reuse_address = True


def https(cert, key, body):
    class Handler(http.server.BaseHTTPRequestHandler):
        def do_GET(self):
            self.send_response(200)
            self.send_header("Content-Length", str(len(body)))
            self.end_headers()
            self.wfile.write(body)

        def log_message(self, fmt, *args):
            pass

    class Server(http.server.ThreadingHTTPServer):
        daemon_threads = True

        def handle_error(self, request, client_address):
            pass  # a failed handshake has been reported already

    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(cert, key)
    server = Server(("127.0.0.1", 0), Handler)

    # The handshake happens in the request's thread, so a failing client is seen there.
    def get_request():
        sock, address = server.socket.accept()
        return context.wrap_socket(sock, server_side=True, do_handshake_on_connect=False), address

    server.get_request = get_request
    original = Handler.setup

    def setup(self):
        try:
            self.request.do_handshake()
        except (ssl.SSLError, OSError):
            say("handshake failed")
            raise
        original(self)

    Handler.setup = setup
    return server


class SilentHandler(socketserver.BaseRequestHandler):
    def handle(self):
        say("connected")
        # Reads whatever comes and never answers, until the client gives up.
        while self.request.recv(4096):
            pass


def main():
    if len(sys.argv) == 5 and sys.argv[1] == "https":
        server = https(sys.argv[2], sys.argv[3], sys.argv[4].encode())
    elif len(sys.argv) == 2 and sys.argv[1] == "proxy":
        server = ThreadingServer(("127.0.0.1", 0), ProxyHandler)
    elif len(sys.argv) == 2 and sys.argv[1] == "silent":
        server = ThreadingServer(("127.0.0.1", 0), SilentHandler)
    else:
        sys.stderr.write(__doc__)
        return 2
    threading.Thread(target=server.serve_forever, daemon=True).start()
    say("ready %d" % server.server_address[1])
    threading.Event().wait()
    return 0


if __name__ == "__main__":
    sys.exit(main())
