// The updater plug-in's page API: window.__LUMEN__.updater.
if (window.__LUMEN__) {
  Object.defineProperty(window, "__LUMEN_PLUGIN_UPDATER__", {
    value: (function () {
      "use strict";
      const internals = window.__LUMEN_INTERNALS__;
      const invoke = internals.invoke;

      // Page channels and native resources held by id, from the global page API's core module.
      const { Channel: PageChannel, Resource: PageResource } = window.__LUMEN__.core;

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
