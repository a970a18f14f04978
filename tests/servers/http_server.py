"""Loopback HTTP(S) server for the download tests.

Paths (files come from --root):
  /files/NAME     the file
  /auth/NAME      the file, behind basic authentication (--user, --password)
  /redirect/NAME  302 to /files/NAME
  /drop/NAME      announces the whole file, sends half of it, closes the connection
  /slow/NAME      announces the whole file, sends a few bytes, then stays silent
  /away?to=URL    302 to URL
  /agent          the User-Agent header as the body
  anything else   404
A query after the path is ignored, except by /away.
With --silent the server accepts connections and never answers.
Prints the port it listens on as the first line of standard output.
"""
import argparse
import base64
import http.server
import os
import socket
import ssl
import sys
import threading
import time
import urllib.parse


def make_handler(args):
    class Handler(http.server.BaseHTTPRequestHandler):
        protocol_version = "HTTP/1.1"

        def log_message(self, *unused):
            pass

        def local_file(self, prefix):
            name = self.path[len(prefix):]
            path = os.path.join(args.root, os.path.basename(name))
            if not name or not os.path.isfile(path):
                return None
            with open(path, "rb") as source:
                return source.read()

        def send_body(self, body, content_type="application/octet-stream"):
            self.send_response(200)
            self.send_header("Content-Type", content_type)
            self.send_header("Content-Length", str(len(body)))
            self.end_headers()
            self.wfile.write(body)

        def not_found(self):
            body = b"not here"
            self.send_response(404)
            self.send_header("Content-Length", str(len(body)))
            self.end_headers()
            self.wfile.write(body)

        def authorised(self):
            expected = base64.b64encode(f"{args.user}:{args.password}".encode()).decode()
            return self.headers.get("Authorization", "") == "Basic " + expected

        def do_GET(self):
            address = urllib.parse.urlsplit(self.path)
            if address.path == "/away":
                self.send_response(302)
                self.send_header("Location", urllib.parse.parse_qs(address.query)["to"][0])
                self.send_header("Content-Length", "0")
                self.end_headers()
                return
            self.path = address.path
            if self.path == "/agent":
                return self.send_body(self.headers.get("User-Agent", "").encode(), "text/plain")
            for prefix in ("/files/", "/auth/", "/redirect/", "/drop/", "/slow/"):
                if self.path.startswith(prefix):
                    break
            else:
                return self.not_found()
            body = self.local_file(prefix)
            if body is None:
                return self.not_found()
            if prefix == "/auth/" and not self.authorised():
                denial = b"who are you?"
                self.send_response(401)
                self.send_header("WWW-Authenticate", 'Basic realm="logs"')
                self.send_header("Content-Length", str(len(denial)))
                self.end_headers()
                self.wfile.write(denial)
                return
            if prefix == "/redirect/":
                self.send_response(302)
                self.send_header("Location", "/files/" + self.path[len(prefix):])
                self.send_header("Content-Length", "0")
                self.end_headers()
                return
            if prefix in ("/drop/", "/slow/"):
                self.send_response(200)
                self.send_header("Content-Length", str(len(body)))
                self.end_headers()
                if prefix == "/drop/":
                    self.wfile.write(body[: len(body) // 2])
                    self.wfile.flush()
                    self.close_connection = True
                    self.connection.shutdown(socket.SHUT_RDWR)
                    return
                self.wfile.write(body[:10])
                self.wfile.flush()
                time.sleep(60)
                return
            self.send_body(body)

    return Handler


def serve_silently(listener):
    held = []
    while True:
        connection, _ = listener.accept()
        held.append(connection)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--root", default=".")
    parser.add_argument("--user", default="user")
    parser.add_argument("--password", default="secret")
    parser.add_argument("--tls-cert")
    parser.add_argument("--tls-key")
    parser.add_argument("--silent", action="store_true")
    args = parser.parse_args()

    if args.silent:
        listener = socket.socket()
        listener.bind(("127.0.0.1", 0))
        listener.listen(8)
        print(listener.getsockname()[1], flush=True)
        serve_silently(listener)
        return

    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), make_handler(args))
    server.daemon_threads = True
    if args.tls_cert:
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(args.tls_cert, args.tls_key)
        server.socket = context.wrap_socket(server.socket, server_side=True)
    print(server.server_address[1], flush=True)
    server.serve_forever()


if __name__ == "__main__":
    sys.exit(main())
