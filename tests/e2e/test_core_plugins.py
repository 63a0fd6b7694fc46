"""The core plug-ins (app, event, path, window, webview) from the service's page in the
real window: each granted command answers the real value (checked against the X tools'
view of the window and screen), bad arguments answer the argument error, window events
reach listening pages; from an ungranted origin every call is refused by the grant check."""
import json
import os
import re
import time
import unittest

from lumen_e2e import PAGE_REPORT_TIMEOUT, Program, WindowTestCase, wait_until

PROGRAM = os.environ["MIRELUNE_PROGRAM"]

COMMON = r"""
const realFetch = window.fetch;
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
const raw = (cmd, args) => window.__LUMEN_INTERNALS__.invoke(cmd, args);
function settle(promise, ms = 2000) {
  return Promise.race([
    Promise.resolve().then(() => promise).then(
      (value) => ({ state: "resolved", value: JSON.parse(JSON.stringify(value) ?? "null") }),
      (value) => ({ state: "rejected", value: String(value) })),
    sleep(ms).then(() => ({ state: "pending" })),
  ]);
}
function report(results) {
  return realFetch("/report", { method: "POST", body: JSON.stringify(results) });
}
"""

# Every granted command of the five plug-ins, once, through the global page API where it
# has a call; then the argument errors.
CALLS = COMMON + r"""
const api = window.__LUMEN__;
window.addEventListener("load", () => run().catch((error) => report({ error: String(error) + error.stack })));
async function run() {
  const win = api.window.getCurrentWindow();
  const view = api.webview.getCurrentWebview();
  const calls = {
    "app|name": () => api.app.getName(),
    "app|version": () => api.app.getVersion(),
    "app|framework_version": () => api.app.getFrameworkVersion(),
    "path|basename": () => api.path.basename("/a/b.txt", ".txt"),
    "path|dirname": () => api.path.dirname("/a/b.txt"),
    "path|extname": () => api.path.extname("/a/b.tar.gz"),
    "path|is_absolute": () => api.path.isAbsolute("a/b"),
    "path|join": () => api.path.join("a", "../b", "c/"),
    "path|normalize": () => api.path.normalize("/a/./b/../c"),
    "path|resolve": () => api.path.resolve("/x", "y", "../z"),
    "path|resolve_directory": () => api.path.appDataDir(),
    "path|resolve_directory appLog": () => api.path.resolveDirectory("appLog", "today.log"),
    "window|available_monitors": () => api.window.availableMonitors(),
    "window|current_monitor": () => api.window.currentMonitor(),
    "window|primary_monitor": () => api.window.primaryMonitor(),
    "window|monitor_from_point": () => api.window.monitorFromPoint(10, 10),
    "window|monitor_from_point outside": () => api.window.monitorFromPoint(5000, 5000),
    "window|cursor_position": () => api.window.cursorPosition(),
    "window|get_all_windows": async () => (await api.window.getAllWindows()).map((w) => w.label),
    "window|inner_position": () => win.innerPosition(),
    "window|inner_size": () => win.innerSize(),
    "window|outer_position": () => win.outerPosition(),
    "window|outer_size": () => win.outerSize(),
    "window|scale_factor": () => win.scaleFactor(),
    "window|theme": () => win.theme(),
    "window|title": () => win.title(),
    "window|is_closable": () => win.isClosable(),
    "window|is_decorated": () => win.isDecorated(),
    "window|is_enabled": () => win.isEnabled(),
    "window|is_focused": () => win.isFocused(),
    "window|is_fullscreen": () => win.isFullscreen(),
    "window|is_maximizable": () => win.isMaximizable(),
    "window|is_maximized": () => win.isMaximized(),
    "window|is_minimizable": () => win.isMinimizable(),
    "window|is_minimized": () => win.isMinimized(),
    "window|is_resizable": () => win.isResizable(),
    "window|is_visible": () => win.isVisible(),
    "webview|get_all_webviews": async () => (await api.webview.getAllWebviews()).map((v) => [v.windowLabel, v.label]),
    "webview|webview_position": () => view.position(),
    "webview|webview_size": () => view.size(),
    "webview|internal_toggle_devtools": () => view.toggleDevtools(),
    "tray|new": () => api.tray.TrayIcon.new({ id: "t" }),
    "window|set_title": () => win.setTitle("changed"),
  };
  const results = { origin: location.origin, calls: {}, bad: {} };
  for (const [name, call] of Object.entries(calls)) results.calls[name] = await settle(call());

  // Events: a listener hears emit and emit_to its window, not emit_to another label.
  const heard = [];
  const unlisten = await settle(api.event.listen("app:ping", (e) => heard.push([e.event, e.payload])));
  results.calls["event|listen"] = unlisten.state === "resolved" ? { state: "resolved" } : unlisten;
  results.calls["event|emit"] = await settle(api.event.emit("app:ping", { n: 1 }));
  results.calls["event|emit_to"] = await settle(api.event.emitTo({ kind: "Window", label: "main" }, "app:ping", 2));
  await settle(api.event.emitTo({ kind: "Window", label: "elsewhere" }, "app:ping", 3));
  await sleep(300);
  const stop = await api.event.listen("app:pong", (e) => heard.push([e.event, e.payload])).catch(() => null);
  if (stop) results.calls["event|unlisten"] = await settle(stop());
  await settle(api.event.emit("app:pong", 4));
  await sleep(300);
  results.heard = heard;

  // A resize the page asks for reaches its resize listener with the new size.
  const resized = [];
  await settle(win.onResized((e) => resized.push([e.payload.width, e.payload.height])));
  results.calls["window|internal_toggle_maximize"] = await settle(win.toggleMaximize());
  await sleep(1500);
  results.maximized = { flag: await settle(win.isMaximized()), size: await settle(win.innerSize()), resized };
  await settle(win.toggleMaximize());
  await sleep(1500);
  results.restored = { flag: await settle(win.isMaximized()), size: await settle(win.innerSize()) };

  const bad = {
    "label type": ["plugin:window|inner_size", { label: 5 }],
    "unknown window": ["plugin:window|title", { label: "nope" }],
    "unknown webview": ["plugin:webview|webview_size", { label: "nope" }],
    "point text": ["plugin:window|monitor_from_point", { x: "a", y: 0 }],
    "point missing": ["plugin:window|monitor_from_point", { x: 1 }],
    "paths not a list": ["plugin:path|join", { paths: "a" }],
    "paths of numbers": ["plugin:path|resolve", { paths: [1] }],
    "path missing": ["plugin:path|basename", {}],
    "unknown folder": ["plugin:path|resolve_directory", { directory: "nowhere" }],
    "folder escape": ["plugin:path|resolve_directory", { directory: "appData", path: "../../etc/passwd" }],
    "folder absolute": ["plugin:path|resolve_directory", { directory: "appData", path: "/etc/passwd" }],
    "event name": ["plugin:event|listen", { event: "no spaces", target: { kind: "Any" }, handler: 1 }],
    "target kind": ["plugin:event|listen", { event: "x", target: { kind: "Nope" }, handler: 1 }],
    "target label": ["plugin:event|emit_to", { event: "x", target: { kind: "Window" } }],
    "handler negative": ["plugin:event|listen", { event: "x", target: { kind: "Any" }, handler: -1 }],
    "event missing": ["plugin:event|emit", {}],
    "unlisten id": ["plugin:event|unlisten", { event: "x", eventId: "1" }],
  };
  for (const [name, [cmd, args]] of Object.entries(bad)) results.bad[name] = await settle(raw(cmd, args));
  results.modules = Object.keys(window.__LUMEN__);
  await report(results);
}
"""

# Hostile arguments: each is refused with a clear error; afterwards no listener exists,
# nothing was created, and the page's commands still work.
HOSTILE = COMMON + r"""
window.addEventListener("load", async () => {
  const nested = (depth) => { let v = 0; for (let i = 0; i < depth; i++) v = [v]; return v; };
  const table = {
    "label as list": ["plugin:window|title", { label: ["main"] }],
    "label as object": ["plugin:window|inner_size", { label: { kind: "Window" } }],
    "label with NUL": ["plugin:window|title", { label: "main\u0000" }],
    "label option-shaped": ["plugin:window|title", { label: "--all" }],
    "target as text": ["plugin:event|listen", { event: "x", target: "Any", handler: 1 }],
    "handler as text": ["plugin:event|listen", { event: "x", target: { kind: "Any" }, handler: "1" }],
    "handler above u32": ["plugin:event|listen", { event: "x", target: { kind: "Any" }, handler: 4294967296 }],
    "handler fraction": ["plugin:event|listen", { event: "x", target: { kind: "Any" }, handler: 1.5 }],
    "listen without keys": ["plugin:event|listen", {}],
    "emit_to without target": ["plugin:event|emit_to", { event: "x" }],
    "long event name": ["plugin:event|listen", { event: "a".repeat(600), target: { kind: "Any" }, handler: 1 }],
    "deep payload": ["plugin:event|emit", { event: "x", payload: nested(1000) }],
    "very deep payload": ["plugin:event|emit", { event: "x", payload: nested(5000) }],
    "nested paths": ["plugin:path|join", { paths: [["a"]] }],
    "path of 8 MiB": ["plugin:path|basename", { path: "x".repeat(8 << 20) }],
    "paths of 40 KiB": ["plugin:path|join", { paths: Array(10).fill("y".repeat(4000)) }],
    "folder option-shaped": ["plugin:path|resolve_directory", { directory: "--help" }],
    "folder traversal": ["plugin:path|resolve_directory", { directory: "appData", path: "a/../../x" }],
    "folder as number": ["plugin:path|resolve_directory", { directory: 3 }],
    "huge point": ["plugin:window|monitor_from_point", { x: 1e308, y: -1e308 }],
    "unlisten negative id": ["plugin:event|unlisten", { event: "x", eventId: -5 }],
  };
  const results = {};
  for (const [name, [cmd, args]] of Object.entries(table)) results[name] = await settle(raw(cmd, args), 10000);
  // Nothing listens now: an emitted "x" reaches no one, and the page's calls still work.
  let heard = 0;
  await raw("plugin:event|listen", { event: "y", target: { kind: "Any" },
                                     handler: window.__LUMEN_INTERNALS__.transformCallback(() => { heard += 1; }) });
  await raw("plugin:event|emit", { event: "x", payload: 1 });
  await raw("plugin:event|emit", { event: "y", payload: 1 });
  await sleep(300);
  results.heard = heard;
  results.alive = await settle(window.__LUMEN__.app.getName());
  await report(results);
});
"""

# Each window event the page hears is reported as it comes.
WINDOW_EVENTS = COMMON + r"""
window.addEventListener("load", async () => {
  const win = window.__LUMEN__.window.getCurrentWindow();
  await win.onMoved((e) => report({ moved: [e.event, e.payload.x, e.payload.y] }));
  await win.onFocusChanged((e) => report({ focused: [e.event, e.payload] }));
  await report({ ready: true });
});
"""

def html(script):
    return ("<!doctype html><html><head><title>core</title></head><body><script>" + script
            + "</script></body></html>")


def resolved(value):
    return {"state": "resolved", "value": value}


def rejected(text):
    return {"state": "rejected", "value": text}


EVENT_NAME = "Event name must be 1 to 512 bytes of alphanumeric characters, `-`, `/`, `:` and `_`."


def invalid(key, command, reason):
    return rejected(f"invalid args `{key}` for command `{command}`: {reason}")


class CorePluginsTest(WindowTestCase):
    scenario = None

    @classmethod
    def server_routes(cls):
        pages = {"calls": html(CALLS), "hostile": html(HOSTILE), "window_events": html(WINDOW_EVENTS),
                 "to_evil": html('location.replace("https://evil.example/");')}

        def top(handler):
            if handler.headers.get("Host", "") == "evil.example":
                return 200, "text/html; charset=utf-8", html(CALLS)
            return 200, "text/html; charset=utf-8", pages[cls.scenario]

        return {"/": top, "/report": (200, "text/plain", "ok"), "*": (404, "text/plain", "not found")}

    def start(self, scenario, extra_env=None):
        type(self).scenario = scenario
        self.program = Program(PROGRAM, self.display, extra_env=extra_env).start()
        return self.program

    def reports(self, count=1):
        def found():
            reports = [(r["host"], json.loads(r["body"])) for r in self.server.requests[self.first_request:]
                       if r["path"] == "/report"]
            return reports if len(reports) >= count else None
        return wait_until(found, timeout=PAGE_REPORT_TIMEOUT, what=f"{count} report(s) of the {self.scenario} page")

    # What the X tools say about the screen and the window.
    def x_monitor(self):
        width, height = re.search(r"dimensions:\s+(\d+)x(\d+) pixels", self.display.run("xdpyinfo")).groups()
        x, y = 0, 0
        workarea = [int(v) for v in re.findall(r"\d+", self.display.run("xprop", "-root", "_NET_WORKAREA").split("=")[1])]
        size = lambda w, h: {"type": "Physical", "width": int(w), "height": int(h)}
        position = lambda px, py: {"type": "Physical", "x": int(px), "y": int(py)}
        # Xvfb names its one RandR output "screen".
        return {"name": "screen", "size": size(width, height), "position": position(x, y),
                "workArea": {"position": position(workarea[0], workarea[1]), "size": size(workarea[2], workarea[3])},
                "scaleFactor": 1}

    def x_window(self, wid):
        info = self.display.run("xwininfo", "-id", wid)
        value = lambda label: int(re.search(label + r":\s+(-?\d+)", info).group(1))
        inner = {"x": value("Absolute upper-left X"), "y": value("Absolute upper-left Y")}
        left, right, top, bottom = (int(v) for v in re.findall(
            r"\d+", self.display.run("xprop", "-id", wid, "_NET_FRAME_EXTENTS").split("=")[1]))
        return inner, {"x": inner["x"] - left, "y": inner["y"] - top}, (left + right, top + bottom)

    def test_granted_commands_answer_the_real_window_screen_and_folders(self):
        self.display.run("xdotool", "mousemove", "321", "234")
        program = self.start("calls")
        [(host, results)] = self.reports()
        self.assertEqual(host, "app.mirelune.com")
        self.assertNotIn("error", results)
        calls = results["calls"]
        wid = self.display.find_window()
        inner_position, outer_position, (frame_width, frame_height) = self.x_window(wid)
        monitor = self.x_monitor()
        app_data = os.path.join(program.dirs["data"], "com.mirelune.desktop")
        expected = {
            "app|name": resolved("Mirelune"),
            "app|version": resolved("0.1.0"),
            "app|framework_version": resolved("1.0.0"),
            "path|basename": resolved("b"),
            "path|dirname": resolved("/a"),
            "path|extname": resolved(".gz"),
            "path|is_absolute": resolved(False),
            "path|join": resolved("b/c/"),
            "path|normalize": resolved("/a/c"),
            "path|resolve": resolved("/x/z"),
            "path|resolve_directory": resolved(app_data),
            "path|resolve_directory appLog": resolved(os.path.join(app_data, "logs", "today.log")),
            "window|available_monitors": resolved([monitor]),
            "window|current_monitor": resolved(monitor),
            "window|primary_monitor": resolved(monitor),
            "window|monitor_from_point": resolved(monitor),
            "window|monitor_from_point outside": resolved(None),
            "window|cursor_position": resolved({"type": "Physical", "x": 321, "y": 234}),
            "window|get_all_windows": resolved(["main"]),
            "window|inner_position": resolved({"type": "Physical", **inner_position}),
            "window|inner_size": resolved({"type": "Physical", "width": 1300, "height": 820}),
            "window|outer_position": resolved({"type": "Physical", **outer_position}),
            "window|outer_size": resolved({"type": "Physical", "width": 1300 + frame_width,
                                           "height": 820 + frame_height}),
            "window|scale_factor": resolved(1),
            "window|theme": resolved("light"),
            "window|title": resolved("Mirelune"),
            "window|is_closable": resolved(True),
            "window|is_decorated": resolved(True),
            "window|is_enabled": resolved(True),
            "window|is_focused": resolved(True),
            "window|is_fullscreen": resolved(False),
            "window|is_maximizable": resolved(True),
            "window|is_maximized": resolved(False),
            "window|is_minimizable": resolved(True),
            "window|is_minimized": resolved(False),
            "window|is_resizable": resolved(True),
            "window|is_visible": resolved(True),
            "webview|get_all_webviews": resolved([["main", "main"]]),
            "webview|webview_position": resolved({"type": "Physical", "x": 0, "y": 0}),
            "webview|webview_size": resolved({"type": "Physical", "width": 1300, "height": 820}),
            # The build under test is not a debug build.
            "webview|internal_toggle_devtools": rejected("the developer tools are not available in this build"),
            # Granted, but no tray plug-in runs; changing the window is not granted.
            "tray|new": rejected("Command new not found"),
            "window|set_title": rejected("Command plugin:window|set_title not allowed by ACL"),
            "event|listen": {"state": "resolved"},
            "event|emit": resolved(None),
            "event|emit_to": resolved(None),
            "event|unlisten": resolved(None),
            "window|internal_toggle_maximize": resolved(None),
        }
        for name, outcome in expected.items():
            self.assertEqual(calls.get(name), outcome, name)
        self.assertEqual(results["heard"], [["app:ping", {"n": 1}], ["app:ping", 2]])
        # Maximized to the work area: the page's resize listener heard the new size.
        maximized = results["maximized"]
        self.assertEqual(maximized["flag"], resolved(True))
        new_size = maximized["size"]["value"]
        self.assertGreater(new_size["width"], 1300)
        self.assertIn([new_size["width"], new_size["height"]], maximized["resized"])
        self.assertEqual(results["restored"], {"flag": resolved(False),
                                               "size": resolved({"type": "Physical", "width": 1300, "height": 820})})
        self.assertLessEqual({"app", "core", "dpi", "event", "image", "menu", "mocks", "path", "tray", "webview",
                              "webviewWindow", "window"}, set(results["modules"]))

        u32 = "expected u32"
        self.assertEqual(results["bad"], {
            "label type": invalid("label", "inner_size", "invalid type: integer `5`, expected a string"),
            "unknown window": rejected("window `nope` not found"),
            "unknown webview": rejected("webview `nope` not found"),
            "point text": invalid("x", "monitor_from_point", 'invalid type: string "a", expected f64'),
            "point missing": invalid("y", "monitor_from_point", "command monitor_from_point missing required key y"),
            "paths not a list": invalid("paths", "join", 'invalid type: string "a", expected a sequence'),
            "paths of numbers": invalid("paths", "resolve", "invalid type: integer `1`, expected a string"),
            "path missing": invalid("path", "basename", "command basename missing required key path"),
            "unknown folder": rejected(
                'unknown base directory "nowhere", expected one of audio, cache, config, data, localData, document, '
                "download, picture, public, video, resource, temp, appConfig, appData, appLocalData, appCache, "
                "appLog, desktop, executable, font, home, runtime, template"),
            "folder escape": rejected("the path must stay inside the appData folder"),
            "folder absolute": rejected("the path must stay inside the appData folder"),
            "event name": rejected(EVENT_NAME),
            "target kind": invalid("target", "listen",
                                   'unknown variant "Nope", expected one of `Any`, `AnyLabel`, `Window`, `PageView`'),
            "target label": invalid("target", "emit_to", "missing field `label`"),
            "handler negative": invalid("handler", "listen", f"invalid value: integer `-1`, {u32}"),
            "event missing": invalid("event", "emit", "command emit missing required key event"),
            "unlisten id": invalid("eventId", "unlisten", f'invalid type: string "1", {u32}'),
        })
        # resolve_directory answers a path and creates nothing.
        self.assertFalse(os.path.exists(os.path.join(app_data, "logs")))

    def test_hostile_arguments_are_refused_and_leave_no_trace(self):
        program = self.start("hostile")
        [(_, results)] = self.reports()
        too_long = lambda key: rejected(f"`{key}` is longer than 32768 bytes")
        self.assertEqual(results, {
            "label as list": invalid("label", "title", "invalid type: sequence, expected a string"),
            "label as object": invalid("label", "inner_size", "invalid type: map, expected a string"),
            "label with NUL": rejected("window `main\u0000` not found"),
            "label option-shaped": rejected("window `--all` not found"),
            "target as text": invalid("target", "listen", 'invalid type: string "Any", expected an event target: '
                                      "Any, AnyLabel, Window or PageView"),
            "handler as text": invalid("handler", "listen", 'invalid type: string "1", expected u32'),
            "handler above u32": invalid("handler", "listen", "invalid value: integer `4294967296`, expected u32"),
            "handler fraction": invalid("handler", "listen", "invalid type: floating point `1.5`, expected u32"),
            "listen without keys": invalid("event", "listen", "command listen missing required key event"),
            "emit_to without target": invalid("target", "emit_to", "command emit_to missing required key target"),
            "long event name": rejected(EVENT_NAME),
            "deep payload": rejected("the payload is nested deeper than 128 levels"),
            "very deep payload": rejected("the payload is nested deeper than 128 levels"),
            "nested paths": invalid("paths", "join", "invalid type: sequence, expected a string"),
            "path of 8 MiB": too_long("path"),
            "paths of 40 KiB": too_long("paths"),
            "folder option-shaped": rejected(
                'unknown base directory "--help", expected one of audio, cache, config, data, localData, document, '
                "download, picture, public, video, resource, temp, appConfig, appData, appLocalData, appCache, "
                "appLog, desktop, executable, font, home, runtime, template"),
            "folder traversal": rejected("the path must stay inside the appData folder"),
            "folder as number": invalid("directory", "resolve_directory", "invalid type: integer `3`, expected a string"),
            "huge point": resolved(None),
            "unlisten negative id": invalid("eventId", "unlisten", "invalid value: integer `-5`, expected u32"),
            "heard": 1,
            "alive": resolved("Mirelune"),
        })
        self.assertFalse(os.path.exists(os.path.join(program.dirs["data"], "x")))
        self.assertFalse(os.path.exists(os.path.join(program.dirs["data"], "com.mirelune.desktop", "a")))

    def test_moves_and_focus_changes_reach_the_listening_page(self):
        self.start("window_events")
        self.reports()
        wid = self.display.find_window()
        self.display.run("xdotool", "windowmove", "--sync", wid, "200", "150")
        time.sleep(0.5)
        inner, _, _ = self.x_window(wid)
        moved = ["lumen://move", inner["x"], inner["y"]]
        wait_until(lambda: moved in [r.get("moved") for _, r in self.reports()], what="the move event")
        self.display.run("xdotool", "windowminimize", "--sync", wid)
        wait_until(lambda: ["lumen://blur", False] in [r.get("focused") for _, r in self.reports()],
                   what="the blur event")
        self.display.run("xdotool", "windowactivate", "--sync", wid)
        wait_until(lambda: ["lumen://focus", True] in [r.get("focused") for _, r in self.reports()][-1:],
                   what="the focus event after the blur")

    def test_theme_follows_a_dark_gtk_theme(self):
        self.start("calls", extra_env={"GTK_THEME": "Adwaita:dark"})
        [(_, results)] = self.reports()
        self.assertEqual(results["calls"]["window|theme"], resolved("dark"))

    def test_an_ungranted_origin_is_refused_every_command(self):
        self.start("to_evil")
        [(host, results)] = self.reports()
        self.assertEqual((host, results["origin"]), ("evil.example", "https://evil.example"))
        for name, outcome in results["calls"].items():
            if name.startswith("event|") and name != "event|listen":
                continue  # no listener to stop, nothing to emit through
            command = name.split(" ")[0]
            self.assertEqual(outcome, rejected(f"Command plugin:{command} not allowed by ACL"), name)
        self.assertEqual(results["heard"], [])


if __name__ == "__main__":
    unittest.main()
