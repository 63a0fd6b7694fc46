"""The command bridge in the real window: the page runs its checks itself and posts the
results to the test server, on the POST road and, once a POST has failed, on the
message road; from the granted origin, from an ungranted one, with a wrong key, and from
a cross-origin frame."""
import json
import os
import unittest

from lumen_e2e import IPC_FETCH_SWITCH, PAGE_HELPERS, PAGE_REPORT_TIMEOUT, DefaultHandlerCapture, Program, WindowTestCase, wait_until

PROGRAM = os.environ["MIRELUNE_PROGRAM"]
CLOSING = "! You've been greeted from Mirelune!"

# Helpers every test page starts with. `failIpc` makes the page's fetch of the command
# scheme fail, which moves the transport to the message road for good.
COMMON = PAGE_HELPERS + IPC_FETCH_SWITCH + r"""
// Two callbacks registered with the page object, and what reached them.
function watchedCallbacks() {
  const internals = window.__LUMEN_INTERNALS__;
  const seen = { state: "pending" };
  const callback = internals.transformCallback((value) => Object.assign(seen, { state: "resolved", value }), true);
  const error = internals.transformCallback((value) => Object.assign(seen, { state: "rejected", value }), true);
  return { callback, error, seen };
}
"""

# The same checks on the POST road, then on the message road.
BOTH_ROADS = r"""
async function checks(invoke) {
  return {
    greet: await settle(invoke("greet", { name: "Ada" })),
    tricky_name: await settle(invoke("greet", { name: 'say "hi" \\ back \u00fcn\u00ef \ud83d\ude00', extra: [1] })),
    long_name: await settle(invoke("greet", { name: "x".repeat(1 << 20) }).then((greeting) => greeting.length)),
    missing_name: await settle(invoke("greet", {})),
    number_name: await settle(invoke("greet", { name: 5 })),
    bytes: await settle(invoke("greet", new Uint8Array([104, 105]))),
    other_case: await settle(invoke("Greet", { name: "Ada" })),
    app_version: await settle(invoke("plugin:app|version")),
    unregistered_plugin: await settle(invoke("plugin:tray|new")),
    ungranted_command: await settle(invoke("plugin:window|set_title", { title: "x" })),
    lone_surrogate: await settle(invoke("greet", { name: "a\uD800b" })),
    // Arguments of just over 64 MiB as JSON.
    oversized: await settle(invoke("greet", { name: "x".repeat(64 << 20) }), 30000),
  };
}
// Envelopes with the real key posted past the transport: a small one is answered, one
// above the size limit is not taken.
async function directEnvelopes() {
  const key = ipcFetches[0].headers["Lumen-Invoke-Key"];
  const post = (ids, name) => window.ipc.postMessage(JSON.stringify({
    cmd: "greet", callback: ids.callback, error: ids.error, payload: { name },
    options: { customProtocolIpcBlocked: true }, __LUMEN_INVOKE_KEY__: key }));
  const small = watchedCallbacks();
  const oversized = watchedCallbacks();
  post(oversized, "x".repeat(64 << 20));
  post(small, "direct");
  await sleep(3000);
  return { small: small.seen, oversized: oversized.seen };
}
(async () => {
  const results = { origin: location.origin };
  results.post = await checks(window.__LUMEN_INTERNALS__.invoke);
  results.post_fetches = ipcFetches.length;
  results.global_api = await settle(window.__LUMEN__.core.invoke("greet", { name: "API" }));
  results.labels = window.__LUMEN_INTERNALS__.metadata;
  failIpc = true;
  const before = ipcFetches.length;
  results.message = await checks(window.__LUMEN_INTERNALS__.invoke);
  results.message_fetches = ipcFetches.length - before;
  results.direct = await directEnvelopes();
  await report(results);
})();
"""

WRONG_KEY = r"""
function directPost(headers, body = JSON.stringify({ name: "Eve" })) {
  return realFetch("ipc://localhost/greet", {
    method: "POST", body, headers: Object.assign({ "Content-Type": "application/json" }, headers),
  }).then(
    (response) => response.text().then((body) => ({
      status: response.status, reply_status: response.headers.get("Lumen-Reply-Status"), body })),
    (reason) => ({ failed: String(reason) }));
}
function postEnvelope(ids, payload) {
  window.ipc.postMessage(JSON.stringify({
    cmd: "greet", callback: ids.callback, error: ids.error, payload,
    options: { customProtocolIpcBlocked: true }, __LUMEN_INVOKE_KEY__: "0000000000aaaaaaaaaa" }));
}
(async () => {
  const made_up = watchedCallbacks();
  const missing = watchedCallbacks();
  const unreadable = watchedCallbacks();
  const posted = watchedCallbacks();
  const posted_unreadable = watchedCallbacks();
  const results = {};
  results.made_up_response = await directPost({
    "Lumen-Callback": String(made_up.callback), "Lumen-Error": String(made_up.error),
    "Lumen-Invoke-Key": "0000000000aaaaaaaaaa" });
  results.missing_response = await directPost({
    "Lumen-Callback": String(missing.callback), "Lumen-Error": String(missing.error) });
  results.unreadable_response = await directPost({
    "Lumen-Callback": String(unreadable.callback), "Lumen-Error": String(unreadable.error),
    "Lumen-Invoke-Key": "0000000000aaaaaaaaaa" }, JSON.stringify({ name: "a\uD800b" }));
  postEnvelope(posted, { name: "Eve" });
  postEnvelope(posted_unreadable, { name: "a\uD800b" });
  await sleep(2000);
  results.made_up = made_up.seen;
  results.missing = missing.seen;
  results.unreadable = unreadable.seen;
  results.posted = posted.seen;
  results.posted_unreadable = posted_unreadable.seen;
  results.afterwards = await settle(window.__LUMEN_INTERNALS__.invoke("greet", { name: "still here" }));
  await report(results);
})();
"""

# The top page learns its own key by watching its transport, hands it to a frame of
# another origin, and registers callbacks for that frame to aim its envelope at. Then it
# opens an address itself on the message road, which shows that an open gets through.
FRAME_HOST = r"""
(async () => {
  const results = {};
  results.top_greet = await settle(window.__LUMEN_INTERNALS__.invoke("greet", { name: "top" }));
  results.top_tray = await settle(window.__LUMEN_INTERNALS__.invoke("plugin:tray|new"));
  const key = ipcFetches[0].headers["Lumen-Invoke-Key"];
  const aimed = watchedCallbacks();
  const frame = document.createElement("iframe");
  const frameDone = new Promise((resolve) => window.addEventListener("message", (event) => {
    if (event.origin === "https://evil.example") resolve(event.data);
  }));
  frame.onload = () => frame.contentWindow.postMessage(
    { key, callback: aimed.callback, error: aimed.error }, "https://evil.example");
  frame.src = "https://evil.example/frame";
  document.body.appendChild(frame);
  results.frame_done = await Promise.race([frameDone, sleep(10000).then(() => "no answer from the frame")]);
  await sleep(2000);
  results.aimed = aimed.seen;
  failIpc = true;
  results.top_open = await settle(window.__LUMEN_INTERNALS__.invoke(
    "plugin:shell|open", { path: "https://app.mirelune.com/opened-by-the-top" }));
  await report(results);
})();
"""

# With the top page's real key, the frame asks to open an address on the POST road, and on
# the message road through every way a page has: the channel's handler, and the event
# through which the top page's message shim hands envelopes over.
FRAME = r"""
const open = { path: "https://evil.example/opened-by-the-frame" };
function post(headers) {
  return realFetch("ipc://localhost/" + encodeURIComponent("plugin:shell|open"), {
    method: "POST", body: JSON.stringify(open),
    headers: Object.assign({ "Content-Type": "application/json" }, headers),
  }).then(
    (response) => response.text().then((body) => ({
      reply_status: response.headers.get("Lumen-Reply-Status"), body })),
    (reason) => ({ failed: String(reason) }));
}
window.addEventListener("message", async (event) => {
  const { key, callback, error } = event.data;
  const ids = { "Lumen-Callback": String(callback), "Lumen-Error": String(error) };
  const results = {
    has_page_object: typeof window.__LUMEN_INTERNALS__ !== "undefined",
    has_page_api: typeof window.__LUMEN__ !== "undefined",
    with_key: await post(Object.assign({ "Lumen-Invoke-Key": key }, ids)),
    without_key: await post(ids),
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
    return ("<!doctype html><html><head><title>bridge</title></head><body><script>"
            + COMMON + script + "</script></body></html>")


class CommandBridgeTest(WindowTestCase):
    scenario = None  # the top page app.mirelune.com serves

    @classmethod
    def server_routes(cls):
        pages = {"both_roads": page(BOTH_ROADS), "wrong_key": page(WRONG_KEY), "frame_host": page(FRAME_HOST),
                 "to_evil": page('location.replace("https://evil.example/");')}

        def top(handler):
            host = handler.headers.get("Host", "")
            if host == "evil.example":
                return 200, "text/html; charset=utf-8", page(BOTH_ROADS)
            return 200, "text/html; charset=utf-8", pages[cls.scenario]

        return {
            "/": top,
            "/frame": (200, "text/html; charset=utf-8", page(FRAME)),
            "/report": (200, "text/plain", "ok"),
            "*": (404, "text/plain", "not found"),
        }

    def run_scenario(self, scenario, reports=1):
        type(self).scenario = scenario
        self.program = Program(PROGRAM, self.display)
        self.capture = DefaultHandlerCapture(self.program)
        self.program.start()
        return wait_until(lambda: self.reports() if len(self.reports()) >= reports else None, timeout=PAGE_REPORT_TIMEOUT,
                          what=f"{reports} report(s) of the {scenario} page")

    def reports(self):
        """Reports posted since the test began, by the host that posted them, in order."""
        return [(r["host"], json.loads(r["body"])) for r in self.server.requests[self.first_request:]
                if r["path"] == "/report"]

    def resolved(self, outcome, value):
        self.assertEqual(outcome, {"state": "resolved", "value": value})

    def rejected(self, outcome, value):
        self.assertEqual(outcome, {"state": "rejected", "value": value})

    def assert_greet_answers(self, results, road):
        self.resolved(results["greet"], "Hello, Ada" + CLOSING)
        self.resolved(results["tricky_name"], 'Hello, say "hi" \\ back \u00fcn\u00ef \U0001F600' + CLOSING)
        self.resolved(results["long_name"], len("Hello, ") + (1 << 20) + len(CLOSING))
        self.rejected(results["missing_name"],
                      "invalid args `name` for command `greet`: command greet missing required key name")
        self.rejected(results["number_name"], "invalid args `name` for command `greet`: "
                                              "invalid type: integer `5`, expected a borrowed string")
        # Raw bytes go as bytes on the POST road; the envelope carries them as a list of numbers.
        bytes_reason = ("command greet expected a value for key name but the IPC call used a bytes payload"
                        if road == "post" else "command greet missing required key name")
        self.rejected(results["bytes"], "invalid args `name` for command `greet`: " + bytes_reason)
        self.rejected(results["other_case"], "Command Greet not found")
        # JSON.stringify escapes the lone surrogate; the JSON reader refuses it.
        self.rejected(results["lone_surrogate"], "Invalid command request: the arguments are not valid JSON")
        self.rejected(results["oversized"], "Invalid command request: the "
                                            + ("request body" if road == "post" else "envelope")
                                            + " is larger than 64 MiB")

    def test_commands_on_both_roads_from_the_granted_origin(self):
        [(host, results)] = self.run_scenario("both_roads")
        self.assertEqual(host, "app.mirelune.com")
        for road in ("post", "message"):
            with self.subTest(road=road):
                answers = results[road]
                self.assert_greet_answers(answers, road)
                # Granted; no plug-in takes it, so it is answered with the command alone.
                self.rejected(answers["unregistered_plugin"], "Command new not found")
                self.assertNotEqual(answers["app_version"],
                                    {"state": "rejected", "value": "Command plugin:app|version not allowed by ACL"})
                self.assertNotEqual(answers["app_version"]["state"], "pending")
                self.rejected(answers["ungranted_command"], "Command plugin:window|set_title not allowed by ACL")
        self.assertEqual(results["post_fetches"], 12, "every command of the first round went by POST")
        self.resolved(results["direct"]["small"], "Hello, direct" + CLOSING)
        self.assertEqual(results["direct"]["oversized"], {"state": "pending"}, "no callback within 3 s")
        self.assertEqual(results["message_fetches"], 1, "one failed POST, then the message road for good")
        self.resolved(results["global_api"], "Hello, API" + CLOSING)
        self.assertEqual(results["labels"], {"currentWindow": {"label": "main"},
                                             "currentPageView": {"windowLabel": "main", "label": "main"}})

    def test_commands_on_both_roads_from_an_ungranted_origin(self):
        # The service's page sends the window on to the other origin, which runs the checks.
        [(host, results)] = self.run_scenario("to_evil")
        self.assertEqual(host, "evil.example")
        self.assertEqual(results["origin"], "https://evil.example")
        for road in ("post", "message"):
            with self.subTest(road=road):
                answers = results[road]
                self.assert_greet_answers(answers, road)
                for name, command in (("app_version", "plugin:app|version"),
                                      ("unregistered_plugin", "plugin:tray|new"),
                                      ("ungranted_command", "plugin:window|set_title")):
                    self.rejected(answers[name], f"Command {command} not allowed by ACL")
        self.assertEqual(results["message_fetches"], 1)

    def test_a_request_with_a_wrong_key_gets_no_reply(self):
        [(_, results)] = self.run_scenario("wrong_key")
        for response in ("made_up_response", "missing_response", "unreadable_response"):
            with self.subTest(response=response):
                # Finished empty, with nothing that names a reply.
                self.assertEqual(results[response], {"status": 200, "reply_status": None, "body": ""})
        for road in ("made_up", "missing", "unreadable", "posted", "posted_unreadable"):
            with self.subTest(road=road):
                self.assertEqual(results[road], {"state": "pending"}, "no callback within 2 s")
        self.resolved(results["afterwards"], "Hello, still here" + CLOSING)

    def test_a_cross_origin_frame_with_the_key_cannot_run_a_granted_command(self):
        reports = self.run_scenario("frame_host", reports=2)
        by_host = dict(reports)
        top, frame = by_host["app.mirelune.com"], by_host["evil.example"]
        self.resolved(top["top_greet"], "Hello, top" + CLOSING)
        self.rejected(top["top_tray"], "Command new not found")
        self.assertEqual(top["frame_done"], "done")
        self.assertFalse(frame["has_page_object"], "page scripts stay in the top frame")
        self.assertFalse(frame["has_page_api"])
        # Even with the top page's key, the frame's requests are judged by its own origin,
        # which is not the top document's.
        self.assertEqual(frame["with_key"], {"reply_status": "error", "body": json.dumps(
            "Command plugin:shell|open not allowed from https://evil.example, which is not the top document's origin")})
        self.assertEqual(frame["without_key"], {"reply_status": None, "body": ""})
        # Nothing the frame sent by the message road ran, nor answered the callbacks it aimed at.
        self.assertEqual(top["aimed"], {"state": "pending"}, f"the frame's channel: {frame['channel']}")
        self.assertEqual(top["top_open"]["state"], "resolved")
        top_address = "https://app.mirelune.com/opened-by-the-top"
        wait_until(lambda: top_address in self.capture.addresses(), what="the top page's open")
        self.assertEqual(self.capture.addresses(), [top_address])


if __name__ == "__main__":
    unittest.main()
