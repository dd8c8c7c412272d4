#!/usr/bin/env python3
"""The benchmark report's closing line counts every stated bound of a run once:
counters against their "_max", times "within k x" another benchmark, a
benchmark that stopped with an error and a program that ended before its
figures among those missed."""

import contextlib
import io
import json
import os
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.normpath(os.path.join(HERE, "..", "..", "scripts")))

import bench_report  # noqa: E402


def run(name, real_time, **fields):
    return {"name": name, "run_name": name.split("/")[0], "run_type": "iteration", "iterations": 1,
            "real_time": real_time, "cpu_time": real_time, "time_unit": "ms", **fields}


class SummaryTest(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()
        self.addCleanup(self.folder.cleanup)

    def write(self, program, benchmarks):
        path = os.path.join(self.folder.name, program + ".json")
        with open(path, "w", encoding="utf-8") as f:
            json.dump({"benchmarks": benchmarks}, f)
        return path

    def summary(self, *args):
        out = io.StringIO()
        with contextlib.redirect_stdout(out):
            code = bench_report.main(["--summary", *args])
        return code, out.getvalue().strip()

    def test_counts_each_kind_of_bound_and_names_the_missed_ones(self):
        score = self.write("bench_client_score", [
            run("BM_Bare/iterations:3/manual_time", 10.0),
            run("BM_Local/iterations:3/manual_time", 25.0, label="within 3x BM_Bare",
                local_ms=450.0, local_ms_max=300.0),
            run("BM_Cached/iterations:3/manual_time", 31.0, label="within 3x BM_Bare"),
            run("BM_Lost", 1.0, label="within 2x BM_Elsewhere"),
        ])
        memory = self.write("bench_resident_memory_xcb", [
            run("BM_ResidentMemory/iterations:1/manual_time", 1000.0, shell_mb=72.0,
                shell_above_bare_mb=45.4, shell_above_bare_mb_max=45.0,
                second_round_growth_mb=1.2, second_round_growth_mb_max=2.0),
            run("BM_Other", 1.0, error_occurred=True, error_message="no login sent"),
        ])
        code, line = self.summary("--failed", "bench_truck_weighing", "--not-run", "bench_map_xcb", score, memory)
        self.assertEqual(code, 1)
        self.assertEqual(
            line,
            "bounds: 2 held, 5 missed (client_score BM_Local local_ms, client_score BM_Cached within 3x BM_Bare, "
            "resident_memory_xcb BM_ResidentMemory shell_above_bare_mb, resident_memory_xcb BM_Other error, "
            "truck_weighing ended before its figures), 2 not checked (map_xcb not run, "
            "client_score BM_Lost within 2x BM_Elsewhere)")

    def test_a_run_whose_bounds_all_hold_exits_clean(self):
        path = self.write("bench_line_table", [run("BM_Frame/real_time", 3.0, frame_ms=3.0, frame_ms_max=16.0)])
        self.assertEqual(self.summary(path), (0, "bounds: 1 held, 0 missed"))

    def test_the_per_benchmark_lines_stay(self):
        path = self.write("bench_line_table", [run("BM_Frame", 3.0, frame_ms=20.0, frame_ms_max=16.0)])
        out = io.StringIO()
        with contextlib.redirect_stdout(out):
            code = bench_report.main([path])
        self.assertEqual(code, 1)
        self.assertEqual(out.getvalue().strip(),
                         "bench_line_table BM_Frame: 3.00 ms frame_ms=20.00 | frame_ms 20.00 <= 16.00: FAILS")


if __name__ == "__main__":
    unittest.main()
