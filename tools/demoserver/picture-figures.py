#!/usr/bin/env python3
"""Figures for uploaded pictures against everyone else's requests, on 127.0.0.1 only.

    picture-figures.py BINARY [BINARY ...] [--uploads 10 30] [--runs 3] [--waves 1]
                       [--picture flat|wide16] [--client-wait 30]

Starts each duv-demoserver BINARY on a fresh data folder. A guest sends N feedback
messages at once, each with a picture small to send and large to decode: a PNG of
4,000 x 4,000 pixels of one colour (flat), or of 8,192 x 1,900 pixels at 16 bits a
channel (wide16). As soon as they are sent, a plain GET follows, and the demo member
changes the avatar. Each client waits for its answer as the app does, giving up after
--client-wait seconds of nothing. Noted per wave (--waves of them on one server): how
long the GET took, how each upload ended (its status, "closed" without an answer, or
"gave up"), how many feedback messages the server stored once it stopped storing, and
the avatar's status, time and whether it was stored. Every wait is bounded; each server
is stopped at the end.
"""
import argparse
import base64
import json
import os
import socket
import sqlite3
import struct
import time
import zlib

from demo_process import DemoProcess

HOST = "127.0.0.1"
PLAIN = b"GET /api/nowhere.cn.json HTTP/1.1\r\nHost: h\r\nConnection: close\r\n\r\n"


def png(width, height, depth=8):
    def chunk(kind, data):
        return (struct.pack(">I", len(data)) + kind + data
                + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))
    if depth == 8:
        pixels = (b"\x00" + bytes((30, 120, 200)) * width) * height
    else:
        # A gradient across, each channel two bytes; every row below the first is the
        # one above it (PNG's "up" filter, all zeros).
        first = b"\x00" + b"".join(struct.pack(">HHH", x * 8, 30000, 65535 - x * 8)
                                   for x in range(width))
        pixels = first + (b"\x02" + bytes(width * 6)) * (height - 1)
    head = struct.pack(">IIBBBBB", width, height, depth, 2, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", head)
            + chunk(b"IDAT", zlib.compress(pixels, 9)) + chunk(b"IEND", b""))


def request(method, path, body=b""):
    return (f"{method} {path} HTTP/1.1\r\nHost: h\r\nConnection: close\r\n"
            f"Content-Type: application/json\r\nContent-Length: {len(body)}\r\n\r\n"
            ).encode() + body


def answer(sock, deadline, patience):
    """The status of the whole answer on `sock`, or why there was none: "gave up" after
    `patience` seconds of nothing (as the app does), "closed" without an answer."""
    data = b""
    try:
        while time.monotonic() < deadline:
            sock.settimeout(max(0.01, min(patience, deadline - time.monotonic())))
            piece = sock.recv(65536)
            if not piece:
                break
            data += piece
    except (socket.timeout, TimeoutError):
        return "gave up"
    except OSError:
        return "closed"
    return data.split(b" ", 2)[1].decode() if data.startswith(b"HTTP/1.1 ") else "closed"


def exchange(port, method, path, body=b""):
    with socket.create_connection((HOST, port), timeout=60) as s:
        s.sendall(request(method, path, body))
        data = b""
        while True:
            piece = s.recv(65536)
            if not piece:
                break
            data += piece
    return json.loads(data.split(b"\r\n\r\n", 1)[1])


class Server(DemoProcess):
    def __init__(self, binary):
        super().__init__(binary, "picture-figures-")
        self.guest = exchange(self.port, "POST", "/api/anonymities.cn.json",
                              b'{"anonymity":{"clientType":4}}')["anonymitySessionToken"]
        body = json.dumps({"session": {"account": "demo@duv.local",
                                       "password": base64.b64encode(b"secret1").decode(),
                                       "loginType": 0, "clientType": 4}}).encode()
        reply = exchange(self.port, "POST", "/api/sessions.cn.json?fields=session,client", body)
        self.member = reply["session"]["sessionToken"]

    def query(self, sql):
        db = sqlite3.connect(os.path.join(self.dir.name, "data", "demo.sqlite"), timeout=10)
        try:
            return db.execute(sql).fetchone()[0]
        finally:
            db.close()

    def stored_feedback(self):
        return self.query("SELECT COUNT(*) FROM feedback")

    def avatar(self):
        return self.query("SELECT avatar FROM users WHERE id = 1001")

    def settled_feedback(self, deadline):
        """The feedback stored once the server has stopped storing (5 s without a new one)."""
        stored, changed = self.stored_feedback(), time.monotonic()
        while time.monotonic() - changed < 5 and time.monotonic() < deadline:
            time.sleep(0.5)
            now = self.stored_feedback()
            if now != stored:
                stored, changed = now, time.monotonic()
        return stored


def wave(server, body, avatar_body, count, patience):
    stored_before, avatar_before = server.stored_feedback(), server.avatar()
    uploads = [socket.create_connection((HOST, server.port), timeout=10) for _ in range(count)]
    start = time.monotonic()
    for s in uploads:
        s.sendall(request(
            "POST", f"/api/systems/feedback.cn.json?anonymitySession={server.guest}", body))
    plain = socket.create_connection((HOST, server.port), timeout=10)
    sent = time.monotonic()
    plain.sendall(PLAIN)
    status = answer(plain, sent + 120, 120)
    plain_ms = (time.monotonic() - sent) * 1000
    plain.close()
    avatar = socket.create_connection((HOST, server.port), timeout=10)
    avatar_sent = time.monotonic()
    avatar.sendall(request("POST", f"/api/users/1001/avatar.cn.json?session={server.member}",
                           avatar_body))
    avatar_status = answer(avatar, avatar_sent + 300, patience)
    avatar_s = time.monotonic() - avatar_sent
    avatar.close()
    statuses = [answer(s, start + 300, patience) for s in uploads]
    all_s = time.monotonic() - start
    for s in uploads:
        s.close()
    # What the server goes on to store once its clients are gone counts too.
    stored = server.settled_feedback(time.monotonic() + 900) - stored_before
    kinds = {k: statuses.count(k) for k in sorted(set(statuses))}
    avatar_kept = "stored" if server.avatar() != avatar_before else "not stored"
    return (f"plain GET {plain_ms:.0f} ms ({status}); uploads {kinds} after {all_s:.1f} s,"
            f" {stored} stored; the member's avatar meanwhile {avatar_status} after"
            f" {avatar_s:.1f} s, {avatar_kept}")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("binaries", nargs="+")
    parser.add_argument("--uploads", type=int, nargs="+", default=[10, 30])
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("--waves", type=int, default=1)
    parser.add_argument("--picture", choices=["flat", "wide16"], default="flat")
    parser.add_argument("--client-wait", type=float, default=30)
    args = parser.parse_args()
    picture = png(4000, 4000) if args.picture == "flat" else png(8192, 1900, 16)
    body = json.dumps({"comment": {"body": "截图", "medium": {
        "data": base64.b64encode(picture).decode(), "mimeType": "png"}}}).encode()
    avatar_body = json.dumps({"medium": {
        "data": base64.b64encode(png(1200, 1200)).decode(), "mimeType": "png"}}).encode()
    size = "4000 x 4000" if args.picture == "flat" else "8192 x 1900, 16 bits a channel,"
    print(f"picture: {size} PNG, {len(picture) // 1024} KB; clients give up after"
          f" {args.client_wait:.0f} s of nothing")
    for binary in args.binaries:
        print(binary)
        for count in args.uploads:
            for number in range(args.runs):
                server = Server(binary)
                try:
                    for n in range(args.waves):
                        print(f"  {count} uploads, run {number + 1}, wave {n + 1}: "
                              + wave(server, body, avatar_body, count, args.client_wait),
                              flush=True)
                finally:
                    server.stop()


if __name__ == "__main__":
    main()
