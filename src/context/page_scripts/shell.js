// The shell plug-in's page API: window.__LUMEN__.shell.
if (window.__LUMEN__) {
  Object.defineProperty(window, "__LUMEN_PLUGIN_SHELL__", {
    value: (function () {
      "use strict";
      const internals = window.__LUMEN_INTERNALS__;
      const invoke = internals.invoke;

      // Page channels, from the global page API's core module.
      const { Channel: PageChannel } = window.__LUMEN__.core;

      class EventEmitter {
        #listeners = Object.create(null);

        #add(event, listener, first) {
          const list = this.#listeners[event] || (this.#listeners[event] = []);
          if (first) list.unshift(listener);
          else list.push(listener);
          return this;
        }

        #onceWrapper(event, listener) {
          const wrapper = (payload) => {
            this.removeListener(event, wrapper);
            listener(payload);
          };
          return wrapper;
        }

        on(event, listener) {
          return this.#add(event, listener, false);
        }

        addListener(event, listener) {
          return this.#add(event, listener, false);
        }

        prependListener(event, listener) {
          return this.#add(event, listener, true);
        }

        once(event, listener) {
          return this.#add(event, this.#onceWrapper(event, listener), false);
        }

        prependOnceListener(event, listener) {
          return this.#add(event, this.#onceWrapper(event, listener), true);
        }

        off(event, listener) {
          return this.removeListener(event, listener);
        }

        removeListener(event, listener) {
          const list = this.#listeners[event];
          if (list) this.#listeners[event] = list.filter((entry) => entry !== listener);
          return this;
        }

        removeAllListeners(event) {
          if (event === undefined) this.#listeners = Object.create(null);
          else delete this.#listeners[event];
          return this;
        }

        emit(event, payload) {
          const list = this.#listeners[event];
          if (!list) return false;
          for (const listener of list.slice()) listener(payload);
          return true;
        }

        listenerCount(event) {
          const list = this.#listeners[event];
          return list ? list.length : 0;
        }
      }

      class Child {
        constructor(pid) {
          this.pid = pid;
        }

        async write(data) {
          await invoke("plugin:shell|stdin_write", { pid: this.pid, buffer: data });
        }

        async kill() {
          await invoke("plugin:shell|kill", { cmd: "killChild", pid: this.pid });
        }
      }

      function frozen(value) {
        return typeof value === "object" ? Object.freeze(value) : value;
      }

      class Command extends EventEmitter {
        constructor(program, args = [], options) {
          super();
          this.program = program;
          this.args = typeof args === "string" ? [args] : args;
          this.options = options || {};
          this.stdout = new EventEmitter();
          this.stderr = new EventEmitter();
        }

        static create(program, args, options) {
          return new Command(program, args, options);
        }

        static sidecar(program, args, options) {
          const command = new Command(program, args, options);
          command.options.sidecar = true;
          return command;
        }

        async spawn() {
          const onEvent = new PageChannel();
          onEvent.onmessage = (message) => {
            switch (message.event) {
              case "Error":
                this.emit("error", message.payload);
                break;
              case "Terminated":
                this.emit("close", message.payload);
                break;
              case "Stdout":
                this.stdout.emit("data", message.payload);
                break;
              case "Stderr":
                this.stderr.emit("data", message.payload);
                break;
            }
          };
          const pid = await invoke("plugin:shell|spawn", {
            program: this.program,
            args: frozen(this.args),
            options: this.options,
            onEvent,
          });
          return new Child(pid);
        }

        async execute() {
          return invoke("plugin:shell|execute", { program: this.program, args: frozen(this.args), options: this.options });
        }
      }

      async function open(path, openWith) {
        await invoke("plugin:shell|open", { path, with: openWith });
      }

      return Object.freeze({ open, Command, Child, EventEmitter });
    })(),
  });
  Object.defineProperty(window.__LUMEN__, "shell", { value: window.__LUMEN_PLUGIN_SHELL__, enumerable: true });
}
