"""Plain FTP server for tests that need more than `python3 -m pyftpdlib` offers.

Usage: ftp_server.py ROOT USER PASSWORD [--read-limit N] [--write-limit N] [--no-replace-rename]
  --read-limit N       the server takes in at most N bytes per second on a data connection (uploads)
  --write-limit N      the server sends at most N bytes per second on a data connection (fetches, listings)
  --no-replace-rename  RNTO onto an existing name is refused (550), as some servers do; pyftpdlib
                       otherwise replaces the old file
Listens on 127.0.0.1 at a free port and logs like `python3 -m pyftpdlib -D`.
"""
import argparse
import errno
import logging
import os

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.filesystems import AbstractedFS
from pyftpdlib.handlers import FTPHandler, ThrottledDTPHandler
from pyftpdlib.log import config_logging
from pyftpdlib.servers import FTPServer


class NoReplaceRenameFS(AbstractedFS):
    def rename(self, src, dst):
        if os.path.lexists(dst):
            raise OSError(errno.EEXIST, os.strerror(errno.EEXIST))
        super().rename(src, dst)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("root")
    parser.add_argument("user")
    parser.add_argument("password")
    parser.add_argument("--read-limit", type=int, default=0)
    parser.add_argument("--write-limit", type=int, default=0)
    parser.add_argument("--no-replace-rename", action="store_true")
    args = parser.parse_args()

    config_logging(level=logging.DEBUG)
    authorizer = DummyAuthorizer()
    authorizer.add_user(args.user, args.password, args.root, perm="elradfmwMT")

    class Handler(FTPHandler):
        pass

    Handler.authorizer = authorizer
    if args.read_limit or args.write_limit:
        class Throttled(ThrottledDTPHandler):
            read_limit = args.read_limit
            write_limit = args.write_limit

        Handler.dtp_handler = Throttled
    if args.no_replace_rename:
        Handler.abstracted_fs = NoReplaceRenameFS
    FTPServer(("127.0.0.1", 0), Handler).serve_forever()


if __name__ == "__main__":
    main()
