// The global page API in a bare script context: the page object, the labels, event
// support, the global object and every module under page_api/, loaded in the page's order;
// the transport is replaced by a recorder that answers each command.
import assert from "node:assert/strict";
import { readdirSync, readFileSync } from "node:fs";
import { join } from "node:path";
import { test } from "node:test";
import vm from "node:vm";

const jsDir = process.env.LUMEN_JS_DIR;

function loadPage(answer = () => null, globals = {}) {
  const context = vm.createContext({ crypto: globalThis.crypto, Promise, Map, Uint32Array, Object, ...globals });
  context.window = context;
  const run = (file, text = readFileSync(join(jsDir, file), "utf8")) => vm.runInContext(text, context, { filename: file });
  run("page_object.js");
  run("page_labels.js", readFileSync(join(jsDir, "page_labels.js"), "utf8").replace(
    "{{labels}}", JSON.stringify({ window: "main", pageView: "main" })));
  run("bridge_invoke.js");
  run("event_support.js");
  run("global_page_api.js");
  for (const file of readdirSync(join(jsDir, "page_api")).sort()) run(join("page_api", file));
  const sent = [];
  const internals = context.__LUMEN_INTERNALS__;
  internals.postMessage = (message) => {
    sent.push({ cmd: message.cmd, payload: JSON.parse(JSON.stringify(message.payload)) });
    Promise.resolve().then(() => {
      try {
        internals.runCallback(message.callback, answer(message.cmd, message.payload));
      } catch (error) {
        internals.runCallback(message.error, String(error.message));
      }
    });
  };
  return { api: context.__LUMEN__, internals, sent };
}

test("every module is a read-only, enumerable property of the one global object", () => {
  const { api } = loadPage();
  const modules = ["app", "core", "dpi", "event", "mocks", "path", "tray", "webview", "webviewWindow", "window"];
  for (const name of modules) {
    const property = Object.getOwnPropertyDescriptor(api, name);
    assert.ok(property, name);
    assert.equal(property.enumerable, true, name);
    assert.equal(property.writable, false, name);
    assert.equal(property.configurable, false, name);
    assert.ok(Object.isFrozen(property.value), name);
  }
  for (const name of modules) assert.ok(Object.keys(api).includes(name));
  assert.equal(Object.isFrozen(api), false, "plug-ins add their own properties");
});

test("window queries send the granted command with the window's label and wrap the answer", async () => {
  const { api, sent } = loadPage((cmd) => {
    if (cmd === "plugin:window|inner_size") return { width: 1300, height: 820 };
    if (cmd === "plugin:window|current_monitor") {
      return { name: "screen", size: { width: 1920, height: 1080 }, position: { x: 0, y: 0 },
               workArea: { position: { x: 0, y: 0 }, size: { width: 1920, height: 1080 } }, scaleFactor: 2 };
    }
    return "light";
  });
  const current = api.window.getCurrentWindow();
  assert.equal(current.label, "main");
  const size = await current.innerSize();
  assert.ok(size instanceof api.dpi.PhysicalSize);
  assert.deepEqual({ ...size.toLogical(2) }, { type: "Logical", width: 650, height: 410 });
  assert.equal(await current.theme(), "light");
  const monitor = await api.window.currentMonitor();
  assert.ok(monitor.workArea.size instanceof api.dpi.PhysicalSize);
  assert.deepEqual(sent, [
    { cmd: "plugin:window|inner_size", payload: { label: "main" } },
    { cmd: "plugin:window|theme", payload: { label: "main" } },
    { cmd: "plugin:window|current_monitor", payload: {} },
  ]);
});

test("webviewWindow combines the window's and the page view's commands", async () => {
  const { api, sent } = loadPage((cmd) => (cmd.endsWith("size") ? { width: 1, height: 2 } : "Mirelune"));
  const both = api.webviewWindow.getCurrentWebviewWindow();
  assert.ok(both instanceof api.window.Window);
  await both.title();
  await both.size();
  await both.innerSize();
  assert.deepEqual(sent.map((s) => s.cmd), ["plugin:window|title", "plugin:webview|webview_size", "plugin:window|inner_size"]);
});

test("listen registers a lasting handler, native calls reach it, unlisten removes both sides", async () => {
  let nextId = 9;
  const { api, internals, sent } = loadPage((cmd) => (cmd === "plugin:event|listen" ? nextId++ : null));
  const heard = [];
  const unlisten = await api.window.getCurrentWindow().onResized((event) => heard.push(event));
  const [listen] = sent;
  assert.equal(listen.cmd, "plugin:event|listen");
  assert.deepEqual(listen.payload.target, { kind: "Window", label: "main" });
  assert.equal(listen.payload.event, "lumen://resize");
  const handler = listen.payload.handler;
  internals.runCallback(handler, { event: "lumen://resize", id: 9, payload: { width: 1400, height: 900 } });
  internals.runCallback(handler, { event: "lumen://resize", id: 9, payload: { width: 1500, height: 950 } });
  assert.deepEqual(heard.map((e) => [e.payload.width, e.payload.height]), [[1400, 900], [1500, 950]]);
  assert.ok(heard[0].payload instanceof api.dpi.PhysicalSize);
  await unlisten();
  assert.deepEqual(sent[1], { cmd: "plugin:event|unlisten", payload: { event: "lumen://resize", eventId: 9 } });
  internals.runCallback(handler, { event: "lumen://resize", id: 9, payload: { width: 1, height: 1 } });
  assert.equal(heard.length, 2, "the handler is gone");

  await api.event.once("app:once", (event) => heard.push(event));
  const onceHandler = sent[2].payload.handler;
  assert.deepEqual(sent[2].payload.target, { kind: "Any" });
  internals.runCallback(onceHandler, { event: "app:once", id: 10, payload: 1 });
  await new Promise((resolve) => setTimeout(resolve, 0));
  internals.runCallback(onceHandler, { event: "app:once", id: 10, payload: 2 });
  assert.equal(heard.length, 3);
  assert.equal(sent[3].cmd, "plugin:event|unlisten");

  await api.event.emitTo("main", "app:x", { a: 1 });
  assert.deepEqual(sent[4], { cmd: "plugin:event|emit_to",
                              payload: { target: { kind: "AnyLabel", label: "main" }, event: "app:x", payload: { a: 1 } } });
});

test("a failed listen leaves no handler behind and rejects with the refusal", async () => {
  const { api, internals, sent } = loadPage(() => { throw new Error("Command plugin:event|listen not allowed by ACL"); });
  await assert.rejects(api.event.listen("x", () => assert.fail("must not run")), /not allowed by ACL/);
  internals.runCallback(sent[0].payload.handler, { event: "x", id: 1, payload: null });
});

test("path helpers send paths and base folder names", async () => {
  const { api, sent } = loadPage(() => "/answer");
  await api.path.join("a", "b");
  await api.path.appDataDir();
  await api.path.resolveDirectory(api.path.BaseDirectory.AppLog, "today.log");
  await api.path.basename("/a/b.txt", ".txt");
  assert.deepEqual(sent, [
    { cmd: "plugin:path|join", payload: { paths: ["a", "b"] } },
    { cmd: "plugin:path|resolve_directory", payload: { directory: "appData" } },
    { cmd: "plugin:path|resolve_directory", payload: { directory: "appLog", path: "today.log" } },
    { cmd: "plugin:path|basename", payload: { path: "/a/b.txt", ext: ".txt" } },
  ]);
});

test("channels hand messages on in index order", () => {
  const { api, internals } = loadPage();
  const got = [];
  const channel = new api.core.Channel((message) => got.push(message));
  assert.equal(JSON.stringify({ on: channel }), `{"on":"__CHANNEL__:${channel.id}"}`);
  internals.runCallback(channel.id, { message: "b", id: 1 });
  assert.deepEqual(got, []);
  internals.runCallback(channel.id, { message: "a", id: 0 });
  internals.runCallback(channel.id, { message: "c", id: 2 });
  assert.deepEqual(got, ["a", "b", "c"]);
});

test("a channel carries the shell's marker and holds only the messages still to come", () => {
  const maps = [];
  class CountedMap extends Map {
    constructor(...args) {
      super(...args);
      maps.push(this);
    }
  }
  const { api, internals } = loadPage(undefined, { Map: CountedMap });
  const got = [];
  const before = maps.length;
  const channel = new api.core.Channel((message) => got.push(message));
  const [held] = maps.slice(before);
  assert.equal(Object.getOwnPropertyDescriptor(channel, "__LUMEN_CHANNEL_MARKER__")?.value, true);
  assert.deepEqual(Object.keys(channel).sort(), ["__LUMEN_CHANNEL_MARKER__", "id", "onmessage"]);
  assert.equal(JSON.stringify(channel), `"__CHANNEL__:${channel.id}"`);
  const deliveries = [
    [0, "a", 0],  // [index, message, messages held afterwards]
    [0, "a again", 0],
    [2, "c", 1],
    [1, "b", 0],
    [1, "b again", 0],
    ["1", "text index", 0],
    [2.5, "fraction", 0],
    [4, "e", 1],
  ];
  for (const [id, message, holding] of deliveries) {
    internals.runCallback(channel.id, { message, id });
    assert.equal(held.size, holding, `after index ${id}`);
  }
  assert.deepEqual(got, ["a", "b", "c"]);
});

test("mockIPC answers in the page until clearMocks", async () => {
  const { api, sent } = loadPage(() => "native");
  api.mocks.mockIPC((cmd, args) => ({ mocked: cmd, args }));
  assert.equal(JSON.stringify(await api.app.getName()), '{"mocked":"plugin:app|name","args":{}}');
  assert.equal(sent.length, 0);
  api.mocks.clearMocks();
  assert.equal(await api.app.getName(), "native");
  assert.deepEqual(sent.map((s) => s.cmd), ["plugin:app|name"]);
});
