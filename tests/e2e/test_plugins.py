"""The dialog, updater and shell plug-ins in the real program: "_blank" links reach the
system's default handler (captured through a .desktop file), the page's alert and confirm
go to the refused dialog commands, no page opens a second window, and an updater slice
that does not read ends the program with 101."""
import json
import os
import time
import unittest

from lumen_e2e import DefaultHandlerCapture, Program, WindowTestCase, wait_until

PROGRAM = os.environ["MIRELUNE_PROGRAM"]
PROGRAM_INSECURE_ENDPOINT = os.environ["MIRELUNE_PROGRAM_INSECURE_ENDPOINT"]

COMMON = r"""
const realFetch = window.fetch;
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
function settle(promise, ms = 5000) {
  return Promise.race([
    promise.then((value) => ({ state: "resolved", value }), (value) => ({ state: "rejected", value: String(value) })),
    sleep(ms).then(() => ({ state: "pending" })),
  ]);
}
function report(results) {
  return realFetch("/report", { method: "POST", body: JSON.stringify(results) });
}
"""

# One anchor filling the window, for a real click on an element inside it.
REAL_CLICK = r"""
<a id="link" href="/landing/dest?q=a b#top" target="%s"
   style="display:block;position:fixed;left:0;top:0;right:0;bottom:0;background:#2b1055">
  <span style="display:block;padding:200px;font:40px sans-serif;color:white"><b>open the landing page</b></span></a>
<script>""" + COMMON + r"""
window.addEventListener("load", () => report({ ready: true, href: document.getElementById("link").href }));
</script>"""

# Anchors by case: what the page's own bubble listener on window saw of defaultPrevented,
# which it then cancels so that nothing navigates.
RULES = r"""
<p id="outside">not a link</p>
<a id="inner" href="https://example.org/a?x=1#f" target="_blank"><span><b id="inner_target">deep</b></span></a>
<a id="relative" href="/docs/page?x=1" target="_blank">relative</a>
<a id="http" href="http://example.org/" target="_blank">http</a>
<a id="upper_scheme" href="HTTPS://example.org/UP" target="_blank">upper-case scheme</a>
<a id="mailto" href="mailto:someone@example.org" target="_blank">mail</a>
<a id="tel" href="tel:+4930123" target="_blank">phone</a>
<a id="self" href="https://example.org/self" target="_self">self</a>
<a id="upper_target" href="https://example.org/upper" target="_BLANK">_BLANK</a>
<a id="no_target" href="https://example.org/none">no target</a>
<a id="ftp" href="ftp://example.org/f" target="_blank">ftp</a>
<a id="javascript" href="javascript:void(0)" target="_blank">javascript</a>
<a id="file" href="file:///etc/hostname" target="_blank">file</a>
<a id="no_href" target="_blank">no href</a>
<a id="cancelled" href="https://example.org/cancelled" target="_blank">cancelled by the page</a>
<div id="nests"></div>
<script>""" + COMMON + r"""
function anchor(href, target, text) {
  const a = document.createElement("a");
  if (href) a.setAttribute("href", href);
  a.target = target;
  a.textContent = text;
  return a;
}
// Nested anchors cannot be written in HTML; the innermost one decides.
const outerBlank = anchor("https://example.org/outer-blank", "_blank", "");
const innerSelf = anchor("https://example.org/inner-self", "_self", "inner self");
outerBlank.appendChild(innerSelf);
const outerSelf = anchor("https://example.org/outer-self", "_self", "");
const innerBlank = anchor("https://example.org/inner-blank", "_blank", "inner blank");
outerSelf.appendChild(innerBlank);
document.getElementById("nests").append(outerBlank, outerSelf);
innerSelf.id = "nested_inner_self";
innerBlank.id = "nested_inner_blank";
document.getElementById("cancelled").addEventListener("click", (event) => event.preventDefault());

let seen = null;
window.addEventListener("click", (event) => { seen = event.defaultPrevented; event.preventDefault(); });
function click(id) {
  seen = null;
  document.getElementById(id).dispatchEvent(new MouseEvent("click", { bubbles: true, cancelable: true }));
  return seen;
}
window.addEventListener("load", async () => {
  const ids = ["outside", "inner_target", "relative", "http", "upper_scheme", "mailto", "tel", "self",
               "upper_target", "no_target", "ftp", "javascript", "file", "no_href", "cancelled",
               "nested_inner_self", "nested_inner_blank"];
  const prevented = {};
  for (const id of ids) prevented[id] = click(id);
  await sleep(1000);
  await report({ origin: location.origin, prevented });
});
</script>"""

NO_BODY = """<?xml version="1.0" encoding="UTF-8"?>
<html xmlns="http://www.w3.org/1999/xhtml"><head><title>no body</title></head>
<div><a id="link" href="https://example.org/no-body" target="_blank">link</a></div>
<script><![CDATA[""" + COMMON + r"""
let seen = null;
window.addEventListener("click", (event) => { seen = event.defaultPrevented; event.preventDefault(); });
window.addEventListener("load", async () => {
  document.getElementById("link").dispatchEvent(new MouseEvent("click", { bubbles: true, cancelable: true }));
  await sleep(1000);
  await report({ body: String(document.body), page_object: typeof window.__LUMEN_INTERNALS__, prevented: seen });
});
]]></script></html>"""

DIALOGS = r"""
<script>""" + COMMON + r"""
const unhandled = [];
window.addEventListener("unhandledrejection", (event) => unhandled.push(String(event.reason)));
window.addEventListener("load", async () => {
  const results = {};
  const started = performance.now();
  const returned = alert("你好");
  results.alert_returned = returned === undefined ? "undefined" : String(returned);
  results.alert_ms = performance.now() - started;
  const answer = confirm({ toString: () => "sure?" });
  results.confirm_is_promise = answer instanceof Promise;
  results.confirm = await settle(answer);
  results.prompt_untouched = String(window.prompt).includes("[native code]");
  await sleep(1000);
  results.unhandled = unhandled;
  await report(results);
});
</script>"""

NEW_WINDOWS = r"""
<a id="named" href="https://app.mirelune.com/popup/named" target="somewhere">named target</a>
<a id="upper" href="https://app.mirelune.com/popup/upper" target="_BLANK">_BLANK</a>
<form id="form" action="https://app.mirelune.com/popup/form" target="_blank" method="get"></form>
<script>""" + COMMON + r"""
window.addEventListener("load", async () => {
  const results = {};
  const opened = window.open("https://app.mirelune.com/popup/open", "_blank");
  results.window_open = opened === null ? "null" : typeof opened;
  document.getElementById("named").click();
  document.getElementById("upper").click();
  document.getElementById("form").submit();
  await sleep(2000);
  results.still_here = location.pathname;
  await report(results);
});
</script>"""


def html(body):
    return "<!doctype html><html><head><title>plug-ins</title></head><body>" + body + "</body></html>"


class PluginsTest(WindowTestCase):
    scenario = None  # what app.mirelune.com serves at "/"

    @classmethod
    def server_routes(cls):
        pages = {"rules": html(RULES), "dialogs": html(DIALOGS), "new_windows": html(NEW_WINDOWS),
                 "to_evil": html('<script>location.replace("https://evil.example/");</script>')}
        for target in ("_blank", "_self", "_BLANK"):
            pages["click" + target] = html(REAL_CLICK % target)

        def top(handler):
            if handler.headers.get("Host", "") == "evil.example":
                return 200, "text/html; charset=utf-8", html(RULES)
            if cls.scenario == "no_body":
                return 200, "application/xhtml+xml; charset=utf-8", NO_BODY
            return 200, "text/html; charset=utf-8", pages[cls.scenario]

        return {
            "/": top,
            "/landing/dest": (200, "text/html; charset=utf-8", html("<h1>landing</h1>")),
            "/report": (200, "text/plain", "ok"),
            "*": (404, "text/plain", "not found"),
        }

    def start(self, scenario, executable=PROGRAM):
        """Starts the program with a default handler for web, mail and phone addresses that
        appends each address it is given to a file."""
        if self.program:
            self.program.cleanup()
        type(self).scenario = scenario
        program = Program(executable, self.display)
        self.capture = DefaultHandlerCapture(program)
        self.program = program.start()
        return program

    def reports(self, count=1):
        def found():
            reports = [(r["host"], json.loads(r["body"])) for r in self.server.requests[self.first_request:]
                       if r["path"] == "/report"]
            return reports if len(reports) >= count else None
        return wait_until(found, timeout=40, what=f"{count} report(s) of the {self.scenario} page")

    def captured(self):
        return self.capture.addresses()

    def requested(self, prefix):
        return [r["path"] for r in self.server.requests[self.first_request:] if r["path"].startswith(prefix)]

    def visible_windows(self, title):
        return self.display.run("xdotool", "search", "--onlyvisible", "--name", title).split()

    def test_a_real_click_inside_a_link_opens_only_exact_blank_targets_externally(self):
        resolved = "https://app.mirelune.com/landing/dest?q=a%20b#top"
        for target, external in (("_blank", True), ("_self", False), ("_BLANK", False)):
            with self.subTest(target=target):
                self.first_request = len(self.server.requests)
                self.start("click" + target)
                [(_, ready)] = self.reports()
                self.assertEqual(ready["href"], resolved)
                wid = self.display.find_window()
                self.display.run("xdotool", "mousemove", "--window", wid, "400", "300", "click", "1")
                if external:
                    self.assertEqual(wait_until(self.captured, what="the default handler"), [resolved])
                    time.sleep(1)
                    self.assertEqual(self.requested("/landing"), [], "the navigation was cancelled")
                elif target == "_self":
                    wait_until(lambda: self.requested("/landing"), what="the navigation in the window")
                else:
                    time.sleep(2)
                    self.assertEqual(self.requested("/landing"), [], "no new window loads the address")
                if not external:
                    self.assertEqual(self.captured(), [])
                self.assertEqual(len(self.visible_windows("^Mirelune$")), 1)

    def test_link_rules_from_the_granted_origin_and_from_an_ungranted_one(self):
        sent = {
            "inner_target": "https://example.org/a?x=1#f",
            "http": "http://example.org/",
            "upper_scheme": "https://example.org/UP",
            "mailto": "mailto:someone@example.org",
            "tel": "tel:+4930123",
            "cancelled": "https://example.org/cancelled",
            "nested_inner_blank": "https://example.org/inner-blank",
        }
        for scenario, origin in (("rules", "https://app.mirelune.com"), ("to_evil", "https://evil.example")):
            with self.subTest(origin=origin):
                self.first_request = len(self.server.requests)
                self.start(scenario)
                [(_, results)] = self.reports()
                self.assertEqual(results["origin"], origin)
                expected = dict(sent, relative=origin + "/docs/page?x=1")
                prevented = results["prevented"]
                for case, was_prevented in prevented.items():
                    self.assertEqual(was_prevented, case in expected, case)
                if origin == "https://app.mirelune.com":
                    wait_until(lambda: len(self.captured()) >= len(expected), what="every sent address")
                    time.sleep(0.5)
                    self.assertEqual(sorted(self.captured()), sorted(expected.values()))
                else:
                    # Refused by the grant check: nothing opens, and the page stays.
                    time.sleep(2)
                    self.assertEqual(self.captured(), [])

    def test_a_page_without_a_body_gets_no_link_handler(self):
        self.start("no_body")
        [(_, results)] = self.reports()
        self.assertEqual(results, {"body": "null", "page_object": "object", "prevented": False})
        time.sleep(1)
        self.assertEqual(self.captured(), [])

    def test_alert_shows_nothing_and_confirm_rejects_with_the_grant_refusal(self):
        self.start("dialogs")
        [(host, results)] = self.reports()
        self.assertEqual(host, "app.mirelune.com")
        self.assertEqual(results["alert_returned"], "undefined")
        self.assertLess(results["alert_ms"], 50, "alert does not wait")
        self.assertTrue(results["confirm_is_promise"])
        self.assertEqual(results["confirm"],
                         {"state": "rejected", "value": "Command plugin:dialog|confirm not allowed by ACL"})
        self.assertTrue(results["prompt_untouched"])
        self.assertEqual(results["unhandled"], ["Command plugin:dialog|message not allowed by ACL"])
        self.assertEqual(len(self.visible_windows("^Mirelune$")), 1, "no dialog window")

    def test_no_page_opens_a_second_window(self):
        self.start("new_windows")
        [(_, results)] = self.reports()
        self.assertEqual(results, {"window_open": "null", "still_here": "/"})
        self.assertEqual(self.requested("/popup"), [])
        self.assertEqual(len(self.visible_windows("^Mirelune$")), 1)
        self.assertEqual(self.visible_windows("plug-ins|popup"), [])
        self.assertEqual(self.captured(), [])

    def test_an_updater_slice_that_does_not_read_ends_the_program_with_101(self):
        program = self.start("rules", executable=PROGRAM_INSECURE_ENDPOINT)
        code, _, err = program.wait()
        self.assertEqual(code, 101)
        self.assertIn("error while running lumen application: PluginInitialization(\"updater\", \"error reading the "
                      "settings at 'plugins.updater': The configured updater endpoint must use a secure protocol "
                      "like `https`.\")", err)
        self.assertEqual(self.visible_windows("^Mirelune$"), [])


if __name__ == "__main__":
    unittest.main()
