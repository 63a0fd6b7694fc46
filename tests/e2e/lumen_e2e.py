"""End-to-end test harness: a real X display (Xvfb + openbox), https servers on loopback
for the test host names, the program started with fresh per-user folders, and helpers to
look at its window. Used inside in_namespace.sh."""
import fcntl
import http.server
import os
import shutil
import signal
import socket
import ssl
import subprocess
import tempfile
import threading
import time
import unittest

WORKDIR = os.environ.get("MIRELUNE_E2E_WORKDIR", "")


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
        self._xvfb = subprocess.Popen(["Xvfb", self.name, "-screen", "0", "1920x1080x24", "-nolisten", "tcp"],
                                      stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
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
            self._wm = subprocess.Popen(["openbox"], env=self.env(), stdout=subprocess.DEVNULL,
                                        stderr=subprocess.DEVNULL)
        return "_NET_SUPPORTING_WM_CHECK(WINDOW)" in self.run("xprop", "-root", "_NET_SUPPORTING_WM_CHECK")

    def _x_ready(self):
        return subprocess.run(["xdpyinfo"], env=self.env(), stdout=subprocess.DEVNULL,
                              stderr=subprocess.DEVNULL).returncode == 0

    def env(self):
        env = dict(os.environ)
        env["DISPLAY"] = self.name
        return env

    def run(self, *args, check=False):
        result = subprocess.run(list(args), env=self.env(), capture_output=True, text=True)
        if check and result.returncode != 0:
            raise AssertionError(f"{args} failed: {result.stderr}")
        return result.stdout

    def find_window(self, title="^Mirelune$", timeout=20.0):
        """The mapped X window that carries the title. A window whose process has ended is
        left out: the X server may still show an ended program's window for a moment."""
        def found():
            ids = self.run("xdotool", "search", "--onlyvisible", "--name", title).split()
            live = [wid for wid in ids if self._owner_runs(wid)]
            return live[0] if live else None
        return wait_until(found, timeout=timeout, what=f"window {title}")

    def _owner_runs(self, wid):
        owner = self.run("xprop", "-id", wid, "_NET_WM_PID").split("=")
        if len(owner) != 2:
            return True
        try:
            with open(f"/proc/{owner[1].strip()}/stat") as stat:
                return stat.read().rsplit(")", 1)[1].split()[0] != "Z"  # ended, not yet reaped
        except OSError:
            return False

    def window_pid(self, wid):
        """The process that owns the window, from its _NET_WM_PID property."""
        return int(self.run("xprop", "-id", wid, "_NET_WM_PID").split("=")[1])

    def screenshot(self, path):
        self.run("import", "-window", "root", path, check=True)

    def close(self):
        for process in (self._wm, self._xvfb):
            process.terminate()
            try:
                process.wait(5)
            except subprocess.TimeoutExpired:
                process.kill()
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
        self.process = subprocess.Popen(
            ["env", "--default-signal=INT,QUIT", "dbus-run-session", "--", self.executable, *args],
            env=self.env, stdout=self._stdout_mode, stderr=subprocess.PIPE, start_new_session=True)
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
        try:
            os.killpg(self.process.pid, number)
        except ProcessLookupError:
            pass

    def stop(self):
        if self.process and self.process.poll() is None:
            self._signal_group(signal.SIGTERM)
            try:
                self.process.wait(5)
            except subprocess.TimeoutExpired:
                self._signal_group(signal.SIGKILL)
                self.process.wait()
        if self.process:
            self._signal_group(signal.SIGKILL)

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

    @classmethod
    def server_routes(cls):
        return None

    @classmethod
    def setUpClass(cls):
        cls.display = Display()
        routes = cls.server_routes()
        cls.server = HttpsServer(routes) if routes is not None else None

    @classmethod
    def tearDownClass(cls):
        if cls.server:
            cls.server.close()
        cls.display.close()

    def setUp(self):
        self.program = None
        self.first_request = len(self.server.requests) if self.server else 0

    def tearDown(self):
        if self.program:
            self.program.cleanup()
