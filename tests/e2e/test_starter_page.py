"""The embedded starter page in a build whose window opens the asset origin
(MIRELUNE_SERVICE_URL=lumen://localhost/): the page shows, greet answers from it, its
logo links stay inside the grant check, and the window carries the program's icon. What
the page shows is read from screenshots with tesseract."""
import os
import time
import unittest

from lumen_e2e import OCR_TIMEOUT, DefaultHandlerCapture, Program, WindowTestCase, run_command, wait_until

PROGRAM = os.environ["MIRELUNE_PROGRAM_STARTER_PAGE"]
ICONS_DIR = os.environ["MIRELUNE_ICONS_DIR"]
ARTIFACTS = os.environ["MIRELUNE_E2E_ARTIFACTS"]


class StarterPageTest(WindowTestCase):
    def start(self):
        program = Program(PROGRAM, self.display)
        self.capture = DefaultHandlerCapture(program)
        self.program = program.start()
        self.wid = self.display.find_window()
        self.wait_for_text("Welcome to Lumen + React")
        return program

    def shot(self, name):
        path = os.path.join(ARTIFACTS, name)
        self.display.run("import", "-window", self.wid, path, check=True)
        return path

    def page_text(self):
        """The window's text as tesseract reads it from a screenshot (on one thread: its
        default thread pool crawls on a loaded machine)."""
        shot = self.shot("starter-page-ocr.png")
        result = run_command(["tesseract", shot, "-", "--psm", "3"], timeout=OCR_TIMEOUT,
                             env=dict(os.environ, OMP_THREAD_LIMIT="1"))
        return " ".join(result.stdout.split())

    def wait_for_text(self, text, timeout=30):
        return wait_until(lambda: text in self.page_text(), timeout=timeout, interval=0.5, what=f"'{text}' on the page")

    def focus_page(self):
        # A click on empty page space gives the page the keyboard, with nothing focused in
        # it. Keys then go to the focused window as real input (GTK drops sent events).
        self.display.run("xdotool", "windowactivate", "--sync", self.wid)
        self.display.run("xdotool", "mousemove", "--window", self.wid, "60", "780", "click", "1")
        time.sleep(0.3)

    def keys(self, *names):
        for name in names:
            self.display.run("xdotool", "key", name)
            time.sleep(0.1)

    def test_the_page_shows_and_greet_answers(self):
        self.start()
        self.wait_for_text("Click on the Vite, Lumen, and React logos to learn more.")
        self.wait_for_text("Greet")
        time.sleep(1)
        self.shot("starter-page.png")

        # Tab order: the three logo links, then the field.
        self.focus_page()
        self.keys("Tab", "Tab", "Tab", "Tab")
        self.display.run("xdotool", "type", "--delay", "50", "Ada")
        self.keys("Return")
        self.wait_for_text("Hello, Ada! You've been greeted from Mirelune!")
        self.shot("starter-page-greeted.png")

    def test_logo_links_from_the_asset_origin_are_refused_by_the_grant_check(self):
        # The links' clicks go to "plugin:shell|open", which no grant allows for the
        # program's own origin: nothing reaches the default handler and the page stays.
        self.start()
        self.focus_page()
        for _ in range(3):
            self.keys("Tab", "Return")
        # The keys went to the page: the next stop is the field, and greet still answers.
        self.keys("Tab")
        self.display.run("xdotool", "type", "--delay", "50", "Links")
        self.keys("Return")
        self.wait_for_text("Hello, Links!")
        time.sleep(1)
        self.assertEqual(self.capture.addresses(), [])
        self.assertIn("Welcome to Lumen + React", self.page_text())
        self.assertEqual(len(self.display.run("xdotool", "search", "--onlyvisible", "--name", "^Mirelune$").split()), 1)

    def test_the_window_carries_the_program_icon(self):
        self.start()
        values = self.display.run("xprop", "-id", self.wid, "-notype", "32c", "_NET_WM_ICON")
        numbers = [int(v, 0) for v in values.split("=", 1)[1].replace(",", " ").split()]
        self.assertEqual(numbers[:2], [32, 32])
        self.assertEqual(len(numbers), 2 + 32 * 32, "one 32 x 32 image")
        rgba = run_command(["convert", os.path.join(ICONS_DIR, "32x32.png"), "-depth", "8", "rgba:-"],
                           check=True, text=False).stdout
        expected = [(a << 24) | (r << 16) | (g << 8) | b
                    for r, g, b, a in zip(rgba[0::4], rgba[1::4], rgba[2::4], rgba[3::4])]
        self.assertEqual(numbers[2:], expected)


if __name__ == "__main__":
    unittest.main()
