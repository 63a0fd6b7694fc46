"""The updater's page commands from the service's page in a variant whose endpoint is the
test update server (its path names the target) and whose public key is a throwaway test key:
check, download with progress messages, the install hand-over, and their edge cases."""
import base64
import json
import os
import shutil
import tempfile
import threading
import time
import unittest

from lumen_e2e import HttpsServer, Program, WindowTestCase, run_command, wait_until
from test_update_flow import installer_package

PROGRAM_UPDATE = os.environ["MIRELUNE_PROGRAM_UPDATE_SERVER"]
UPDATE_KEY = os.environ["MIRELUNE_UPDATE_TEST_KEY"]
PACKAGE_URL = "https://updates.mirelune.com/packages/"

COMMON = r"""
const realFetch = window.fetch;
const updater = window.__LUMEN__.updater;
const invoke = window.__LUMEN__.core.invoke;
function settle(promise) {
  return promise.then((value) => ({ state: "resolved", value: value === undefined ? "undefined" : value }),
                      (reason) => ({ state: "rejected", value: String(reason && reason.message || reason) }));
}
function report(results) {
  return realFetch("/report", { method: "POST", body: JSON.stringify(results) });
}
"""

EDGE_CASES = "<!doctype html><title>updater</title><body>updater<script>" + COMMON + r"""
window.addEventListener("load", () => run().catch((reason) => report({ failed: String(reason && reason.message || reason) })));
async function run() {
  const results = {};
  const update = await updater.check({ headers: { "X-Check": "from-check" } });
  results.update = { rid: typeof update.rid, available: update.available, currentVersion: update.currentVersion,
                     version: update.version, date: update.date, body: update.body };
  results.raw = await invoke("plugin:updater|check", { target: "windows-x86_64" });
  results.raw_keys = Object.keys(results.raw);
  results.deep = await settle(updater.check({ target: "deep" }));
  results.bad_target = await settle(updater.check({ target: "evil.example/x#" }));
  results.zero_timeout = await settle(updater.check({ timeout: 0 }));
  results.none = await settle(updater.check({ target: "current" }));

  const events = [];
  await update.download((message) => events.push(message));
  results.events = events;
  results.bytesRid = typeof update.downloadedBytes.rid;

  const replaced = [];
  results.replaced = await settle(update.download((m) => replaced.push(m.event),
                                                  { headers: [["X-Page", "1"], ["x-page", "2"]] }));
  results.stored_headers = await settle(update.download());

  const empty = await updater.check({ target: "empty" });
  const emptyEvents = [];
  await empty.download((message) => emptyEvents.push(message));
  results.empty_events = emptyEvents;

  const unknown = await updater.check({ target: "unknown-length" });
  const unknownEvents = [];
  await unknown.download((message) => unknownEvents.push(message));
  results.unknown_events = unknownEvents;

  const other = await updater.check({ target: "other-platform" });
  results.other = { version: other.version };
  await other.download();

  results.bytes_rid_is_update = await settle(invoke("plugin:updater|install", { updateRid: update.rid, bytesRid: update.rid }));
  results.rid_is_bytes = await settle(invoke("plugin:updater|download", { rid: update.downloadedBytes.rid, onEvent: "__CHANNEL__:1" }));
  results.bad_header_name = await settle(update.download(undefined, { headers: [["bad name", "x"]] }));
  results.bad_header_value = await settle(update.download(undefined, { headers: [["X-Ok", "a\u0001b"]] }));
  results.check_bad_header = await settle(updater.check({ headers: [["X-Ok", "a\u0001b"]] }));
  results.bad_proxy = await settle(updater.check({ proxy: "not a url" }));
  results.tampered = await settle((await updater.check({ target: "tampered" })).download());

  const slow = await updater.check({ target: "slow" });
  const twin = new updater.Update({ rid: slow.rid });
  const counts = [[], []];
  await Promise.all([slow.download((m) => counts[0].push(m.event)), twin.download((m) => counts[1].push(m.event))]);
  results.twins = { distinct: slow.downloadedBytes.rid !== twin.downloadedBytes.rid, events: counts.map((c) => [c[0], c.at(-1)]) };

  results.close_twice = [await settle(slow.close()), await settle(invoke("plugin:resources|close", { rid: slow.rid }))];
  await report(results);
}
</script></body>"""

INSTALL = "<!doctype html><title>updater</title><body>updater<script>" + COMMON + r"""
window.addEventListener("load", async () => {
  try {
    const update = await updater.check();
    await update.%s;
    await report({ returned: true });
  } catch (reason) {
    await report({ failed: String(reason && reason.message || reason) });
  }
});
</script></body>"""


def sign(data, folder):
    path = os.path.join(folder, "package")
    with open(path, "wb") as out:
        out.write(data)
    run_command(["minisign", "-S", "-s", UPDATE_KEY, "-m", path, "-x", path + ".minisig"], check=True)
    with open(path + ".minisig", "rb") as signature:
        return base64.b64encode(signature.read()).decode()


class UpdaterPageCommandsTest(WindowTestCase):
    def setUp(self):
        self.program = None
        self.server = None
        self.work = tempfile.mkdtemp(prefix="mirelune-updater-commands-")
        self.package_requests = []
        self.lock = threading.Lock()

    def tearDown(self):
        if self.program:
            self.program.cleanup()
        if self.server:
            self.server.close()
        shutil.rmtree(self.work, ignore_errors=True)

    def release(self, target, version, package_name, signed_bytes):
        manifest = {"version": version, "notes": "the notes", "pub_date": "2026-12-01T10:00:00+02:00",
                    "platforms": {target: {"url": PACKAGE_URL + package_name,
                                           "signature": sign(signed_bytes, self.work)}}}
        return f"/{target}/x86_64/0.1.0", (200, "application/json", json.dumps(manifest))

    def package_route(self, data, length=True, delay=0.0):
        def answer(handler):
            with self.lock:
                self.package_requests.append((handler.path, handler.headers.items()))
            time.sleep(delay)
            if length:
                return 200, "application/octet-stream", data
            handler.send_response(200)  # HTTP/1.0: the body ends with the connection
            handler.send_header("Content-Type", "application/octet-stream")
            handler.end_headers()
            handler.wfile.write(data)
            return None
        return answer

    def serve(self, page, package):
        routes = {"/": (200, "text/html; charset=utf-8", page), "/report": (200, "text/plain", "ok"),
                  "*": (404, "text/plain", "not found")}
        other = b"another platform's package"
        for target, version, name, data, signed in (
                ("windows-x86_64", "v0.2.0", "package.zip", package, package),
                ("current", "0.1.0", "package.zip", package, package),
                ("empty", "0.2.0", "empty.zip", b"", b""),
                ("unknown-length", "0.2.0", "unknown-length.zip", package, package),
                ("other-platform", "0.3.0", "other.zip", other, other),
                ("tampered", "0.2.0", "tampered.zip", package, package + b"x"),
                ("slow", "0.2.0", "slow.zip", package, package)):
            path, answer = self.release(target, version, name, signed)
            routes[path] = answer
            if target == "windows-x86_64":
                routes["/windows/x86_64/0.1.0"] = answer  # no target given: target and arch
            routes["/packages/" + name] = self.package_route(data, length=name != "unknown-length.zip",
                                                             delay=1.0 if name == "slow.zip" else 0.0)
        deep = json.dumps({"version": "0.2.0", "url": PACKAGE_URL + "package.zip", "signature": "c2ln"})
        routes["/deep/x86_64/0.1.0"] = (200, "application/json",
                                         deep[:-1] + ', "extra": ' + "[" * 1_000_000 + "]" * 1_000_000 + "}")
        self.server = HttpsServer(routes)

    def start(self):
        self.program = Program(PROGRAM_UPDATE, self.display)
        tmp = os.path.join(self.program.root, "tmp")
        os.makedirs(tmp)
        self.program.env["TMPDIR"] = tmp
        self.program.start()

    def report(self, timeout=60):
        return wait_until(lambda: next((json.loads(r["body"]) for r in self.server.requests
                                        if r["path"] == "/report"), None), timeout=timeout, what="the report")

    def requests_of(self, name):
        with self.lock:
            return [dict((k.lower(), v) for k, v in items) | {"all": items}
                    for path, items in self.package_requests if path == "/packages/" + name]

    def test_check_download_and_their_edge_cases(self):
        package = installer_package("/nonexistent/record")
        self.serve(EDGE_CASES, package)
        self.start()
        r = self.report()
        self.assertNotIn("failed", r)

        self.assertEqual(r["update"], {"rid": "number", "available": True, "currentVersion": "0.1.0",
                                       "version": "0.2.0", "date": "2026-12-01 10:00:00 +02:00:00",
                                       "body": "the notes"})
        self.assertEqual({k: v for k, v in r["raw"].items() if k != "rid"},
                         {"available": True, "currentVersion": "0.1.0", "version": "0.2.0",
                          "date": "2026-12-01 10:00:00 +02:00:00", "body": "the notes"})
        self.assertEqual(r["raw_keys"], ["rid", "available", "currentVersion", "version", "date", "body"])
        self.assertEqual(r["none"], {"state": "resolved", "value": None})
        self.assertEqual(r["deep"], {"state": "rejected", "value": "error decoding the response body of "
                                     "https://updates.mirelune.com/deep/x86_64/0.1.0: nested deeper than 128 arrays "
                                     "or objects"})
        self.assertEqual(r["bad_target"], {"state": "rejected", "value": "invalid args `target` for command `check`: "
                                           'invalid value: string "evil.example/x#", expected a target of letters, '
                                           "digits, `-`, `_` and `.`"})
        self.assertEqual(r["zero_timeout"], {"state": "rejected", "value": "invalid args `timeout` for command "
                                             "`check`: invalid value: integer `0`, expected a timeout of at least 1 "
                                             "millisecond"})

        events = r["events"]
        self.assertEqual(events[0], {"event": "Started", "data": {"contentLength": len(package)}})
        self.assertEqual(events[-1], {"event": "Finished"})
        progress = events[1:-1]
        self.assertTrue(progress and all(e["event"] == "Progress" for e in progress), events)
        self.assertEqual(sum(e["data"]["chunkLength"] for e in progress), len(package))
        self.assertEqual(r["bytesRid"], "number")

        self.assertEqual(r["empty_events"], [{"event": "Finished"}])
        self.assertEqual(r["unknown_events"][0], {"event": "Started", "data": {"contentLength": None}})
        self.assertEqual(r["unknown_events"][-1], {"event": "Finished"})
        self.assertEqual(r["other"], {"version": "0.3.0"})
        self.assertEqual(len(self.requests_of("other.zip")), 1)

        first, replaced, stored = self.requests_of("package.zip")
        self.assertEqual(first["x-check"], "from-check")
        self.assertNotIn("x-check", replaced)
        self.assertEqual([v for k, v in replaced["all"] if k.lower() == "x-page"], ["1", "2"])
        self.assertEqual(replaced["accept"], "application/octet-stream")
        self.assertEqual(stored["x-check"], "from-check", "the stored update keeps its own headers")
        self.assertNotIn("x-page", stored)
        self.assertEqual(r["replaced"]["state"], "resolved")

        self.assertEqual(r["bytes_rid_is_update"]["state"], "rejected")
        self.assertRegex(r["bytes_rid_is_update"]["value"], r"^The resource id \d+ is invalid\.$")
        self.assertRegex(r["rid_is_bytes"]["value"], r"^The resource id \d+ is invalid\.$")
        self.assertEqual(r["bad_header_name"], {"state": "rejected", "value": 'invalid HTTP header name "bad name"'})
        self.assertEqual(r["bad_header_value"], {"state": "rejected", "value": 'invalid HTTP header value for "X-Ok"'})
        # the page's Headers lowercases the name and passes the value on
        self.assertEqual(r["check_bad_header"], {"state": "rejected", "value": 'invalid HTTP header value for "x-ok"'})
        self.assertEqual(r["bad_proxy"]["state"], "rejected")
        self.assertIn("not a url", r["bad_proxy"]["value"])
        self.assertEqual(r["tampered"]["state"], "rejected")

        self.assertEqual(r["twins"], {"distinct": True, "events": [["Started", "Finished"], ["Started", "Finished"]]})
        self.assertEqual(len(self.requests_of("slow.zip")), 2)
        self.assertEqual(r["close_twice"][0], {"state": "resolved", "value": None})
        self.assertRegex(r["close_twice"][1]["value"], r"^The resource id \d+ is invalid\.$")
        self.assertIsNone(self.program.process.poll(), "the program runs on")

    def test_install_and_download_and_install_hand_over_to_the_installer(self):
        for call in ("download().then(() => update.install())", "downloadAndInstall()"):
            with self.subTest(call=call):
                if self.program:
                    self.program.cleanup()
                    self.server.close()
                record = os.path.join(self.work, "installer-arguments.txt")
                if os.path.exists(record):
                    os.remove(record)
                self.serve(INSTALL % call, installer_package(record))
                self.start()
                wait_until(lambda: self.program.process.poll() is not None or any(
                    q["path"] == "/report" for q in self.server.requests), timeout=60, what="the hand-over")
                self.assertEqual([json.loads(q["body"]) for q in self.server.requests if q["path"] == "/report"], [])
                self.assertEqual(self.program.process.wait(10), 0)
                wait_until(lambda: os.path.exists(record), what="the installer's record")
                with open(record) as arguments:
                    self.assertEqual(arguments.read().splitlines(), ["/P", "/R", "/UPDATE", "/ARGS"])


if __name__ == "__main__":
    unittest.main()
