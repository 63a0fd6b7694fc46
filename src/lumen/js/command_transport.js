// The command transport: a POST to the command scheme per command; after the first POST
// that fails, every command goes as an envelope through the web view's message channel.
(function () {
  "use strict";
  const key = {{key}};
  const addressBase = {{address_base}};
  const headerNames = {{header_names}};
  const contentTypes = {{content_types}};
  const keyMember = {{key_member}};
  // Envelopes above this many bytes of UTF-8 the native side refuses unread: refused here.
  const envelopeLimit = {{envelope_limit}};
  const internals = window.__LUMEN_INTERNALS__;
  const channel = window.ipc;
  let postFailed = false;

  function isBytes(payload) {
    return payload instanceof ArrayBuffer || ArrayBuffer.isView(payload);
  }

  function bytesOf(payload) {
    return payload instanceof ArrayBuffer
      ? new Uint8Array(payload)
      : new Uint8Array(payload.buffer, payload.byteOffset, payload.byteLength);
  }

  function postEnvelope(message) {
    const envelope = {
      cmd: message.cmd,
      callback: message.callback,
      error: message.error,
      payload: isBytes(message.payload) ? Array.from(bytesOf(message.payload)) : message.payload,
      options: Object.assign({}, message.options, { customProtocolIpcBlocked: true }),
    };
    envelope[keyMember] = key;
    const text = JSON.stringify(envelope);
    if (utf8Above(text, envelopeLimit.bytes)) {
      internals.runCallback(message.error, envelopeLimit.refusal);
      return;
    }
    channel.postMessage(text);
  }

  // Whether `text` takes more than `limit` bytes of UTF-8 (one to three per UTF-16 unit).
  function utf8Above(text, limit) {
    if (text.length * 3 <= limit) return false;
    if (text.length > limit) return true;
    return new TextEncoder().encode(text).length > limit;
  }

  function answer(message, response) {
    const status = response.headers.get(headerNames.replyStatus);
    // A response without a reply status answers nothing.
    if (status !== "ok" && status !== "error") return;
    return response.json().then(
      (value) => internals.runCallback(status === "ok" ? message.callback : message.error, value),
      (reason) => internals.runCallback(message.error, String(reason)),
    );
  }

  function post(message, address, body) {
    const headers = {};
    headers["Content-Type"] = isBytes(message.payload) ? contentTypes.bytes : contentTypes.json;
    headers[headerNames.callback] = String(message.callback);
    headers[headerNames.error] = String(message.error);
    headers[headerNames.key] = key;
    // fetch is looked up per call; a throwing fetch counts as a failed POST.
    let sent;
    try {
      sent = window.fetch(address, { method: "POST", body, headers });
    } catch (reason) {
      sent = Promise.reject(reason);
    }
    Promise.resolve(sent)
      .then(
        (response) => answer(message, response),
        () => {
          postFailed = true;
          postEnvelope(message);
        },
      )
      .catch((reason) => internals.runCallback(message.error, String(reason)));
  }

  Object.defineProperty(internals, "postMessage", {
    value(message) {
      let address;
      let body;
      try {
        if (postFailed) {
          postEnvelope(message);
          return;
        }
        address = addressBase + encodeURIComponent(message.cmd);
        body = isBytes(message.payload) ? message.payload : JSON.stringify(message.payload);
      } catch (reason) {
        internals.runCallback(message.error, String(reason));
        return;
      }
      post(message, address, body);
    },
  });
})();
