"""The README's run command: scripts/run.sh builds the Release program (nothing is left to
do once the test command has built it) and runs it; its window opens on the service, and
closing the window ends the command with exit code 0 after the channel line."""
import os
import unittest

from lumen_e2e import RUN_SECONDS, Program, WindowTestCase

RUN_COMMAND = os.environ["MIRELUNE_RUN_COMMAND"]
PROGRAM = os.environ["MIRELUNE_PROGRAM"]
PAGE = "<!doctype html><title>service</title><body>service page</body>"


class RunCommandTest(WindowTestCase):
    time_bound = RUN_SECONDS  # the command may have a build step to do first

    @classmethod
    def server_routes(cls):
        return {"*": (200, "text/html; charset=utf-8", PAGE)}

    def test_run_command_opens_the_window_and_ends_with_zero_when_it_is_closed(self):
        self.program = Program("/bin/bash", self.display).start([RUN_COMMAND])
        wid = self.display.find_window(timeout=180)
        pid = self.display.window_pid(wid)
        self.assertEqual(os.path.realpath(f"/proc/{pid}/exe"), os.path.realpath(PROGRAM),
                         "run.sh runs the program this build tests")

        self.display.run("xdotool", "windowactivate", "--sync", wid, "key", "alt+F4")
        code, out, err = self.program.wait(60)
        self.assertEqual(code, 0, err)
        self.assertTrue(out.startswith("build env, build_env_channel: brisol\n"), out)


if __name__ == "__main__":
    unittest.main()
