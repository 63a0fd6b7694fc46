"""The dialog, shell and updater page APIs in the shipped program, from the service's page:
what the grant table refuses is rejected with the grant check's text naming the full command,
shell open reaches the system's default handler, the updater's check meets the empty endpoint
list, and resource ids that name nothing are refused."""
import json
import os
import unittest

from lumen_e2e import DefaultHandlerCapture, Program, WindowTestCase, wait_until

PROGRAM = os.environ["MIRELUNE_PROGRAM"]

PAGE = r"""<!doctype html><html><head><title>page apis</title></head><body>page apis<script>
const realFetch = window.fetch;
function settle(promise) {
  return promise.then((value) => ({ state: "resolved", value: value === undefined ? "undefined" : value }),
                      (reason) => ({ state: "rejected", value: String(reason) }));
}
window.addEventListener("load", async () => {
  const api = window.__LUMEN__;
  const { dialog, shell, updater } = api;
  const calls = {
    ask: () => dialog.ask("m", "t"),
    confirm: () => dialog.confirm("m", { okLabel: "y" }),
    message: () => dialog.message("m"),
    open: () => dialog.open({ multiple: true }),
    save: () => dialog.save(),
    execute: () => shell.Command.create("sh", ["-c", "true"]).execute(),
    spawn: () => shell.Command.create("sh").spawn(),
    stdin_write: () => new shell.Child(1).write("x"),
    kill: () => new shell.Child(1).kill(),
    shell_open: () => shell.open("https://example.org/from-the-page?q=1"),
    check: () => updater.check({ timeout: 1000 }),
    close_unknown: () => new updater.PageResource(4000000000).close(),
    close_no_rid: () => api.core.invoke("plugin:resources|close", {}),
    close_text_rid: () => api.core.invoke("plugin:resources|close", { rid: "1" }),
    download_unknown: () => new updater.Update({ rid: 7 }).download(),
    install_unknown: () => api.core.invoke("plugin:updater|install", { updateRid: 7, bytesRid: 8 }),
  };
  const results = { properties: {} };
  for (const name of ["dialog", "shell", "updater"]) {
    const property = Object.getOwnPropertyDescriptor(api, name);
    results.properties[name] = { writable: property.writable, configurable: property.configurable,
                                 global: window["__LUMEN_PLUGIN_" + name.toUpperCase() + "__"] === property.value };
  }
  for (const [name, call] of Object.entries(calls)) results[name] = await settle(call());
  await realFetch("/report", { method: "POST", body: JSON.stringify(results) });
});
</script></body></html>"""


# Hostile arguments for the commands of the resources and updater plug-ins: each case is
# (name, command, arguments as a script expression, the expected rejection, or a regular
# expression for it when it starts with "re:").
HOSTILE = [
    ("rid missing", "plugin:resources|close", "{}",
     "invalid args `rid` for command `close`: command close missing required key rid"),
    ("rid null", "plugin:resources|close", "{ rid: null }",
     "invalid args `rid` for command `close`: invalid type: null, expected u32"),
    ("rid negative", "plugin:resources|close", "{ rid: -1 }",
     "invalid args `rid` for command `close`: invalid value: integer `-1`, expected u32"),
    ("rid above 32 bits", "plugin:resources|close", "{ rid: 4294967296 }",
     "invalid args `rid` for command `close`: invalid value: integer `4294967296`, expected u32"),
    ("rid fraction", "plugin:resources|close", "{ rid: 1.5 }", "re:^invalid args `rid` for command `close`: invalid type: floating point `1.5`, expected u32$"),
    ("rid object", "plugin:resources|close", "{ rid: { valueOf: 1 } }",
     "invalid args `rid` for command `close`: invalid type: map, expected u32"),
    ("rid 0", "plugin:resources|close", "{ rid: 0 }", "The resource id 0 is invalid."),
    ("args not an object", "plugin:resources|close", "[1]",
     "invalid args `rid` for command `close`: command close missing required key rid"),
    ("bytes payload", "plugin:resources|close", "new Uint8Array([1, 2])",
     "invalid args `rid` for command `close`: command close expected a value for key rid but the IPC call used a bytes payload"),
    ("check headers not pairs", "plugin:updater|check", "{ headers: { a: 'b' } }",
     "invalid args `headers` for command `check`: invalid type: map, expected a sequence"),
    ("check header triple", "plugin:updater|check", "{ headers: [['a', 'b', 'c']] }",
     "invalid args `headers` for command `check`: invalid length 3, expected a tuple of size 2"),
    ("check header name number", "plugin:updater|check", "{ headers: [[1, 'b']] }",
     "invalid args `headers` for command `check`: invalid type: integer `1`, expected a string"),
    ("check timeout negative", "plugin:updater|check", "{ timeout: -5 }",
     "invalid args `timeout` for command `check`: invalid value: integer `-5`, expected u64"),
    ("check timeout text", "plugin:updater|check", "{ timeout: '10' }",
     'invalid args `timeout` for command `check`: invalid type: string "10", expected u64'),
    ("check huge target", "plugin:updater|check", "{ target: 'x'.repeat(8 << 20) }",
     "Updater does not have any endpoints set."),
    ("check deep nesting", "plugin:updater|check", "{ proxy: JSON.parse('['.repeat(400) + ']'.repeat(400)) }",
     "re:^invalid args `proxy` for command `check`: invalid type: sequence, expected a string$"),
    ("check extra keys", "plugin:updater|check", "{ endpoints: ['https://evil.example/'], pubkey: 'x', rid: 1 }",
     "Updater does not have any endpoints set."),
    ("download channel missing", "plugin:updater|download", "{ rid: 1 }",
     "invalid args `onEvent` for command `download`: command download missing required key onEvent"),
    ("download channel not one", "plugin:updater|download", "{ rid: 1, onEvent: '__CHANNEL__:x' }",
     'invalid args `onEvent` for command `download`: invalid value: string "__CHANNEL__:x", expected a page channel'),
    ("download channel never made", "plugin:updater|download", "{ rid: 1, onEvent: '__CHANNEL__:12345' }",
     "The resource id 1 is invalid."),
    ("download rid text", "plugin:updater|download", "{ rid: '../1', onEvent: '__CHANNEL__:1' }",
     'invalid args `rid` for command `download`: invalid type: string "../1", expected u32'),
    ("download_and_install rid missing", "plugin:updater|download_and_install", "{ onEvent: '__CHANNEL__:1' }",
     "invalid args `rid` for command `download_and_install`: command download_and_install missing required key rid"),
    ("install bytesRid missing", "plugin:updater|install", "{ updateRid: 1 }",
     "invalid args `bytesRid` for command `install`: command install missing required key bytesRid"),
    ("install ids unknown", "plugin:updater|install", "{ updateRid: 4294967295, bytesRid: 1 }",
     "The resource id 4294967295 is invalid."),
    # The channel plug-in takes no command yet; the grant check lets its fetch command through.
    ("channel fetch", "plugin:__lumen__|fetch_channel_data", "{ id: 12345 }", "re:^Command \\S*fetch_channel_data not found$"),
]

HOSTILE_PAGE = r"""<!doctype html><html><head><title>hostile</title></head><body>hostile<script>
const realFetch = window.fetch;
const cases = [%s];
window.addEventListener("load", async () => {
  const results = {};
  for (const [name, command, args] of cases) {
    results[name] = await window.__LUMEN__.core.invoke(command, args()).then(
      (value) => ({ state: "resolved", value }), (reason) => ({ state: "rejected", value: String(reason) }));
  }
  await realFetch("/report", { method: "POST", body: JSON.stringify(results) });
});
</script></body></html>""" % ",\n".join(f"[{json.dumps(name)}, {json.dumps(command)}, () => ({args})]"
                                       for name, command, args, _ in HOSTILE)


def refused(command):
    return {"state": "rejected", "value": f"Command {command} not allowed by ACL"}


class PluginPageApisTest(WindowTestCase):
    page = PAGE

    @classmethod
    def server_routes(cls):
        return {"/": lambda handler: (200, "text/html; charset=utf-8", cls.page),
                "/report": (200, "text/plain", "ok"), "*": (404, "text/plain", "not found")}

    def report(self):
        return wait_until(lambda: next((json.loads(r["body"]) for r in self.server.requests[self.first_request:]
                                        if r["path"] == "/report"), None), timeout=60, what="the report")

    def test_the_page_apis_from_the_service_page(self):
        program = Program(PROGRAM, self.display)
        capture = DefaultHandlerCapture(program)
        type(self).page = PAGE
        self.program = program.start()
        report = self.report()

        for name in ("dialog", "shell", "updater"):
            self.assertEqual(report["properties"][name], {"writable": False, "configurable": False, "global": True})
        for name in ("ask", "confirm", "message", "open", "save"):
            self.assertEqual(report[name], refused(f"plugin:dialog|{name}"), name)
        for name in ("execute", "spawn", "stdin_write", "kill"):
            self.assertEqual(report[name], refused(f"plugin:shell|{name}"), name)

        self.assertEqual(report["shell_open"], {"state": "resolved", "value": "undefined"})
        wait_until(lambda: capture.addresses(), what="the default handler")
        self.assertEqual(capture.addresses(), ["https://example.org/from-the-page?q=1"])

        self.assertEqual(report["check"], {"state": "rejected", "value": "Updater does not have any endpoints set."})
        self.assertEqual(report["close_unknown"], {"state": "rejected", "value": "The resource id 4000000000 is invalid."})
        self.assertEqual(report["close_no_rid"], {
            "state": "rejected", "value": "invalid args `rid` for command `close`: command close missing required key rid"})
        self.assertEqual(report["close_text_rid"], {
            "state": "rejected", "value": 'invalid args `rid` for command `close`: invalid type: string "1", expected u32'})
        self.assertEqual(report["download_unknown"], {"state": "rejected", "value": "The resource id 7 is invalid."})
        self.assertEqual(report["install_unknown"], {"state": "rejected", "value": "The resource id 7 is invalid."})
        self.assertIsNone(self.program.process.poll(), "the program runs on")

    def test_hostile_arguments_are_refused_with_a_clear_error_and_leave_no_trace(self):
        type(self).page = HOSTILE_PAGE
        self.program = Program(PROGRAM, self.display).start()
        report = self.report()
        for name, _, _, expected in HOSTILE:
            with self.subTest(case=name):
                self.assertEqual(report[name]["state"], "rejected")
                if expected.startswith("re:"):
                    self.assertRegex(report[name]["value"], expected[3:])
                else:
                    self.assertEqual(report[name]["value"], expected)
        self.assertIsNone(self.program.process.poll(), "the program runs on")
        self.assertEqual([r["host"] for r in self.server.requests if r["host"] != "app.mirelune.com"], [],
                         "nothing else was asked")


if __name__ == "__main__":
    unittest.main()
