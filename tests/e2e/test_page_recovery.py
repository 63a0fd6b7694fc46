"""The window survives its page's faults: when the page's web process is killed, the page
is loaded again with a working command bridge; after three ends within a minute the
shell's error page (in Chinese) stays until its button is pressed. Each end is reported
on standard error."""
import json
import os
import signal
import time
import unittest

from lumen_e2e import Program, WindowTestCase, read_error_page_button, read_text, wait_until

PROGRAM = os.environ["MIRELUNE_PROGRAM"]
ARTIFACTS = os.environ["MIRELUNE_E2E_ARTIFACTS"]
CLOSING = "! You've been greeted from Mirelune!"
SERVICE = "https://app.mirelune.com/"
RELOADED = f"the web process of page view `main` crashed on {SERVICE}: loading the page again"
ERROR_PAGE = f"the web process of page view `main` crashed on {SERVICE}: showing the error page"

# On every load the page greets, asks a granted and an ungranted plug-in command, and
# reports what came back.
PAGE = r"""<!doctype html><html><head><title>service</title></head>
<body style="background:#2b1055;color:white;font:32px sans-serif"><h1>Mirelune service page</h1><script>
function settle(promise) {
  return promise.then((value) => ({ state: "resolved", value }), (value) => ({ state: "rejected", value: String(value) }));
}
(async () => {
  const invoke = window.__LUMEN_INTERNALS__.invoke;
  const results = {
    greet: await settle(invoke("greet", { name: "Ada" })),
    granted: await settle(invoke("plugin:app|version")),
    ungranted: await settle(invoke("plugin:window|set_title", { title: "x" })),
  };
  await fetch("/report", { method: "POST", body: JSON.stringify(results) });
})();
</script></body></html>"""


def descendants(root):
    """Pids of every process below `root`, from /proc."""
    children = {}
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open(f"/proc/{entry}/stat") as f:
                fields = f.read().rsplit(")", 1)[1].split()
        except OSError:
            continue
        children.setdefault(int(fields[1]), []).append(int(entry))
    found, todo = [], [root]
    while todo:
        for child in children.get(todo.pop(), []):
            found.append(child)
            todo.append(child)
    return found


def is_live_web_process(pid):
    try:
        with open(f"/proc/{pid}/stat") as f:
            stat = f.read()
    except OSError:
        return False
    name, rest = stat.split("(", 1)[1].rsplit(")", 1)
    return name == "WebKitWebProces" and rest.split()[0] != "Z"


class PageRecoveryTest(WindowTestCase):
    @classmethod
    def server_routes(cls):
        return {"/": (200, "text/html; charset=utf-8", PAGE), "/report": (200, "text/plain", "ok"),
                "*": (404, "text/plain", "not found")}

    def requests_to(self, path):
        return [r for r in self.server.requests[self.first_request:]
                if r["host"] == "app.mirelune.com" and r["path"] == path]

    def reports(self):
        return [json.loads(r["body"]) for r in self.requests_to("/report")]

    def wait_for_reports(self, count, timeout=30):
        return wait_until(lambda: self.reports() if len(self.reports()) >= count else None, timeout=timeout,
                          what=f"{count} report(s) of the page")

    def web_process(self):
        """The program's one live web process."""
        def alive():
            pids = [pid for pid in descendants(self.program.process.pid) if is_live_web_process(pid)]
            return pids[0] if len(pids) == 1 else None
        return wait_until(alive, what="one web process")

    def kill_web_process(self):
        pid = self.web_process()
        os.kill(pid, signal.SIGKILL)
        wait_until(lambda: not is_live_web_process(pid), what="the killed process gone")
        return pid

    def assert_bridge_works(self, report):
        self.assertEqual(report["greet"], {"state": "resolved", "value": "Hello, Ada" + CLOSING})
        # Granted: whatever the core plug-in answers, the grant check lets it through.
        self.assertNotEqual(report["granted"],
                            {"state": "rejected", "value": "Command plugin:app|version not allowed by ACL"})
        self.assertEqual(report["ungranted"],
                         {"state": "rejected", "value": "Command plugin:window|set_title not allowed by ACL"})

    def close_window(self):
        wid = self.display.find_window()
        self.assertEqual(self.display.run("xdotool", "getwindowname", wid).strip(), "Mirelune")
        self.display.run("xdotool", "windowactivate", "--sync", wid, "key", "alt+F4")
        code, _, err = self.program.wait()
        self.assertEqual(code, 0, err)
        return err.splitlines()

    def test_a_killed_page_comes_back_with_its_command_bridge(self):
        self.program = Program(PROGRAM, self.display).start()
        self.assert_bridge_works(self.wait_for_reports(1)[0])
        killed = self.kill_web_process()

        started = time.monotonic()
        reports = self.wait_for_reports(2, timeout=15)
        print(f"page answered again {time.monotonic() - started:.2f} s after the kill")
        self.assert_bridge_works(reports[1])
        self.assertEqual(len(self.requests_to("/")), 2, "the page was requested again")
        self.assertNotEqual(self.web_process(), killed)

        lines = self.close_window()
        self.assertEqual([line for line in lines if line.startswith("the web process")], [RELOADED])

    def test_three_ends_within_a_minute_show_the_error_page_until_its_button_is_pressed(self):
        self.program = Program(PROGRAM, self.display).start()
        self.wait_for_reports(1)
        for loads in (2, 3):
            self.kill_web_process()
            self.wait_for_reports(loads, timeout=15)
        self.kill_web_process()

        wid = self.display.find_window()
        time.sleep(8)  # time enough for a load that should not happen
        self.assertEqual(len(self.requests_to("/")), 3, "no fourth load by itself")
        shot = os.path.join(ARTIFACTS, "page-recovery-error-page.png")
        self.display.run("import", "-window", wid, shot, check=True)
        text = read_text(shot, "chi_sim")
        for chinese in ("页面已停止运行", "页面在短时间内多次意外关闭，已不再自动重新加载。"):
            self.assertIn(chinese, text)
        self.assertEqual(read_error_page_button(shot), "重试")
        # The window itself stays as it was.
        self.assertEqual(self.display.run("xdotool", "getwindowname", wid).strip(), "Mirelune")
        info = self.display.run("xwininfo", "-id", wid)
        self.assertIn("Width: 1300", info)
        self.assertIn("Height: 820", info)

        # The button sits at the middle of the view, 60 % down.
        self.display.run("xdotool", "windowactivate", "--sync", wid)
        self.display.run("xdotool", "mousemove", "--window", wid, "650", "492", "click", "1")
        reports = self.wait_for_reports(4, timeout=15)
        self.assert_bridge_works(reports[3])
        self.assertEqual(len(self.requests_to("/")), 4)

        lines = self.close_window()
        self.assertEqual([line for line in lines if line.startswith("the web process")],
                         [RELOADED, RELOADED, ERROR_PAGE])


if __name__ == "__main__":
    unittest.main()
