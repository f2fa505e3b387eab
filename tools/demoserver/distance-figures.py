#!/usr/bin/env python3
"""Figures for placing a member from the nearby list's distances, on 127.0.0.1 only.

    distance-figures.py BINARY [BINARY ...]

Starts each duv-demoserver BINARY on a fresh data folder. Member 1003 stands at a
point and lets nobody see his places (footprint setting 2); a guest reads his
"distance" in the nearby list from 3, then 20 points around him and solves his
position (least squares), and reads the radius filter's edge (the smallest
"distance==KM" that still lists him) from 3 points. Then the member stands at five
more places, 20 readings each. Last, with the setting at 1, his friend (member
1001) reads him from 20 points. Noted: how far each solution is from where he
stands. Every request has a time limit; each server is stopped at the end.
"""
import argparse
import base64
import json
import math
import random
import urllib.parse
import urllib.request

from demo_process import DemoProcess

KM_PER_DEGREE = math.pi * 6371.0 / 180.0
START = (39.956000, 116.354000)


def km(a, b):
    rad = math.pi / 180.0
    d_lat = (b[0] - a[0]) * rad
    d_lon = (b[1] - a[1]) * rad
    h = (math.sin(d_lat / 2) ** 2
         + math.cos(a[0] * rad) * math.cos(b[0] * rad) * math.sin(d_lon / 2) ** 2)
    return 2 * 6371.0 * math.asin(min(1.0, math.sqrt(h)))


def moved(point, north_km, east_km):
    return (point[0] + north_km / KM_PER_DEGREE,
            point[1] + east_km / (KM_PER_DEGREE * math.cos(point[0] * math.pi / 180.0)))


def ring(centre, count):
    """`count` reading points on rings from 0.5 km out to 3 km around `centre`."""
    points = []
    for i in range(count):
        angle = 2 * math.pi * i / count + 0.3
        radius = 0.5 + 2.5 * (i % 4) / 3.0
        points.append(moved(centre, radius * math.cos(angle), radius * math.sin(angle)))
    return points


def solve(readings):
    """The point whose distances fit the readings best (Gauss-Newton)."""
    origin = (sum(p[0] for p, _ in readings) / len(readings),
              sum(p[1] for p, _ in readings) / len(readings))
    x = y = 0.0
    step = 1e-4

    def residuals(east, north):
        at = moved(origin, north, east)
        return [km(at, p) - d for p, d in readings]

    for _ in range(100):
        r = residuals(x, y)
        rx = residuals(x + step, y)
        ry = residuals(x, y + step)
        a = b = c = gx = gy = 0.0
        for i, value in enumerate(r):
            jx = (rx[i] - value) / step
            jy = (ry[i] - value) / step
            a += jx * jx
            b += jx * jy
            c += jy * jy
            gx += jx * value
            gy += jy * value
        det = a * c - b * b
        if abs(det) < 1e-12:
            break
        dx = -(c * gx - b * gy) / det
        dy = -(a * gy - b * gx) / det
        x += dx
        y += dy
        if math.hypot(dx, dy) < 1e-7:
            break
    return moved(origin, y, x)


class Server(DemoProcess):
    def __init__(self, binary):
        super().__init__(binary, "distance-figures-")

    def call(self, method, path, query="", body=None):
        url = f"http://127.0.0.1:{self.port}/api/{path}" + (f"?{query}" if query else "")
        data = json.dumps(body).encode() if body is not None else None
        req = urllib.request.Request(url, data=data, method=method,
                                     headers={"Content-Type": "application/json"})
        with urllib.request.urlopen(req, timeout=30) as reply:
            return json.loads(reply.read() or b"{}")

    def sign_in(self, account, password):
        body = {"session": {"account": account, "loginType": 0, "clientType": 4,
                            "password": base64.b64encode(password.encode()).decode()}}
        reply = self.call("POST", "sessions.cn.json", "fields=session,client", body)
        return "session=" + reply["session"]["sessionToken"]

    def guest(self):
        reply = self.call("POST", "anonymities.cn.json", body={"anonymity": {"clientType": 4}})
        return "anonymitySession=" + reply["anonymitySessionToken"]

    def place(self, session, at, privacy):
        self.call("PUT", "users/1003.cn.json", session, {"user": {
            "location": {"coordinate": {"latitude": at[0], "longitude": at[1]}},
            "settings": {"footprint": privacy}}})

    def distance(self, session, at, radius=10.0):
        """Member 1003's distance in the nearby list read from `at`, None when unlisted."""
        filter_ = (f"real_latitude=={at[0]:.7f};real_longitude=={at[1]:.7f};"
                   f"distance=={radius:.9f}")
        for page in range(1, 11):
            query = (f"pageSize=100&pageNumber={page}&fields=id,distance&pageFilter="
                     + urllib.parse.quote(filter_) + "&" + session)
            reply = self.call("GET", "users.cn.json", query)
            users = reply.get("user", [])
            users = [users] if isinstance(users, dict) else users
            for user in users:
                if user.get("id") == 1003:
                    return user.get("distance", 0.0)
            if reply.get("@count", 0) <= page * 100:
                break
        return None

    def radius_edge(self, session, at):
        outside, inside = 0.0, 10.0
        for _ in range(25):
            middle = (outside + inside) / 2
            if self.distance(session, at, middle) is None:
                outside = middle
            else:
                inside = middle
        return inside


def figures(binary):
    server = Server(binary)
    try:
        member = server.sign_in("user1003@duv.local", "demo1003")
        friend = server.sign_in("demo@duv.local", "secret1")
        guest = server.guest()
        server.place(member, START, 2)
        for count in (3, 20):
            readings = [(p, server.distance(guest, p)) for p in ring(START, count)]
            error = km(solve(readings), START) * 1000
            print(f"  guest, {count} points: solved {error:.1f} m off"
                  f" (a figure: {readings[1][1]} km)")
        readings = [(p, server.radius_edge(guest, p)) for p in ring(START, 3)]
        print(f"  guest, the radius filter's edge from 3 points:"
              f" solved {km(solve(readings), START) * 1000:.1f} m off")
        shuffle = random.Random(76)
        errors = []
        for _ in range(5):
            at = moved(START, shuffle.uniform(-5, 5), shuffle.uniform(-5, 5))
            server.place(member, at, 2)
            readings = [(p, server.distance(guest, p)) for p in ring(at, 20)]
            errors.append(km(solve(readings), at) * 1000)
        print("  guest, five more places, 20 points each: solved "
              + ", ".join(f"{e:.1f}" for e in errors) + " m off")
        server.place(member, START, 1)
        readings = [(p, server.distance(friend, p)) for p in ring(START, 20)]
        print(f"  his friend (setting 1), 20 points: solved"
              f" {km(solve(readings), START) * 1000:.1f} m off")
    finally:
        server.stop()


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("binaries", nargs="+")
    for binary in parser.parse_args().binaries:
        print(binary)
        figures(binary)


if __name__ == "__main__":
    main()
