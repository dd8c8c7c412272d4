#!/usr/bin/env python3
"""Build cost of a build folder: core-seconds of its build steps per thousand
lines of C++.

Reads the folder's .ninja_log (the last entry of each output counts, so a
re-run build is not counted twice), sums the duration of every step, and
divides by the lines of C++ under src/, tests/ and bench/.

Usage: build_cost.py BUILD_DIR [--root REPOSITORY] [--top N]
"""
import argparse
import os
import sys

CXX_SUFFIXES = (".cpp", ".h", ".hpp", ".cc")


def read_steps(log_path):
    steps = {}
    with open(log_path, encoding="utf-8", errors="replace") as log:
        for line in log:
            if line.startswith("#"):
                continue
            fields = line.rstrip("\n").split("\t")
            if len(fields) < 5:
                continue
            start, end, output, command_hash = int(fields[0]), int(fields[1]), fields[3], fields[4]
            # A later entry for the same output replaces the earlier one.
            steps[output] = (start, end, command_hash)
    # A step with several outputs is logged once per output: count it once.
    unique = {}
    for output, (start, end, command_hash) in steps.items():
        unique.setdefault((start, end, command_hash), (output, (end - start) / 1000.0))
    return dict(unique.values())


def count_lines(root):
    total = 0
    for folder in ("src", "tests", "bench"):
        for base, _dirs, files in os.walk(os.path.join(root, folder)):
            for name in files:
                if name.endswith(CXX_SUFFIXES):
                    with open(os.path.join(base, name), "rb") as source:
                        total += source.read().count(b"\n")
    return total


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("build_dir")
    parser.add_argument("--root", default=os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
    parser.add_argument("--top", type=int, default=0, help="list the N longest steps")
    args = parser.parse_args()

    log_path = os.path.join(args.build_dir, ".ninja_log")
    if not os.path.exists(log_path):
        print(f"no .ninja_log in {args.build_dir}", file=sys.stderr)
        return 2
    steps = read_steps(log_path)
    seconds = sum(steps.values())
    lines = count_lines(os.path.abspath(args.root))
    print(f"steps: {len(steps)}")
    print(f"core-seconds: {seconds:.0f}")
    print(f"lines of C++: {lines}")
    print(f"core-seconds per thousand lines: {seconds / (lines / 1000.0):.1f}")
    if args.top:
        for output, duration in sorted(steps.items(), key=lambda item: -item[1])[: args.top]:
            print(f"{duration:8.1f}  {output}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
