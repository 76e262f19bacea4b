"""Desktops on the tests' X servers: window managers, each ready when it owns the screen, and
the Wayland compositors (weston, mutter) nested on an X server, their XWayland pinned to a
display number of the test range."""

import glob
import os
import pwd
import shutil
import tempfile
import time

from Xlib import X, error

from . import displays, machine, procs, xwin

kReadyWait = 30.0  # seconds for a manager or compositor to come up, on a quiet 8-core machine

kI3Config = "# i3 config file (v4)\nfocus_follows_mouse no\n"
kFluxboxInit = "session.styleOverlay: {home}/.fluxbox/overlay\nsession.screen0.rootCommand:\n"

# How each manager starts, with a home of its own (its files there, if any) and whether it
# names itself through EWMH's _NET_SUPPORTING_WM_CHECK once it runs.
MANAGERS = {
    "openbox": (["openbox"], {}, True),
    "fluxbox": (["fluxbox", "-rc", "{home}/.fluxbox/init"],
                {".fluxbox/init": kFluxboxInit, ".fluxbox/overlay": "background: none\n"}, True),
    "icewm": (["icewm"], {}, True),
    # Without the compositor, as on most desktops that run xfwm4 on software rendering.
    "xfwm4": (["dbus-run-session", "--", "xfwm4", "--compositor=off"], {}, True),
    "jwm": (["jwm"], {}, True),
    "i3": (["i3", "-c", "{home}/i3.config"], {"i3.config": kI3Config}, True),
    "dwm": (["dwm"], {}, True),
    "xmonad": (["xmonad"], {}, False),
    "herbstluftwm": (["herbstluftwm", "--locked"], {}, True),
    "fvwm": (["fvwm"], {}, True),
    "twm": (["twm"], {}, False),
    "mutter": (["dbus-run-session", "--", "mutter", "--x11", "--replace"], {}, True),
}


class Manager:
    def __init__(self, name, proc, home):
        self.name = name
        self.proc = proc
        self.home = home

    def stop(self):
        self.proc.end()
        shutil.rmtree(self.home, ignore_errors=True)


def ewmh_owner(screen):
    """The root names a check window that names itself (a manager that has gone leaves the
    root's property behind, naming a window that is no more)."""
    ids = screen.root_window_property("_NET_SUPPORTING_WM_CHECK")
    if not ids:
        return False
    named = screen.property(screen.window(ids[0]), "_NET_SUPPORTING_WM_CHECK")
    return bool(named) and named[0] == ids[0]


def redirect_owned(screen):
    """Some client holds the root's SubstructureRedirect: a window manager runs."""
    caught = error.CatchError(error.BadAccess)
    screen.root.change_attributes(event_mask=X.SubstructureRedirectMask, onerror=caught)
    screen.d.sync()
    taken = caught.get_error() is not None
    screen.root.change_attributes(event_mask=xwin.kEvents)
    screen.d.sync()
    return taken


def start_manager(server, name):
    """Starts the manager NAME on SERVER; returns it once it owns the screen."""
    argv, files, ewmh = MANAGERS[name]
    home = tempfile.mkdtemp(prefix=f"velmora-{name}.")
    for path, text in files.items():
        os.makedirs(os.path.dirname(os.path.join(home, path)), exist_ok=True)
        with open(os.path.join(home, path), "w", encoding="utf-8") as f:
            f.write(text.format(home=home))
    argv = [word.format(home=home) for word in argv]
    proc = procs.start(argv, log=os.path.join(home, "manager.log"), env=server.env(HOME=home),
                       name=name)
    screen = xwin.Screen(server.name)
    try:
        owns = ewmh_owner if ewmh else redirect_owned
        if not screen.wait(lambda: proc.running() and owns(screen), machine.scaled(kReadyWait)):
            log = proc.output()
            proc.end()
            raise RuntimeError(f"{name} did not take {server.name}:\n{log}")
    finally:
        screen.close()
    return Manager(name, proc, home)


# --- Wayland ----------------------------------------------------------------------------------

kRuntimeFolder = "/run/velmora-tests"
kXWaylandBelow = 50  # mutter 43 tries the displays :0 to :49 for its XWayland, and no other


class Compositor:
    """A Wayland compositor shown on an X server: its socket, its XWayland display (ours), the
    user it runs as, the environment its clients need."""

    def __init__(self, kind, proc, runtime, user, numbers):
        self.kind = kind
        self.proc = proc
        self.runtime = runtime
        self.user = user
        self.numbers = numbers  # the displays held for it; its XWayland is on the first
        self.xwayland = numbers[0]
        self.socket = os.path.join(runtime, "wayland-0")

    @property
    def x_name(self):
        return self.xwayland.name

    def client_env(self, **settings):
        env = dict(DISPLAY=self.x_name, WAYLAND_DISPLAY=self.socket)
        auth = glob.glob(os.path.join(self.runtime, ".mutter-Xwaylandauth.*"))
        if auth:
            env["XAUTHORITY"] = auth[0]
        env.update(settings)
        return machine.plain_env(**env)

    def as_user(self, argv):
        return ["runuser", "-u", self.user, "--"] + argv if os.getuid() == 0 else argv

    def stop(self):
        self.proc.end()
        for number in self.numbers:
            number.release()
        shutil.rmtree(self.runtime, ignore_errors=True)


def _pinned(argv, number):
    """ARGV in a mount namespace of its own whose /tmp holds live X lock files for every
    display below NUMBER, so that the compositor's XWayland, which takes the lowest free one,
    takes NUMBER. Clients reach it through its abstract socket, which is the machine's."""
    locks = " ".join(f"/tmp/.X{n}-lock" for n in range(number))
    script = ("mount -t tmpfs -o mode=1777 velmora-tmp /tmp && mkdir -m 1777 /tmp/.X11-unix && "
              f"for f in {locks}; do printf '%10d\\n' 1 >\"$f\"; done && exec \"$@\"")
    return ["unshare", "--mount", "--propagation", "private", "sh", "-c", script, "pinned"] + argv


def _runtime_for(user):
    os.makedirs(kRuntimeFolder, exist_ok=True)
    runtime = tempfile.mkdtemp(prefix="wayland.", dir=kRuntimeFolder)
    record = pwd.getpwnam(user)
    os.chown(runtime, record.pw_uid, record.pw_gid)
    os.chmod(runtime, 0o700)
    return runtime


def start_compositor(host, kind, width=1024, height=768):
    """weston (X11 backend, pixman) or mutter (--wayland --nested) in a WIDTH x HEIGHT window
    on the X server HOST, with XWayland, as a user other than root (nobody, when we are root);
    keys typed into HOST reach its clients."""
    if os.getuid() != 0:
        raise RuntimeError("the Wayland desktops run as root (a mount namespace, another user)")
    user = "nobody"
    runtime = _runtime_for(user)
    # mutter's XWayland also listens on the next free display, for its own services.
    numbers = displays.take(2 if kind == "mutter" else 1, below=kXWaylandBelow)
    env = host.env(XDG_RUNTIME_DIR=runtime, HOME=runtime)
    if kind == "weston":
        argv = ["weston", "--debug", "--backend=x11-backend.so", "--use-pixman", "--xwayland",
                "--socket=wayland-0", f"--width={width}", f"--height={height}",
                f"--log={runtime}/compositor.log"]
    else:
        env["MUTTER_DEBUG_DUMMY_MODE_SPECS"] = f"{width}x{height}"
        argv = ["dbus-run-session", "--", "mutter", "--wayland", "--nested",
                "--wayland-display=wayland-0"]
    argv = _pinned(["runuser", "-u", user, "--", "env", *[f"{k}={v}" for k, v in env.items()]]
                   + argv, numbers[0].number)
    proc = procs.start(argv, log=os.path.join(runtime, "stdout.log"), name=kind)
    compositor = Compositor(kind, proc, runtime, user, numbers)
    if not _await_compositor(compositor):
        log = proc.output()
        compositor.stop()
        raise RuntimeError(f"{kind} did not come up on {host.name}:\n{log}")
    return compositor


def _await_compositor(compositor):
    """The Wayland socket is there, and XWayland (started by its first client) lets us in."""
    until = machine.deadline(machine.scaled(kReadyWait))
    while not os.path.exists(compositor.socket):
        if not compositor.proc.running() or machine.left(until) == 0:
            return False
        time.sleep(0.05)
    grant = compositor.as_user(["xhost", f"+si:localuser:{pwd.getpwuid(os.getuid()).pw_name}"])
    done = procs.run(grant, machine.left(until) + 1, env=compositor.client_env(), check=False)
    return done.returncode == 0
