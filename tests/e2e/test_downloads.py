"""The page view writes no files: every way a page starts a download (a download
attribute on same-origin, blob: and data: addresses, an attachment shown at the top or in
a frame, a type the view cannot show) is refused and reported on standard error, and the
user's home and XDG folders stay byte for byte as they were, files already named like the
downloads included. The server's log and the refusal lines show each download was tried."""
import hashlib
import json
import os
import time
import unittest

from lumen_e2e import Program, WindowTestCase, wait_until, write

PROGRAM = os.environ["MIRELUNE_PROGRAM"]
SERVICE = "https://app.mirelune.com"

PAGE = r"""<!doctype html><html><head><title>downloads</title></head><body><script>
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
// A refused top-level load stops the frame's loads, a report in flight among them: try again.
async function report(value) {
  for (let tries = 0; tries < 10; ++tries) {
    try {
      return await fetch("/report", { method: "POST", body: JSON.stringify(value) });
    } catch {
      await sleep(300);
    }
  }
}
async function click(href, name) {
  const link = document.createElement("a");
  link.href = href;
  if (name !== undefined) link.download = name;
  document.body.append(link);
  link.click();
  await sleep(700);
}
window.addEventListener("load", async () => {
  await report({ ready: true });
  await sleep(1000);
  await click("/saved", "saved.txt");
  await click(URL.createObjectURL(new Blob(["blob bytes"], { type: "text/plain" })), "blob.txt");
  await click("data:text/plain;base64,ZGF0YSBieXRlcw==", "data.txt");
  location.href = "/report.txt";
  await sleep(700);
  const frame = document.createElement("iframe");
  frame.src = "/framed.txt";
  document.body.append(frame);
  await sleep(700);
  await click("/stream.bin");
  await report({ done: true, at: location.href });
});
</script></body></html>"""


def answer(content_type, body, disposition=None):
    def route(handler):
        handler.send_response(200)
        handler.send_header("Content-Type", content_type)
        if disposition:
            handler.send_header("Content-Disposition", disposition)
        handler.send_header("Content-Length", str(len(body)))
        handler.end_headers()
        handler.wfile.write(body)
    return route


def snapshot(roots):
    """Every folder and regular file under `roots` (sockets, such as the accessibility
    bus's, come and go with their services): path -> "folder" or the file's SHA-256."""
    found = {}
    for root in roots:
        for folder, folders, files in os.walk(root):
            for name in folders:
                found[os.path.join(folder, name)] = "folder"
            for name in files:
                path = os.path.join(folder, name)
                if os.path.islink(path):
                    found[path] = "link to " + os.readlink(path)
                    continue
                if not os.path.isfile(path):
                    continue
                with open(path, "rb") as f:
                    found[path] = hashlib.sha256(f.read()).hexdigest()
    return found


class DownloadsTest(WindowTestCase):
    @classmethod
    def server_routes(cls):
        return {
            "/": (200, "text/html; charset=utf-8", PAGE),
            "/report": (200, "text/plain", "ok"),
            "/saved": answer("text/plain", b"server bytes"),
            "/report.txt": answer("text/plain", b"attached bytes", 'attachment; filename="report.txt"'),
            "/framed.txt": answer("text/plain", b"framed bytes", 'attachment; filename="framed.txt"'),
            "/stream.bin": answer("application/octet-stream", b"\x00\x01stream"),
            "*": (404, "text/plain", "not found"),
        }

    def report(self, key):
        def found():
            return [body for body in (json.loads(r["body"]) for r in self.server.requests[self.first_request:]
                                      if r["path"] == "/report") if key in body]
        return wait_until(found, timeout=40, what=f"the page's {key} report")[0]

    def test_every_download_is_refused_and_the_user_folders_stay_as_they_were(self):
        program = Program(PROGRAM, self.display)
        self.program = program
        home = program.dirs["home"]
        downloads = os.path.join(home, "Downloads")
        write(os.path.join(program.dirs["config"], "user-dirs.dirs"), 'XDG_DOWNLOAD_DIR="$HOME/Downloads"\n')
        names = ("saved.txt", "blob.txt", "data.txt", "report.txt", "framed.txt", "stream.bin")
        for folder in (home, downloads):
            for name in names:
                write(os.path.join(folder, name), f"the user's own {name}\n")
        # The profile folder and the caches of the page view's graphics and media libraries
        # are the page view's own; everything else belongs to the user.
        own = [os.path.join(program.dirs["data"], "com.mirelune.desktop"),
               os.path.join(program.dirs["cache"], "mesa_shader_cache"),
               os.path.join(program.dirs["cache"], "gstreamer-1.0")]
        roots = [program.dirs[name] for name in ("home", "config", "data", "cache", "runtime")]
        user_files = lambda: {path: state for path, state in snapshot(roots).items()
                              if not any(path == folder or path.startswith(folder + os.sep) for folder in own)}

        program.start()
        self.report("ready")
        before = user_files()
        done = self.report("done")
        self.assertEqual(done, {"done": True, "at": SERVICE + "/"}, "the page stays where it was")
        fetched = {r["path"] for r in self.server.requests[self.first_request:]}
        self.assertLessEqual({"/report.txt", "/framed.txt", "/stream.bin"}, fetched,
                             "the server was asked for each response the page view refused")
        time.sleep(1)
        self.assertEqual(user_files(), before)

        self.display.run("xdotool", "windowactivate", "--sync", self.display.find_window(), "key", "alt+F4")
        code, _, err = program.wait()
        self.assertEqual(code, 0, err)
        refused = [line for line in err.splitlines() if line.startswith("download refused: ")]
        for address, why in ((SERVICE + "/saved", "the page view saves no files"),
                             ("blob:" + SERVICE + "/", "the page view saves no files"),
                             ("data:text/plain;base64,ZGF0YSBieXRlcw==", "the page view saves no files"),
                             (SERVICE + "/report.txt", "an attachment"),
                             (SERVICE + "/framed.txt", "an attachment"),
                             (SERVICE + "/stream.bin", "a type the page view does not show")):
            with self.subTest(address=address):
                self.assertTrue([line for line in refused if line.startswith(f"download refused: `{address}")
                                 and line.endswith(f"` ({why})")], err)
        for folder in (home, downloads):
            for name in names:
                with open(os.path.join(folder, name)) as f:
                    self.assertEqual(f.read(), f"the user's own {name}\n")
        after = user_files()
        self.assertEqual({p for p in after if p not in before}, set(), "nothing created")
        self.assertEqual({p for p in before if p not in after}, set(), "nothing removed")


if __name__ == "__main__":
    unittest.main()
