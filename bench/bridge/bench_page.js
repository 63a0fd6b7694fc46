// Times sequential round trips of greet through the transport beside a bare echo through the
// same WebKit mechanism, first on the POST road, then, after one failed POST, on the message
// road: nine rounds of 1,000 calls of each, every round made of blocks of 10 calls that take
// turns, so that a change in the machine's load weighs on both alike.
(async () => {
  const rounds = 9;
  const blocks = 100;
  const blockCalls = 10;
  const invoke = window.__LUMEN_INTERNALS__.invoke;
  const realFetch = window.fetch;
  const body = JSON.stringify({ name: "bench" });

  async function timedBlock(call) {
    const start = performance.now();
    for (let i = 0; i < blockCalls; i++) await call();
    return performance.now() - start;
  }

  // Microseconds per call of each, in one round.
  async function round(greet, echo) {
    let greetMs = 0;
    let echoMs = 0;
    for (let b = 0; b < blocks; b++) {
      echoMs += await timedBlock(echo);
      greetMs += await timedBlock(greet);
    }
    const calls = blocks * blockCalls;
    return { greet: (greetMs * 1000) / calls, echo: (echoMs * 1000) / calls };
  }

  async function rounds_of(greet, echo) {
    for (let i = 0; i < 50; i++) {
      await echo();
      await greet();
    }
    const results = { greet: [], echo: [] };
    for (let r = 0; r < rounds; r++) {
      const timed = await round(greet, echo);
      results.greet.push(timed.greet);
      results.echo.push(timed.echo);
    }
    return results;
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

  const results = {};
  results.post = await rounds_of(greet, postEcho);
  window.fetch = (input, init) =>
    String(input).startsWith("ipc:") ? Promise.reject(new TypeError("blocked")) : realFetch(input, init);
  await greet();  // the failed POST: the transport takes the message road for good
  results.message = await rounds_of(greet, messageEcho);
  window.webkit.messageHandlers.benchDone.postMessage(JSON.stringify(results));
})();
