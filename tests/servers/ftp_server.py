"""Loopback FTP server for the download tests (plain or explicit TLS).

Prints the port it listens on as the first line of standard output.
"""
import argparse
import os
import sys

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.filesystems import AbstractedFS
from pyftpdlib.handlers import FTPHandler, TLS_DTPHandler, TLS_FTPHandler
from pyftpdlib.servers import FTPServer


class DroppingFile:
    """Reads like the wrapped file, then fails after a number of bytes."""

    def __init__(self, inner, limit):
        self.inner = inner
        self.left = limit
        self.name = inner.name
        self.closed = False

    def read(self, size=-1):
        if self.left <= 0:
            raise OSError("connection dropped by the test server")
        data = self.inner.read(min(size, self.left) if size > 0 else self.left)
        self.left -= len(data)
        return data

    def seek(self, *args):
        return self.inner.seek(*args)

    def tell(self):
        return self.inner.tell()

    def close(self):
        self.closed = True
        self.inner.close()


class EarlyTlsDTPHandler(TLS_DTPHandler):
    """libcurl starts TLS on a data connection before it sends the transfer command; the stock handler takes
    that early traffic for a disconnect and closes the connection."""

    def readable(self):
        if self._ssl_accepting or self._ssl_want_read:
            return True
        if not self.receive and not self._initialized:
            return False
        return super().readable()


def make_handler(args):
    base = TLS_FTPHandler if args.tls_cert else FTPHandler

    class Handler(base):
        use_sendfile = False
        timeout = 30
        auth_failed_timeout = 0.1

        def pre_process_command(self, line, cmd, arg):
            if args.log and cmd != "PASS":
                with open(args.log, "a", encoding="utf-8", errors="replace") as log:
                    log.write(line + "\n")
            return super().pre_process_command(line, cmd, arg)

        def ftp_LIST(self, path):
            if args.refuse_list:
                self.respond("550 Listing refused by the test server.")
                return
            if args.listing:
                with open(args.listing, "rb") as listing:
                    self.push_dtp_data(listing.read(), isproducer=False, cmd="LIST")
                return path
            return super().ftp_LIST(path)

        def ftp_REST(self, line):
            if args.no_rest:
                self.respond("502 Command not implemented.")
                return
            return super().ftp_REST(line)

    if args.tls_cert:
        Handler.certfile = args.tls_cert
        Handler.keyfile = args.tls_key
        Handler.tls_control_required = True
        Handler.tls_data_required = True
        Handler.dtp_handler = EarlyTlsDTPHandler

    if args.drop_after is not None:

        class DroppingFS(AbstractedFS):
            def open(self, filename, mode):
                inner = super().open(filename, mode)
                return DroppingFile(inner, args.drop_after) if "r" in mode else inner

        Handler.abstracted_fs = DroppingFS
    Handler.abstracted_fs.use_gmt_times = False
    return Handler


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--root", required=True)
    parser.add_argument("--user", default="user")
    parser.add_argument("--password", default="secret")
    parser.add_argument("--tls-cert")
    parser.add_argument("--tls-key")
    parser.add_argument("--listing")
    parser.add_argument("--log")
    parser.add_argument("--no-rest", action="store_true")
    parser.add_argument("--refuse-list", action="store_true")
    parser.add_argument("--drop-after", type=int)
    args = parser.parse_args()

    authorizer = DummyAuthorizer()
    authorizer.add_user(args.user, args.password, args.root, perm="elradfmw")
    handler = make_handler(args)
    handler.authorizer = authorizer
    handler.passive_ports = None
    handler.permit_foreign_addresses = False
    server = FTPServer(("127.0.0.1", 0), handler)
    print(server.socket.getsockname()[1], flush=True)
    server.serve_forever(handle_exit=True)


if __name__ == "__main__":
    import logging

    logging.basicConfig(level=logging.CRITICAL)
    sys.exit(main())
