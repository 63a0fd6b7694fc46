"""The image and menu page modules in the real window, from the granted origin: an image
from PNG bytes (written here with zlib) reports its size and pixels; from_path reads only
files in the program's own folders; a menu pops up, is seen on a screenshot, and a real
click on its item reaches the page; the window gets a real menu bar; the macOS-only menu
commands are refused; a page view's images, menu texts and resources stop at their bounds
and the program's memory with them; and from an ungranted origin every such call is
refused."""
import json
import os
import struct
import threading
import time
import unittest
import zlib

from lumen_e2e import PAGE_HELPERS, PAGE_REPORT_TIMEOUT, Program, WindowTestCase, wait_until

PROGRAM = os.environ["MIRELUNE_PROGRAM"]
ARTIFACTS = os.environ.get("MIRELUNE_E2E_ARTIFACTS", "")
IDENTIFIER = "com.mirelune.desktop"

# 2 x 2 RGBA pixels, rows from the top.
PIXELS = [[(255, 0, 0, 255), (0, 255, 0, 128)], [(0, 0, 255, 255), (255, 255, 255, 0)]]


def png(pixels):
    """A PNG of RGBA pixels, written by zlib: colour type 6, 8 bits, no filtering."""
    raw = b"".join(b"\x00" + bytes(channel for pixel in row for channel in pixel) for row in pixels)
    return png_of_rows(len(pixels[0]), len(pixels), raw)


def png_of_rows(width, height, raw):
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b"")


COMMON = PAGE_HELPERS + r"""
const api = window.__LUMEN__;
"""

IMAGES = COMMON + r"""
(async () => {
  const results = { modules: Object.keys(api).filter((name) => name === "image" || name === "menu") };
  const paths = await (await fetch("/paths")).json();
  const bytes = new Uint8Array(await (await fetch("/fixture.png")).arrayBuffer());
  const image = await api.image.Image.fromBytes(bytes);
  results.size = await image.size();
  results.rgba = Array.from(await image.rgba());
  const made = await api.image.Image.new([1, 2, 3, 4, 5, 6, 7, 8], 2, 1);
  results.made_size = await made.size();
  results.from_own_folder = await settle(api.image.Image.fromPath(paths.inside).then((i) => i.size()));
  results.refused = {};
  for (const [name, path] of Object.entries(paths.outside)) {
    results.refused[name] = await settle(api.image.Image.fromPath(path));
  }
  results.not_an_image = await settle(api.image.Image.fromBytes(new TextEncoder().encode("GIF89a....")));
  const menu = await api.menu.Menu.new({ items: [{ text: "x" }] });
  results.mac_only = {};
  for (const command of ["set_as_app_menu", "set_as_help_menu_for_nsapp", "set_as_windows_menu_for_nsapp"]) {
    results.mac_only[command] = await settle(window.__LUMEN_INTERNALS__.invoke("plugin:menu|" + command,
                                                                                 { rid: menu.rid }));
  }
  await report(results);
})();
"""

POPUP = COMMON + r"""
(async () => {
  const activated = [];
  const hello = await api.menu.MenuItem.new({ id: "say-hello", text: "Say hello",
                                             action: (id) => { activated.push(id); report({ activated }); } });
  const menu = await api.menu.Menu.new({
    items: [hello, { item: "Separator" }, { text: "Disabled item", enabled: false },
            { text: "Wrap lines", checked: true }, { items: [{ text: "Inside" }], text: "More" }],
  });
  const shown = await settle(menu.popup({ x: 100, y: 80 }));
  await report({ shown, items: (await menu.items()).map((item) => [item.id.startsWith("menu-item-") ? "" : item.id,
                                                                     item.kind]) });
})();
"""

MENU_BAR = COMMON + r"""
(async () => {
  const file = await api.menu.Submenu.new({ text: "File", items: [{ text: "Open", accelerator: "CmdOrCtrl+O" }] });
  const menu = await api.menu.Menu.new({ items: [file, await api.menu.Submenu.new({ text: "Help" })] });
  const before = window.innerHeight;
  const set = await settle(menu.setAsWindowMenu());
  await sleep(500);
  await report({ set, before, after: window.innerHeight });
})();
"""

# Hostile arguments for each command: the test serves the cases, the page fills in its
# resource ids ("$image", "$menu", "$item") and the big values, and reports each outcome.
HOSTILE = COMMON + r"""
function expand(value, ids) {
  if (Array.isArray(value)) return value.map((item) => expand(item, ids));
  if (value === null || typeof value !== "object") return value;
  if ("$id" in value) return ids[value.$id];
  if ("$text" in value) return "x".repeat(value.$text);
  if ("$deep" in value) {
    let nested = [];
    for (let i = 0; i < value.$deep; i++) nested = [nested];
    return nested;
  }
  return Object.fromEntries(Object.entries(value).map(([key, item]) => [key, expand(item, ids)]));
}
(async () => {
  const invoke = window.__LUMEN_INTERNALS__.invoke;
  const cases = await (await fetch("/cases")).json();
  const image = await api.image.Image.new([1, 2, 3, 4], 1, 1);
  const item = await api.menu.MenuItem.new({ text: "kept" });
  const menu = await api.menu.Menu.new({ items: [item] });
  const ids = { image: image.rid, menu: menu.rid, item: item.rid };
  const outcomes = [];
  // Bounded well above what a loaded machine takes to send and refuse a 4 MiB argument.
  for (const [command, args] of cases) outcomes.push(await settle(invoke(command, expand(args, ids)), 15000));
  const next = await api.image.Image.new([1, 2, 3, 4], 1, 1);
  await report({ ids, next: next.rid, outcomes, items: (await menu.items()).length, text: await item.text() });
})();
"""

UNGRANTED = COMMON + r"""
(async () => {
  const invoke = window.__LUMEN_INTERNALS__.invoke;
  await report({
    image: await settle(api.image.Image.new([1, 2, 3, 4], 1, 1)),
    menu: await settle(api.menu.Menu.new()),
    popup: await settle(invoke("plugin:menu|popup", { rid: 1 })),
  });
})();
"""


# Fills the page view's bounds: images of the largest size until refused, menu texts of
# the largest size, then small menu items, closing one each time to show the room comes
# back. The test reads the program's memory at each gate.
BOUNDS = COMMON + r"""
const invoke = window.__LUMEN_INTERNALS__.invoke;
async function fill(make, most) {
  const made = [];
  let refusal = null;
  while (!refusal && made.length < most) {
    const batch = await Promise.all(Array.from({ length: Math.min(256, most - made.length) },
                                               () => make().then((value) => ({ value }), (error) => ({ error }))));
    for (const outcome of batch) {
      if ("value" in outcome) made.push(outcome.value);
      else refusal = refusal || String(outcome.error);
    }
  }
  return { made, refusal };
}
const gate = (name) => fetch("/gate/" + name);
(async () => {
  await report({ stage: "ready" });
  await gate("ready");
  const big = new Uint8Array(await (await fetch("/big.png")).arrayBuffer());
  const fromBytes = () => api.image.Image.fromBytes(big);
  const images = await fill(fromBytes, 40);
  await report({ stage: "images", stored: images.made.length, refusal: images.refusal });
  await gate("images");
  await images.made.pop().close();
  const imageAgain = await settle(fromBytes().then((image) => image.rid > 0));
  const imageFull = await settle(fromBytes());

  let n = 0;
  const text = "x".repeat(4096);
  const item = (withText) => invoke("plugin:menu|new", Object.assign({ kind: "MenuItem", id: String(n++).padStart(8, "0") },
                                                                     withText ? { text } : {}));
  const texts = await fill(() => item(true), 8000);
  await invoke("plugin:resources|close", { rid: texts.made.pop()[0] });
  const textAgain = await settle(item(true).then(([rid]) => invoke("plugin:resources|close", { rid }).then(() => true)));
  for (const [rid] of texts.made) await invoke("plugin:resources|close", { rid });
  const small = await fill(() => item(false), 40000);
  await invoke("plugin:resources|close", { rid: small.made.pop()[0] });
  const smallAgain = await settle(item(false).then(() => true));
  await report({ stage: "menus", imageAgain, imageFull, texts: texts.made.length + 1, textRefusal: texts.refusal,
                 textAgain, small: small.made.length + 1, smallRefusal: small.refusal, smallAgain });
})();
"""


def html(script):
    return "<!doctype html><html><head><title>image and menu</title></head><body style='background:#fff'>" \
           "<h1>image and menu</h1><script>" + script + "</script></body></html>"


MIB = 1 << 20
IMAGE, MENU, ITEM = {"$id": "image"}, {"$id": "menu"}, {"$id": "item"}
# [command, arguments, expected error]; the error's "{image}", "{menu}" and "{item}" are the ids.
HOSTILE_CASES = [
    ["plugin:image|new", {"rgba": "abc", "width": 1, "height": 1},
     'invalid args `rgba` for command `new`: invalid type: string "abc", expected a sequence'],
    ["plugin:image|new", {"width": 1, "height": 1},
     "invalid args `rgba` for command `new`: command new missing required key rgba"],
    ["plugin:image|new", {"rgba": [1, 2, 3, 4], "width": "1", "height": 1},
     'invalid args `width` for command `new`: invalid type: string "1", expected u32'],
    ["plugin:image|new", {"rgba": [1, 2, 3, 4], "width": 4294967296, "height": 1},
     "invalid args `width` for command `new`: invalid value: integer `4294967296`, expected u32"],
    ["plugin:image|new", {"rgba": [1, 2, 3, -4], "width": 1, "height": 1},
     "invalid args `rgba` for command `new`: invalid value: integer `-4`, expected u8"],
    ["plugin:image|new", {"rgba": [], "width": 65536, "height": 65536},
     "the image is too large: 65536x65536 pixels, at most 4194304 are taken"],
    ["plugin:image|from_bytes", {"bytes": {"$text": 4 * MIB}},
     'invalid args `bytes` for command `from_bytes`: invalid type: string "' + "x" * (4 * MIB) +
     '", expected a sequence'],
    ["plugin:image|from_bytes", {"bytes": {"$deep": 3000}},
     "invalid args `bytes` for command `from_bytes`: invalid type: sequence, expected u8"],
    ["plugin:image|from_bytes", {}, "invalid args `bytes` for command `from_bytes`: command from_bytes missing "
                                    "required key bytes"],
    ["plugin:image|from_bytes", {"bytes": [0x89, 0x50, 0x4E, 0x47, 13, 10, 26, 10]}, "the PNG image has no header"],
    ["plugin:image|from_path", {"path": "--help"}, "path not allowed: --help is not absolute"],
    ["plugin:image|from_path", {"path": "/proc/self/environ"},
     "path not allowed: /proc/self/environ lies outside the application's folders"],
    ["plugin:image|from_path", {"path": "/tmp/../etc/passwd"},
     "path not allowed: /tmp/../etc/passwd lies outside the application's folders"],
    ["plugin:image|from_path", {"path": 5},
     "invalid args `path` for command `from_path`: invalid type: integer `5`, expected a string"],
    ["plugin:image|rgba", {"rid": MENU}, "The resource id {menu} is invalid."],
    ["plugin:image|size", {"rid": 4294967295}, "The resource id 4294967295 is invalid."],
    ["plugin:image|size", {"rid": -1}, "invalid args `rid` for command `size`: invalid value: integer `-1`, "
                                       "expected u32"],
    ["plugin:menu|new", {"kind": 5}, "invalid args `kind` for command `new`: invalid type: integer `5`, "
                                     "expected a string"],
    ["plugin:menu|new", {"kind": "MenuItem", "text": {"$text": 4 * MIB}},
     "invalid args `text` for command `new`: the text holds 4194304 bytes, at most 4096 are taken"],
    ["plugin:menu|new", {"kind": "MenuItem", "accelerator": "--exec=/bin/sh"},
     "invalid accelerator `--exec=/bin/sh`: `--exec=/bin/sh` names no key"],
    ["plugin:menu|new", {"kind": "MenuItem", "handler": "__CHANNEL__:99999999999"},
     'invalid args `handler` for command `new`: invalid value: string "__CHANNEL__:99999999999", '
     "expected a page channel"],
    ["plugin:menu|new", {"kind": "Icon", "icon": MENU}, "The resource id {menu} is invalid."],
    ["plugin:menu|new", {"kind": "Menu", "items": [[IMAGE, "MenuItem"]]}, "The resource id {image} is invalid."],
    ["plugin:menu|new", {"kind": "Menu", "items": [[ITEM, "MenuItem", "extra"]]},
     "invalid args `items` for command `new`: invalid length 3, expected a tuple of size 2"],
    ["plugin:menu|append", {"rid": MENU, "kind": "Menu", "items": [[MENU, "Menu"]]},
     "a Menu cannot be an item; use a Submenu"],
    ["plugin:menu|insert", {"rid": MENU, "kind": "Menu", "items": [], "position": 4294967295},
     "position 4294967295 is past the end of the menu's 1 items"],
    ["plugin:menu|remove_at", {"rid": ITEM, "kind": "MenuItem", "position": 0}, "a MenuItem holds no items"],
    ["plugin:menu|set_text", {"rid": ITEM, "kind": "MenuItem"},
     "invalid args `text` for command `set_text`: command set_text missing required key text"],
    ["plugin:menu|set_text", {"rid": ITEM, "kind": "Check", "text": "x"}, "The resource id {item} is invalid."],
    ["plugin:menu|popup", {"rid": MENU, "kind": "Menu", "window": "../main"}, "window `../main` not found"],
    ["plugin:menu|popup", {"rid": IMAGE}, "The resource id {image} is invalid."],
    ["plugin:menu|popup", {"rid": MENU, "at": {"x": 1e308, "y": 0}},
     "invalid args `at` for command `popup`: expected {x, y} with numbers of at most 1000000 in size, found map"],
    ["plugin:menu|set_as_window_menu", {"rid": MENU, "window": "main\u0000"}, "window `main\u0000` not found"],
    ["plugin:menu|set_as_app_menu", {"rid": MENU},
     "menu command `set_as_app_menu` is not supported on this platform: it exists on macOS only"],
]


# The largest image taken: 2048 x 2048 pixels, 16 MiB of RGBA, a few KiB as PNG.
BIG_PNG = png_of_rows(2048, 2048, (b"\x00" + bytes((40, 80, 120, 255)) * 2048) * 2048)


def resident_mib(pid):
    """The resident memory of process `pid`, in MiB, from /proc."""
    with open(f"/proc/{pid}/status") as status:
        for line in status:
            if line.startswith("VmRSS:"):
                return int(line.split()[1]) / 1024
    raise AssertionError("no VmRSS")


class ImageMenuTest(WindowTestCase):
    scenario = None
    paths = {}
    gates = {}

    @classmethod
    def server_routes(cls):
        pages = {"images": IMAGES, "popup": POPUP, "menu_bar": MENU_BAR, "hostile": HOSTILE, "bounds": BOUNDS,
                 "to_evil": 'location.replace("https://evil.example/");'}

        def top(handler):
            if handler.headers.get("Host", "") == "evil.example":
                return 200, "text/html; charset=utf-8", html(UNGRANTED)
            return 200, "text/html; charset=utf-8", html(pages[cls.scenario])

        def gate(handler):
            cls.gates[handler.path.rsplit("/", 1)[1]].wait(120)
            return 200, "text/plain", "go"

        return {
            "/": top,
            "/fixture.png": (200, "image/png", png(PIXELS)),
            "/big.png": (200, "image/png", BIG_PNG),
            "/gate/ready": gate,
            "/gate/images": gate,
            "/paths": lambda handler: (200, "application/json", json.dumps(cls.paths)),
            "/cases": lambda handler: (200, "application/json", json.dumps([case[:2] for case in HOSTILE_CASES])),
            "/report": (200, "text/plain", "ok"),
            "*": (404, "text/plain", "not found"),
        }

    def start(self, scenario):
        type(self).scenario = scenario
        self.program = Program(PROGRAM, self.display)
        return self.program

    def reports(self, count=1, timeout=PAGE_REPORT_TIMEOUT):
        def found():
            reports = [json.loads(r["body"]) for r in self.server.requests[self.first_request:]
                       if r["path"] == "/report"]
            return reports if len(reports) >= count else None
        return wait_until(found, timeout=timeout, what=f"{count} report(s) of the {self.scenario} page")

    def screenshot(self, name):
        path = os.path.join(ARTIFACTS or self.program.root, f"image_menu_{name}.png")
        self.display.screenshot(path)
        return path

    def popup_geometry(self):
        """(x, y, width, height) of the program's one visible window smaller than its main window."""
        for wid in self.display.run("xdotool", "search", "--onlyvisible", "--class", "mirelune").split():
            shape = dict(line.split("=") for line in
                         self.display.run("xdotool", "getwindowgeometry", "--shell", wid).split())
            x, y, width, height = (int(shape[key]) for key in ("X", "Y", "WIDTH", "HEIGHT"))
            if 20 < width < 600 and 20 < height < 600:
                return x, y, width, height
        return None

    def test_images_from_bytes_and_from_the_own_folders_only(self):
        program = self.start("images")
        data = os.path.join(program.dirs["data"], IDENTIFIER)
        os.makedirs(os.path.join(data, "icons"))
        with open(os.path.join(data, "icons", "own.png"), "wb") as f:
            f.write(png([[(9, 8, 7, 255)] * 3] * 5))
        elsewhere = os.path.join(program.root, "elsewhere")
        os.makedirs(elsewhere)
        with open(os.path.join(elsewhere, "other.png"), "wb") as f:
            f.write(png(PIXELS))
        os.symlink(os.path.join(elsewhere, "other.png"), os.path.join(data, "icons", "link.png"))
        os.makedirs(os.path.join(program.dirs["data"], IDENTIFIER + ".evil"))
        with open(os.path.join(program.dirs["data"], IDENTIFIER + ".evil", "x.png"), "wb") as f:
            f.write(png(PIXELS))
        type(self).paths = {
            "inside": os.path.join(data, "icons", "own.png"),
            "outside": {
                "elsewhere": os.path.join(elsewhere, "other.png"),
                "traversal": os.path.join(data, "..", "..", "elsewhere", "other.png"),
                "link": os.path.join(data, "icons", "link.png"),
                "prefix_sibling": os.path.join(program.dirs["data"], IDENTIFIER + ".evil", "x.png"),
                "system": "/etc/passwd",
                "relative": "icons/own.png",
            },
        }
        program.start()
        [results] = self.reports()
        self.assertEqual(results["modules"], ["image", "menu"])
        self.assertEqual(results["size"], {"width": 2, "height": 2})
        self.assertEqual(results["rgba"], [channel for row in PIXELS for pixel in row for channel in pixel])
        self.assertEqual(results["made_size"], {"width": 2, "height": 1})
        self.assertEqual(results["from_own_folder"], {"state": "resolved", "value": {"width": 3, "height": 5}})
        outside = type(self).paths["outside"]
        for name, outcome in results["refused"].items():
            with self.subTest(path=name):
                why = "is not absolute" if name == "relative" else "lies outside the application's folders"
                self.assertEqual(outcome, {"state": "rejected", "value": f"path not allowed: {outside[name]} {why}"})
        self.assertEqual(results["not_an_image"], {"state": "rejected", "value": "the image is neither PNG nor ICO"})
        for command, outcome in results["mac_only"].items():
            self.assertEqual(outcome, {"state": "rejected", "value": f"menu command `{command}` is not supported on "
                                                                      "this platform: it exists on macOS only"})

    def test_a_popup_shows_and_a_click_on_its_item_reaches_the_page(self):
        self.start("popup").start()
        [shown] = self.reports()
        self.assertEqual(shown["shown"], {"state": "resolved", "value": None})
        self.assertEqual(shown["items"], [["say-hello", "MenuItem"], ["", "Predefined"], ["", "MenuItem"],
                                          ["", "Check"], ["", "Submenu"]])
        popup = wait_until(self.popup_geometry, what="the popup window")
        time.sleep(1)
        self.screenshot("popup")
        # The first item is the popup's top row; the pointer rests on it first, as a user's would.
        x, y = popup[0] + 40, popup[1] + 14
        self.display.run("xdotool", "mousemove", str(x), str(y))
        time.sleep(0.5)
        self.display.run("xdotool", "click", "1")
        [_, activated] = self.reports(2)
        self.assertEqual(activated, {"activated": ["say-hello"]})

    def test_a_menu_becomes_the_window_menu_bar(self):
        self.start("menu_bar").start()
        [results] = self.reports()
        self.assertEqual(results["set"], {"state": "resolved", "value": None})
        self.assertLess(results["after"], results["before"], "the menu bar takes room from the page")
        self.display.find_window()
        time.sleep(1)
        self.screenshot("menu_bar")

    def test_hostile_arguments_are_refused_and_leave_no_trace(self):
        self.start("hostile").start()
        [results] = self.reports()
        ids = results["ids"]
        for (command, args, error), outcome in zip(HOSTILE_CASES, results["outcomes"]):
            with self.subTest(command=command, args=str(args)[:120]):
                expected = error.replace("{image}", str(ids["image"])).replace("{menu}", str(ids["menu"]))
                expected = expected.replace("{item}", str(ids["item"]))
                self.assertEqual(outcome, {"state": "rejected", "value": expected})
        self.assertEqual(len(results["outcomes"]), len(HOSTILE_CASES))
        # Nothing was stored (ids count up), the menu and its item are as they were, no popup opened.
        self.assertEqual(results["next"], ids["menu"] + 1)
        self.assertEqual((results["items"], results["text"]), (1, "kept"))
        self.assertIsNone(self.popup_geometry())

    def test_a_page_view_holds_no_more_than_its_bounds_and_closing_frees_room(self):
        """The bounds: 256 MiB of image pixels, 16 MiB of menu text and ids, 32,768 resources."""
        type(self).gates = {"ready": threading.Event(), "images": threading.Event()}
        self.start("bounds").start()
        try:
            self.assertEqual(self.reports()[0], {"stage": "ready"})
            pid = self.display.window_pid(self.display.find_window())
            before = resident_mib(pid)
            self.gates["ready"].set()
            [_, images] = self.reports(2)
            held = resident_mib(pid) - before
        finally:
            for event in self.gates.values():
                event.set()
        limit = "the page view's {} limit is reached: it may hold at most {} {}, holds {} and asks for {} more; " \
                "close resources to free room"
        self.assertEqual(images, {"stage": "images", "stored": 16,
                                  "refusal": limit.format("image", 256 * MIB, "bytes of image pixels", 256 * MIB,
                                                          16 * MIB)})
        # The pixels are held (the control: memory shows them), and no more than the bound.
        self.assertGreater(held, 200, f"{held:.0f} MiB more")
        self.assertLess(held, 256 + 96, f"{held:.0f} MiB more")

        [_, _, menus] = self.reports(3, timeout=140)
        self.assertEqual(menus["imageAgain"], {"state": "resolved", "value": True})
        self.assertEqual(menus["imageFull"]["state"], "rejected")
        texts = 16 * MIB // (4096 + 8)  # each entry: its text and an id of 8 bytes
        self.assertEqual(menus["texts"], texts)
        # The refused entry's id fitted; its text did not.
        self.assertEqual(menus["textRefusal"], limit.format("menu text", 16 * MIB, "bytes of menu text",
                                                            texts * 4104 + 8, 4096))
        self.assertEqual(menus["textAgain"], {"state": "resolved", "value": True})
        self.assertEqual(menus["small"], 32768 - 16, "16 images are held")
        self.assertEqual(menus["smallRefusal"], limit.format("resource", 32768, "resources", 32768, 1))
        self.assertEqual(menus["smallAgain"], {"state": "resolved", "value": True})
        self.assertLess(resident_mib(pid) - before, 256 + 16 + 160)

    def test_an_ungranted_page_is_refused(self):
        self.start("to_evil").start()
        [results] = self.reports()
        for key, command in (("image", "plugin:image|new"), ("menu", "plugin:menu|new"), ("popup", "plugin:menu|popup")):
            self.assertEqual(results[key], {"state": "rejected", "value": f"Command {command} not allowed by ACL"})


if __name__ == "__main__":
    unittest.main()
