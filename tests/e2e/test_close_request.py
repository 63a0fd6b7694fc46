"""Closing the window while the page listens: a page that keeps the window keeps it, a
page that lets the close go ahead closes it, and the user's second request within five
seconds of the first closes it whatever the page does. Without a listener the window
goes at once; a page cannot close the window when no user asked."""
import json
import os
import time
import unittest

from lumen_e2e import Program, WindowTestCase, wait_until

PROGRAM = os.environ["MIRELUNE_PROGRAM"]

PAGE = r"""<!doctype html><html><head><title>close</title></head><body><script>
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
const report = (value) => fetch("/report", { method: "POST", body: JSON.stringify(value) });
const scenario = "%s";
window.addEventListener("load", async () => {
  const api = window.__LUMEN__;
  let requests = 0;
  if (scenario === "keeps") {
    await api.window.getCurrentWindow().onCloseRequested((e) => {
      e.preventDefault();
      return report({ closeRequested: e.event, number: ++requests, kept: e.isPreventDefault() });
    });
    // Unasked, the shell takes no close from the page.
    await api.event.emit("lumen://close-go-ahead");
  } else if (scenario === "lets-go") {
    await api.window.getCurrentWindow().onCloseRequested(async (e) => {
      await report({ closeRequested: e.event, number: ++requests });
      await sleep(500);  // the page may take its time to decide
    });
  } else if (scenario === "raw-listener") {
    await api.event.listen("lumen://close-requested", (e) => report({ closeRequested: e.event, number: ++requests }));
  }
  await report({ ready: scenario });
});
</script></body></html>"""


class CloseRequestTest(WindowTestCase):
    scenario = None

    @classmethod
    def server_routes(cls):
        return {"/": lambda handler: (200, "text/html; charset=utf-8", PAGE % cls.scenario),
                "/report": (200, "text/plain", "ok"), "*": (404, "text/plain", "not found")}

    def start(self, scenario):
        type(self).scenario = scenario
        self.first_request = len(self.server.requests)
        self.program = Program(PROGRAM, self.display).start()
        self.assertEqual(self.reports(1), [{"ready": scenario}])
        self.wid = self.display.find_window()
        return self.program

    def reports(self, count):
        def found():
            reports = [json.loads(r["body"]) for r in self.server.requests[self.first_request:]
                       if r["path"] == "/report"]
            return reports if len(reports) >= count else None
        return wait_until(found, timeout=40, what=f"{count} report(s) of the {self.scenario} page")

    def request_close(self):
        self.display.run("xdotool", "windowactivate", "--sync", self.wid, "key", "alt+F4")

    def assert_window_stays(self):
        time.sleep(1)
        self.assertIsNone(self.program.process.poll(), "the window stays")
        self.assertEqual(self.display.run("xdotool", "search", "--onlyvisible", "--name", "^Mirelune$").split(),
                         [self.wid])

    def assert_exits_with_zero(self):
        code, _, err = self.program.wait(20)
        self.assertEqual(code, 0, err)

    def test_without_a_listener_the_window_goes_at_once(self):
        self.start("plain")
        self.request_close()
        self.assert_exits_with_zero()

    def test_a_listener_that_lets_the_close_go_ahead_closes_the_window(self):
        self.start("lets-go")
        self.request_close()
        self.assertEqual(self.reports(2)[1], {"closeRequested": "lumen://close-requested", "number": 1})
        self.assert_exits_with_zero()

    def test_a_kept_window_stays_and_the_second_request_within_five_seconds_closes_it(self):
        for scenario in ("keeps", "raw-listener"):
            with self.subTest(scenario=scenario):
                self.start(scenario)
                self.assert_window_stays()  # the page's own go-ahead, unasked, did nothing
                self.request_close()
                asked = self.reports(2)[1]
                first = time.monotonic()
                self.assertEqual(asked["number"], 1)
                self.assert_window_stays()
                # More than five seconds later, a request is a first one again: the page keeps the window.
                time.sleep(max(0.0, first + 5.5 - time.monotonic()))
                self.request_close()
                self.assertEqual(self.reports(3)[2]["number"], 2)
                self.assert_window_stays()
                self.request_close()  # within five seconds of the last
                self.assert_exits_with_zero()
                self.assertEqual(len(self.reports(3)), 3, "the closing request was not handed to the page")
                self.program.cleanup()


if __name__ == "__main__":
    unittest.main()
