#!/usr/bin/env python3
"""Prints one line per benchmark of Google Benchmark's JSON output.

Each line holds the benchmark's time, its counters and, where the benchmark
states a bound, whether it holds:
  - a counter "<name>_max" is the highest value counter <name> may take;
  - a label "within <k>x BM_<other>" bounds the benchmark's time by k times
    the time of BM_<other> in the same run (same program, same output file).
Exits with 1 when a stated bound does not hold.
"""
import json
import re
import sys

WITHIN = re.compile(r"within\s+([0-9.]+)\s*x\s+(\S+)")


def figure(value):
    if abs(value) >= 1e6:
        return f"{value / 1e6:.1f}M"
    if abs(value) >= 100:
        return f"{value:.0f}"
    if abs(value) >= 1:
        return f"{value:.2f}"
    return f"{value:.3g}"


def main(paths):
    failed = False
    for path in paths:
        with open(path, encoding="utf-8") as f:
            data = json.load(f)
        program = path.rsplit("/", 1)[-1].removesuffix(".json")
        runs = [b for b in data.get("benchmarks", []) if b.get("run_type", "iteration") == "iteration"]
        times = {}
        for b in runs:
            times[b["name"]] = b["real_time"]
            times.setdefault(b.get("run_name", b["name"]), b["real_time"])
            # A reference run with fixed iterations is named by its family too.
            times.setdefault(b["name"].split("/", 1)[0], b["real_time"])
        reserved = {"name", "run_name", "run_type", "repetitions", "repetition_index", "threads", "iterations",
                    "real_time", "cpu_time", "time_unit", "family_index", "per_family_instance_index", "label",
                    "error_occurred", "error_message", "aggregate_name", "aggregate_unit", "skipped"}
        for b in runs:
            name = b["name"]
            if b.get("error_occurred"):
                print(f"{program} {name}: ERROR {b.get('error_message', '')}")
                failed = True
                continue
            counters = {k: v for k, v in b.items() if k not in reserved and isinstance(v, (int, float))}
            parts = [f"{figure(b['real_time'])} {b.get('time_unit', 'ns')}"]
            checks = []
            for key, value in counters.items():
                if key.endswith("_max"):
                    continue
                parts.append(f"{key}={figure(value)}")
                bound = counters.get(key + "_max")
                if bound is not None:
                    ok = value <= bound
                    failed |= not ok
                    checks.append(f"{key} {figure(value)} <= {figure(bound)}: {'holds' if ok else 'FAILS'}")
            label = b.get("label", "")
            match = WITHIN.search(label)
            if match:
                factor, other = float(match.group(1)), match.group(2)
                if other in times and times[other] > 0:
                    ratio = b["real_time"] / times[other]
                    ok = ratio <= factor
                    failed |= not ok
                    checks.append(f"{ratio:.2f}x {other} <= {factor:g}x: {'holds' if ok else 'FAILS'}")
                else:
                    checks.append(f"{other} not in this run: not checked")
            elif label:
                parts.append(f"[{label}]")
            line = f"{program} {name}: " + " ".join(parts)
            if checks:
                line += " | " + "; ".join(checks)
            print(line)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
