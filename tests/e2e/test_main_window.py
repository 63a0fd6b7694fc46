"""The main window: start-up line, size, title, user agent, profile folder, closing,
and the start-up failures that end the program before any window exists."""
import os
import re
import unittest

from lumen_e2e import Program, WindowTestCase, wait_until

PROGRAM = os.environ["MIRELUNE_PROGRAM"]
PROGRAM_BAD_URL = os.environ["MIRELUNE_PROGRAM_BAD_URL"]
ARTIFACTS = os.environ["MIRELUNE_E2E_ARTIFACTS"]
USER_AGENT = ("Mozilla/5.0 (Windows NT 10.0; Win64; x64; mirelune_desktop) AppleWebKit/537.36 "
              "(KHTML, like Gecko) Chrome/108.0.0.0 Safari/537.36")
PAGE = """<!doctype html><html><head><title>service</title></head>
<body style="background:#2b1055;color:white;font:32px sans-serif">
<h1>Mirelune service page</h1><p id="ua"></p>
<script>document.getElementById('ua').textContent = navigator.userAgent;</script></body></html>"""


class MainWindowTest(WindowTestCase):
    @classmethod
    def server_routes(cls):
        return {"/": (200, "text/html; charset=utf-8", PAGE), "*": (404, "text/plain", "not found")}

    def start(self, executable=PROGRAM, **kwargs):
        self.program = Program(executable, self.display, **kwargs).start()
        return self.program

    def hints(self, wid):
        return self.display.run("xprop", "-id", wid, "WM_NORMAL_HINTS")

    def geometry(self, wid):
        info = self.display.run("xwininfo", "-id", wid)
        return (int(re.search(r"Width: (\d+)", info).group(1)), int(re.search(r"Height: (\d+)", info).group(1)))

    def test_window_opens_on_the_service_and_closing_it_exits_with_zero(self):
        program = self.start()
        wid = self.display.find_window()
        self.assertIn("program specified minimum size: 1300 by 820", self.hints(wid))
        self.assertEqual(self.geometry(wid), (1300, 820))
        self.assertEqual(self.display.run("xdotool", "getwindowname", wid).strip(), "Mirelune")

        page_requests = lambda: [r for r in self.server.requests if r["host"] == "app.mirelune.com" and r["path"] == "/"]
        wait_until(page_requests, what="the service page request")
        for request in self.server.requests:
            self.assertEqual(request["headers"].get("User-Agent"), USER_AGENT)

        profile = os.path.join(program.dirs["data"], "com.mirelune.desktop")
        self.assertTrue(os.path.isdir(profile), "profile folder under the local application-data folder")

        wait_until(lambda: self.display.run("xdotool", "search", "--name", "^Mirelune$"), what="window")
        import time
        time.sleep(1.5)  # the first paint comes a little after the load
        self.display.screenshot(os.path.join(ARTIFACTS, "main-window.png"))

        self.display.run("xdotool", "windowactivate", "--sync", wid, "key", "alt+F4")
        code, out, err = program.wait()
        self.assertEqual(code, 0, err)
        self.assertTrue(out.startswith("build env, build_env_channel: brisol\n"), out)

    def test_window_cannot_be_made_smaller_than_its_start_size(self):
        self.start()
        wid = self.display.find_window()
        self.display.run("xdotool", "windowsize", "--sync", wid, "640", "480")
        self.display.run("xdotool", "windowsize", wid, "1500", "900")
        wait_until(lambda: self.geometry(wid) == (1500, 900), what="the larger size")
        self.display.run("xdotool", "windowsize", wid, "640", "480")
        import time
        time.sleep(0.5)
        width, height = self.geometry(wid)
        self.assertGreaterEqual(width, 1300)
        self.assertGreaterEqual(height, 820)

    def test_channel_line_is_written_before_the_window_exists(self):
        program = self.start()
        line = program.process.stdout.readline().decode()
        self.assertEqual(line, "build env, build_env_channel: brisol\n")
        self.assertEqual(len(line.encode()), 37)
        self.display.find_window()

    def test_a_standard_stream_started_closed_keeps_its_number_on_the_null_device(self):
        # Otherwise the next descriptor the program opens takes that number and receives
        # what is written to the stream, such as the update task's report on standard
        # error right after start.
        for fd in (1, 2):
            with self.subTest(closed=fd):
                program = Program("/bin/sh", self.display)
                self.program = program.start(["-c", f'exec {fd}>&-; exec "$0"', PROGRAM])
                wid = self.display.find_window()
                pid = self.display.window_pid(wid)
                self.assertEqual(os.readlink(f"/proc/{pid}/fd/{fd}"), "/dev/null")
                self.display.run("xdotool", "windowactivate", "--sync", wid, "key", "alt+F4")
                code, _, err = program.wait()
                self.assertEqual(code, 0, err)
                program.cleanup()

    def test_failed_write_of_the_channel_line_is_fatal_on_the_named_main_thread(self):
        read_end, broken_pipe = os.pipe()
        os.close(read_end)
        full = os.open("/dev/full", os.O_WRONLY)
        for stdout, error in ((full, "No space left on device (os error 28)"),
                              (broken_pipe, "Broken pipe (os error 32)")):
            with self.subTest(error=error):
                program = Program(PROGRAM, self.display, stdout=stdout)
                self.program = program.start()
                code, _, err = program.wait()
                self.assertEqual(code, 101, err)
                self.assertIn("thread 'main' failed at src/app/run.cpp:", err)
                self.assertIn(f"\nfailed printing to stdout: {error}\n", err)
                program.cleanup()
        os.close(full)
        os.close(broken_pipe)

    def test_unparsable_service_url_ends_with_101_and_two_reports(self):
        program = self.start(PROGRAM_BAD_URL)
        code, out, err = program.wait()
        self.assertEqual(code, 101)
        self.assertIn("thread 'build-application-context-thread' failed at src/app/run.cpp:", err)
        self.assertIn("invalid service URL `https://exa mple.com/`", err)
        self.assertTrue(err.rstrip("\n").endswith("the application context failed to build: a fatal error"), err)
        self.assertEqual(self.display.run("xdotool", "search", "--name", "^Mirelune$").split(), [])


if __name__ == "__main__":
    unittest.main()
