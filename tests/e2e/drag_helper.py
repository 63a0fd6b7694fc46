"""Another X client for the drag-and-drop test: a drag source window that offers one file
(as a file manager does: text/uri-list, and the address as text), and a control window
whose WebKit page view keeps the toolkit's default drop handling. Usage:
drag_helper.py FILE CONTROL_URL; prints "ready" once both windows show, then one line per
finished drag ("drag-end" or "drag-failed <result>")."""
import sys

import gi

gi.require_version("Gtk", "3.0")
gi.require_version("Gdk", "3.0")
gi.require_version("WebKit2", "4.1")
from gi.repository import Gdk, GLib, Gtk, WebKit2  # noqa: E402

SOURCE_AT, SOURCE_SIZE = (1400, 40), (300, 200)
CONTROL_AT, CONTROL_SIZE = (1340, 320), (560, 400)


def say(line):
    print(line, flush=True)


def source_window(uri):
    window = Gtk.Window(title="drag-source")
    window.set_default_size(*SOURCE_SIZE)
    window.move(*SOURCE_AT)
    box = Gtk.EventBox()
    box.add(Gtk.Label(label="secret.txt"))
    box.drag_source_set(Gdk.ModifierType.BUTTON1_MASK,
                        [Gtk.TargetEntry.new("text/uri-list", 0, 0), Gtk.TargetEntry.new("text/plain", 0, 1)],
                        Gdk.DragAction.COPY)

    def data_get(_widget, _context, selection, info, _time):
        if info == 0:
            selection.set_uris([uri])
        else:
            selection.set_text(uri, -1)

    box.connect("drag-data-get", data_get)
    box.connect("drag-end", lambda *_: say("drag-end"))
    box.connect("drag-failed", lambda _w, _c, result: say(f"drag-failed {result.value_nick}") or False)
    window.add(box)
    return window


def control_window(url, loaded):
    window = Gtk.Window(title="drop-control")
    window.set_default_size(*CONTROL_SIZE)
    window.move(*CONTROL_AT)
    view = WebKit2.WebView()
    view.connect("load-changed", lambda _v, event: event == WebKit2.LoadEvent.FINISHED and loaded())
    view.load_uri(url)
    window.add(view)
    return window


def main():
    path, url = sys.argv[1], sys.argv[2]
    waiting = {"load": True}
    windows = [source_window(GLib.filename_to_uri(path, None))]

    def loaded():
        if waiting.pop("load", None):
            GLib.timeout_add(500, lambda: say("ready") or False)

    windows.append(control_window(url, loaded))
    for window in windows:
        window.connect("destroy", Gtk.main_quit)
        window.show_all()
    Gtk.main()


if __name__ == "__main__":
    main()
