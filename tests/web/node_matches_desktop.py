#!/usr/bin/env python3
"""The browser build plays the desktop's match: for each seed, `lootrun sim --seed N --json --trace`
run by node from the WebAssembly build must print the same standings and write the same trace,
byte for byte, as the desktop executable."""
import argparse
import concurrent.futures
import os
import shutil
import subprocess
import sys
import tempfile


def run_match(command, seed, folder, tag):
    trace = os.path.join(folder, f"{tag}-{seed}.jsonl")
    result = subprocess.run(command + ["sim", "--seed", str(seed), "--json", "--trace", trace],
                            stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=600)
    if result.returncode != 0:
        raise RuntimeError(f"{tag} seed {seed} exited {result.returncode}: {result.stderr.decode()[-500:]}")
    with open(trace, "rb") as f:
        return result.stdout, f.read()


def first_difference(a, b):
    for i, (x, y) in enumerate(zip(a.splitlines(), b.splitlines())):
        if x != y:
            return f"line {i + 1}:\n  desktop: {x[:200]!r}\n  node:    {y[:200]!r}"
    return f"one is a prefix of the other ({len(a)} and {len(b)} bytes)"


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--desktop", required=True, help="the desktop lootrun executable")
    parser.add_argument("--node-program", required=True, help="lootrun.js of the WebAssembly build")
    parser.add_argument("--first", type=int, default=1)
    parser.add_argument("--last", type=int, default=20)
    parser.add_argument("--jobs", type=int, default=2)
    args = parser.parse_args()

    node = shutil.which("node")
    if node is None or not os.path.exists(args.node_program):
        print(f"missing node or {args.node_program}: build it with `make web`", file=sys.stderr)
        return 1
    node_command = [node, "--no-experimental-fetch", args.node_program]

    failures = []
    with tempfile.TemporaryDirectory() as folder, \
            concurrent.futures.ThreadPoolExecutor(max_workers=max(1, args.jobs)) as pool:
        seeds = list(range(args.first, args.last + 1))
        desktop = {s: pool.submit(run_match, [args.desktop], s, folder, "desktop") for s in seeds}
        browser = {s: pool.submit(run_match, node_command, s, folder, "node") for s in seeds}
        for s in seeds:
            (d_out, d_trace), (n_out, n_trace) = desktop[s].result(), browser[s].result()
            if d_out != n_out:
                failures.append(f"seed {s}: --json standings differ, {first_difference(d_out, n_out)}")
            elif d_trace != n_trace:
                failures.append(f"seed {s}: traces differ, {first_difference(d_trace, n_trace)}")
            elif not d_trace:
                failures.append(f"seed {s}: the trace is empty")
    for f in failures:
        print(f, file=sys.stderr)
    passed = args.last - args.first + 1 - len(failures)
    print(f"seeds {args.first}-{args.last}: {passed} identical, {len(failures)} differ")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
