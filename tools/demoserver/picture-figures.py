#!/usr/bin/env python3
"""Figures for uploaded pictures against everyone else's requests, on 127.0.0.1 only.

    picture-figures.py BINARY [BINARY ...] [--uploads 10 30] [--runs 3]

Starts each duv-demoserver BINARY on a fresh data folder. A guest sends N feedback
messages at once, each with a PNG of 4,000 x 4,000 pixels of one colour (small to
send, large to decode); as soon as they are sent, a plain GET follows. Noted per run:
how long the GET took, and how long until every upload was answered (and with what).
Every wait is bounded; each server is stopped at the end.
"""
import argparse
import json
import socket
import struct
import time
import zlib

from demo_process import DemoProcess

HOST = "127.0.0.1"
PLAIN = b"GET /api/nowhere.cn.json HTTP/1.1\r\nHost: h\r\nConnection: close\r\n\r\n"


def png(width, height, rgb=(30, 120, 200)):
    def chunk(kind, data):
        return (struct.pack(">I", len(data)) + kind + data
                + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))
    row = b"\x00" + bytes(rgb) * width
    head = struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", head)
            + chunk(b"IDAT", zlib.compress(row * height, 9)) + chunk(b"IEND", b""))


def request(method, path, body=b""):
    return (f"{method} {path} HTTP/1.1\r\nHost: h\r\nConnection: close\r\n"
            f"Content-Type: application/json\r\nContent-Length: {len(body)}\r\n\r\n"
            ).encode() + body


def answer(sock, deadline):
    """The status of the whole answer on `sock`, or why there was none."""
    data = b""
    try:
        while time.monotonic() < deadline:
            sock.settimeout(max(0.01, deadline - time.monotonic()))
            piece = sock.recv(65536)
            if not piece:
                break
            data += piece
    except (socket.timeout, TimeoutError):
        return "timeout"
    except OSError:
        return "closed"
    return data.split(b" ", 2)[1].decode() if data.startswith(b"HTTP/1.1 ") else "closed"


class Server(DemoProcess):
    def __init__(self, binary):
        super().__init__(binary, "picture-figures-")

    def guest(self):
        with socket.create_connection((HOST, self.port), timeout=10) as s:
            s.sendall(request("POST", "/api/anonymities.cn.json",
                              b'{"anonymity":{"clientType":4}}'))
            data = b""
            while True:
                piece = s.recv(65536)
                if not piece:
                    break
                data += piece
        return json.loads(data.split(b"\r\n\r\n", 1)[1])["anonymitySessionToken"]


def run(server, token, body, count):
    uploads = []
    for _ in range(count):
        s = socket.create_connection((HOST, server.port), timeout=10)
        uploads.append(s)
    start = time.monotonic()
    for s in uploads:
        s.sendall(request("POST", f"/api/systems/feedback.cn.json?anonymitySession={token}",
                          body))
    plain = socket.create_connection((HOST, server.port), timeout=10)
    sent = time.monotonic()
    plain.sendall(PLAIN)
    status = answer(plain, sent + 120)
    plain_ms = (time.monotonic() - sent) * 1000
    plain.close()
    statuses = [answer(s, start + 300) for s in uploads]
    all_ms = (time.monotonic() - start) * 1000
    for s in uploads:
        s.close()
    kinds = {k: statuses.count(k) for k in sorted(set(statuses))}
    return plain_ms, status, all_ms, kinds


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("binaries", nargs="+")
    parser.add_argument("--uploads", type=int, nargs="+", default=[10, 30])
    parser.add_argument("--runs", type=int, default=3)
    args = parser.parse_args()
    picture = png(4000, 4000)
    import base64
    body = json.dumps({"comment": {"body": "截图", "medium": {
        "data": base64.b64encode(picture).decode(), "mimeType": "png"}}}).encode()
    print(f"picture: 4000 x 4000 PNG, {len(picture) // 1024} KB")
    for binary in args.binaries:
        print(binary)
        for count in args.uploads:
            for number in range(args.runs):
                server = Server(binary)
                try:
                    plain_ms, status, all_ms, kinds = run(server, server.guest(), body, count)
                finally:
                    server.stop()
                print(f"  {count} uploads, run {number + 1}: plain GET {plain_ms:.0f} ms"
                      f" ({status}); all uploads answered after {all_ms:.0f} ms {kinds}")


if __name__ == "__main__":
    main()
