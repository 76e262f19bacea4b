"""An X client for the tests (python3-xlib): windows found by title, waits that wake on the
server's events (a window mapped, configured, renamed, a property changed) within a bound,
geometry, the display's RandR mode, keys typed through XTEST as a person holds them, and
screenshots as PIL images."""

import select
import time

from PIL import Image
from Xlib import X, XK, Xatom, display, error
from Xlib.ext import randr, xtest
from Xlib.protocol import display as protocol_display

from . import machine

kRecheck = 0.25  # seconds between looks while no event comes (a frame drawn sends none)
kEvents = X.SubstructureNotifyMask | X.PropertyChangeMask | X.StructureNotifyMask


def _add_extension_event(self, code, event_class, subcode=None):
    """python3-xlib 0.33 keeps an extension's sub-events in a table shared between
    connections, and a second server whose event numbers differ finds another's entry there."""
    if subcode is None:
        self.event_classes[code] = event_class
        return
    table = self.event_classes.get(code)
    table = dict(table) if isinstance(table, dict) else {}
    table[subcode] = event_class
    self.event_classes[code] = table


protocol_display.Display.add_extension_event = _add_extension_event


class Screen:
    """One connection to an X server, watching every window there for the waits."""

    def __init__(self, name):
        self.name = name
        self.d = display.Display(name)
        self.d.set_error_handler(lambda *_: None)  # requests on windows gone meanwhile
        self.root = self.d.screen().root
        self.atoms = {}
        self._watch(self.root)
        for window in self.tree():
            self._watch(window)
        self.d.sync()

    def close(self):
        self.d.close()

    def atom(self, name):
        if name not in self.atoms:
            self.atoms[name] = self.d.intern_atom(name)
        return self.atoms[name]

    # --- waiting ------------------------------------------------------------------------------

    def _watch(self, window):
        try:
            window.change_attributes(event_mask=kEvents)
        except error.XError:
            pass

    def _drain(self):
        while self.d.pending_events():
            event = self.d.next_event()
            if event.type in (X.CreateNotify, X.ReparentNotify):
                self._watch(event.window)

    def wait(self, predicate, seconds):
        """PREDICATE's first true value within SECONDS, looked at again on every event from
        the server (and every kRecheck seconds); None when SECONDS pass first."""
        until = machine.deadline(seconds)
        while True:
            value = predicate()
            if value:
                return value
            if machine.left(until) == 0:
                return None
            self._drain()
            select.select([self.d.fileno()], [], [], min(kRecheck, machine.left(until)))
            self._drain()

    # --- windows ------------------------------------------------------------------------------

    def tree(self, window=None):
        """Every window below WINDOW (the root), parents before children."""
        found = []
        try:
            children = (window or self.root).query_tree().children
        except error.XError:
            return found
        for child in children:
            found.append(child)
            found.extend(self.tree(child))
        return found

    def title(self, window):
        try:
            prop = window.get_full_property(self.atom("_NET_WM_NAME"), 0)
            if prop and prop.value:
                return _text(prop.value)
            name = window.get_wm_name()
            return _text(name) if name else None
        except error.XError:
            return None

    def viewable(self, window):
        try:
            return window.get_attributes().map_state == X.IsViewable
        except error.XError:
            return False

    def find(self, title):
        """A viewable window with exactly that title, or None."""
        for window in self.tree():
            if self.title(window) == title and self.viewable(window):
                return window
        return None

    def find_all(self, title):
        return [w for w in self.tree() if self.title(w) == title and self.viewable(w)]

    def await_window(self, title, seconds):
        return self.wait(lambda: self.find(title), seconds)

    def await_gone(self, window, seconds):
        return self.wait(lambda: not self.viewable(window), seconds)

    def geometry(self, window):
        """(x, y, width, height) of the window's inside on the screen, or None once gone."""
        try:
            g = window.get_geometry()
            at = window.translate_coords(self.root, 0, 0)
            return (-at.x, -at.y, g.width, g.height)
        except error.XError:
            return None

    def top_level(self, window):
        """The window's ancestor that is a child of the root (a manager's frame, or itself)."""
        try:
            while True:
                parent = window.query_tree().parent
                if parent.id == self.root.id:
                    return window
                window = parent
        except error.XError:
            return None

    def property(self, window, name, kind=X.AnyPropertyType):
        try:
            prop = window.get_full_property(self.atom(name), kind)
            return list(prop.value) if prop else None
        except error.XError:
            return None

    def root_window_property(self, name):
        return self.property(self.root, name)

    def window(self, wid):
        return self.d.create_resource_object("window", wid)

    # --- the display ----------------------------------------------------------------------------

    def screen_size(self):
        g = self.root.get_geometry()
        return (g.width, g.height)

    def mode(self):
        """(width, height) of the first connected output's mode (what a display change
        sets), or the screen's size where RandR names none."""
        resources = randr.get_screen_resources_current(self.root)
        for output in resources.outputs:
            info = randr.get_output_info(self.d, output, resources.config_timestamp)
            if info.connection == 0 and info.crtc:
                crtc = randr.get_crtc_info(self.d, info.crtc, resources.config_timestamp)
                if crtc.mode:
                    return (crtc.width, crtc.height)
        return self.screen_size()

    def lists_mode(self, width, height):
        resources = randr.get_screen_resources_current(self.root)
        return any((m.width, m.height) == (width, height) for m in resources.modes)

    # --- keys -------------------------------------------------------------------------------

    def keycode(self, name):
        code = self.d.keysym_to_keycode(XK.string_to_keysym(name))
        if not code:
            raise ValueError(f"no key {name} on {self.name}")
        return code

    def focus(self, window):
        """Gives WINDOW the keyboard focus; True once the server says it has it."""
        try:
            window.set_input_focus(X.RevertToPointerRoot, X.CurrentTime)
            self.d.sync()
        except error.XError:
            return False
        return self.wait(lambda: self.focused() in (window.id,), 2.0) is not None

    def focused(self):
        """The id of the window with the focus (0 for none, 1 for the pointer's root)."""
        focus = self.d.get_input_focus().focus
        return focus if isinstance(focus, int) else focus.id

    def keys(self, names, press):
        """Presses (PRESS) or releases the keys NAMES ("alt+F4": Alt_L, then F4)."""
        codes = [self.keycode(_keysym(n)) for n in names.split("+")]
        for code in codes if press else reversed(codes):
            xtest.fake_input(self.d, X.KeyPress if press else X.KeyRelease, code)
        self.d.sync()

    def key_down(self, window, names):
        if window is not None:
            self.focus(window)
        self.keys(names, True)

    def key_up(self, names):
        self.keys(names, False)

    # --- pictures --------------------------------------------------------------------------

    def shot(self, window=None):
        """What WINDOW (the whole screen when None) shows, as an RGB image; None once gone."""
        window = window or self.root
        try:
            g = window.get_geometry()
            image = window.get_image(0, 0, g.width, g.height, X.ZPixmap, 0xFFFFFFFF)
        except error.XError:
            return None if window == self.root else self._shot_from_root(window)
        return _rgb(image.data, g.width, g.height, image.depth)

    def _shot_from_root(self, window):
        """A window partly off the screen, cut from the screen's picture (a rootless
        XWayland's root has none: None)."""
        place = self.geometry(window)
        screen = self.shot() if place else None
        if not screen:
            return None
        x, y, w, h = place
        return screen.crop((x, y, x + w, y + h))


def _keysym(name):
    return {"alt": "Alt_L", "ctrl": "Control_L", "shift": "Shift_L"}.get(name, name)


def _text(value):
    if isinstance(value, bytes):
        return value.decode("utf-8", "replace")
    return str(value)


def _rgb(data, width, height, depth):
    if depth == 16:
        return Image.frombytes("RGB", (width, height), bytes(data), "raw", "BGR;16")
    return Image.frombytes("RGB", (width, height), bytes(data), "raw", "BGRX")


def sleep_frames(screen, window, frames, seconds):
    """Waits until WINDOW has shown FRAMES different pictures (the program drew that many
    frames at least), within SECONDS; the count of changes seen."""
    seen = 0
    last = screen.shot(window)
    until = machine.deadline(seconds)
    while seen < frames and machine.left(until) > 0:
        time.sleep(0.02)
        now = screen.shot(window)
        if now is None:
            break
        if last is None or now.tobytes() != last.tobytes():
            seen += 1
        last = now
    return seen
