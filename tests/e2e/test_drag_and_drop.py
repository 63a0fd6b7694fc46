"""Drag and drop with drops from outside turned off: a file dragged in from another
program does not reach the page (no drag event, no navigation), while the page's own drag
and drop works (an element dragged onto another, its data carried). The same file dragged
onto a control page view that keeps the toolkit's drop handling reaches that page, which
shows the harness's drag and the page's reports would catch a drop."""
import json
import os
import re
import subprocess
import threading
import time
import unittest

from lumen_e2e import Program, WindowTestCase, wait_until, write

PROGRAM = os.environ["MIRELUNE_PROGRAM"]
HELPER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "drag_helper.py")

# A card that can be dragged onto a zone; every first drag event of a kind, and each drop,
# is reported with what it carried.
PAGE = r"""<!doctype html><html><head><title>drag</title></head><body style="margin:0">
<div id="card" draggable="true" style="position:absolute;left:20px;top:20px;width:160px;height:100px;background:#c33">card</div>
<div id="zone" style="position:absolute;left:220px;top:20px;width:300px;height:300px;background:#36c">zone</div>
<script>
const report = (value) => fetch("/report", { method: "POST", body: JSON.stringify({ page: location.search, ...value }) });
const seen = new Set();
document.getElementById("card").addEventListener("dragstart", (e) => e.dataTransfer.setData("text/plain", "card-7"));
for (const type of ["dragstart", "dragenter", "dragover", "drop"]) {
  document.addEventListener(type, (e) => {
    if (type !== "dragstart") e.preventDefault();
    if (type === "drop") {
      report({ drop: { target: e.target.id, text: e.dataTransfer.getData("text/plain"),
                       files: [...e.dataTransfer.files].map((file) => file.name) } });
    } else if (!seen.has(type)) {
      seen.add(type);
      report({ event: type });
    }
  });
}
window.addEventListener("load", () => report({ ready: location.href }));
</script></body></html>"""

CARD, ZONE = (100, 70), (370, 170)  # centres, in page coordinates


class DragAndDropTest(WindowTestCase):
    @classmethod
    def server_routes(cls):
        return {"/": (200, "text/html; charset=utf-8", PAGE), "/report": (200, "text/plain", "ok"),
                "*": (404, "text/plain", "not found")}

    def reports(self, page):
        return [body for body in (json.loads(r["body"]) for r in self.server.requests[self.first_request:]
                                  if r["path"] == "/report") if body["page"] == page]

    def origin(self, wid):
        info = self.display.run("xwininfo", "-id", wid)
        return (int(re.search(r"Absolute upper-left X:\s+(-?\d+)", info).group(1)),
                int(re.search(r"Absolute upper-left Y:\s+(-?\d+)", info).group(1)))

    def drag(self, start, end):
        """Button 1 pressed at `start`, moved in small steps to `end` and released there."""
        (x0, y0), (x1, y1) = start, end
        self.display.run("xdotool", "mousemove", "--sync", str(x0), str(y0), check=True)
        self.display.run("xdotool", "mousedown", "1", check=True)
        steps = 40
        for i in range(1, steps + 1):
            self.display.run("xdotool", "mousemove", str(x0 + (x1 - x0) * i // steps), str(y0 + (y1 - y0) * i // steps))
            time.sleep(0.03)
        for wiggle in (3, 0, 3, 0):  # the drop target answers motion before the release
            self.display.run("xdotool", "mousemove", str(x1 + wiggle), str(y1))
            time.sleep(0.15)
        self.display.run("xdotool", "mouseup", "1", check=True)

    def start_helper(self, program, path):
        # The system's python, which has the GTK and WebKit bindings.
        errors = open(os.path.join(program.root, "drag_helper.err"), "w")
        helper = subprocess.Popen(["/usr/bin/python3", HELPER, path, "https://app.mirelune.com/?control"],
                                  env=program.env, stdout=subprocess.PIPE, stderr=errors, text=True,
                                  start_new_session=True)
        self.addCleanup(errors.close)
        self.addCleanup(lambda: (helper.kill(), helper.wait()))
        lines = []
        reader = threading.Thread(target=lambda: lines.extend(helper.stdout), daemon=True)
        reader.start()
        try:
            wait_until(lambda: "ready\n" in lines, timeout=60, what="the drag helper")
        except AssertionError:
            with open(errors.name) as f:
                raise AssertionError("the drag helper did not start: " + f.read()) from None
        return lines

    def test_files_from_outside_stay_out_and_the_pages_own_drag_and_drop_works(self):
        program = Program(PROGRAM, self.display)
        self.program = program
        secret = os.path.join(program.root, "secret.txt")
        write(secret, "not for the page\n")
        program.start()
        wid = self.display.find_window()
        wait_until(lambda: self.reports(""), timeout=40, what="the page")
        helper = self.start_helper(program, secret)
        wait_until(lambda: self.reports("?control"), timeout=40, what="the control page")
        source = self.display.find_window("^drag-source$")
        control = self.display.find_window("^drop-control$")
        at = lambda wid, point: tuple(o + p for o, p in zip(self.origin(wid), point))
        source_centre = at(source, (150, 100))

        # Control: the file dropped on a page view with the toolkit's drop handling reaches its page.
        self.drag(source_centre, at(control, ZONE))
        wait_until(lambda: [r for r in self.reports("?control") if "drop" in r], what="the control page's drop")
        self.assertEqual([r["drop"]["target"] for r in self.reports("?control") if "drop" in r], ["zone"])

        # The same drag onto the window: nothing reaches the page, which stays where it was.
        drags_before = len([line for line in helper if line.startswith("drag-")])
        self.drag(source_centre, at(wid, ZONE))
        wait_until(lambda: len([line for line in helper if line.startswith("drag-")]) > drags_before,
                   what="the end of the drag")
        time.sleep(1.5)
        self.assertEqual(self.reports(""), [{"page": "", "ready": "https://app.mirelune.com/"}])
        self.assertIn("drag-failed no-target\n", helper[drags_before:], "the window took no drop")

        # The page's own drag and drop: the card dragged onto the zone.
        self.drag(at(wid, CARD), at(wid, ZONE))
        wait_until(lambda: [r for r in self.reports("") if "drop" in r], what="the in-page drop")
        reports = self.reports("")
        self.assertEqual([r["drop"] for r in reports if "drop" in r],
                         [{"target": "zone", "text": "card-7", "files": []}])
        self.assertEqual([r["event"] for r in reports if "event" in r], ["dragstart", "dragenter", "dragover"])
        self.assertEqual(reports[0], {"page": "", "ready": "https://app.mirelune.com/"}, "no navigation")


if __name__ == "__main__":
    unittest.main()
