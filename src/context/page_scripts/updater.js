// The updater plug-in's page API: window.__LUMEN__.updater.
if (window.__LUMEN__) {
  Object.defineProperty(window, "__LUMEN_PLUGIN_UPDATER__", {
    value: (function () {
      "use strict";
      const internals = window.__LUMEN_INTERNALS__;
      const invoke = internals.invoke;

      // A lasting page callback that hands native messages on in the order they were sent.
      class PageChannel {
        #onmessage = () => {};
        #next = 0;
        #held = new Map();

        constructor() {
          this.__LUMEN_CHANNEL_MARKER__ = true;
          this.id = internals.transformCallback((received) => this.#receive(received.message, received.id));
        }

        #receive(message, index) {
          if (index !== this.#next) {
            if (index > this.#next) this.#held.set(index, message);
            return;
          }
          this.#next += 1;
          this.#onmessage(message);
          while (this.#held.has(this.#next)) {
            const held = this.#held.get(this.#next);
            this.#held.delete(this.#next);
            this.#next += 1;
            this.#onmessage(held);
          }
        }

        get onmessage() {
          return this.#onmessage;
        }

        set onmessage(handler) {
          this.#onmessage = handler;
        }

        toJSON() {
          return "__CHANNEL__:" + this.id;
        }
      }

      // A native resource the page holds by id.
      class PageResource {
        #rid;

        constructor(rid) {
          this.#rid = rid;
        }

        get rid() {
          return this.#rid;
        }

        async close() {
          return invoke("plugin:resources|close", { rid: this.rid });
        }
      }

      function channelFor(onEvent) {
        const channel = new PageChannel();
        if (onEvent) channel.onmessage = onEvent;
        return channel;
      }

      class Update extends PageResource {
        constructor(metadata) {
          super(metadata.rid);
          this.available = metadata.available;
          this.currentVersion = metadata.currentVersion;
          this.version = metadata.version;
          this.date = metadata.date;
          this.body = metadata.body;
        }

        async download(onEvent, options) {
          const args = Object.assign({ onEvent: channelFor(onEvent), rid: this.rid }, options);
          this.downloadedBytes = new PageResource(await invoke("plugin:updater|download", args));
        }

        async install() {
          if (!this.downloadedBytes) throw new Error("Update.install called before Update.download");
          await invoke("plugin:updater|install", { updateRid: this.rid, bytesRid: this.downloadedBytes.rid });
          this.downloadedBytes = undefined;
        }

        async downloadAndInstall(onEvent, options) {
          const args = Object.assign({ onEvent: channelFor(onEvent), rid: this.rid }, options);
          await invoke("plugin:updater|download_and_install", args);
        }

        async close() {
          if (this.downloadedBytes) {
            await this.downloadedBytes.close();
            this.downloadedBytes = undefined;
          }
          return super.close();
        }
      }

      async function check(options) {
        const args = Object.assign({}, options);
        if (args.headers !== undefined) args.headers = Array.from(new Headers(args.headers).entries());
        const metadata = await invoke("plugin:updater|check", args);
        return metadata.available ? new Update(metadata) : null;
      }

      return Object.freeze({ check, Update, PageResource });
    })(),
  });
  Object.defineProperty(window.__LUMEN__, "updater", { value: window.__LUMEN_PLUGIN_UPDATER__, enumerable: true });
}
