"""The harness's bounds: an outside command that outlives its timeout, or leaves a child
holding its output open, is ended with all it started; a test that runs out of its time
bound is ended, names itself and the command it was blocked on, and fails."""
import os
import subprocess
import sys
import tempfile
import time
import unittest

from lumen_e2e import process_runs, run_command

HERE = os.path.dirname(os.path.abspath(__file__))

BLOCKED_TEST = """
import unittest
from lumen_e2e import WindowTestCase, run_command

class Blocked(WindowTestCase):
    @classmethod
    def setUpClass(cls):
        cls.display, cls.server = None, None

    @classmethod
    def tearDownClass(cls):
        pass

    def test_blocked(self):
        run_command(["sleep", "600"], timeout=600)

unittest.main()
"""


class HarnessBoundsTest(unittest.TestCase):
    def test_a_command_is_ended_with_its_children_at_its_timeout(self):
        # Each writes the process id of its sleep to the file given.
        cases = {
            "runs on": "echo $$ > \"$0\"; exec sleep 600",
            "a child holds the output open": "sleep 600 & echo $! > \"$0\"; echo started",
        }
        for name, script in cases.items():
            with self.subTest(name), tempfile.NamedTemporaryFile("r") as pid_file:
                start = time.monotonic()
                with self.assertRaisesRegex(AssertionError, "did not end within 1 s"):
                    run_command(["sh", "-c", script, pid_file.name], timeout=1)
                self.assertLess(time.monotonic() - start, 10)
                pid = pid_file.read().strip()
                self.assertTrue(pid)
                self.assertFalse(process_runs(pid))

    def test_a_command_that_ends_in_time_gives_its_output_and_code(self):
        result = run_command(["sh", "-c", "echo out; echo err >&2; exit 3"])
        self.assertEqual((result.returncode, result.stdout, result.stderr), (3, "out\n", "err\n"))
        with self.assertRaisesRegex(AssertionError, "failed \\(3\\)"):
            run_command(["sh", "-c", "exit 3"], check=True)

    def test_a_test_past_its_bound_is_ended_and_names_where_it_was(self):
        env = dict(os.environ, MIRELUNE_E2E_TEST_SECONDS="2", PYTHONPATH=HERE)
        start = time.monotonic()
        result = subprocess.run([sys.executable, "-c", BLOCKED_TEST], env=env, capture_output=True, text=True,
                                timeout=60)
        self.assertLess(time.monotonic() - start, 20)
        self.assertNotEqual(result.returncode, 0)
        self.assertIn("test_blocked ran out of its time bound (2 s)", result.stderr)
        self.assertRegex(result.stderr, r"running +sleep 600")  # the last outside commands
        self.assertIn('in test_blocked', result.stderr)  # every thread's stack
        self.assertIn("sleep 600 was ended at the test's time bound", result.stderr)
        self.assertIn("FAILED (failures=1)", result.stderr)


if __name__ == "__main__":
    unittest.main()
