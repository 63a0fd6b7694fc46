#!/usr/bin/env python3
"""Runs every benchmark beside its reference in one run and prints one table of ratios:
the measure, our time, the reference's time in the same run, and ours over the reference
(below 1: faster than the reference). Each benchmark's own output goes to LOG_DIR.
Run by scripts/bench.sh inside tests/e2e/in_namespace.sh (the cold start serves its page
on the test host names) with tests/e2e on PYTHONPATH.

Usage: bench_table.py PROGRAMS_JSON LOG_DIR"""
import json
import os
import re
import sys

from lumen_e2e import Display, Program, run_command

HERE = os.path.dirname(os.path.abspath(__file__))

# Google Benchmark programs: (program, [(measure, ours, reference)]) by benchmark name.
GOOGLE_BENCHMARKS = [
    ("bench_command_access", [
        ("grant check, granted command", "check/granted", "map_find/granted_key"),
        ("grant check, unknown command", "check/refused_unknown_key", "map_find/unknown_key"),
        ("grant check, refused origin", "check/refused_by_origin", "map_find/granted_key"),
        ("page command authorization, granted", "authorize/granted", "map_find/granted_key"),
        ("page command authorization, refused", "authorize/refused", "map_find/unknown_key"),
    ]),
    ("bench_asset_table", [
        ("asset get, script bundle (one-shot brotli)", "BM_GetScriptBundle", "BM_ReferenceOneShotDecompress"),
        ("asset lookup per key (std::unordered_map)", "BM_LookupPerKey", "BM_ReferenceUnorderedMapPerKey"),
    ]),
    ("bench_json_unique_keys", [
        ("JSON parse, command request (plain parse)", "BM_ParseWithUniqueKeys/command_request",
         "BM_PlainParse/command_request"),
        ("JSON parse, release manifest (plain parse)", "BM_ParseWithUniqueKeys/release_manifest",
         "BM_PlainParse/release_manifest"),
    ]),
    ("bench_signature", [
        ("signature check 256 MiB, prehashed (minisign -V)", "BM_VerifyUpdateSignature/legacy:0/real_time",
         "BM_MinisignToolVerify/legacy:0/real_time"),
        ("signature check 256 MiB, legacy (minisign -V)", "BM_VerifyUpdateSignature/legacy:1/real_time",
         "BM_MinisignToolVerify/legacy:1/real_time"),
    ]),
    ("bench_build_app_context", [
        ("application context assembly (no reference)", "BuildAppContext", None),
    ]),
]

NANOSECONDS = {"ns": 1.0, "us": 1e3, "ms": 1e6, "s": 1e9}
BENCH_TIMEOUT = 900


class Bench:
    def __init__(self, programs, log_dir):
        self.programs = programs
        self.log_dir = log_dir
        self.rows = []  # (measure, ours in ns, reference in ns or None)

    def log(self, name, text):
        with open(os.path.join(self.log_dir, f"{name}.txt"), "w") as out:
            out.write(text)

    def run(self, name, args, **kwargs):
        result = run_command(args, timeout=BENCH_TIMEOUT, **kwargs)
        self.log(name, result.stdout + result.stderr)
        if result.returncode != 0:
            raise RuntimeError(f"{name} failed ({result.returncode}); its output is in {self.log_dir}/{name}.txt")
        return result.stdout

    def google(self, program, pairs):
        out_file = os.path.join(self.log_dir, f"{program}.json")
        self.run(program, [self.programs[program], f"--benchmark_out={out_file}", "--benchmark_out_format=json"])
        with open(out_file) as f:
            times = {b["name"]: b["real_time"] * NANOSECONDS[b["time_unit"]] for b in json.load(f)["benchmarks"]
                     if b.get("run_type", "iteration") == "iteration"}
        for measure, ours, reference in pairs:
            self.rows.append((measure, times[ours], times[reference] if reference else None))

    def download(self):
        out = self.run("bench_download", [self.programs["bench_download"], "256", "7"])
        curl = float(self.find(r"^curl -o /dev/null\s+transfer\s+([\d.]+) s", out, "bench_download"))
        for form in ("prehashed", "legacy"):
            transfer, verified = self.find(rf"^{form} signature\s+transfer\s+([\d.]+) s .*verified\s+([\d.]+) s", out,
                                           "bench_download")
            self.rows.append((f"download 256 MiB, {form}, transfer (curl)", float(transfer) * 1e9, curl * 1e9))
            self.rows.append((f"download 256 MiB, {form}, verified (curl)", float(verified) * 1e9, curl * 1e9))

    def bridge(self, display):
        program = Program(self.programs["bench_bridge_round_trips"], display).start()
        try:
            code, out, err = program.wait(BENCH_TIMEOUT)
        finally:
            program.cleanup()
        self.log("bench_bridge_round_trips", out + err)
        if code != 0:
            raise RuntimeError(f"bench_bridge_round_trips failed ({code}): {err[-2000:]}")
        for road in ("post", "message"):
            greet, echo = self.find(rf"^{road}\s+(\d+) \(\s*\d+\)\s+(\d+) \(", out, "bench_bridge_round_trips")
            self.rows.append((f"greet round trip, {road} road (bare echo)", float(greet) * 1e3, float(echo) * 1e3))

    def cold_start(self):
        out = self.run("cold_start", [sys.executable, os.path.join(HERE, "startup", "cold_start.py"),
                                      self.programs["mirelune"], self.programs["bench_minimal_webview"]])
        ours = self.find(r"^\s*program:\s+(\d+) ms", out, "cold_start")
        reference = self.find(r"^\s*minimal web view:\s+(\d+) ms", out, "cold_start")
        self.rows.append(("cold start to page loaded (minimal web view)", float(ours) * 1e6, float(reference) * 1e6))

    @staticmethod
    def find(pattern, text, name):
        match = re.search(pattern, text, re.M)
        if not match:
            raise RuntimeError(f"{name}: no line matches {pattern!r} in its output")
        return match.group(1) if match.re.groups == 1 else match.groups()

    def table(self):
        def shown(ns):
            for unit, size in (("s", 1e9), ("ms", 1e6), ("us", 1e3)):
                if ns >= size:
                    return f"{ns / size:.3g} {unit}"
            return f"{ns:.3g} ns"

        width = max(len(row[0]) for row in self.rows)
        lines = [f"{'measure (reference)':<{width}}  {'ours':>10}  {'reference':>10}  {'ratio':>6}"]
        for measure, ours, reference in self.rows:
            ratio = f"{ours / reference:.2f}" if reference else "-"
            lines.append(f"{measure:<{width}}  {shown(ours):>10}  {shown(reference) if reference else '-':>10}  "
                         f"{ratio:>6}")
        return "\n".join(lines)


def main(programs_json, log_dir):
    with open(programs_json) as f:
        bench = Bench(json.load(f), log_dir)
    os.makedirs(log_dir, exist_ok=True)
    for program, pairs in GOOGLE_BENCHMARKS:
        print(f"running {program}", flush=True)
        bench.google(program, pairs)
    print("running bench_download", flush=True)
    bench.download()
    print("running bench_bridge_round_trips", flush=True)
    display = Display()
    try:
        bench.bridge(display)
    finally:
        display.close()
    print("running the cold start", flush=True)
    bench.cold_start()
    print(f"\nTimes are medians or means as each benchmark reports them; ratio: ours over the reference "
          f"in the same run. Each benchmark's output: {log_dir}\n")
    print(bench.table())


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])
