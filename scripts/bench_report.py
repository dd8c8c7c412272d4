#!/usr/bin/env python3
"""Prints one line per benchmark of Google Benchmark's JSON output.

Each line holds the benchmark's time, its counters and, where the benchmark
states a bound, whether it holds:
  - a counter "<name>_max" is the highest value counter <name> may take;
  - a label "within <k>x BM_<other>" bounds the benchmark's time by k times
    the time of BM_<other> in the same run (same program, same output file).
Exits with 1 when a stated bound does not hold.

  bench_report.py FILE.json...        the lines of each file
  bench_report.py --summary [--failed PROGRAM] [--not-run PROGRAM]... FILE.json...
                                      one line for the whole run: how many
                                      bounds held and which did not (a
                                      benchmark that stopped with an error and
                                      a program named with --failed, which
                                      ended before its figures, are among
                                      those that did not; one named with
                                      --not-run is among those not checked)
Exits with 1 when a bound did not hold.
"""
import json
import re
import sys

WITHIN = re.compile(r"within\s+([0-9.]+)\s*x\s+(\S+)")
# The parts of a benchmark's name that say how it was run, not what it runs.
RUN_SETTINGS = re.compile(r"/(iterations|repeats|threads|min_time|min_warmup_time):[^/]*|/(manual|real)_time")
RESERVED = {"name", "run_name", "run_type", "repetitions", "repetition_index", "threads", "iterations",
            "real_time", "cpu_time", "time_unit", "family_index", "per_family_instance_index", "label",
            "error_occurred", "error_message", "aggregate_name", "aggregate_unit", "skipped"}


def figure(value):
    if abs(value) >= 1e6:
        return f"{value / 1e6:.1f}M"
    if abs(value) >= 100:
        return f"{value:.0f}"
    if abs(value) >= 1:
        return f"{value:.2f}"
    return f"{value:.3g}"


def short_name(name):
    return RUN_SETTINGS.sub("", name)


def program_of(path):
    return path.rsplit("/", 1)[-1].removesuffix(".json")


def benchmarks(path):
    """Each benchmark of one output file: (line, outcomes), where an outcome is
    (what the bound is, True when it holds, False when not, None when it could
    not be checked)."""
    with open(path, encoding="utf-8") as f:
        data = json.load(f)
    program = program_of(path)
    short_program = program.removeprefix("bench_")
    runs = [b for b in data.get("benchmarks", []) if b.get("run_type", "iteration") == "iteration"]
    times = {}
    for b in runs:
        times[b["name"]] = b["real_time"]
        times.setdefault(b.get("run_name", b["name"]), b["real_time"])
        # A reference run with fixed iterations is named by its family too.
        times.setdefault(b["name"].split("/", 1)[0], b["real_time"])
    for b in runs:
        name = b["name"]
        what = f"{short_program} {short_name(name)}"
        if b.get("error_occurred"):
            yield f"{program} {name}: ERROR {b.get('error_message', '')}", [(f"{what} error", False)]
            continue
        counters = {k: v for k, v in b.items() if k not in RESERVED and isinstance(v, (int, float))}
        parts = [f"{figure(b['real_time'])} {b.get('time_unit', 'ns')}"]
        checks = []
        outcomes = []
        for key, value in counters.items():
            if key.endswith("_max"):
                continue
            parts.append(f"{key}={figure(value)}")
            bound = counters.get(key + "_max")
            if bound is not None:
                ok = value <= bound
                outcomes.append((f"{what} {key}", ok))
                checks.append(f"{key} {figure(value)} <= {figure(bound)}: {'holds' if ok else 'FAILS'}")
        label = b.get("label", "")
        match = WITHIN.search(label)
        if match:
            factor, other = float(match.group(1)), match.group(2)
            bound_name = f"{what} within {factor:g}x {other}"
            if other in times and times[other] > 0:
                ratio = b["real_time"] / times[other]
                ok = ratio <= factor
                outcomes.append((bound_name, ok))
                checks.append(f"{ratio:.2f}x {other} <= {factor:g}x: {'holds' if ok else 'FAILS'}")
            else:
                outcomes.append((bound_name, None))
                checks.append(f"{other} not in this run: not checked")
        elif label:
            parts.append(f"[{label}]")
        line = f"{program} {name}: " + " ".join(parts)
        if checks:
            line += " | " + "; ".join(checks)
        yield line, outcomes


def lines(paths):
    failed = False
    for path in paths:
        for line, outcomes in benchmarks(path):
            print(line)
            failed |= any(ok is False for _, ok in outcomes)
    return 1 if failed else 0


def summary(paths, failed_programs, unrun_programs=()):
    held = 0
    missed = []
    unchecked = [f"{name.removeprefix('bench_')} not run" for name in unrun_programs]
    for path in paths:
        try:
            found = list(benchmarks(path))
        except (OSError, ValueError) as error:
            missed.append(f"{program_of(path).removeprefix('bench_')} unreadable ({error.__class__.__name__})")
            continue
        for _, outcomes in found:
            for what, ok in outcomes:
                if ok:
                    held += 1
                elif ok is None:
                    unchecked.append(what)
                else:
                    missed.append(what)
    missed += [f"{name.removeprefix('bench_')} ended before its figures" for name in failed_programs]
    line = f"bounds: {held} held, {len(missed)} missed"
    if missed:
        line += " (" + ", ".join(missed) + ")"
    if unchecked:
        line += f", {len(unchecked)} not checked (" + ", ".join(unchecked) + ")"
    print(line)
    return 1 if missed else 0


def main(args):
    if args[:1] != ["--summary"]:
        return lines(args)
    args = args[1:]
    failed_programs = []
    unrun_programs = []
    paths = []
    while args:
        if args[0] in ("--failed", "--not-run") and len(args) > 1:
            (failed_programs if args[0] == "--failed" else unrun_programs).append(args[1])
            args = args[2:]
        else:
            paths.append(args[0])
            args = args[1:]
    return summary(paths, failed_programs, unrun_programs)


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
