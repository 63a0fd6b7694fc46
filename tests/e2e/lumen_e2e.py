"""End-to-end test harness: a real X display (Xvfb + openbox), https servers on loopback
for the test host names, the program started with fresh per-user folders, and helpers to
look at its window. Used inside in_namespace.sh.

Nothing waits without a bound: every outside program runs through `run_command`, which ends
it (and what it started) at its own timeout, and every test runs under a time bound below
ctest's, at which the test's outside commands and programs are ended and the run prints the
test, its last outside commands and every thread's stack."""
import collections
import contextlib
import faulthandler
import fcntl
import http.server
import os
import shlex
import shutil
import signal
import socket
import ssl
import subprocess
import sys
import tempfile
import threading
import time
import unittest

WORKDIR = os.environ.get("MIRELUNE_E2E_WORKDIR", "")

# One X tool call, screenshot or image conversion.
COMMAND_TIMEOUT = 30.0
# Reading a screenshot's text (tesseract on one thread, a loaded machine).
OCR_TIMEOUT = 60.0
# A page's report: the program's cold start, the page's load and its script, on a machine
# loaded by tests side by side (35 s were seen at a load of 7 per core).
PAGE_REPORT_TIMEOUT = 90.0

# Script that test pages start with: `realFetch` (the page's fetch as it was at the start),
# `sleep`, `settle` (a promise's outcome, or "pending" after `ms`) and `report` (results
# posted to the test server's /report).
PAGE_HELPERS = r"""
const realFetch = window.fetch;
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
function settle(promise, ms = 5000) {
  return Promise.race([
    promise.then((value) => ({ state: "resolved", value }), (value) => ({ state: "rejected", value: String(value) })),
    sleep(ms).then(() => ({ state: "pending" })),
  ]);
}
function report(results) {
  return realFetch("/report", { method: "POST", body: JSON.stringify(results) });
}
"""

# Script after PAGE_HELPERS that records the page's fetches of the command scheme in
# `ipcFetches` and fails them while `failIpc` is set, which moves the transport to the
# message road for good.
IPC_FETCH_SWITCH = r"""
const ipcFetches = [];
let failIpc = false;
window.fetch = function (input, init) {
  if (String(input).startsWith("ipc:")) {
    ipcFetches.push({ url: String(input), headers: Object.assign({}, init && init.headers) });
    if (failIpc) return Promise.reject(new TypeError("command scheme blocked by the test"));
  }
  return realFetch.apply(this, arguments);
};
"""
# A test, its setUp and tearDown included; and the whole run, which ctest ends at its own
# timeout (MIRELUNE_E2E_RUN_SECONDS is set a margin below it).
TEST_SECONDS = float(os.environ.get("MIRELUNE_E2E_TEST_SECONDS", "150"))
RUN_SECONDS = float(os.environ.get("MIRELUNE_E2E_RUN_SECONDS", "270"))
_RUN_START = time.monotonic()


def _signal_group(pgid, number):
    try:
        os.killpg(pgid, number)
    except (ProcessLookupError, PermissionError):
        pass


def group_runs(pgid):
    """Whether a process of the group still runs: one that has not ended, nor is ending.
    Ended processes stay zombies here (the namespace's first process reaps only its own
    children), and a process whose exit is under way still holds its X connection."""
    for entry in os.listdir("/proc"):
        if entry.isdigit():
            fields = _stat_fields(entry)
            if fields and int(fields[2]) == pgid and _running(fields):
                return True
    return False


def _stat_fields(pid):
    """The fields of /proc/PID/stat after the command name (the state is the first), or None."""
    try:
        with open(f"/proc/{pid}/stat") as stat:
            return stat.read().rsplit(")", 1)[1].split()
    except (OSError, IndexError):
        return None


_PF_EXITING = 0x4


def _running(fields):
    return fields[0] not in ("Z", "X", "x") and not int(fields[6]) & _PF_EXITING


def process_runs(pid):
    """Whether the process runs: it exists and has neither ended nor begun to end."""
    fields = _stat_fields(pid)
    return bool(fields) and _running(fields)


class CommandLog:
    """The last outside commands run, for the report of a test that ran out of time; and the
    process groups started and not yet ended, which that report ends."""

    def __init__(self, size=25):
        self._lock = threading.Lock()
        self._entries = collections.deque(maxlen=size)
        self._groups = {}

    def started(self, args, pgid=None):
        entry = {"args": list(args), "start": time.monotonic(), "end": None, "outcome": "running"}
        with self._lock:
            self._entries.append(entry)
            if pgid is not None:
                self._groups[pgid] = entry
        return entry

    def finished(self, entry, outcome, pgid=None):
        with self._lock:
            entry["end"], entry["outcome"] = time.monotonic(), outcome
            if pgid is not None:
                self._groups.pop(pgid, None)

    def end_all(self):
        """Ends every process group still registered; the commands they ran."""
        with self._lock:
            groups = dict(self._groups)
            for entry in groups.values():
                entry["outcome"] = "ended"
        for pgid in groups:
            _signal_group(pgid, signal.SIGKILL)
        return [shlex.join(entry["args"]) for entry in groups.values()]

    def report(self):
        now = time.monotonic()
        with self._lock:
            entries = list(self._entries)
        rows = []
        for entry in entries:
            took = (entry["end"] or now) - entry["start"]
            rows.append(f"  +{entry['start'] - _RUN_START:7.1f} s  {took:6.1f} s  {entry['outcome']:<10} "
                        f"{shlex.join(entry['args'])[:300]}")
        return "\n".join(rows) or "  (none)"


commands = CommandLog()


def run_command(args, timeout=COMMAND_TIMEOUT, env=None, input=None, check=False, text=True):
    """Runs an outside program in a process group of its own and gives its CompletedProcess.
    At `timeout` the group is ended (so a child that holds the output open ends too) and an
    AssertionError names the command."""
    args = [str(arg) for arg in args]
    process = subprocess.Popen(args, env=env, stdin=subprocess.DEVNULL if input is None else subprocess.PIPE,
                               stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=text,
                               start_new_session=True)
    entry = commands.started(args, process.pid)
    try:
        out, err = process.communicate(input, timeout=timeout)
    except subprocess.TimeoutExpired:
        _signal_group(process.pid, signal.SIGKILL)
        try:
            out, err = process.communicate(timeout=5)
        except subprocess.TimeoutExpired:
            out, err = "", ""
        commands.finished(entry, "timed out", process.pid)
        raise AssertionError(f"{shlex.join(args)} did not end within {timeout:g} s; "
                             f"its error output: {err!r}") from None
    finally:
        if process.returncode is None:
            # Left by an exception other than the timeout: nothing stays running.
            _signal_group(process.pid, signal.SIGKILL)
            process.wait()
    if entry["outcome"] == "ended":
        raise AssertionError(f"{shlex.join(args)} was ended at the test's time bound")
    commands.finished(entry, f"exit {process.returncode}", process.pid)
    result = subprocess.CompletedProcess(args, process.returncode, out, err)
    if check and result.returncode != 0:
        raise AssertionError(f"{shlex.join(args)} failed ({result.returncode}): {err}")
    return result


class TimeBound:
    """Runs code under a time bound: when it runs out, the report names what ran and prints
    the last outside commands and every thread's stack, the outside commands and programs
    still running are ended (a call blocked on one returns, and the test fails and cleans up),
    and if the code still has not finished a while later the run ends. The run is the first
    process of its PID namespace: its end ends every process in the namespace."""

    GRACE = 20.0

    @contextlib.contextmanager
    def __call__(self, what, seconds=TEST_SECONDS):
        left = RUN_SECONDS - (time.monotonic() - _RUN_START)
        seconds = max(1.0, min(seconds, left))
        timer = threading.Timer(seconds, self._expired, (what, seconds))
        timer.daemon = True
        timer.start()
        faulthandler.dump_traceback_later(seconds + self.GRACE, exit=True)
        try:
            yield
        finally:
            timer.cancel()
            faulthandler.cancel_dump_traceback_later()

    @staticmethod
    def _expired(what, seconds):
        out = sys.stderr
        out.write(f"\n*** {what} ran out of its time bound ({seconds:.0f} s); the last outside commands "
                  f"(start, time taken, outcome, command):\n{commands.report()}\n")
        out.flush()
        faulthandler.dump_traceback(file=out, all_threads=True)
        for command in commands.end_all():
            out.write(f"*** ended: {command[:300]}\n")
        out.flush()


time_bound = TimeBound()


def wait_until(predicate, timeout=20.0, interval=0.1, what="condition"):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        value = predicate()
        if value:
            return value
        time.sleep(interval)
    raise AssertionError(f"timed out waiting for {what}")


class Display:
    """Xvfb on a display number reserved with a lock file, with openbox managing it."""

    def __init__(self):
        self.number, self._lock = self._reserve()
        self.name = f":{self.number}"
        self._xvfb = self._start(["Xvfb", self.name, "-screen", "0", "1920x1080x24", "-nolisten", "tcp"])
        wait_until(lambda: self._x_ready(), timeout=60, what="Xvfb")
        self._wm = None
        wait_until(self._window_manager_ready, timeout=60, interval=0.2, what="openbox")

    @staticmethod
    def _reserve():
        for number in range(140, 400):
            lock = open(f"/tmp/.mirelune-e2e-display-{number}.lock", "w")
            try:
                fcntl.flock(lock, fcntl.LOCK_EX | fcntl.LOCK_NB)
            except OSError:
                lock.close()
                continue
            if not os.path.exists(f"/tmp/.X{number}-lock"):
                return number, lock
            lock.close()
        raise RuntimeError("no free display number")

    def _window_manager_ready(self):
        # Starts openbox, again if it ended, until it has announced itself on the root window.
        if self._wm is None or self._wm.poll() is not None:
            self._wm = self._start(["openbox"])
        return "_NET_SUPPORTING_WM_CHECK(WINDOW)" in self.run("xprop", "-root", "_NET_SUPPORTING_WM_CHECK")

    def _start(self, args):
        process = subprocess.Popen(args, env=self.env(), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                                   start_new_session=True)
        # Logged, not ended at a test's time bound: the class's other tests use the display.
        process.log_entry = commands.started(args)
        return process

    def _x_ready(self):
        return run_command(["xdpyinfo"], env=self.env()).returncode == 0

    def env(self):
        env = dict(os.environ)
        env["DISPLAY"] = self.name
        return env

    def run(self, *args, check=False, timeout=COMMAND_TIMEOUT):
        """The output of an outside program run on this display, bounded by `timeout`."""
        return run_command(args, timeout=timeout, env=self.env(), check=check).stdout

    def find_window(self, title="^Mirelune$", timeout=20.0):
        """The mapped X window that carries the title. A window whose process has ended is
        left out: the X server may still show an ended program's window for a moment."""
        def found():
            ids = self.run("xdotool", "search", "--onlyvisible", "--name", title).split()
            live = [wid for wid in ids if self._owner_runs(wid)]
            return live[0] if live else None
        return wait_until(found, timeout=timeout, what=f"window {title}")

    def _owner_runs(self, wid):
        # A window that has gone since the search, or whose owner is ending (it goes at any
        # moment), is not taken: a screenshot of a window that has gone waits for a click
        # that never comes. A window without the property is taken while it is there.
        result = run_command(["xprop", "-id", wid, "_NET_WM_PID"], env=self.env())
        if result.returncode != 0:
            return False
        owner = result.stdout.split("=")
        return len(owner) != 2 or process_runs(owner[1].strip())

    def window_pid(self, wid):
        """The process that owns the window, from its _NET_WM_PID property."""
        return int(self.run("xprop", "-id", wid, "_NET_WM_PID").split("=")[1])

    def screenshot(self, path):
        self.run("import", "-window", "root", path, check=True)

    def close(self):
        for process in (self._wm, self._xvfb):
            _signal_group(process.pid, signal.SIGTERM)
            try:
                process.wait(5)
            except subprocess.TimeoutExpired:
                _signal_group(process.pid, signal.SIGKILL)
                process.wait(5)
            commands.finished(process.log_entry, f"exit {process.returncode}")
        self._lock.close()


class Program:
    """The program under test, started with fresh HOME and XDG folders under dbus-run-session."""

    def __init__(self, executable, display, extra_env=None, stdout=subprocess.PIPE):
        self.root = tempfile.mkdtemp(prefix="mirelune-e2e-")
        self.dirs = {}
        for name in ("home", "config", "data", "cache", "runtime"):
            path = os.path.join(self.root, name)
            os.makedirs(path, mode=0o700)
            self.dirs[name] = path
        env = display.env() if display else dict(os.environ)
        env.update({
            "HOME": self.dirs["home"], "XDG_CONFIG_HOME": self.dirs["config"], "XDG_DATA_HOME": self.dirs["data"],
            "XDG_CACHE_HOME": self.dirs["cache"], "XDG_RUNTIME_DIR": self.dirs["runtime"],
            "NO_AT_BRIDGE": "1", "GTK_A11Y": "none",
        })
        env.update(extra_env or {})
        self.env = env
        self.executable = executable
        self._stdout_mode = stdout
        self.process = None

    def start(self, args=()):
        command = ["env", "--default-signal=INT,QUIT", "dbus-run-session", "--", self.executable, *args]
        self.process = subprocess.Popen(command, env=self.env, stdout=self._stdout_mode, stderr=subprocess.PIPE,
                                        start_new_session=True)
        self._log_entry = commands.started(command, self.process.pid)
        return self

    def wait(self, timeout=30.0):
        """Its exit code and output once it has ended. What it started and left running (the
        accessibility registry outlives its bus for a while) holds the output open: once the
        program has ended, the rest of its process group is ended too."""
        deadline = time.monotonic() + timeout
        while True:
            try:
                out, err = self.process.communicate(timeout=0.2)
                break
            except subprocess.TimeoutExpired:
                if self.process.poll() is not None:
                    self._signal_group(signal.SIGKILL)
                elif time.monotonic() > deadline:
                    raise subprocess.TimeoutExpired(self.process.args, timeout) from None
        return self.process.returncode, (out or b"").decode(errors="replace"), err.decode(errors="replace")

    def _signal_group(self, number):
        _signal_group(self.process.pid, number)

    def stop(self):
        """Ends the program and everything it started, and returns once none of it runs: its
        windows then go with it, so the next program's window is the only one found."""
        if not self.process:
            return
        if self.process.poll() is None:
            self._signal_group(signal.SIGTERM)
            try:
                self.process.wait(5)
            except subprocess.TimeoutExpired:
                pass
        self._signal_group(signal.SIGKILL)
        self.process.wait(10)
        wait_until(lambda: not group_runs(self.process.pid), timeout=30, interval=0.05,
                   what=f"the end of {self.executable}")
        commands.finished(self._log_entry, f"exit {self.process.returncode}", self.process.pid)
        for pipe in (self.process.stdout, self.process.stderr):
            if pipe:
                pipe.close()

    def cleanup(self):
        self.stop()
        shutil.rmtree(self.root, ignore_errors=True)


def read_text(image, languages="eng", psm=3):
    """The text tesseract reads from an image, without white space (on one thread: its
    default thread pool crawls on a loaded machine)."""
    result = subprocess.run(["tesseract", image, "-", "-l", languages, "--psm", str(psm)], capture_output=True,
                            text=True, env=dict(os.environ, OMP_THREAD_LIMIT="1"), timeout=120)
    return "".join(result.stdout.split())


def read_error_page_button(shot):
    """The label of the shell's error page button (white on blue, in the middle of the
    view 60 % down), read from its area inverted."""
    button = shot.removesuffix(".png") + "-button.png"
    subprocess.run(["convert", shot, "-crop", "96x36+602+474", "-negate", "-resize", "300%", button],
                   check=True, timeout=60)
    return read_text(button, "chi_sim", psm=7)


def write(path, text, mode=None):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        f.write(text)
    if mode:
        os.chmod(path, mode)


def lines(path):
    """The lines of a file, none when it does not exist."""
    if not os.path.exists(path):
        return []
    with open(path) as f:
        return f.read().splitlines()


class DefaultHandlerCapture:
    """Makes a capturing script the program's default handler for web, mail and phone
    addresses (through its fresh XDG folders); `addresses()` lists what it was given. Each
    recorder also writes the signals it ignores to its file's ".signals" companion."""

    SCHEMES = ("https", "http", "mailto", "tel")
    RECORD = '#!/bin/sh\nprintf "%s\\n" "$1" >> "{0}"\ngrep ^SigIgn: /proc/self/status >> "{0}.signals"\n'

    def __init__(self, program):
        self.program = program
        self.file = os.path.join(program.root, "captured.txt")
        script = os.path.join(program.root, "capture.sh")
        write(script, self.RECORD.format(self.file), 0o755)
        write(os.path.join(program.dirs["data"], "applications", "capture.desktop"),
              "[Desktop Entry]\nType=Application\nName=Capture\nNoDisplay=true\n"
              f"Exec={script} %u\nMimeType=" + "".join(f"x-scheme-handler/{s};" for s in self.SCHEMES) + "\n")
        write(os.path.join(program.dirs["config"], "mimeapps.list"),
              "[Default Applications]\n" + "".join(f"x-scheme-handler/{s}=capture.desktop\n" for s in self.SCHEMES))

    def add_program(self, name):
        """A recording program `name` first on the program's search path; its record file."""
        bin_dir = os.path.join(self.program.root, "bin")
        record = os.path.join(self.program.root, f"{name}.txt")
        write(os.path.join(bin_dir, name), self.RECORD.format(record), 0o755)
        path = self.program.env.get("PATH", "")
        if not path.startswith(bin_dir + ":"):
            self.program.env["PATH"] = bin_dir + ":" + path
        return record

    def addresses(self):
        return lines(self.file)

    def add_trap(self, name, mime_types, marker):
        """A second handler `name`, the default for `mime_types` (schemes as
        "x-scheme-handler/<scheme>", file types as their MIME types), that creates `marker`
        when it is ever started."""
        script = os.path.join(self.program.root, f"{name}.sh")
        write(script, f'#!/bin/sh\nprintf "%s\\n" "$1" >> "{marker}"\n', 0o755)
        write(os.path.join(self.program.dirs["data"], "applications", f"{name}.desktop"),
              f"[Desktop Entry]\nType=Application\nName={name}\nNoDisplay=true\n"
              f"Exec={script} %u\nMimeType=" + "".join(f"{t};" for t in mime_types) + "\n")
        with open(os.path.join(self.program.dirs["config"], "mimeapps.list"), "a") as f:
            f.write("".join(f"{t}={name}.desktop\n" for t in mime_types))


class _QuietHandler(http.server.BaseHTTPRequestHandler):
    routes = {}
    requests = []
    lock = threading.Lock()

    def log_message(self, *args):
        pass

    def _serve(self):
        body = b""
        length = int(self.headers.get("Content-Length") or 0)
        if length:
            body = self.rfile.read(length)
        with self.lock:
            self.requests.append({"method": self.command, "path": self.path, "headers": dict(self.headers),
                                  "host": self.headers.get("Host", ""), "body": body})
        route = self.routes.get(self.path.split("?")[0]) or self.routes.get("*")
        if route is None:
            self.send_response(404)
            self.send_header("Content-Length", "0")
            self.end_headers()
            return
        answer = route(self) if callable(route) else route
        if answer is None:
            return  # the route wrote its answer itself
        status, content_type, payload = answer
        if isinstance(payload, str):
            payload = payload.encode()
        self.send_response(status)
        self.send_header("Content-Type", content_type)
        self.send_header("Content-Length", str(len(payload)))
        self.end_headers()
        self.wfile.write(payload)

    do_GET = _serve
    do_POST = _serve


class HttpsServer:
    """A threaded https server on 127.0.0.1:443 whose certificate covers the test host
    names. `routes` maps a path to (status, content type, body) or to a callable giving it
    (or answering itself and giving None)."""

    def __init__(self, routes, port=443, cert="server"):
        handler = type("Handler", (_QuietHandler,), {"routes": dict(routes), "requests": [],
                                                       "lock": threading.Lock()})
        self.handler = handler
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(os.path.join(WORKDIR, f"{cert}.crt"), os.path.join(WORKDIR, f"{cert}.key"))

        class Server(http.server.ThreadingHTTPServer):
            daemon_threads = True
            allow_reuse_address = True

            def handle_error(self, request, client_address):
                pass  # clients that drop the connection are not the server's fault

            def process_request_thread(self, request, client_address):
                # The handshake runs in the connection's thread so one failing client stalls nobody.
                try:
                    request = context.wrap_socket(request, server_side=True)
                except (ssl.SSLError, OSError):
                    request.close()
                    return
                super().process_request_thread(request, client_address)

        self.server = Server(("127.0.0.1", port), handler)
        self.thread = threading.Thread(target=self.server.serve_forever, daemon=True)
        self.thread.start()

    @property
    def requests(self):
        with self.handler.lock:
            return list(self.handler.requests)

    def close(self):
        self.server.shutdown()
        self.server.server_close()


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


class WindowTestCase(unittest.TestCase):
    """One display (and, when `server_routes` gives routes, one https server) per test
    class; the program a test keeps in `self.program` is cleaned up after it."""

    # Each test's time bound, setUp and tearDown included.
    time_bound = TEST_SECONDS

    @classmethod
    def server_routes(cls):
        return None

    @classmethod
    def setUpClass(cls):
        with time_bound(f"{cls.__name__}.setUpClass", COMMAND_TIMEOUT * 4):
            cls.display = Display()
            routes = cls.server_routes()
            cls.server = HttpsServer(routes) if routes is not None else None

    @classmethod
    def tearDownClass(cls):
        with time_bound(f"{cls.__name__}.tearDownClass", COMMAND_TIMEOUT):
            if cls.server:
                cls.server.close()
            cls.display.close()

    def run(self, result=None):
        start = time.monotonic()
        try:
            with time_bound(self.id(), self.time_bound):
                return super().run(result)
        finally:
            took = time.monotonic() - start
            if took > self.time_bound / 2:
                print(f"\n(slow: {self.id()} took {took:.0f} s of its {self.time_bound:.0f} s bound)",
                      file=sys.stderr, flush=True)

    def setUp(self):
        self.program = None
        self.first_request = len(self.server.requests) if self.server else 0

    def tearDown(self):
        if self.program:
            self.program.cleanup()
