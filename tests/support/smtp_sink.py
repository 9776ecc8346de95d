#!/usr/bin/python3
"""A local SMTP sink for the tests (Debian python3-aiosmtpd), TLS only.

usage: smtp_sink.py smtps|starttls CERT KEY OUTDIR [ACCOUNT PASSWORD]
With ACCOUNT and PASSWORD, a mail is taken only after AUTH (PLAIN or LOGIN) with exactly these.
Prints "ready PORT" once it listens, then "mail PATH" for each message kept in OUTDIR; ends
when its standard input closes.
"""
import logging
import os
import socket
import ssl
import sys
import warnings

from aiosmtpd.controller import Controller
from aiosmtpd.smtp import AuthResult, LoginPassword


class KeepEach:
    def __init__(self, folder):
        self.folder = folder
        self.count = 0

    async def handle_DATA(self, server, session, envelope):
        self.count += 1
        path = os.path.join(self.folder, "%04d.eml" % self.count)
        with open(path, "wb") as out:
            out.write(envelope.original_content or envelope.content)
        print("mail " + path, flush=True)
        return "250 OK"


class OneAccount:
    def __init__(self, account, password):
        self.expected = LoginPassword(account.encode(), password.encode())

    def __call__(self, server, session, envelope, mechanism, auth_data):
        # handled=False: the library answers a refusal with its own 535 reply.
        return AuthResult(success=auth_data == self.expected, handled=False)


def free_port():
    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


def main():
    # The sink's own warnings about its set-up (AUTH over implicit TLS) are no test output.
    warnings.simplefilter("ignore")
    logging.getLogger("mail.log").setLevel(logging.ERROR)
    mode, cert, key, folder = sys.argv[1:5]
    context = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
    context.load_cert_chain(cert, key)
    port = free_port()
    login = {}
    if len(sys.argv) > 6:
        # Under implicit TLS the whole session is encrypted already; the library only counts
        # STARTTLS as TLS, so it is told not to ask for that.
        login = dict(authenticator=OneAccount(sys.argv[5], sys.argv[6]), auth_required=True,
                     auth_require_tls=mode != "smtps")
    if mode == "smtps":
        controller = Controller(KeepEach(folder), hostname="127.0.0.1", port=port,
                                ssl_context=context, **login)
    else:
        controller = Controller(KeepEach(folder), hostname="127.0.0.1", port=port,
                                tls_context=context, require_starttls=True, **login)
    controller.start()
    print("ready %d" % port, flush=True)
    sys.stdin.read()
    controller.stop()


main()
