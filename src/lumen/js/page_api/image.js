// The page module "image": images kept by the shell for this page, made from RGBA pixels,
// from PNG or ICO bytes, or from a file of the application's own folders.
(function () {
  "use strict";
  const internals = window.__LUMEN_INTERNALS__;

  // Bytes as a plain array of numbers, from a typed array, an ArrayBuffer or an array.
  function byteArray(bytes) {
    if (bytes instanceof ArrayBuffer) return Array.from(new Uint8Array(bytes));
    if (ArrayBuffer.isView(bytes)) return Array.from(new Uint8Array(bytes.buffer, bytes.byteOffset, bytes.byteLength));
    return Array.from(bytes);
  }

  class Image extends window.__LUMEN__.core.Resource {
    // An image of `width` x `height` pixels from its RGBA bytes.
    static async new(rgba, width, height) {
      return new Image(await internals.invoke("plugin:image|new", { rgba: byteArray(rgba), width, height }));
    }
    // An image from the bytes of a PNG or ICO file.
    static async fromBytes(bytes) {
      return new Image(await internals.invoke("plugin:image|from_bytes", { bytes: byteArray(bytes) }));
    }
    // An image from a PNG or ICO file inside the application's own folders.
    static async fromPath(path) {
      return new Image(await internals.invoke("plugin:image|from_path", { path }));
    }
    // The pixels, 4 bytes per pixel, rows from the top.
    async rgba() {
      return new Uint8Array(await internals.invoke("plugin:image|rgba", { rid: this.rid }));
    }
    // { width, height } in pixels.
    size() {
      return internals.invoke("plugin:image|size", { rid: this.rid });
    }
  }

  Object.defineProperty(window.__LUMEN__, "image", {
    value: Object.freeze({ Image }),
    enumerable: true,
  });
})();
