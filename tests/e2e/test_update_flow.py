"""The update task in the real program: the shipped empty endpoint list, and a variant whose
endpoint is the test update server and whose public key is a throwaway test key. The confirm
dialog is answered with the keyboard; the package is a ZIP archive whose installer is a script
that records its arguments (an installer that is the package itself begins with MZ, a program
format Linux does not run, while an archive entry can be a script)."""
import base64
import io
import json
import os
import shlex
import shutil
import subprocess
import tempfile
import time
import unittest
import zipfile

from lumen_e2e import HttpsServer, Program, WindowTestCase, run_command, wait_until

PROGRAM = os.environ["MIRELUNE_PROGRAM"]
PROGRAM_UPDATE = os.environ["MIRELUNE_PROGRAM_UPDATE_SERVER"]
UPDATE_KEY = os.environ["MIRELUNE_UPDATE_TEST_KEY"]
ARTIFACTS = os.environ["MIRELUNE_E2E_ARTIFACTS"]
CHANNEL_LINE = "build env, build_env_channel: brisol\n"
CHECK_PATH = "/windows/x86_64/0.1.0"
PAGE = "<!doctype html><title>service</title><body style='background:#123;color:#fff'>service page</body>"
CONFIRM_TITLE = "^应用升级$"
TASK_REPORT = "thread 'lumen-task-worker' failed at src/app/update/update_task.cpp:"


class Output:
    """The program's own standard output and error, written to files by a wrapper shell so
    that nothing else started in its D-Bus session (the accessibility registry announces
    itself on standard output) mixes in."""

    def __init__(self, folder):
        self.out_path = os.path.join(folder, "stdout.txt")
        self.err_path = os.path.join(folder, "stderr.txt")

    def wrapper(self, executable, args):
        script = f'exec "$0" "$@" >{shlex.quote(self.out_path)} 2>{shlex.quote(self.err_path)}'
        return ["-c", script, executable, *args]

    @staticmethod
    def _read(path):
        try:
            with open(path, encoding="utf-8", errors="replace") as stream:
                return stream.read()
        except FileNotFoundError:
            return ""

    def stdout(self):
        return self._read(self.out_path)

    def stderr(self):
        return self._read(self.err_path)


def installer_package(record):
    """A ZIP package holding setup.exe, a script that writes its arguments to `record`."""
    script = f"#!/bin/sh\nprintf '%s\\n' \"$@\" > '{record}.partial'\nmv '{record}.partial' '{record}'\n"
    buffer = io.BytesIO()
    with zipfile.ZipFile(buffer, "w") as archive:
        entry = zipfile.ZipInfo("setup.exe")
        entry.create_system = 3  # unix, so the mode below counts
        entry.external_attr = 0o100755 << 16
        archive.writestr(entry, script)
    return buffer.getvalue()


def signature_of(data, folder):
    path = os.path.join(folder, "package.zip")
    with open(path, "wb") as out:
        out.write(data)
    run_command(["minisign", "-S", "-s", UPDATE_KEY, "-m", path, "-x", path + ".minisig"], check=True)
    with open(path + ".minisig", "rb") as signature:
        return base64.b64encode(signature.read()).decode()


class UpdateFlowTest(WindowTestCase):
    def setUp(self):
        self.program = None
        self.server = None
        self.work = tempfile.mkdtemp(prefix="mirelune-update-flow-")

    def tearDown(self):
        self.stop_all()
        shutil.rmtree(self.work, ignore_errors=True)

    def stop_all(self):
        if self.program:
            self.program.cleanup()
            self.program = None
        if self.server:
            self.server.close()
            self.server = None

    def serve(self, routes):
        self.server = HttpsServer({"/": (200, "text/html; charset=utf-8", PAGE), **routes,
                                   "*": (404, "text/plain", "not found")})

    def start(self, executable, args=(), extra_env=None):
        self.program = Program("/bin/sh", self.display, extra_env=extra_env, stdout=subprocess.DEVNULL)
        tmp = os.path.join(self.program.root, "tmp")
        os.makedirs(tmp)
        self.program.env["TMPDIR"] = tmp
        self.output = Output(self.program.root)
        self.program.start(self.output.wrapper(executable, args))
        return self.program

    def update_requests(self):
        return [r["path"] for r in self.server.requests if r["host"] == "updates.mirelune.com"]

    def offer_release(self, package, signed=None):
        """Version 0.2.0 with `package`, signed as `signed` (the package itself unless given)."""
        signature = signature_of(signed if signed is not None else package, self.work)
        manifest = {"version": "0.2.0", "notes": "notes the dialog does not show", "pub_date": "2026-12-01T10:00:00Z",
                    "platforms": {"windows-x86_64": {"url": "https://updates.mirelune.com/package.zip",
                                                     "signature": signature}}}
        self.serve({CHECK_PATH: (200, "application/json", json.dumps(manifest)),
                    "/package.zip": (200, "application/octet-stream", package)})

    def confirm_dialog(self, screenshot=None):
        dialog = self.display.find_window(CONFIRM_TITLE)
        if screenshot:
            time.sleep(1.0)  # the dialog's first paint
            self.display.screenshot(os.path.join(ARTIFACTS, screenshot))
        return dialog

    def close_window_and_wait(self):
        wid = self.display.find_window()
        self.display.run("xdotool", "windowactivate", "--sync", wid, "key", "alt+F4")
        return self.program.process.wait(30)

    def test_shipped_program_ends_the_task_at_once_and_the_window_works_on(self):
        self.serve({})
        self.start(PROGRAM)
        self.display.find_window()
        wait_until(lambda: "EmptyEndpoints" in self.output.stderr(), what="the update task's report")
        wait_until(lambda: any(r["host"] == "app.mirelune.com" for r in self.server.requests), what="the page")
        self.assertIsNone(self.program.process.poll(), "the program runs on")
        time.sleep(1.0)
        self.assertEqual(self.display.run("xdotool", "search", "--name", CONFIRM_TITLE).split(), [])

        self.assertEqual(self.close_window_and_wait(), 0)
        err = self.output.stderr()
        self.assertIn(TASK_REPORT, err)
        self.assertIn(":\nthe update task failed: EmptyEndpoints\n", err)
        self.assertEqual(self.output.stdout(), CHANNEL_LINE)
        self.assertEqual(self.update_requests(), [])

    def test_faulty_worker_count_is_fatal_at_start_up(self):
        for value, fault in (("0", "must not be 0"), ("x", 'must be a decimal count of worker threads, not "x"')):
            with self.subTest(value=value):
                self.stop_all()
                self.start(PROGRAM, extra_env={"LUMEN_WORKER_THREADS": value})
                self.assertEqual(self.program.process.wait(30), 101)
                err = self.output.stderr()
                self.assertIn("thread 'main' failed at src/lumen/task_runtime.cpp:", err)
                self.assertIn(f"the environment variable LUMEN_WORKER_THREADS {fault}\n", err)

    def test_accepted_update_is_downloaded_verified_and_handed_to_the_installer(self):
        record = os.path.join(self.work, "installer-arguments.txt")
        package = installer_package(record)
        self.offer_release(package)
        program = self.start(PROGRAM_UPDATE, args=["--flag", "two words"])
        self.confirm_dialog(screenshot="update-confirm-dialog.png")
        self.display.run("xdotool", "key", "Return")

        self.assertEqual(program.process.wait(30), 0)
        lines = self.output.stdout().splitlines(keepends=True)
        self.assertEqual(lines[0], CHANNEL_LINE)
        self.assertEqual(lines[-1], "download finished\n")
        progress = lines[1:-1]
        self.assertGreaterEqual(len(progress), 1)
        for line in progress:
            self.assertRegex(line, rf"^downloaded \d+ from Some\({len(package)}\)\n$")
        self.assertEqual(progress[-1], f"downloaded {len(package)} from Some({len(package)})\n")
        self.assertEqual(self.output.stderr().count("failed at"), 0, self.output.stderr())

        wait_until(lambda: os.path.exists(record), what="the installer's record")
        with open(record) as arguments:
            self.assertEqual(arguments.read().splitlines(), ["/P", "/R", "/UPDATE", "/ARGS", "--flag", "two words"])
        self.assertEqual(self.update_requests(), [CHECK_PATH, "/package.zip"])
        check = next(r for r in self.server.requests if r["path"] == CHECK_PATH)
        self.assertEqual(check["headers"].get("Accept"), "application/json")
        folders = os.listdir(program.env["TMPDIR"])
        self.assertEqual(len(folders), 1)
        self.assertRegex(folders[0], r"^Mirelune-0\.2\.0-updater-[A-Za-z0-9]{6}$")

    def test_declined_update_downloads_nothing_and_the_window_works_on(self):
        # "取消" is reached from the focused default button "确定" with shift+Tab.
        for name, focus_key in (("Escape", None), ("取消", "shift+Tab")):
            with self.subTest(answer=name):
                self.stop_all()
                self.offer_release(installer_package("/nonexistent/record"))
                self.start(PROGRAM_UPDATE)
                dialog = self.confirm_dialog()
                self.display.run("xdotool", "windowactivate", "--sync", dialog)
                if focus_key:
                    self.display.run("xdotool", "key", focus_key)
                    time.sleep(0.5)
                    self.display.screenshot(os.path.join(ARTIFACTS, "update-confirm-cancel-focused.png"))
                self.display.run("xdotool", "key", "Return" if focus_key else "Escape")
                wait_until(lambda: not self.display.run("xdotool", "search", "--name", CONFIRM_TITLE).split(),
                           what="the dialog to close")
                time.sleep(1.0)
                self.assertIsNone(self.program.process.poll(), "the program runs on")
                self.assertEqual(self.close_window_and_wait(), 0)
                self.assertEqual(self.output.stdout(), CHANNEL_LINE)
                self.assertEqual(self.output.stderr().count("failed at"), 0, self.output.stderr())
                self.assertEqual(self.update_requests(), [CHECK_PATH])

    def test_package_that_does_not_verify_reports_minisign_and_the_window_works_on(self):
        package = installer_package("/nonexistent/record")
        self.offer_release(package, signed=package + b"tampered")
        self.start(PROGRAM_UPDATE)
        self.confirm_dialog()
        self.display.run("xdotool", "key", "Return")
        wait_until(lambda: "the update task failed: Minisign(" in self.output.stderr(), what="the Minisign report")
        self.assertIsNone(self.program.process.poll(), "the program runs on")

        self.assertEqual(self.close_window_and_wait(), 0)
        lines = self.output.stdout().splitlines(keepends=True)
        self.assertEqual(lines[0], CHANNEL_LINE)
        self.assertEqual(lines[-1], "download finished\n")
        self.assertEqual(lines[-2], f"downloaded {len(package)} from Some({len(package)})\n")
        self.assertIn(TASK_REPORT, self.output.stderr())
        self.assertEqual(os.listdir(self.program.env["TMPDIR"]), [], "nothing is written")


if __name__ == "__main__":
    unittest.main()
