"""The dialog, updater and shell plug-ins in the real program: "_blank" links reach the
system's default handler (captured through a .desktop file), the open command passes web,
mail and phone addresses but no other scheme, file or option, and only to listed programs, the page's alert and confirm go
to the refused dialog commands, no page opens a second window, and an updater slice that
does not read ends the program with 101."""
import json
import os
import subprocess
import tempfile
import time
import unittest

from lumen_e2e import PAGE_HELPERS, PAGE_REPORT_TIMEOUT, DefaultHandlerCapture, Program, WindowTestCase, lines, wait_until, write

PROGRAM = os.environ["MIRELUNE_PROGRAM"]
PROGRAM_INSECURE_ENDPOINT = os.environ["MIRELUNE_PROGRAM_INSECURE_ENDPOINT"]

COMMON = PAGE_HELPERS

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

# The open command called by the page itself, as a page script other than the link
# script may: each case of OPEN_CASES (filled in by the test) in turn.
OPEN_COMMANDS = r"""
<script>""" + COMMON + r"""
const cases = OPEN_CASES;
window.addEventListener("load", async () => {
  const results = {};
  for (const [name, args] of Object.entries(cases)) {
    results[name] = await settle(window.__LUMEN_INTERNALS__.invoke("plugin:shell|open", args));
  }
  await report(results);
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
                 "open_commands": html(OPEN_COMMANDS.replace("OPEN_CASES", json.dumps(cls.open_cases()))),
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

    def start(self, scenario, executable=PROGRAM, trap=False):
        """Starts the program with a default handler for web, mail and phone addresses, and
        a firefox first on the search path, that each append the address they are given to
        a file, and the signals they ignore to that file's ".signals" companion; with `trap`,
        also the trap handler for the refused schemes and file types."""
        if self.program:
            self.program.cleanup()
        type(self).scenario = scenario
        program = Program(executable, self.display)
        self.capture = DefaultHandlerCapture(program)
        if trap:
            self.capture.add_trap("trap", self.TRAPPED_TYPES, self.MARKER)
        self.firefox_file = self.capture.add_program("firefox")
        self.program = program.start()
        return program

    def reports(self, count=1):
        def found():
            reports = [(r["host"], json.loads(r["body"])) for r in self.server.requests[self.first_request:]
                       if r["path"] == "/report"]
            return reports if len(reports) >= count else None
        return wait_until(found, timeout=PAGE_REPORT_TIMEOUT, what=f"{count} report(s) of the {self.scenario} page")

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
                    opened = sorted(expected.values())
                    wait_until(lambda: len(self.captured()) >= len(opened), what="every opened address")
                    time.sleep(0.5)
                    self.assertEqual(sorted(self.captured()), opened)
                else:
                    # Refused by the grant check: nothing opens, and the page stays.
                    time.sleep(2)
                    self.assertEqual(self.captured(), [])

    # What a page might try to start or open through the open command. Every refused
    # scheme and file type has a trap handler, and the programs a case names would touch
    # the marker, if it ever ran.
    TRAPS = tempfile.mkdtemp(prefix="mirelune-open-traps-")
    MARKER = os.path.join(TRAPS, "marker")
    NOT_EXTERNAL = "it does not begin with http://, https://, mailto: or tel:"
    TRAPPED_TYPES = tuple(f"x-scheme-handler/{s}" for s in ("smb", "ssh", "sftp", "vscode", "javascript", "data",
                                                            "ftp", "file", "mirelune-test")) + ("text/html", "text/plain")
    REFUSED_OPENS = {
        "python_option": ({"path": f"-cimport pathlib; pathlib.Path('{MARKER}').write_text('x')", "with": "python3"},
                          "path", "it begins with \"-\""),
        "perl_option": ({"path": f"-eopen(F, '>{MARKER}')", "with": "perl"}, "path", "it begins with \"-\""),
        "sh_option": ({"path": f"-ctouch {MARKER}", "with": "sh"}, "path", "it begins with \"-\""),
        "browser_option": ({"path": "--new-instance", "with": "firefox"}, "path", "it begins with \"-\""),
        "sh_script": ({"path": f"{TRAPS}/run.txt", "with": "sh"}, "path", NOT_EXTERNAL),
        "env_program": ({"path": "https://example.org/env", "with": "env"}, "program", None),
        "python_program": ({"path": "https://example.org/py", "with": "python3"}, "program", None),
        "absolute_program": ({"path": "https://example.org/abs", "with": "/usr/bin/env"}, "program", None),
        "relative_program": ({"path": "https://example.org/rel", "with": "./firefox"}, "program", None),
        "smb": ({"path": "smb://server/share"}, "path", NOT_EXTERNAL),
        "ssh": ({"path": "ssh://user@example.org"}, "path", NOT_EXTERNAL),
        "sftp": ({"path": "sftp://example.org/file"}, "path", NOT_EXTERNAL),
        "vscode": ({"path": f"vscode://file{TRAPS}/page.html"}, "path", NOT_EXTERNAL),
        "javascript": ({"path": "javascript:alert(1)"}, "path", NOT_EXTERNAL),
        "data": ({"path": "data:text/html,<p>x</p>"}, "path", NOT_EXTERNAL),
        "ftp": ({"path": "ftp://example.org/f"}, "path", NOT_EXTERNAL),
        "custom_scheme": ({"path": "mirelune-test:run"}, "path", NOT_EXTERNAL),
        "file_address": ({"path": f"file://{TRAPS}/page.html"}, "path", NOT_EXTERNAL),
        "html_path": ({"path": f"{TRAPS}/page.html"}, "path", NOT_EXTERNAL),
        "text_path": ({"path": f"{TRAPS}/run.txt", "with": "xdg-open"}, "path", NOT_EXTERNAL),
        "executable_path": ({"path": f"{TRAPS}/run.sh"}, "path", NOT_EXTERNAL),
        "launcher_path": ({"path": f"{TRAPS}/run.desktop", "with": "gio"}, "path", NOT_EXTERNAL),
        "upper_case_scheme": ({"path": "HTTPS://example.org/upper"}, "path", NOT_EXTERNAL),
    }
    OPENED = {"default_handler": {"path": "https://example.org/default"},
              "phone": {"path": "tel:+4930123"},
              "listed_program": {"path": "https://example.org/listed", "with": "firefox"}}

    @classmethod
    def open_cases(cls):
        return {**{name: args for name, (args, _, _) in cls.REFUSED_OPENS.items()}, **cls.OPENED}

    def test_open_passes_only_web_mail_and_phone_addresses_and_only_to_listed_programs(self):
        write(os.path.join(self.TRAPS, "run.sh"), f"#!/bin/sh\ntouch {self.MARKER}\n", 0o755)
        write(os.path.join(self.TRAPS, "run.txt"), f"touch {self.MARKER}\n", 0o644)
        write(os.path.join(self.TRAPS, "page.html"), "<p>page</p>\n", 0o644)
        write(os.path.join(self.TRAPS, "run.desktop"),
              f"[Desktop Entry]\nType=Application\nName=Run\nExec=touch {self.MARKER}\n", 0o644)
        program = Program(PROGRAM, self.display)
        DefaultHandlerCapture(program).add_trap("trap", self.TRAPPED_TYPES, self.MARKER)
        # Control: the desktop itself hands a refused scheme and a local page to the trap.
        for target in ("smb://server/share", f"{self.TRAPS}/page.html"):
            subprocess.run(["dbus-run-session", "--", "gio", "open", target], env=program.env, timeout=30,
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.assertEqual(sorted(wait_until(lambda: len(lines(self.MARKER)) >= 2 and lines(self.MARKER),
                                           what="the trap handler")),
                         [f"{self.TRAPS}/page.html", "smb://server/share"])
        os.remove(self.MARKER)
        program.cleanup()

        self.start("open_commands", trap=True)
        [(_, results)] = self.reports()
        listed = "firefox, chromium, google-chrome, xdg-open, gio"
        for name, (args, refused_part, reason) in self.REFUSED_OPENS.items():
            with self.subTest(case=name):
                if refused_part == "path":
                    text = f"the path `{args['path']}` is not allowed: {reason}"
                else:
                    text = f"the program `{args['with']}` is not allowed by the open scope: `with` must be one of {listed}"
                self.assertEqual(results[name], {"state": "rejected", "value": text})
        for name in self.OPENED:
            self.assertEqual(results[name], {"state": "resolved", "value": None}, name)
        self.assertEqual(wait_until(lambda: lines(self.firefox_file), what="firefox"),
                         ["https://example.org/listed"])
        wait_until(lambda: len(self.captured()) >= 2, what="the default handler")
        self.assertEqual(sorted(self.captured()), ["https://example.org/default", "tel:+4930123"])
        time.sleep(1)
        self.assertFalse(os.path.exists(self.MARKER), "no refused open ran or opened anything")
        # Both were started with the default disposition of SIGPIPE (signal 13), which the
        # program itself ignores.
        ignored = {started: wait_until(lambda: lines(started + ".signals"), what="the ignored signals")[0]
                   for started in (self.firefox_file, self.capture.file)}
        self.assertEqual([line for line in ignored.values() if int(line.split()[1], 16) & (1 << 12)], [], ignored)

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
        # A shown alert waits until it is answered, and nothing here answers it: the report
        # would not come. The bound only catches a dialog that goes by itself, far above
        # what a loaded machine adds to a call that returns at once.
        self.assertLess(results["alert_ms"], 5000, "alert does not wait")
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
