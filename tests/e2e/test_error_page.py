"""The shell's own error page for failed loads, and its pages kept from the page. A start
against an unreachable service shows the error page with the service's host and a Chinese
explanation (read from screenshots with tesseract); the service is loaded again by itself
after growing pauses, at once when the network comes back, and by the page's button. A
page cannot navigate the window to the shell's pages, while it still reaches other pages
of its granted origin."""
import json
import os
import socket
import subprocess
import threading
import time
import unittest

from lumen_e2e import HttpsServer, Program, WindowTestCase, read_error_page_button, read_text, wait_until

PROGRAM = os.environ["MIRELUNE_PROGRAM"]
ARTIFACTS = os.environ["MIRELUNE_E2E_ARTIFACTS"]
SERVICE_HOST = "app.mirelune.com"
SERVICE = f"https://{SERVICE_HOST}/"
ERROR_PAGE = "lumen://localhost/__lumen__/error.html"
# WebKit's own page for a failed address would say this.
WEBKIT_TEXTS = ("Could not connect", "Connection refused", "Unable to connect")

# On every load the page asks a granted command and reports what came back and where it is.
SERVICE_PAGE = r"""<!doctype html><html><head><title>service</title></head>
<body style="background:#2b1055;color:white;font:32px sans-serif"><h1>Mirelune service page</h1><script>
(async () => {
  const granted = await window.__LUMEN_INTERNALS__.invoke("plugin:app|version").then(
    (value) => ({ state: "resolved", value }), (value) => ({ state: "rejected", value: String(value) }));
  await fetch("/report", { method: "POST", body: JSON.stringify({ at: location.href, granted }) });
})();
</script></body></html>"""

# The service page after an offline start also tries to go back to the error page before
# it: there is no such history entry, and no way back in.
OFFLINE_SERVICE_PAGE = SERVICE_PAGE.replace("})();", """  history.back();
  await new Promise((done) => setTimeout(done, 2500));
  await fetch("/report", { method: "POST", body: JSON.stringify({ at: location.href, went_back: true }) });
})();""")


def compact(text):
    return "".join(text.split()).lower()


class ErrorPageWindow(WindowTestCase):
    def shot(self, name):
        path = os.path.join(ARTIFACTS, name)
        self.display.run("import", "-window", self.wid, path, check=True)
        return path

    def page_text(self, name):
        """The window's text (Chinese and English), without spaces, in lower case."""
        return read_text(self.shot(name), "chi_sim+eng").lower()

    def wait_for_texts(self, name, *texts, timeout=60):
        seen = {}

        def shows():
            seen["text"] = self.page_text(name)
            return all(compact(t) in seen["text"] for t in texts)
        try:
            wait_until(shows, timeout=timeout, interval=0.5, what=f"{texts} on the page")
        except AssertionError:
            raise AssertionError(f"the page read {seen.get('text')!r}, not {texts}") from None
        return seen["text"]

    def click_button(self):
        # The button sits at the middle of the view, 60 % down.
        self.display.run("xdotool", "windowactivate", "--sync", self.wid)
        self.display.run("xdotool", "mousemove", "--window", self.wid, "650", "492", "click", "1")

    def close_window(self):
        self.display.run("xdotool", "windowactivate", "--sync", self.wid, "key", "alt+F4")
        code, _, err = self.program.wait()
        self.assertEqual(code, 0, err)
        return err.splitlines()


def reports_of(server):
    return [json.loads(r["body"]) for r in server.requests if r["path"] == "/report"]


class ClosingListener:
    """Takes connections on the service's port and closes them at once: each try of the
    window is one burst of connections, recorded with its time."""

    def __init__(self, port=443):
        self.times = []
        self.sock = socket.socket()
        self.sock.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
        self.sock.bind(("127.0.0.1", port))
        self.sock.listen(16)
        self.thread = threading.Thread(target=self._serve, daemon=True)
        self.thread.start()

    def _serve(self):
        while True:
            try:
                conn, _ = self.sock.accept()
            except OSError:
                return
            self.times.append(time.monotonic())
            conn.close()

    def tries(self):
        """The start time of each burst (connections within half a second are one try)."""
        starts = []
        for t in list(self.times):
            if not starts or t - starts[-1][-1] > 0.5:
                starts.append([t])
            else:
                starts[-1].append(t)
        return [burst[0] for burst in starts]

    def close(self):
        self.sock.shutdown(socket.SHUT_RDWR)  # wakes the accepting thread; only then is the port free
        self.sock.close()
        self.thread.join(5)


class OfflineStartTest(ErrorPageWindow):
    """No service at first: nothing listens on its port."""

    def setUp(self):
        super().setUp()
        self.service = None
        self.listener = None

    def tearDown(self):
        super().tearDown()
        if self.listener:
            self.listener.close()
        if self.service:
            self.service.close()

    def start_service(self):
        if self.listener:
            self.listener.close()
            self.listener = None
        self.service = HttpsServer({"/": (200, "text/html; charset=utf-8", OFFLINE_SERVICE_PAGE),
                                    "/report": (200, "text/plain", "ok"), "*": (404, "text/plain", "not found")})

    def wait_for_service_report(self, timeout):
        return wait_until(lambda: reports_of(self.service), timeout=timeout, what="the service page's report")[0]

    def assert_service_works(self, report):
        self.assertEqual(report["at"], SERVICE)
        self.assertEqual(report["granted"], {"state": "resolved", "value": "0.1.0"})

    def test_a_refused_start_shows_the_error_page_then_loads_the_service_by_itself(self):
        self.program = Program(PROGRAM, self.display).start()
        self.wid = self.display.find_window()
        text = self.wait_for_texts("error-page-refused.png", "无法连接到服务器", SERVICE_HOST, "服务器拒绝了连接",
                                   "网络恢复后将自动重新加载")
        for webkit_text in WEBKIT_TEXTS:
            self.assertNotIn(compact(webkit_text), text)
        self.assertEqual(read_error_page_button(self.shot("error-page-refused.png")), "重试")

        self.start_service()
        started = time.monotonic()
        report = self.wait_for_service_report(timeout=45)
        print(f"the service loaded {time.monotonic() - started:.1f} s after it came up")
        self.assert_service_works(report)
        went_back = wait_until(lambda: reports_of(self.service)[1:], timeout=20, what="the report after going back")
        self.assertEqual(went_back[0], {"at": SERVICE, "went_back": True})

        lines = self.close_window()
        print("\n".join(line for line in lines if "may not navigate" in line))
        failures = [line for line in lines if "could not load" in line]
        self.assertTrue(failures, lines)
        self.assertEqual(failures[0], f"page view `main` could not load {SERVICE} (Could not connect to "
                                      f"{SERVICE_HOST}: Connection refused): showing the error page")

    def test_tries_again_after_growing_pauses_and_by_the_button(self):
        self.listener = ClosingListener()
        self.program = Program(PROGRAM, self.display).start()
        self.wid = self.display.find_window()
        self.wait_for_texts("error-page-closed.png", SERVICE_HOST, "网络恢复后将自动重新加载")
        # Pauses of two, four and eight seconds follow each other (the first load may
        # open one more connection of its own before them).
        def doubling_pauses():
            tries = self.listener.tries()
            gaps = [b - a for a, b in zip(tries, tries[1:])]
            return any(abs(gaps[i] - 2) < 1 and abs(gaps[i + 1] - 4) < 1.2 and abs(gaps[i + 2] - 8) < 1.5
                       for i in range(len(gaps) - 2))
        try:
            wait_until(doubling_pauses, timeout=45, interval=0.5, what="pauses of 2, 4 and 8 s")
        finally:
            tries = self.listener.tries()
            print("pauses between tries: " + ", ".join(f"{b - a:.1f} s" for a, b in zip(tries, tries[1:])))
        # The next pause is sixteen seconds or more: the button tries at once (once the
        # error page of the last try has come).
        time.sleep(2)
        count = len(self.listener.tries())
        self.click_button()
        clicked = time.monotonic()
        wait_until(lambda: len(self.listener.tries()) > count, timeout=5, what="a try after the click")
        self.assertLess(self.listener.tries()[-1] - clicked, 2.5)

        # The button works whenever the page shows: the service comes up and one click loads it.
        time.sleep(2)
        self.start_service()
        self.click_button()
        self.assert_service_works(self.wait_for_service_report(timeout=6))
        self.close_window()

    def test_the_network_coming_back_loads_the_service_at_once(self):
        # Inside the test namespace only loopback is up: no default route, so no network.
        self.listener = ClosingListener()
        self.program = Program(PROGRAM, self.display).start()
        self.wid = self.display.find_window()
        wait_until(lambda: len(self.listener.tries()) >= 4, timeout=40, what="four tries")
        self.start_service()  # the next pause is eight seconds or more
        subprocess.run(["ip", "route", "add", "default", "dev", "lo"], check=True, timeout=10)
        try:
            came = time.monotonic()
            report = self.wait_for_service_report(timeout=6)
            print(f"the service loaded {time.monotonic() - came:.1f} s after the network came")
            self.assertLess(time.monotonic() - came, 4)
        finally:
            subprocess.run(["ip", "route", "del", "default", "dev", "lo"], timeout=10)
        self.assert_service_works(report)
        self.close_window()


# The page tries every road to the shell's error page (a navigation, a spelling of the
# same address, a frame, a redirect, the retry address), reports where it still is, and
# then goes on to another page of its origin: the control. None of them shows the error page.
NAVIGATING_PAGE = r"""<!doctype html><html><head><title>service</title></head>
<body style="background:#2b1055;color:white;font:32px sans-serif"><h1>Mirelune service page</h1><script>
const pause = (ms) => new Promise((done) => setTimeout(done, ms));
(async () => {
  // A navigation still under way when the next starts is dropped: each gets its time.
  // The last is no shell page: a scheme the view cannot show is no failed load either.
  const roads = ["lumen://localhost/__lumen__/error.html", "LUMEN://localhost/%5F%5Flumen%5F%5F/error.html",
                 "lumen://localhost/__lumen__/retry", "/to-shell-page", "mirelune-test:nothing"];
  const frame = document.createElement("iframe");
  frame.src = "lumen://localhost/__lumen__/error.html";
  document.body.appendChild(frame);
  for (const road of roads) {
    location.href = road;
    await pause(2500);
  }
  await fetch("/report", { method: "POST", body: JSON.stringify({ at: location.href, stayed: true }) });
  location.href = "/second";
})();
</script></body></html>"""


class ShellPageNavigationTest(ErrorPageWindow):
    @classmethod
    def server_routes(cls):
        def to_shell_page(handler):
            handler.send_response(302)
            handler.send_header("Location", ERROR_PAGE)
            handler.send_header("Content-Length", "0")
            handler.end_headers()
        return {"/": (200, "text/html; charset=utf-8", NAVIGATING_PAGE), "/to-shell-page": to_shell_page,
                "/second": (200, "text/html; charset=utf-8", SERVICE_PAGE), "/report": (200, "text/plain", "ok"),
                "*": (404, "text/plain", "not found")}

    def test_a_page_cannot_navigate_to_the_shells_pages_but_reaches_its_own(self):
        self.program = Program(PROGRAM, self.display).start()
        self.wid = self.display.find_window()
        reports = wait_until(lambda: reports_of(self.server) if len(reports_of(self.server)) >= 2 else None,
                             timeout=40, what="both reports")
        self.assertEqual(reports[0], {"at": SERVICE, "stayed": True})
        self.assertEqual(reports[1], {"at": SERVICE + "second",
                                      "granted": {"state": "resolved", "value": "0.1.0"}})
        self.assertEqual([r["path"] for r in self.server.requests if r["path"] == "/to-shell-page"],
                         ["/to-shell-page"])

        lines = self.close_window()
        refused = [line.removeprefix("page view `main` may not navigate to the shell's page ")
                   for line in lines if "may not navigate" in line]
        # The frame, the navigation and the redirect to it; the other spelling.
        self.assertEqual(sorted(refused), sorted([ERROR_PAGE] * 3 + ["lumen://localhost/%5F%5Flumen%5F%5F/error.html"]))
        self.assertEqual([line for line in lines if "could not load" in line], [], "no refusal is a failed load")


if __name__ == "__main__":
    unittest.main()
