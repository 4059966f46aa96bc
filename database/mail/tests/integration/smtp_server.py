# A real SMTP server on loopback for the bug-mail tests (aiosmtpd). Arguments:
# the port and a folder. Every accepted message is parsed back with Python's
# own email and zipfile modules into "<n>.json" (a JPEG, attached or inside
# the ZIP, also gives its width and height, read from its frame header); a
# recipient that begins with "refuse" is refused, a message to one that begins
# with "reject" is refused after its text (an answer to DATA). Prints "ready" once it listens; stops when stdin closes.
import io
import json
import os
import sys
import zipfile
from email import message_from_bytes, policy

from aiosmtpd.controller import Controller


# Markers of a JPEG frame header (SOF0 to SOF15 without DHT, JPG and DAC).
FRAME_MARKERS = set(range(0xC0, 0xD0)) - {0xC4, 0xC8, 0xCC}
# Markers that stand alone, without a length: TEM, RST0 to RST7, SOI.
BARE_MARKERS = {0x01, 0xD8} | set(range(0xD0, 0xD8))


def jpeg_size(data):
    """[width, height] of a JPEG image, None for anything else."""
    if data[:2] != b"\xff\xd8":
        return None
    at = 2
    while at + 9 <= len(data):
        if data[at] != 0xFF:
            return None
        marker = data[at + 1]
        if marker == 0xFF or marker in BARE_MARKERS:
            at += 1 if marker == 0xFF else 2
            continue
        if marker in FRAME_MARKERS:
            height = int.from_bytes(data[at + 5 : at + 7], "big")
            width = int.from_bytes(data[at + 7 : at + 9], "big")
            return [width, height]
        at += 2 + int.from_bytes(data[at + 2 : at + 4], "big")
    return None


def mail_date(message):
    """The Date header read by Python's email package, as ISO text; None when
    there is none or it is no valid mail date."""
    try:
        parsed = message["Date"].datetime if message["Date"] else None
    except (AttributeError, ValueError, TypeError):
        return None
    return parsed.isoformat() if parsed else None


# The answer to the text of a message to a "reject" recipient.
REJECTED_TEXT = "554 5.6.0 message content rejected here"


class Handler:
    def __init__(self, folder):
        self.folder = folder

    async def handle_RCPT(self, server, session, envelope, address, rcpt_options):
        if address.startswith("refuse"):
            return "550 5.7.1 not accepted here"
        envelope.rcpt_tos.append(address)
        return "250 OK"

    async def handle_DATA(self, server, session, envelope):
        if any(address.startswith("reject") for address in envelope.rcpt_tos):
            return REJECTED_TEXT
        message = message_from_bytes(envelope.original_content, policy=policy.default)
        summary = {
            "mail_from": envelope.mail_from,
            "rcpt_tos": envelope.rcpt_tos,
            "subject": message["Subject"],
            "from": message["From"],
            "to": message["To"],
            # Python's own reading of the headers: the date as ISO text
            # (None when it is missing or no mail date), the id as sent.
            "date": mail_date(message),
            "message_id": message["Message-ID"],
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
                entry["images"] = {
                    name: jpeg_size(archive.read(name))
                    for name in archive.namelist()
                    if jpeg_size(archive.read(name))
                }
            elif jpeg_size(data):
                entry["image"] = jpeg_size(data)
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
