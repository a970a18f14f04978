"""Loopback reverse-DNS web service for the resolving tests.

GET /?cmd=get&ip=ADDRESS answers by the address:
  10.0.0.1  "host-one.example.org" and a second line
  10.0.0.2  bytes that are no host name (markup and a control character)
  10.0.0.3  status 500 with a body that looks like a name
  10.0.0.4  nothing for 30 seconds (the client times out)
  10.0.0.5  an empty body
  others    "plain.example.net" without a line break
GET /?cmd=set&ip=ADDRESS&domain=NAME answers "ok" and remembers the pair; GET /sets lists them.
Prints the port it listens on as the first line of standard output.
"""
import http.server
import time
import urllib.parse

SETS = []


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *unused):
        pass

    def answer(self, body, status=200):
        self.send_response(status)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def do_GET(self):
        url = urllib.parse.urlsplit(self.path)
        if url.path == "/sets":
            return self.answer("\n".join(SETS).encode())
        query = urllib.parse.parse_qs(url.query)
        cmd = query.get("cmd", [""])[0]
        ip = query.get("ip", [""])[0]
        if cmd == "set":
            SETS.append(ip + "=" + query.get("domain", [""])[0])
            return self.answer(b"ok")
        if ip == "10.0.0.1":
            return self.answer(b"host-one.example.org\r\nsecond line")
        if ip == "10.0.0.2":
            return self.answer(b"<html>\x01bad</html>")
        if ip == "10.0.0.3":
            return self.answer(b"error.example.org", 500)
        if ip == "10.0.0.4":
            time.sleep(30)
            return self.answer(b"late.example.org")
        if ip == "10.0.0.5":
            return self.answer(b"")
        return self.answer(b"plain.example.net")


class Server(http.server.ThreadingHTTPServer):
    daemon_threads = True


server = Server(("127.0.0.1", 0), Handler)
print(server.server_address[1], flush=True)
server.serve_forever()
