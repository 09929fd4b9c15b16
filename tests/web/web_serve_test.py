#!/usr/bin/env python3
"""scripts/web-serve: bad input is one line and a failing exit, before anything is served; a good
call prints the loopback address and serves the page's files there, the wasm as application/wasm."""
import os
import socket
import subprocess
import sys
import tempfile
import urllib.request

SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts", "web-serve")


def run(*args):
    return subprocess.run([sys.executable, SCRIPT, *args], capture_output=True, text=True, timeout=30)


def main():
    failures = []
    with tempfile.TemporaryDirectory() as page, socket.socket() as taken:
        for name, content in (("index.html", b"<!doctype html>"), ("index.wasm", b"\0asm")):
            with open(os.path.join(page, name), "wb") as f:
                f.write(content)
        taken.bind(("127.0.0.1", 0))
        taken.listen()
        busy = str(taken.getsockname()[1])
        cases = (
            ((os.path.join(page, "missing"), "8000"), "no page in"),
            ((page, "eighty"), "is not a number from 0 to 65535"),
            ((page, "-1"), "is not a number from 0 to 65535"),
            ((page, "70000"), "is not a number from 0 to 65535"),
            ((page, busy), "cannot serve on 127.0.0.1:" + busy),
        )
        for args, says in cases:
            r = run(*args)
            lines = r.stderr.splitlines()
            one_line = len(lines) == 1 and lines[0].startswith("web-serve: ") and says in lines[0]
            if r.returncode == 0 or not one_line:
                failures.append(f"{args}: exit {r.returncode}, stderr {r.stderr!r}")

        r = run("--help")
        if r.returncode != 0 or "usage: scripts/web-serve" not in r.stdout:
            failures.append(f"--help: exit {r.returncode}, stdout {r.stdout!r}")

        server = subprocess.Popen([sys.executable, SCRIPT, page, "0"], stdout=subprocess.PIPE,
                                  stderr=subprocess.DEVNULL, text=True)
        try:
            first = server.stdout.readline()
            address = next((w for w in first.split() if w.startswith("http://127.0.0.1:")), None)
            if address is None:
                failures.append(f"no loopback address printed: {first!r}")
            else:
                with urllib.request.urlopen(address + "index.wasm", timeout=10) as reply:
                    if reply.headers.get_content_type() != "application/wasm" or reply.read() != b"\0asm":
                        failures.append(f"index.wasm served as {reply.headers.get_content_type()}")
        finally:
            server.terminate()
            server.wait(timeout=10)
    for f in failures:
        print("FAILED " + f, file=sys.stderr)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
