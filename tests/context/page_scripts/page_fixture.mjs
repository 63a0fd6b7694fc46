// A page for the plug-in page scripts: the page object's invoke records every command as
// the transport would send it (its JSON text) and answers from a table; lasting callbacks
// are kept so that a test can play the window shell's channel messages. With the global
// page API on, its core module (page channels, resources) is there, as on a real page.
import fs from "node:fs";
import path from "node:path";
import vm from "node:vm";

const scriptsDir = process.env.MIRELUNE_PLUGIN_PAGE_SCRIPTS_DIR;
const coreModule = path.join(process.env.LUMEN_JS_DIR, "page_api", "core.js");

export function scriptText(name) {
  return fs.readFileSync(path.join(scriptsDir, `${name}.js`), "utf8");
}

export class Page {
  constructor({ globalApi = true, answers = {} } = {}) {
    this.sent = [];
    this.callbacks = new Map();
    this.answers = answers;
    let nextId = 100;
    const window = vm.createContext({ Headers });
    window.window = window;
    window.__LUMEN_INTERNALS__ = {
      invoke: (cmd, args) => {
        this.sent.push({ cmd, args: JSON.parse(JSON.stringify(args)) });
        const answer = this.answers[cmd];
        return typeof answer === "function" ? answer(args) : Promise.resolve(answer);
      },
      transformCallback: (callback) => {
        const id = nextId++;
        this.callbacks.set(id, callback);
        return id;
      },
    };
    if (globalApi) {
      window.__LUMEN__ = vm.runInContext("({})", window);
      vm.runInContext(fs.readFileSync(coreModule, "utf8"), window, { filename: "core.js" });
    }
    this.window = window;
  }

  load(...names) {
    for (const name of names) vm.runInContext(scriptText(name), this.window, { filename: `${name}.js` });
    return this;
  }

  // Plays channel message `index` to the channel written as "__CHANNEL__:<id>".
  sendOnChannel(argument, index, message) {
    const id = Number(argument.slice("__CHANNEL__:".length));
    this.callbacks.get(id)({ message, id: index });
  }
}
