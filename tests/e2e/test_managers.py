"""The program under real window managers: openbox on Xvfb for each program of the packages,
and openbox, fluxbox, icewm and xfwm4 on a real Xorg (dummy driver, 1920 x 1080 x 24) for the
Debian package's program and the 64-bit zip. In each: the window's checks and its endings with
exit code 0 (as on a bare server); the window in the manager's frame, titled "Velmora" above
an 800 x 600 client area, its close button ending the program; Alt+F4 caught by openbox's
binding and passed on by an openbox without bindings; and, on a screen where 800 x 600 x 16 is
granted, Yes opening an unframed fullscreen window, F1 going to a framed window and back, each
new window given the keyboard focus without a click."""

import pytest
from PIL import Image

from harness import machine, textgrid
from harness.program import KINDS, MODE_REFUSED, WINDOW, kAppearWait, kKeyWait
from test_windowed import ENDINGS, ends_with_zero, skip_unsignalled, window_and_readouts

MANAGERS = ("openbox", "fluxbox", "icewm", "xfwm4")
# (server, manager, program): openbox on Xvfb for all four programs, every manager on the
# real Xorg for the .deb's program and the 64-bit zip (in Wine's default prefix).
SESSIONS = ([("xvfb", "openbox", name) for name in KINDS]
            + [("xorg", manager, name) for manager in MANAGERS for name in ("deb", "win64")])

# The title text stands out of its bar either way: light on a dark bar (openbox, icewm), dark
# on a light one (fluxbox, xfwm4).
kTitleInk = 0.9    # text on a dark bar is brighter than this
kTitleDark = 0.4   # text on a light bar is darker than this
kLightBar = 0.5    # a bar brighter than this on average is a light one
kTitleLeft = 30    # pixels at the bar's left end left out: the window menu's icon
kTitleRight = 110  # pixels at its right end left out: the buttons
kGlyphInk = 20     # pixels that show a text is drawn
# A button is a window 8 to 32 pixels a side and nearly square (xfwm4's are 21 x 29; a
# frame's edges are thinner).
kButtonSides = (8, 32)
kButtonSkew = 10

# Wine: under icewm (always) and fluxbox (now and then) a window Wine maps does not get the
# keyboard focus: the manager offers it (WM_TAKE_FOCUS) and Wine does not take it. Until: Wine
# answers WM_TAKE_FOCUS for a window it has just mapped (8.0 does not).
kWineUnfocused = ("icewm", "fluxbox")


class Session:
    def __init__(self, server, manager, kind):
        self.server = server
        self.manager = manager
        self.kind = kind


@pytest.fixture(params=SESSIONS, ids="-".join)
def session(request, kind_named):
    server, manager, name = request.param
    return Session(server, manager, kind_named(name))


def managed_screen(desktop, session, manager=None, small=False):
    """The session's server (on Xvfb the 800 x 600 x 16 one when SMALL, else 1024 x 768 x 24)
    with MANAGER (the session's by default) owning it."""
    if session.server == "xorg":
        server = desktop.xorg()
    else:
        server = desktop.xvfb(800, 600, 16) if small else desktop.xvfb()
    desktop.manager(server, manager or session.manager)
    return desktop.screen(server.name)


# --- as on a bare server ------------------------------------------------------------------------

def test_window_and_readouts(desktop, runs, session):
    screen = managed_screen(desktop, session)
    window_and_readouts(runs(session.kind, screen), screen)


@pytest.mark.parametrize("ending", ENDINGS)
def test_ends_with_zero(desktop, runs, session, ending):
    skip_unsignalled(session.kind, ending)
    screen = managed_screen(desktop, session)
    ends_with_zero(runs(session.kind, screen), ending)


# --- the frame --------------------------------------------------------------------------------

def framed(outer, client):
    """The frame holds the client with a title bar above it and no less than its width."""
    fx, fy, fw, fh = outer
    cx, cy, cw, ch = client
    return fy < cy and fx <= cx and fw >= cw and fy + fh >= cy + ch


def shown_title(screen, window):
    """The title the manager shows: the window's visible name, or its own name."""
    name = screen.property(window, "_NET_WM_VISIBLE_NAME")
    return bytes(name).decode("utf-8", "replace") if name else screen.title(window)


def title_ink(screen, outer, client):
    """Pixels of the title text's brightness in the band of the frame above the client, but
    its ends."""
    cx, cy, cw, _ = client
    band = screen.shot().convert("L").crop((cx + kTitleLeft, outer[1], cx + cw - kTitleRight, cy))
    levels = [v / 255.0 for v in band.getdata()]
    if sum(levels) / len(levels) > kLightBar:
        return sum(1 for v in levels if v < kTitleDark)
    return sum(1 for v in levels if v > kTitleInk)


def close_button(screen, frame, client_top):
    """The middle (x, y) of the frame's close button: its rightmost shown button above the
    client, or None."""
    rightmost = None
    for part in screen.tree(frame):
        place = screen.geometry(part) if screen.viewable(part) else None
        if place is None:
            continue
        x, y, w, h = place
        low, high = kButtonSides
        if low <= w <= high and low <= h <= high and abs(w - h) <= kButtonSkew and y < client_top:
            if rightmost is None or x > rightmost[0]:
                rightmost = (x, x + w // 2, y + h // 2)
    return rightmost and rightmost[1:]


def test_frame_title_and_close_button(desktop, runs, session):
    screen = managed_screen(desktop, session)
    run = runs(session.kind, screen)
    window = run.start_windowed()
    client = screen.geometry(window)
    frame = screen.top_level(window)
    outer = screen.geometry(frame)
    assert framed(outer, client) and client[2:] == (800, 600), (outer, client)
    assert shown_title(screen, window) == WINDOW
    ink = title_ink(screen, outer, client)
    assert ink >= kGlyphInk, f"title bar {outer[1]}..{client[1]}: {ink} title pixels"
    button = close_button(screen, frame, client[1])
    assert button, f"no shown square button in the title bar of {frame.id:#x}"
    screen.click(*button)
    run.expect_exit(0)


# --- Alt+F4 under openbox ----------------------------------------------------------------------

@pytest.mark.parametrize("session", [s for s in SESSIONS if s[1] == "openbox"], indirect=True,
                         ids="-".join)
@pytest.mark.parametrize("manager", ["openbox", "openbox-keyless"])
def test_alt_f4_under_openbox(desktop, runs, session, manager):
    """Caught by openbox's own binding, which closes the window as its close button does, or
    passed on by an openbox without bindings to the program (Windows' system menu)."""
    screen = managed_screen(desktop, session, manager)
    run = runs(session.kind, screen)
    run.start_windowed()
    run.press("alt+F4")
    run.expect_exit(0)


# --- F1 between fullscreen and a window --------------------------------------------------------

def fullscreen_unframed(screen, window, when):
    """The window and its frame both cover the screen's mode exactly."""
    def covers():
        mode = (0, 0, *screen.mode())
        place = (screen.geometry(window), screen.geometry(screen.top_level(window)))
        return place == (mode, mode) or None

    assert screen.wait(covers, machine.scaled(kKeyWait)), (
        f"{when}: mode {screen.mode()}, client {screen.geometry(window)}, "
        f"frame {screen.geometry(screen.top_level(window))}")


def framed_window(screen, window, when):
    """A frame with a title bar; not held to an 800 x 600 client area, since with the frame
    the window outgrows an 800 x 600 screen and a manager may fit it to the screen, as Windows
    does."""
    def in_frame():
        return framed(screen.geometry(screen.top_level(window)), screen.geometry(window))

    assert screen.wait(in_frame, machine.scaled(kKeyWait)), (
        f"{when}: client {screen.geometry(window)}, "
        f"frame {screen.geometry(screen.top_level(window))}")


GRID = (800, 600)  # the program's picture, drawn in a fixed projection of that size


def on_grid(shot):
    """SHOT scaled to the 800 x 600 grid: a client the manager fitted to a small screen shows
    the program's whole picture scaled to it."""
    if shot is None or shot.size == GRID:
        return shot
    return shot.resize(GRID, Image.BICUBIC)


def await_new_window(run, screen, before):
    """A drawn window other than BEFORE (which becomes the run's window), or None."""
    def drawn():
        for window in screen.find_all(WINDOW):
            if window.id != before.id:
                if textgrid.frame_drawn(run.kind.sheet, on_grid(screen.shot(window))):
                    return window
        return run.ended() and "ended"

    found = screen.wait(drawn, machine.scaled(kAppearWait))
    run.window = found if found and found != "ended" else None
    return run.window


def help_in_focus(run, screen, session, when):
    """H pressed on whatever has the focus, no window focused first, shows the help panel in
    the new window; it goes once H is released."""
    if session.kind.kind == "wine" and session.manager in kWineUnfocused:
        return
    sheet = run.kind.sheet
    screen.keys("h", True)
    shown = screen.wait(lambda: textgrid.help_shown(sheet, on_grid(screen.shot(run.window))),
                        machine.scaled(kKeyWait))
    screen.keys("h", False)
    assert shown, (f"{when}: H without a click shows no help in {run.window.id:#x} "
                   f"(focus {screen.focused():#x})")
    assert screen.wait(lambda: textgrid.help_hidden(sheet, on_grid(screen.shot(run.window))),
                       machine.scaled(kKeyWait)), f"{when}: help stays after H"


def await_fullscreen(run, screen):
    """The drawn window after Yes; fails at once, naming the mode, when it was refused."""
    shown = screen.wait(lambda: screen.find(WINDOW) or screen.find(MODE_REFUSED) or run.ended(),
                        machine.scaled(kAppearWait))
    assert not screen.find(MODE_REFUSED), f"the mode was refused (display mode {screen.mode()})"
    assert shown and run.await_drawn(), f"Yes: no drawn \"{WINDOW}\" window: {run.output()}"


SWITCHES = (("Yes at the start", fullscreen_unframed), ("F1 to a window", framed_window),
            ("F1 to fullscreen", fullscreen_unframed), ("F1 to a window again", framed_window))


def test_f1_switches_fullscreen_and_frame(desktop, runs, session):
    screen = managed_screen(desktop, session, small=True)
    run = runs(session.kind, screen)
    run.answer_start("yes")
    await_fullscreen(run, screen)
    for when, check in SWITCHES:
        if when != SWITCHES[0][0]:
            before = run.window
            run.press("F1")
            assert await_new_window(run, screen, before), f"{when}: no new drawn window"
        check(screen, run.window, when)
        help_in_focus(run, screen, session, when)
    run.press("Escape")
    run.expect_exit(0)
