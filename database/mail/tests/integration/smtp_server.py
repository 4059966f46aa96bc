# A real SMTP server on loopback for the bug-mail tests (aiosmtpd). Arguments:
# the port and a folder. Every accepted message is parsed back with Python's
# own email and zipfile modules into "<n>.json"; a recipient that begins with
# "refuse" is refused. Prints "ready" once it listens; stops when stdin closes.
import io
import json
import os
import sys
import zipfile
from email import message_from_bytes, policy

from aiosmtpd.controller import Controller


class Handler:
    def __init__(self, folder):
        self.folder = folder

    async def handle_RCPT(self, server, session, envelope, address, rcpt_options):
        if address.startswith("refuse"):
            return "550 5.7.1 not accepted here"
        envelope.rcpt_tos.append(address)
        return "250 OK"

    async def handle_DATA(self, server, session, envelope):
        message = message_from_bytes(envelope.original_content, policy=policy.default)
        summary = {
            "mail_from": envelope.mail_from,
            "rcpt_tos": envelope.rcpt_tos,
            "subject": message["Subject"],
            "from": message["From"],
            "to": message["To"],
            "text": "",
            "attachments": [],
        }
        for part in message.walk():
            if part.is_multipart():
                continue
            if part.get_content_type() == "text/plain" and not part.get_filename():
                summary["text"] += part.get_content()
                continue
            data = part.get_payload(decode=True)
            entry = {"name": part.get_filename(), "size": len(data)}
            if zipfile.is_zipfile(io.BytesIO(data)):
                archive = zipfile.ZipFile(io.BytesIO(data))
                entry["entries"] = {
                    name: archive.read(name).decode("utf-8", "replace")
                    for name in archive.namelist()
                }
            summary["attachments"].append(entry)
        count = len(os.listdir(self.folder))
        with open(os.path.join(self.folder, "%d.json" % count), "w") as out:
            json.dump(summary, out)
        return "250 Message accepted"


controller = Controller(Handler(sys.argv[2]), hostname="127.0.0.1", port=int(sys.argv[1]))
controller.start()
print("ready", flush=True)
sys.stdin.read()
controller.stop()
