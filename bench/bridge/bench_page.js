// Times 1,000 sequential round trips of greet through the transport and of a bare echo
// through the same WebKit mechanism, first on the POST road, then, after one failed POST,
// on the message road; nine rounds each, alternating.
(async () => {
  const calls = 1000;
  const rounds = 9;
  const invoke = window.__LUMEN_INTERNALS__.invoke;
  const realFetch = window.fetch;
  const body = JSON.stringify({ name: "bench" });

  async function timed(call) {
    for (let i = 0; i < 50; i++) await call();
    const start = performance.now();
    for (let i = 0; i < calls; i++) await call();
    return ((performance.now() - start) * 1000) / calls;  // microseconds per call
  }

  const greet = () => invoke("greet", { name: "bench" });
  // The same request and response headers as the transport's, and a handler that reads nothing.
  const echoHeaders = {
    "Content-Type": "application/json", "Lumen-Callback": "1", "Lumen-Error": "2",
    "Lumen-Invoke-Key": "00000000000000000000",
  };
  const postEcho = () =>
    realFetch("echo://localhost/greet", { method: "POST", body, headers: echoHeaders })
      .then((response) => response.headers.get("Lumen-Reply-Status") === "ok" && response.text())
      .then(JSON.parse);
  const waiting = new Map();
  let nextId = 0;
  window.__benchEcho = (id, value) => {
    waiting.get(id)(value);
    waiting.delete(id);
  };
  const messageEcho = () =>
    new Promise((resolve) => {
      const id = nextId++;
      waiting.set(id, resolve);
      window.webkit.messageHandlers.echo.postMessage(String(id));
    });

  const results = { post: { greet: [], echo: [] }, message: { greet: [], echo: [] } };
  for (let round = 0; round < rounds; round++) {
    results.post.echo.push(await timed(postEcho));
    results.post.greet.push(await timed(greet));
  }
  window.fetch = (input, init) =>
    String(input).startsWith("ipc:") ? Promise.reject(new TypeError("blocked")) : realFetch(input, init);
  await greet();  // the failed POST: the transport takes the message road for good
  for (let round = 0; round < rounds; round++) {
    results.message.echo.push(await timed(messageEcho));
    results.message.greet.push(await timed(greet));
  }
  window.webkit.messageHandlers.benchDone.postMessage(JSON.stringify(results));
})();
