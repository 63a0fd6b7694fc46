"""The message dialog on a real display: a worker thread asks through show_dialog_blocking,
the main loop shows a non-modal dialog without parent and keeps running, and each way of
answering maps to true or false. Driven through tests/plugins/dialog_driver."""
import os
import re
import subprocess
import time
import unittest

from lumen_e2e import Program, WindowTestCase, run_command, wait_until

DRIVER = os.environ["MIRELUNE_DIALOG_DRIVER"]
ARTIFACTS = os.environ["MIRELUNE_E2E_ARTIFACTS"]
UPDATE_DIALOG = ["--message", "检测到新版本，是否立即更新？", "--title", "应用升级",
                 "--buttons", "okcancelcustom", "--ok", "确定", "--cancel", "取消"]


class MessageDialogTest(WindowTestCase):
    def setUp(self):
        self.programs = []

    def tearDown(self):
        for program in self.programs:
            program.cleanup()

    def start(self, args):
        program = Program(DRIVER, self.display).start(args)
        self.programs.append(program)
        return program

    def open_dialog(self, args, title):
        program = self.start(args)
        wid = self.display.find_window(f"^{re.escape(title)}$")
        # Keys go to the focused window: wait until the dialog has the focus.
        self.display.run("xdotool", "windowactivate", "--sync", wid)
        wait_until(lambda: self.display.run("xdotool", "getactivewindow").strip() == wid, what="the dialog's focus")
        # Laid out: its place and size no longer change (clicks aim at its buttons).
        seen = [None]

        def settled():
            now = self.geometry(wid)
            same, seen[0] = now == seen[0], now
            return same

        wait_until(settled, interval=0.3, what="the dialog's layout")
        return program, wid

    def geometry(self, wid):
        info = self.display.run("xwininfo", "-id", wid)
        value = lambda key: int(re.search(key + r":\s+(-?\d+)", info).group(1))
        return value("Absolute upper-left X"), value("Absolute upper-left Y"), value("Width"), value("Height")

    def finish(self, program, timeout=15):
        code, out, err = program.wait(timeout)
        self.assertEqual(code, 0, err)
        answers = re.findall(r"^answer: (true|false)$", out, re.M)
        self.assertEqual(len(answers), 1, out)
        return answers[0] == "true", out

    def answer(self, program, wid, act):
        """Does `act` until the dialog is answered: under load an input event sent before the
        dialog takes input now and then gets lost. Given again only while the dialog shows."""
        for _ in range(2):
            act()
            try:
                return self.finish(program, timeout=5)
            except subprocess.TimeoutExpired:
                if wid not in self.display.run("xdotool", "search", "--onlyvisible", "--name", ".").split():
                    break
                print("the dialog did not take the input; it is given again", flush=True)
        else:
            act()
        return self.finish(program)

    def key(self, name):
        return lambda: self.display.run("xdotool", "key", name)

    def test_update_confirm_dialog_shows_its_texts_and_icon_while_the_loop_runs(self):
        program, wid = self.open_dialog(UPDATE_DIALOG, "应用升级")
        self.assertIn("not found", self.display.run("xprop", "-id", wid, "WM_TRANSIENT_FOR"), "no parent window")
        self.assertNotIn("_NET_WM_STATE_MODAL", self.display.run("xprop", "-id", wid, "_NET_WM_STATE"))
        time.sleep(0.5)
        self.display.screenshot(os.path.join(ARTIFACTS, "message-dialog-update.png"))
        confirmed, out = self.answer(program, wid, self.key("Return"))
        self.assertTrue(confirmed)
        # The worker waited while the main loop went on running its other tasks.
        waiting = out.split("asking\n", 1)[1].split("answer:", 1)[0]
        self.assertGreaterEqual(waiting.count("tick"), 5, out)

    def test_each_way_of_answering_maps_to_its_result(self):
        cases = [
            (UPDATE_DIALOG, "应用升级", ("key", "Escape"), False),
            (UPDATE_DIALOG, "应用升级", ("key", "alt+F4"), False),  # the close box, through the window manager
            (UPDATE_DIALOG, "应用升级", ("click", 0.25), False),     # 取消
            (UPDATE_DIALOG, "应用升级", ("click", 0.75), True),      # 确定
            (["--title", "T", "--buttons", "ok"], "T", ("key", "Return"), True),
            (["--title", "T", "--buttons", "okcustom", "--ok", "知道了"], "T", ("key", "Return"), True),
            (["--title", "T", "--buttons", "okcancel"], "T", ("key", "Return"), True),
            (["--title", "T", "--buttons", "okcancel"], "T", ("key", "Escape"), False),
            (["--title", "T", "--buttons", "yesno"], "T", ("key", "Return"), True),
            (["--title", "T", "--buttons", "yesno"], "T", ("key", "alt+n"), False),
        ]
        for args, title, (how, what), expected in cases:
            with self.subTest(args=args, action=(how, what)):
                program, wid = self.open_dialog(args, title)
                if how == "key":
                    act = self.key(what)
                else:
                    x, y, width, height = self.geometry(wid)
                    act = lambda: self.display.run("xdotool", "mousemove", str(x + int(width * what)),
                                                   str(y + height - 12), "click", "1")
                confirmed, _ = self.answer(program, wid, act)
                self.assertEqual(confirmed, expected)

    def test_title_defaults_to_the_package_name_and_each_kind_has_its_own_icon(self):
        shots = []
        for kind in ("info", "warning", "error"):
            program, wid = self.open_dialog(["--kind", kind, "--message", "同一条消息"], "Mirelune")
            shot = os.path.join(ARTIFACTS, f"message-dialog-{kind}.png")
            self.display.run("import", "-window", wid, shot, check=True)
            shots.append(shot)
            self.assertTrue(self.answer(program, wid, self.key("Return"))[0])
        for first, second in ((0, 1), (0, 2), (1, 2)):
            differing = run_command(["compare", "-metric", "AE", shots[first], shots[second], "null:"]).stderr
            self.assertGreater(float(differing.split()[0]), 100, (shots[first], shots[second]))

    def test_asked_on_the_main_thread_it_shows_nothing_and_answers_false(self):
        program = self.start(["--title", "应用升级", "--on-main-thread"])
        confirmed, out = self.finish(program)
        self.assertFalse(confirmed)
        self.assertEqual(self.display.run("xdotool", "search", "--name", "^应用升级$").split(), [])


if __name__ == "__main__":
    unittest.main()
