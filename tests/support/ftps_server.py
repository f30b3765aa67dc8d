"""FTP server with explicit TLS required on every connection, for the tests.

Usage: ftps_server.py ROOT USER PASSWORD CERTFILE KEYFILE
Listens on 127.0.0.1 at a free port and logs like `python3 -m pyftpdlib -D`.
"""
import logging
import sys

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import TLS_DTPHandler, TLS_FTPHandler
from pyftpdlib.log import config_logging
from pyftpdlib.servers import FTPServer


class EarlyHandshakeDTPHandler(TLS_DTPHandler):
    """libcurl 7.87 and 7.88 start TLS on a passive data connection before they send the transfer
    command; pyftpdlib 1.5.7 takes bytes that arrive that early for a hang-up and closes the
    connection. Let the handshake run instead."""

    def readable(self):
        return self._ssl_accepting or super().readable()


def main():
    root, user, password, certfile, keyfile = sys.argv[1:6]
    config_logging(level=logging.DEBUG)
    authorizer = DummyAuthorizer()
    authorizer.add_user(user, password, root, perm="elradfmwMT")
    handler = TLS_FTPHandler
    handler.authorizer = authorizer
    handler.dtp_handler = EarlyHandshakeDTPHandler
    handler.certfile = certfile
    handler.keyfile = keyfile
    handler.tls_control_required = True
    handler.tls_data_required = True
    FTPServer(("127.0.0.1", 0), handler).serve_forever()


if __name__ == "__main__":
    main()
