#!/usr/bin/env python3
"""Cold start to page loaded: the program against the smallest WebKitGTK window loading
the same page, each started fresh (new profile folders) several times; prints the
medians and their ratio. scripts/bench.sh runs it; by hand, inside tests/e2e/in_namespace.sh:

  tests/e2e/in_namespace.sh /tmp/bench-work env MIRELUNE_E2E_WORKDIR=/tmp/bench-work \
      PYTHONPATH=tests/e2e python3 bench/startup/cold_start.py build/src/mirelune build/bench/startup/bench_minimal_webview
"""
import statistics
import sys
import threading
import time

from lumen_e2e import Display, HttpsServer, Program, wait_until

PAGE = """<!doctype html><html><body><h1>bench</h1>
<script>addEventListener('load', () => fetch('/loaded', {method: 'POST'}));</script></body></html>"""
RUNS = 7


def measure(display, server, loaded, executable, args):
    loaded.clear()
    program = Program(executable, display)
    start = time.monotonic()
    program.start(args)
    try:
        loaded.wait(30)
        if not loaded.is_set():
            raise RuntimeError(f"{executable} did not load the page")
        return time.monotonic() - start
    finally:
        program.cleanup()


def main(ours, reference):
    loaded = threading.Event()

    def on_loaded(_handler):
        loaded.set()
        return 200, "text/plain", "ok"

    display = Display()
    server = HttpsServer({"/": (200, "text/html", PAGE), "/loaded": on_loaded})
    try:
        times = {"program": [], "reference": []}
        for _ in range(RUNS):
            times["program"].append(measure(display, server, loaded, ours, []))
            times["reference"].append(measure(display, server, loaded, reference, ["https://app.mirelune.com/"]))
        ours_median = statistics.median(times["program"])
        reference_median = statistics.median(times["reference"])
        print(f"cold start to page loaded, median of {RUNS}:")
        print(f"  program:            {ours_median * 1000:.0f} ms")
        print(f"  minimal web view:   {reference_median * 1000:.0f} ms")
        print(f"  ratio:              {ours_median / reference_median:.2f}x")
    finally:
        server.close()
        display.close()


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])
