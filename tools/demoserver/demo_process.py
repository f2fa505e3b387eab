"""A duv-demoserver started on a fresh data folder of its own, for the figures scripts."""

import os
import subprocess
import tempfile
import time


class DemoProcess:
    def __init__(self, binary, prefix):
        self.dir = tempfile.TemporaryDirectory(prefix=prefix)
        port_file = os.path.join(self.dir.name, "port")
        self.process = subprocess.Popen(
            [binary, "--data-dir", os.path.join(self.dir.name, "data"), "--port", "0",
             "--port-file", port_file, "--quiet"],
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.port = 0
        for _ in range(1200):  # seeding takes a few seconds; 120 s at most
            if os.path.exists(port_file) and open(port_file).read().strip():
                self.port = int(open(port_file).read().strip())
                break
            if self.process.poll() is not None:
                break
            time.sleep(0.1)
        if not self.port:
            self.stop()
            raise SystemExit(f"{binary} did not start")

    def stop(self):
        if self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(10)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
        self.dir.cleanup()
