// Where one round trip's time goes, from the page's side: timestamps at the call, when the
// request leaves the page script (the fetch call, or the envelope handed to the message
// shim), when the answer reaches the page (the fetch settling, or the page object's
// runCallback / the echo's callback), and when the caller's promise settles. Means over
// 2,000 calls of greet and of the bare echo per road, taken in blocks of 10 that take turns.
(async () => {
  const blocks = 200;
  const blockCalls = 10;
  const internals = window.__LUMEN_INTERNALS__;
  const invoke = internals.invoke;
  const realFetch = window.fetch;
  const body = JSON.stringify({ name: "bench" });
  let marks = {};
  const mark = (name) => {
    if (marks[name] === undefined) marks[name] = performance.now();
  };

  let stubbed = false;
  window.fetch = (input, init) => {
    mark("sent");
    if (stubbed) return new Promise(() => {});
    if (String(input).startsWith("ipc:") && window.__benchMessageRoad) return Promise.reject(new TypeError("blocked"));
    return realFetch(input, init).then((response) => {
      mark("answered");
      return response;
    });
  };
  document.addEventListener("lumen-ipc-message", () => mark("sent"));
  const realRunCallback = internals.runCallback;
  internals.runCallback = (id, value) => {
    mark("answered");
    mark("callback");
    realRunCallback(id, value);
  };

  const greet = () => invoke("greet", { name: "bench" });
  const echoHeaders = {
    "Content-Type": "application/json", "Lumen-Callback": "1", "Lumen-Error": "2",
    "Lumen-Invoke-Key": "00000000000000000000",
  };
  const postEcho = () =>
    window.fetch("echo://localhost/greet", { method: "POST", body, headers: echoHeaders })
      .then((response) => response.headers.get("Lumen-Reply-Status") === "ok" && response.text())
      .then(JSON.parse);
  const waiting = new Map();
  let nextId = 0;
  window.__benchEcho = (id, value) => {
    mark("answered");
    waiting.get(id)(value);
    waiting.delete(id);
  };
  const messageEcho = () =>
    new Promise((resolve) => {
      const id = nextId++;
      waiting.set(id, resolve);
      window.webkit.messageHandlers.echo.postMessage(String(id));
      // After the post, as greet's mark comes after the shell's relay has posted.
      mark("sent");
    });

  // Sums of each phase, in microseconds.
  function phases() {
    return { before_request: 0, request_to_answer: 0, answer_to_callback: 0, callback_to_settled: 0, total: 0, calls: 0 };
  }
  async function timedCall(call, into) {
    marks = {};
    const start = performance.now();
    await call();
    const end = performance.now();
    const answered = marks.answered;
    const callback = marks.callback === undefined ? answered : marks.callback;
    into.before_request += (marks.sent - start) * 1000;
    into.request_to_answer += (answered - marks.sent) * 1000;
    into.answer_to_callback += (callback - answered) * 1000;
    into.callback_to_settled += (end - callback) * 1000;
    into.total += (end - start) * 1000;
    into.calls += 1;
  }
  async function road(echo) {
    for (let i = 0; i < 50; i++) {
      await echo();
      await greet();
    }
    const sums = { greet: phases(), echo: phases() };
    for (let b = 0; b < blocks; b++) {
      for (let i = 0; i < blockCalls; i++) await timedCall(echo, sums.echo);
      for (let i = 0; i < blockCalls; i++) await timedCall(greet, sums.greet);
    }
    for (const kind of Object.values(sums)) {
      for (const name of Object.keys(kind)) if (name !== "calls") kind[name] /= kind.calls;
    }
    return sums;
  }

  // The page script alone, timed over a whole loop: 2,000 calls whose fetch never settles.
  function scriptAlone(call) {
    stubbed = true;
    const start = performance.now();
    for (let i = 0; i < 2000; i++) call();
    const perCall = ((performance.now() - start) * 1000) / 2000;
    stubbed = false;
    return perCall;
  }

  const results = {};
  results.post = await road(postEcho);
  results.post.greet.script_alone = scriptAlone(greet);
  results.post.echo.script_alone = scriptAlone(postEcho);
  window.__benchMessageRoad = true;
  await greet();  // the failed POST: the transport takes the message road for good
  results.message = await road(messageEcho);
  window.webkit.messageHandlers.benchDone.postMessage(JSON.stringify(results));
})();
