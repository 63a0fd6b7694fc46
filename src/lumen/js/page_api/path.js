// path: path operations on this platform's separators, and the base folders by name.
(function () {
  "use strict";
  const internals = window.__LUMEN_INTERNALS__;
  const call = (command, args) => internals.invoke("plugin:path|" + command, args);

  /** The base folders resolveDirectory knows. */
  const BaseDirectory = Object.freeze({
    Audio: "audio", Cache: "cache", Config: "config", Data: "data", LocalData: "localData",
    Document: "document", Download: "download", Picture: "picture", Public: "public", Video: "video",
    Resource: "resource", Temp: "temp", AppConfig: "appConfig", AppData: "appData",
    AppLocalData: "appLocalData", AppCache: "appCache", AppLog: "appLog", Desktop: "desktop",
    Executable: "executable", Font: "font", Home: "home", Runtime: "runtime", Template: "template",
  });

  const api = {
    BaseDirectory,
    sep: () => "/",
    delimiter: () => ":",
    basename: (path, ext) => call("basename", { path, ext }),
    dirname: (path) => call("dirname", { path }),
    extname: (path) => call("extname", { path }),
    isAbsolute: (path) => call("is_absolute", { path }),
    normalize: (path) => call("normalize", { path }),
    join: (...paths) => call("join", { paths }),
    resolve: (...paths) => call("resolve", { paths }),
    /** The path of base folder `directory`, or of relative `path` inside it; nothing is created. */
    resolveDirectory: (directory, path) => call("resolve_directory", { directory, path }),
    resolveResource: (path) => call("resolve_directory", { directory: BaseDirectory.Resource, path }),
  };
  // appDataDir(), cacheDir(), ...: one per base folder.
  for (const [name, directory] of Object.entries(BaseDirectory)) {
    api[name.charAt(0).toLowerCase() + name.slice(1) + "Dir"] = () => call("resolve_directory", { directory });
  }

  Object.defineProperty(window.__LUMEN__, "path", { value: Object.freeze(api), enumerable: true });
})();
