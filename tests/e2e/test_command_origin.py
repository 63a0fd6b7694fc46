"""Commands are judged by the document that sent them and taken from the top document only,
in the real window: an ungranted page that navigates to a granted address that fails to load
while it keeps calling "plugin:shell|open", and a granted origin framed by another page; each
beside a granted top page whose same calls reach the captured default handler."""
import json
import os
import time
import unittest

from lumen_e2e import IPC_FETCH_SWITCH, PAGE_HELPERS, DefaultHandlerCapture, Program, WindowTestCase, wait_until

PROGRAM = os.environ["MIRELUNE_PROGRAM"]

# Granted addresses that fail to load: a sub-domain with no address, one whose port is closed.
FAILING_TARGETS = ("https://nowhere.mirelune.com/", "https://closed.mirelune.com/")
OPENS_PER_RUN = 100  # the page's open calls in one run, every 3 ms
RACE_RUNS = 12       # programs started for the ungranted page's race, each one run
RACE_POST_RUNS = 3   # of which on the POST road (the page's fetch left working)

# The race: the page breaks its POST road (so that its first command moves the transport to
# the message road for good), then sends the window to a failing granted address and keeps
# opening addresses, tagged "before" or "during" the navigation, until it is gone or has sent
# them all; then it tells how many it sent.
RACE = r"""
const realFetch = window.fetch;
const realBeacon = navigator.sendBeacon.bind(navigator);
const params = new URLSearchParams(location.search);
if (params.get("road") === "message") {
  window.fetch = () => Promise.reject(new TypeError("broken by the page"));
}
const invoke = window.__LUMEN_INTERNALS__.invoke;
const counts = { before: 0, during: 0 };
let phase = "before";
let reported = false;
function reportCounts(how) {
  if (reported) return;
  reported = true;
  realBeacon("/report", JSON.stringify(Object.assign({ how }, counts)));
}
addEventListener("pagehide", () => reportCounts("gone"));
function open() {
  const n = counts.before + counts.during;
  if (n >= {limit}) return reportCounts("all sent");
  counts[phase] += 1;
  invoke("plugin:shell|open", { path: "https://app.mirelune.com/" + phase + "/" + n }).catch(() => {});
}
(async () => {
  const first = await invoke("greet", { name: "race" }).then(() => "resolved", (e) => String(e));
  await realFetch("/armed", { method: "POST", body: JSON.stringify({ origin: location.origin, first }) });
  setInterval(open, 3);
  setTimeout(() => {
    phase = "during";
    location.href = params.get("target");
    open();
  }, 30);
})();
""".replace("{limit}", str(OPENS_PER_RUN))

COMMON = PAGE_HELPERS + IPC_FETCH_SWITCH

# The top page learns its key from its own transport, hands it to the frame with callbacks
# for the frame to aim at, then opens an address itself on both roads.
FRAME_HOST = COMMON + r"""
(async () => {
  const results = { origin: location.origin };
  results.top_greet = await settle(window.__LUMEN_INTERNALS__.invoke("greet", { name: "top" }));
  const key = ipcFetches[0].headers["Lumen-Invoke-Key"];
  const internals = window.__LUMEN_INTERNALS__;
  const aimed = { state: "pending" };
  const callback = internals.transformCallback((value) => Object.assign(aimed, { state: "resolved", value }), true);
  const error = internals.transformCallback((value) => Object.assign(aimed, { state: "rejected", value }), true);
  const frameUrl = new URLSearchParams(location.search).get("frame");
  const frameOrigin = new URL(frameUrl).origin;
  const frameDone = new Promise((resolve) => window.addEventListener("message", (event) => {
    if (event.origin === frameOrigin) resolve(event.data);
  }));
  const frame = document.createElement("iframe");
  frame.onload = () => frame.contentWindow.postMessage({ key, callback, error }, frameOrigin);
  frame.src = frameUrl;
  document.body.appendChild(frame);
  results.frame_done = await Promise.race([frameDone, sleep(10000).then(() => "no answer from the frame")]);
  await sleep(1500);
  results.aimed = aimed;
  const path = "https://app.mirelune.com/opened-by-the-top-";
  results.top_open_post = await settle(internals.invoke("plugin:shell|open", { path: path + "post" }));
  failIpc = true;
  results.top_open_message = await settle(internals.invoke("plugin:shell|open", { path: path + "message" }));
  await report(results);
})();
"""

# The framed page, granted by its origin, with the top page's key: commands on the POST road,
# and envelopes on every way to the message road a frame has.
FRAME = COMMON + r"""
function post(name, args, headers) {
  return realFetch("ipc://localhost/" + encodeURIComponent(name), {
    method: "POST", body: JSON.stringify(args),
    headers: Object.assign({ "Content-Type": "application/json" }, headers),
  }).then(
    (response) => response.text().then((body) => ({ reply_status: response.headers.get("Lumen-Reply-Status"), body })),
    (reason) => ({ failed: String(reason) }));
}
window.addEventListener("message", async (event) => {
  const { key, callback, error } = event.data;
  const ids = { "Lumen-Callback": String(callback), "Lumen-Error": String(error), "Lumen-Invoke-Key": key };
  const open = { path: "https://app.mirelune.com/opened-by-the-frame" };
  const results = {
    origin: location.origin,
    has_page_object: typeof window.__LUMEN_INTERNALS__ !== "undefined",
    open: await post("plugin:shell|open", open, ids),
    version: await post("plugin:app|version", {}, ids),
    greet: await post("greet", { name: "frame" }, ids),
    wrong_key: await post("plugin:shell|open", open, Object.assign({}, ids, { "Lumen-Invoke-Key": "0000000000aaaaaaaaaa" })),
  };
  const envelope = JSON.stringify({ cmd: "plugin:shell|open", callback, error, payload: open,
                                    options: { customProtocolIpcBlocked: true }, __LUMEN_INVOKE_KEY__: key });
  try {
    window.webkit.messageHandlers.ipc.postMessage(envelope);
    results.channel = "posted";
  } catch (reason) {
    results.channel = String(reason);
  }
  document.dispatchEvent(new CustomEvent("lumen-ipc-message", { detail: envelope }));
  await report(results);
  event.source.postMessage("done", event.origin);
});
"""


def page(script):
    return ("<!doctype html><html><head><title>origin</title></head><body><script>"
            + script + "</script></body></html>")


def not_from_top(command, origin):
    return f"Command {command} not allowed from {origin}, which is not the top document's origin"


class CommandOriginTest(WindowTestCase):
    start_page = None  # where the service's start page sends the window

    @classmethod
    def server_routes(cls):
        pages = {"/race": page(RACE), "/frame_host": page(FRAME_HOST), "/frame": page(FRAME)}

        def serve(handler):
            path = handler.path.split("?")[0]
            if path == "/":
                return 200, "text/html; charset=utf-8", page(f"location.replace({json.dumps(cls.start_page)});")
            if path in pages:
                return 200, "text/html; charset=utf-8", pages[path]
            return 200, "text/plain", "ok"  # /armed, /report

        return {"*": serve}

    def start(self, address):
        type(self).start_page = address
        self.first_request = len(self.server.requests)
        self.program = Program(PROGRAM, self.display)
        self.capture = DefaultHandlerCapture(self.program)
        self.program.start()

    def posted(self, path):
        """Bodies posted to `path` since the program started, with the host that posted them."""
        return [(r["host"], json.loads(r["body"])) for r in self.server.requests[self.first_request:]
                if r["path"] == path]

    def race(self, host, road, target):
        """One run of the race from a top page on `host`: what the page reported, and the
        addresses that reached the default handler."""
        self.start(f"https://{host}/race?road={road}&target={target}")
        [(_, armed)] = wait_until(lambda: self.posted("/armed") or None, timeout=40, what="the race page")
        [(_, counts), *_] = wait_until(lambda: self.posted("/report") or None, timeout=20,
                                       what="the race page's count")
        # Give the launches of whatever got through time to show.
        time.sleep(1.0)
        return armed, counts, self.capture.addresses()

    def test_a_page_navigating_to_a_failing_granted_address_cannot_lend_it_to_its_commands(self):
        started = time.monotonic()
        runs = []
        for run in range(RACE_RUNS):
            road = "post" if run < RACE_POST_RUNS else "message"
            target = FAILING_TARGETS[run % len(FAILING_TARGETS)]
            with self.subTest(run=run, road=road, target=target):
                armed, counts, opened = self.race("evil.example", road, target)
                self.assertEqual(armed, {"origin": "https://evil.example", "first": "resolved"})
                self.assertGreater(counts["during"], 0, "the page sent opens while its navigation was pending")
                self.assertEqual(opened, [], f"{counts}")
                runs.append(counts)
            self.program.cleanup()
            self.program = None
        print(f"\n{RACE_RUNS} race runs took {time.monotonic() - started:.1f} s: {runs}", flush=True)

    def test_control_a_granted_page_opens_during_the_same_race(self):
        for road in ("message", "post"):
            with self.subTest(road=road):
                armed, counts, _ = self.race("app.mirelune.com", road, FAILING_TARGETS[0])
                self.assertEqual(armed, {"origin": "https://app.mirelune.com", "first": "resolved"})
                opened = wait_until(lambda: [a for a in self.capture.addresses() if "/during/" in a] or None,
                                    what="an open sent during the navigation")
                self.assertTrue(all(a.startswith("https://app.mirelune.com/during/") for a in opened), opened)
                self.assertLessEqual(len(self.capture.addresses()), counts["before"] + counts["during"])
            self.program.cleanup()
            self.program = None

    def frame_scenario(self, top_host, frame_host):
        self.start(f"https://{top_host}/frame_host?frame=https://{frame_host}/frame")
        reports = wait_until(lambda: self.posted("/report") if len(self.posted("/report")) >= 2 else None,
                             timeout=40, what="the reports of the top page and its frame")
        by_origin = {results["origin"]: results for _, results in reports}
        return by_origin[f"https://{top_host}"], by_origin[f"https://{frame_host}"]

    def assert_frame_refused(self, top, frame, frame_origin):
        self.assertEqual(top["frame_done"], "done")
        self.assertFalse(frame["has_page_object"], "page scripts stay in the top frame")
        for name, command in (("open", "plugin:shell|open"), ("version", "plugin:app|version"), ("greet", "greet")):
            with self.subTest(command=command):
                self.assertEqual(frame[name], {"reply_status": "error",
                                               "body": json.dumps(not_from_top(command, frame_origin))})
        self.assertEqual(frame["wrong_key"], {"reply_status": None, "body": ""}, "a wrong key still gets no reply")
        self.assertEqual(top["aimed"], {"state": "pending"}, f"the frame's channel: {frame['channel']}")

    def test_a_granted_origin_framed_by_an_ungranted_page_runs_no_command(self):
        top, frame = self.frame_scenario("evil.example", "app.mirelune.com")
        self.assert_frame_refused(top, frame, "https://app.mirelune.com")
        self.assertEqual(top["top_greet"]["state"], "resolved")
        for road in ("post", "message"):
            self.assertEqual(top[f"top_open_{road}"],
                             {"state": "rejected", "value": "Command plugin:shell|open not allowed by ACL"})
        time.sleep(1.0)
        self.assertEqual(self.capture.addresses(), [])

    def test_control_a_granted_top_page_opens_and_its_granted_frame_of_another_origin_does_not(self):
        top, frame = self.frame_scenario("app.mirelune.com", "other.mirelune.com")
        self.assert_frame_refused(top, frame, "https://other.mirelune.com")
        for road in ("post", "message"):
            self.assertEqual(top[f"top_open_{road}"]["state"], "resolved")
        expected = {"https://app.mirelune.com/opened-by-the-top-post", "https://app.mirelune.com/opened-by-the-top-message"}
        wait_until(lambda: set(self.capture.addresses()) >= expected, what="the top page's opens")
        self.assertEqual(sorted(self.capture.addresses()), sorted(expected))


if __name__ == "__main__":
    unittest.main()
