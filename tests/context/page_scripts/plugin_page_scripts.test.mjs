import { describe, test } from "node:test";
import assert from "node:assert/strict";
import { Page, scriptText } from "./page_fixture.mjs";

const PLUGINS = ["dialog", "shell", "updater"];

describe("every script", () => {
  test("is plain ASCII", () => {
    for (const name of PLUGINS) assert.match(scriptText(name), /^[\x00-\x7f]*$/, name);
  });

  test("does nothing in a page without the global page-API object", () => {
    const page = new Page({ globalApi: false }).load(...PLUGINS);
    const added = Object.keys(Object.getOwnPropertyDescriptors(page.window)).filter((key) => key.startsWith("__"));
    assert.deepEqual(added, ["__LUMEN_INTERNALS__"]);
    assert.deepEqual(page.sent, []);
  });

  test("defines a read-only property holding the API object kept in its page global", () => {
    const page = new Page().load(...PLUGINS);
    for (const name of PLUGINS) {
      const property = Object.getOwnPropertyDescriptor(page.window.__LUMEN__, name);
      assert.equal(property.writable, false, name);
      assert.equal(property.configurable, false, name);
      assert.equal(property.value, page.window[`__LUMEN_PLUGIN_${name.toUpperCase()}__`], name);
      assert.throws(() => {
        "use strict";
        page.window.__LUMEN__[name] = {};
      }, TypeError);
    }
  });
});

describe("dialog", () => {
  const labels = { title: 7, kind: "warning", okLabel: { toString: () => "Fine" }, cancelLabel: "Back" };
  const cases = [
    ["ask", ["Sure?", "Title"], "plugin:dialog|ask", { message: "Sure?", title: "Title" }],
    ["ask", [{ toString: () => "m" }, labels], "plugin:dialog|ask",
      { message: "m", title: "7", kind: "warning", yesButtonLabel: "Fine", noButtonLabel: "Back" }],
    ["confirm", [12, labels], "plugin:dialog|confirm",
      { message: "12", title: "7", kind: "warning", okButtonLabel: "Fine", cancelButtonLabel: "Back" }],
    ["confirm", ["m"], "plugin:dialog|confirm", { message: "m" }],
    ["message", ["m", labels], "plugin:dialog|message",
      { message: "m", title: "7", kind: "warning", okButtonLabel: "Fine" }],
    ["open", [], "plugin:dialog|open", { options: {} }],
    ["open", [{ multiple: true, filters: [{ name: "a", extensions: ["b"] }] }], "plugin:dialog|open",
      { options: { multiple: true, filters: [{ name: "a", extensions: ["b"] }] } }],
    ["save", [{ defaultPath: "x.txt" }], "plugin:dialog|save", { options: { defaultPath: "x.txt" } }],
  ];
  for (const [fn, args, cmd, sent] of cases) {
    test(`${fn}(${JSON.stringify(args)}) sends ${cmd}`, async () => {
      const page = new Page({ answers: { [cmd]: "answer" } }).load("dialog");
      const result = await page.window.__LUMEN__.dialog[fn](...args);
      assert.deepEqual(page.sent, [{ cmd, args: sent }]);
      assert.equal(result, fn === "message" ? undefined : "answer");
    });
  }

  test("open and save freeze an options object before sending it", async () => {
    const page = new Page().load("dialog");
    for (const fn of ["open", "save"]) {
      const options = { title: "t" };
      await page.window.__LUMEN__.dialog[fn](options);
      assert.ok(Object.isFrozen(options), fn);
    }
  });

  test("a message that cannot be converted rejects and sends nothing", async () => {
    const page = new Page().load("dialog");
    await assert.rejects(page.window.__LUMEN__.dialog.ask(undefined), { name: "TypeError" });
    assert.deepEqual(page.sent, []);
  });
});

describe("shell", () => {
  test("open sends the path and the program to open it with, and answers nothing", async () => {
    const page = new Page({ answers: { "plugin:shell|open": "ignored" } }).load("shell");
    assert.equal(await page.window.__LUMEN__.shell.open("https://example.org/", "firefox"), undefined);
    assert.deepEqual(page.sent, [{ cmd: "plugin:shell|open", args: { path: "https://example.org/", with: "firefox" } }]);
  });

  test("Command's fields, create and sidecar", () => {
    const { Command, EventEmitter } = new Page().load("shell").window.__LUMEN__.shell;
    const single = Command.create("prog", "one");
    assert.deepEqual([single.program, [...single.args], { ...single.options }], ["prog", ["one"], {}]);
    assert.ok(single instanceof EventEmitter && single.stdout instanceof EventEmitter);
    assert.notEqual(single.stdout, single.stderr);
    const sidecar = Command.sidecar("bin", ["a"], { cwd: "/tmp" });
    assert.deepEqual({ ...sidecar.options }, { cwd: "/tmp", sidecar: true });
  });

  test("execute and spawn send the program, its frozen arguments and options", async () => {
    const page = new Page({ answers: { "plugin:shell|execute": { code: 0 }, "plugin:shell|spawn": 4242 } }).load("shell");
    const { Command } = page.window.__LUMEN__.shell;
    const command = Command.create("prog", ["-v"], { env: { A: "1" } });
    assert.deepEqual(await command.execute(), { code: 0 });
    assert.ok(Object.isFrozen(command.args));
    const child = await command.spawn();
    assert.deepEqual(page.sent[0], { cmd: "plugin:shell|execute", args: { program: "prog", args: ["-v"], options: { env: { A: "1" } } } });
    const spawn = page.sent[1];
    assert.equal(spawn.cmd, "plugin:shell|spawn");
    assert.match(spawn.args.onEvent, /^__CHANNEL__:\d+$/);
    assert.deepEqual({ ...spawn.args, onEvent: "" }, { program: "prog", args: ["-v"], options: { env: { A: "1" } }, onEvent: "" });
    assert.equal(child.pid, 4242);

    await child.write("input");
    await child.kill();
    assert.deepEqual(page.sent.slice(2), [
      { cmd: "plugin:shell|stdin_write", args: { pid: 4242, buffer: "input" } },
      { cmd: "plugin:shell|kill", args: { cmd: "killChild", pid: 4242 } },
    ]);
  });

  test("spawn routes its channel's messages by their event", async () => {
    const page = new Page({ answers: { "plugin:shell|spawn": 1 } }).load("shell");
    const command = page.window.__LUMEN__.shell.Command.create("prog");
    const seen = [];
    command.on("error", (p) => seen.push(["error", p]));
    command.on("close", (p) => seen.push(["close", p]));
    command.stdout.on("data", (p) => seen.push(["stdout", p]));
    command.stderr.on("data", (p) => seen.push(["stderr", p]));
    await command.spawn();
    const channel = page.sent[0].args.onEvent;
    const events = [["Stdout", "out"], ["Stderr", "err"], ["Unknown", "x"], ["Error", "bad"], ["Terminated", { code: 3 }]];
    events.forEach(([event, payload], index) => page.sendOnChannel(channel, index, { event, payload }));
    assert.deepEqual(JSON.parse(JSON.stringify(seen)),
      [["stdout", "out"], ["stderr", "err"], ["error", "bad"], ["close", { code: 3 }]]);
  });

  test("EventEmitter keeps listeners per event in order and answers as listed", () => {
    const { EventEmitter } = new Page().load("shell").window.__LUMEN__.shell;
    const emitter = new EventEmitter();
    const calls = [];
    const a = (p) => calls.push(`a${p}`);
    const b = (p) => calls.push(`b${p}`);
    const c = (p) => calls.push(`c${p}`);
    const d = (p) => calls.push(`d${p}`);
    for (const method of ["on", "addListener", "prependListener", "once", "prependOnceListener", "off",
      "removeListener", "removeAllListeners"]) {
      assert.equal(emitter[method]("x", a), emitter, method);
    }
    assert.equal(emitter.emit("x", 0), false, "removeAllListeners with a name drops the list");

    emitter.on("e", a).addListener("e", b).on("e", a).prependListener("e", c).once("e", d).prependOnceListener("e", b);
    assert.equal(emitter.listenerCount("e"), 6);
    assert.equal(emitter.emit("e", 1), true);
    assert.deepEqual(calls, ["b1", "c1", "a1", "b1", "a1", "d1"]);
    assert.equal(emitter.listenerCount("e"), 4, "once wrappers removed themselves");

    calls.length = 0;
    emitter.off("e", a);
    emitter.emit("e", 2);
    assert.deepEqual(calls, ["c2", "b2"], "every occurrence of a is gone");
    emitter.removeListener("e", c).removeListener("e", b);
    assert.equal(emitter.listenerCount("e"), 0);
    assert.equal(emitter.emit("e", 3), true, "an emptied list is still a list");

    emitter.on("f", a).on("g", b);
    emitter.removeAllListeners();
    assert.deepEqual([emitter.emit("e"), emitter.emit("f"), emitter.emit("g")], [false, false, false]);
  });

  test("EventEmitter's table has no prototype", () => {
    const { EventEmitter } = new Page().load("shell").window.__LUMEN__.shell;
    const emitter = new EventEmitter();
    for (const name of ["toString", "constructor", "__proto__", "hasOwnProperty"]) {
      assert.equal(emitter.emit(name), false, name);
      assert.equal(emitter.listenerCount(name), 0, name);
    }
    let called = 0;
    emitter.on("__proto__", () => called++);
    assert.equal(emitter.emit("__proto__"), true);
    assert.equal(called, 1);
  });
});

describe("updater", () => {
  const metadata = { rid: 5, available: true, currentVersion: "0.1.0", version: "0.2.0", date: "2026-12-01 10:00:00 +00:00:00", body: "notes" };

  test("check sends every option, headers normalised by the page's Headers", async () => {
    const page = new Page({ answers: { "plugin:updater|check": { ...metadata, available: false, rid: null } } }).load("updater");
    const check = page.window.__LUMEN__.updater.check;
    assert.equal(await check({ timeout: 30, proxy: "http://p:1", target: "t", headers: { "X-B": "2", "x-a": "1" } }), null);
    assert.equal(await check({ headers: [["Y", "1"], ["y", "2"]] }), null);
    assert.equal(await check(), null);
    assert.deepEqual(page.sent.map((s) => s.args), [
      { timeout: 30, proxy: "http://p:1", target: "t", headers: [["x-a", "1"], ["x-b", "2"]] },
      { headers: [["y", "1, 2"]] },
      {},
    ]);
  });

  test("an available update copies the answer, and its rid is read-only", async () => {
    const page = new Page({ answers: { "plugin:updater|check": metadata } }).load("updater");
    const { Update, PageResource } = page.window.__LUMEN__.updater;
    const update = await page.window.__LUMEN__.updater.check();
    assert.ok(update instanceof Update && update instanceof PageResource);
    assert.deepEqual(
      [update.rid, update.available, update.currentVersion, update.version, update.date, update.body],
      Object.values(metadata));
    assert.throws(() => {
      update.rid = 9;
    }, TypeError);
  });

  test("download, install and close send their ids; options replace fields of the same name", async () => {
    const page = new Page({ answers: { "plugin:updater|download": 8 } }).load("updater");
    const update = new page.window.__LUMEN__.updater.Update(metadata);
    const progress = [];
    await update.download((message) => progress.push(message), { headers: [["a", "b"]], timeout: 5 });
    assert.equal(update.downloadedBytes.rid, 8);
    const download = page.sent[0].args;
    assert.match(download.onEvent, /^__CHANNEL__:\d+$/);
    assert.deepEqual({ ...download, onEvent: "" }, { onEvent: "", rid: 5, headers: [["a", "b"]], timeout: 5 });
    page.sendOnChannel(download.onEvent, 0, { event: "Finished" });
    assert.deepEqual(progress, [{ event: "Finished" }]);

    await update.install();
    assert.equal(update.downloadedBytes, undefined);
    await update.download(undefined, { rid: 77 });
    await update.close();
    await update.downloadAndInstall(undefined, { timeout: 1 });
    const shown = ({ cmd, args }) => [cmd, "onEvent" in args ? { ...args, onEvent: "channel" } : args];
    assert.deepEqual(page.sent.slice(1).map(shown), [
      ["plugin:updater|install", { updateRid: 5, bytesRid: 8 }],
      ["plugin:updater|download", { onEvent: "channel", rid: 77 }],
      ["plugin:resources|close", { rid: 8 }],
      ["plugin:resources|close", { rid: 5 }],
      ["plugin:updater|download_and_install", { onEvent: "channel", rid: 5, timeout: 1 }],
    ]);
  });

  test("install before a download rejects and sends nothing", async () => {
    const page = new Page().load("updater");
    const update = new page.window.__LUMEN__.updater.Update(metadata);
    await assert.rejects(update.install(), { message: "Update.install called before Update.download" });
    assert.deepEqual(page.sent, []);
  });
});

describe("PageChannel of each script", () => {
  // Opens a channel through the script's own API; its messages' `n` go to `seen` in the order handed on.
  const open = {
    shell: async (page, seen) => {
      const command = page.window.__LUMEN__.shell.Command.create("p");
      command.stdout.on("data", (n) => seen.push(n));
      await command.spawn();
      return page.sent[0].args.onEvent;
    },
    updater: async (page, seen) => {
      await new page.window.__LUMEN__.updater.Update({ rid: 1 }).download((message) => seen.push(message.payload));
      return page.sent[0].args.onEvent;
    },
  };
  const orders = [
    [[1, 2, 0], [0, 1, 2]],
    [[0, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 1], [0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11]],
    [[3, 0, 0, 2, 1], [0, 1, 2, 3]],  // an index already handed on is not handed on again
    [[0, 2, 5], [0]],  // held until the gap is filled
  ];
  for (const [script, opened] of Object.entries(open)) {
    for (const [arrival, handed] of orders) {
      test(`${script}: messages arriving as ${arrival} are handed on as ${handed}`, async () => {
        const page = new Page({ answers: { "plugin:shell|spawn": 1, "plugin:updater|download": 2 } }).load(script);
        const seen = [];
        const argument = await opened(page, seen);
        for (const index of arrival) page.sendOnChannel(argument, index, { event: "Stdout", payload: index });
        assert.deepEqual(seen, handed);
      });
    }
  }

  test("the channel's handler is replaceable and a thrower does not stall the sequence", async () => {
    const page = new Page({ answers: { "plugin:updater|download": 2 } }).load("updater");
    const seen = [];
    let fail = true;
    await new page.window.__LUMEN__.updater.Update({ rid: 1 }).download((message) => {
      if (fail) {
        fail = false;
        throw new Error("page fault");
      }
      seen.push(message);
    });
    const argument = page.sent[0].args.onEvent;
    assert.throws(() => page.sendOnChannel(argument, 0, "first"), /page fault/);
    page.sendOnChannel(argument, 1, "second");
    assert.deepEqual(seen, ["second"]);
  });
});
