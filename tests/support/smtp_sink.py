#!/usr/bin/python3
"""A local SMTP sink for the tests (Debian python3-aiosmtpd), TLS only.

usage: smtp_sink.py smtps|starttls CERT KEY OUTDIR
Prints "ready PORT" once it listens, then "mail PATH" for each message kept in OUTDIR; ends
when its standard input closes.
"""
import os
import socket
import ssl
import sys

from aiosmtpd.controller import Controller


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


def free_port():
    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


def main():
    mode, cert, key, folder = sys.argv[1:5]
    context = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
    context.load_cert_chain(cert, key)
    port = free_port()
    if mode == "smtps":
        controller = Controller(KeepEach(folder), hostname="127.0.0.1", port=port,
                                ssl_context=context)
    else:
        controller = Controller(KeepEach(folder), hostname="127.0.0.1", port=port,
                                tls_context=context, require_starttls=True)
    controller.start()
    print("ready %d" % port, flush=True)
    sys.stdin.read()
    controller.stop()


main()
