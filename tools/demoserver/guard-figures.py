#!/usr/bin/env python3
"""Figures for the demo server's guard against slow clients, on 127.0.0.1 only.

    guard-figures.py BINARY [BINARY ...] [--heads 3000] [--bodies 256] [--body-bytes N]

Starts each duv-demoserver BINARY on a fresh data folder and measures, one after the
other: the server's memory while 3,000 slow heads keep coming (a byte every 2 s, a new
connection every few milliseconds) and after they are gone, and the same for stalled
bodies (each announced, sent but its last byte, then left); meanwhile a normal request
is sent each second and its time noted ("closed" when the server shut it out). Every
loop is bounded; each server is stopped at the end.
"""
import argparse
import selectors
import socket
import sys
import time

from demo_process import DemoProcess

HOST = "127.0.0.1"
NORMAL = b"GET /api/nowhere.cn.json HTTP/1.1\r\nHost: h\r\nConnection: close\r\n\r\n"


def rss_mb(pid):
    with open(f"/proc/{pid}/status") as status:
        for line in status:
            if line.startswith("VmRSS:"):
                return int(line.split()[1]) / 1024
    return 0.0


def normal_request(port, timeout=5.0):
    """Milliseconds until a whole answer, or why there was none."""
    start = time.monotonic()
    try:
        with socket.create_connection((HOST, port), timeout=timeout) as s:
            s.sendall(NORMAL)
            answer = b""
            while time.monotonic() - start < timeout:
                piece = s.recv(65536)
                if not piece:
                    break
                answer += piece
    except (socket.timeout, TimeoutError):
        return "timeout"
    except OSError:
        return "closed"
    if not answer.startswith(b"HTTP/1.1 404"):
        return "closed" if not answer else "wrong"
    return f"{(time.monotonic() - start) * 1000:.0f} ms"


def summary(times):
    served = [float(t.split()[0]) for t in times if t.endswith(" ms")]
    failed = len(times) - len(served)
    if not served:
        return f"none of {len(times)} answered"
    return (f"{len(served)}/{len(times)} answered, slowest {max(served):.0f} ms"
            + (f", {failed} shut out" if failed else ""))


class Server(DemoProcess):
    def __init__(self, binary):
        super().__init__(binary, "guard-figures-")

    def rss(self):
        return rss_mb(self.process.pid)


def slow_heads(server, count, seconds_per_byte=2.0, opening_s=15.0):
    """Opens `count` connections over `opening_s`, each sending a head a byte at a time."""
    head = b"POST /api/sessions.cn.json HTTP/1.1\r\nX-Slow: " + b"a" * 4000
    selector = selectors.DefaultSelector()
    open_ = {}
    times, peak = [], server.rss()
    start = time.monotonic()
    next_normal = start + 1
    opened = 0
    while time.monotonic() - start < opening_s + 4:
        now = time.monotonic()
        due = min(count, int((now - start) / opening_s * count) + 1)
        while opened < due:
            try:
                s = socket.socket()
                s.setblocking(False)
                s.connect_ex((HOST, server.port))
                selector.register(s, selectors.EVENT_READ)
                open_[s] = [0, now]
            except OSError:
                pass
            opened += 1
        for s, state in list(open_.items()):
            if now - state[1] >= seconds_per_byte and state[0] < len(head):
                try:
                    state[0] += s.send(head[state[0]:state[0] + 1])
                except OSError:
                    pass
                state[1] = now
        for key, _ in selector.select(timeout=0.005):
            s = key.fileobj
            try:
                gone = not s.recv(4096)
            except BlockingIOError:
                gone = False
            except OSError:
                gone = True
            if gone:
                selector.unregister(s)
                s.close()
                del open_[s]
        if now >= next_normal:
            times.append(normal_request(server.port))
            next_normal = now + 1
        peak = max(peak, server.rss())
    held = len(open_)
    for s in open_:
        s.close()
    selector.close()
    return peak, times, held


def stalled_bodies(server, count, body_bytes):
    """`count` bodies announced and sent but their last byte, then left."""
    head = (b"POST /api/anonymities.cn.json HTTP/1.1\r\nHost: h\r\nContent-Length: "
            + str(body_bytes).encode() + b"\r\n\r\n")
    body = b"x" * (body_bytes - 1)
    sockets, times, peak = [], [], server.rss()
    for i in range(count):
        try:
            s = socket.create_connection((HOST, server.port), timeout=5)
            s.sendall(head + body)
            sockets.append(s)
        except OSError:
            pass
        if i % 32 == 31:
            times.append(normal_request(server.port))
            peak = max(peak, server.rss())
    for _ in range(5):
        times.append(normal_request(server.port))
        peak = max(peak, server.rss())
        time.sleep(1)
    for s in sockets:
        s.close()
    return peak, times


def measure(binary, args):
    server = Server(binary)
    try:
        idle = server.rss()
        print(f"{binary}\n  idle: {idle:.0f} MB, a normal request {normal_request(server.port)}")
        peak, times, held = slow_heads(server, args.heads)
        time.sleep(3)
        print(f"  {args.heads} slow heads: {peak:.0f} MB at most, {server.rss():.0f} MB after;"
              f" normal requests meanwhile: {summary(times)}; {held} heads still open at the end")
        peak, times = stalled_bodies(server, args.bodies, args.body_bytes)
        time.sleep(3)
        print(f"  {args.bodies} stalled bodies of {args.body_bytes // 1024} KB: {peak:.0f} MB at"
              f" most, {server.rss():.0f} MB after; normal requests meanwhile: {summary(times)}")
    finally:
        server.stop()


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("binaries", nargs="+")
    parser.add_argument("--heads", type=int, default=3000)
    parser.add_argument("--bodies", type=int, default=256)
    parser.add_argument("--body-bytes", type=int, default=2 * 1024 * 1024)
    args = parser.parse_args()
    for binary in args.binaries:
        measure(binary, args)
    return 0


if __name__ == "__main__":
    sys.exit(main())
