"""The Windows message dialog under Wine on a real display: the task dialog of
task_dialog_driver.exe, with the update dialog's Chinese texts, answered by key presses.
Screenshots go to MIRELUNE_ARTIFACTS."""
import os
import signal
import subprocess
import sys
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "e2e"))
from lumen_e2e import Display, time_bound, wait_until  # noqa: E402

RUN_IN_WINE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "run-in-wine.sh")
PREFIX = os.environ.get("MIRELUNE_WINE_PREFIX", "")
DRIVER = os.environ.get("MIRELUNE_TASK_DIALOG_DRIVER", "")
ARTIFACTS = os.environ.get("MIRELUNE_ARTIFACTS", "")
TITLE = "应用升级"


class TaskDialog(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        with time_bound(f"{cls.__name__}.setUpClass", 120):
            cls.display = Display()

    @classmethod
    def tearDownClass(cls):
        with time_bound(f"{cls.__name__}.tearDownClass", 30):
            cls.display.close()

    def run(self, result=None):
        with time_bound(self.id()):
            return super().run(result)

    def show(self, *args):
        env = self.display.env()
        # Wine takes its locale, and the fonts it links for Chinese text, from LANG.
        env.update({"LANG": "zh_CN.UTF-8", "LC_ALL": "zh_CN.UTF-8"})
        self.driver = subprocess.Popen([RUN_IN_WINE, PREFIX, DRIVER, *args], env=env, stdout=subprocess.PIPE,
                                       stderr=subprocess.PIPE, text=True, start_new_session=True)
        self.addCleanup(self._stop)
        self.window = self.display.find_window(f"^{TITLE}$", timeout=60)

    def _stop(self):
        if self.driver.poll() is None:
            os.killpg(self.driver.pid, signal.SIGKILL)
            self.driver.wait(10)

    def press(self, *keys):
        # Focused through the window manager first, as a click on the dialog would.
        self.display.run("xdotool", "windowactivate", "--sync", self.window)
        for key in keys:
            self.display.run("xdotool", "key", "--clearmodifiers", key, check=True)

    def answer(self):
        out, err = self.driver.communicate(timeout=30)
        self.assertEqual(self.driver.returncode, 0, err)
        return out.strip()

    def screenshot(self, name):
        if ARTIFACTS:
            os.makedirs(ARTIFACTS, exist_ok=True)
            self.display.screenshot(os.path.join(ARTIFACTS, name))

    def test_return_chooses_the_ok_labelled_default_button(self):
        self.show("--buttons", "custom", "--ok", "确定", "--cancel", "取消")
        self.screenshot("task-dialog-confirm.png")
        self.press("Return")
        self.assertEqual(self.answer(), "confirmed")

    def test_the_cancel_labelled_button_declines(self):
        self.show("--buttons", "custom", "--ok", "确定", "--cancel", "取消")
        self.press("Tab", "Return")
        self.assertEqual(self.answer(), "declined")

    def test_stock_buttons_and_kinds(self):
        for icon, buttons, keys, expected in (
            ("warning", "yesno", ["Return"], "confirmed"),
            ("error", "okcancel", ["Tab", "Return"], "declined"),
            ("info", "ok", ["Return"], "confirmed"),
        ):
            with self.subTest(icon=icon, buttons=buttons):
                self.show("--icon", icon, "--buttons", buttons)
                self.screenshot(f"task-dialog-{icon}-{buttons}.png")
                self.press(*keys)
                self.assertEqual(self.answer(), expected)

    def test_closing_the_dialog_declines(self):
        self.show("--buttons", "custom", "--ok", "确定")
        # On Windows, Escape ends a task dialog made with TDF_ALLOW_DIALOG_CANCELLATION as
        # IDCANCEL. Wine's task dialog ignores Escape: it stays open and unanswered. What
        # Wine shows is the close box's road (the window manager's close, Alt+F4).
        self.press("Escape")
        with self.assertRaises(subprocess.TimeoutExpired):
            self.driver.wait(timeout=2)
        # The window manager's close key can be lost while a loaded machine is still
        # mapping the window; it is pressed again until the dialog answers.
        def closed():
            self.press("alt+F4")
            try:
                self.driver.wait(timeout=3)
            except subprocess.TimeoutExpired:
                return False
            return True
        wait_until(closed, timeout=30, interval=0, what="the dialog to answer its close")
        self.assertEqual(self.answer(), "declined")
        wait_until(lambda: not self.display.run("xdotool", "search", "--onlyvisible", "--name", f"^{TITLE}$").strip(),
                   timeout=10, what="the dialog to close")


if __name__ == "__main__":
    unittest.main()
