"""The fixtures of the pytest suites: X servers, window managers and Wayland compositors, Wine
prefixes, the release packages unpacked as users unpack them, and the program kinds the
end-to-end tests run; each started here and ended here, whatever the test did."""

import os
import subprocess

import pytest

from harness import desktops, machine, procs, program, wine, xserver, xwin


class Desktop:
    """What one test started on the X side, ended in reverse order at its end."""

    def __init__(self):
        self._ends = []
        self.servers = []  # display names, for what a failed test leaves to look at

    def _keep(self, thing, end):
        self._ends.append(end)
        return thing

    def xvfb(self, width=1024, height=768, depth=24):
        server = xserver.start_xvfb(width, height, depth)
        self._keep(server, server.stop)
        self.servers.append(server.name)
        _quiet_keyboard(server)
        return server

    def xorg(self):
        if os.getuid() != 0:
            pytest.skip("a real Xorg with the dummy driver runs as root")
        server = xserver.start_xorg()
        self._keep(server, server.stop)
        self.servers.append(server.name)
        _quiet_keyboard(server)
        return server

    def manager(self, server, name):
        manager = desktops.start_manager(server, name)
        return self._keep(manager, manager.stop)

    def compositor(self, host, kind, width=1024, height=768):
        if os.getuid() != 0:
            pytest.skip("the Wayland desktops run as root")
        compositor = desktops.start_compositor(host, kind, width, height)
        self.servers.append(compositor.x_name)
        return self._keep(compositor, compositor.stop)

    def screen(self, name):
        screen = xwin.Screen(name)
        return self._keep(screen, screen.close)

    def end(self):
        for end in reversed(self._ends):
            end()
        self._ends = []


def _quiet_keyboard(server):
    """No key repeat: a test holds a key until the program has seen it, and a repeat would be
    a second press (a second F1)."""
    procs.run(["xset", "r", "off"], machine.scaled(10), env=server.env(), check=False)


kFailures = os.path.join(machine.BUILD, "test-failures")


def keep_what_failed(test, servers):
    """Each screen's picture and window tree, for a failed test, in build/test-failures/."""
    folder = os.path.join(kFailures, "".join(c if c.isalnum() or c in "-_." else "_"
                                             for c in test))
    os.makedirs(folder, exist_ok=True)
    for name in servers:
        try:
            _keep_screen(folder, name)
        except Exception as e:  # the server may have gone with the failure
            print(f"{name}: nothing kept ({e})")


def _keep_screen(folder, name):
    screen = xwin.Screen(name)
    number = name.lstrip(":")
    shot = screen.shot()
    if shot:
        shot.save(os.path.join(folder, f"screen-{number}.png"))
    with open(os.path.join(folder, f"windows-{number}.txt"), "w", encoding="utf-8") as f:
        for window in screen.tree():
            f.write(f"{window.id:#x} {screen.title(window)!r} {screen.geometry(window)} "
                    f"viewable={screen.viewable(window)}\n")
    screen.close()


@pytest.hookimpl(hookwrapper=True)
def pytest_runtest_makereport(item, call):
    outcome = yield
    report = outcome.get_result()
    desktop_of_test = item.funcargs.get("desktop") if hasattr(item, "funcargs") else None
    if report.when == "call" and report.failed and desktop_of_test:
        keep_what_failed(item.nodeid, desktop_of_test.servers)


@pytest.fixture
def desktop():
    d = Desktop()
    yield d
    d.end()


@pytest.fixture
def runs():
    """Starts of the program in a test (harness.program.Run), each ended at the test's end."""
    started = []

    def start(kind, screen, **options):
        run = program.Run(kind, screen, **options)
        started.append(run)
        return run

    yield start
    for run in reversed(started):
        run.end()
        if run.kind.prefix:
            run.kind.prefix.end()


# --- the packages, unpacked as users unpack them -----------------------------------------------

def _package(name):
    path = os.path.join(machine.PACKAGES, name)
    if not os.path.exists(path):
        pytest.skip(f"{path} not built (cpack --preset NAME)")
    return path


@pytest.fixture(scope="session")
def unpacked(tmp_path_factory):
    """The folder holding each package unpacked: win64/ and win32/ from the zips, deb/ the
    Debian package's tree (dpkg-deb -x), made once per worker."""
    top = tmp_path_factory.mktemp("packages")
    version = machine.version()
    made = {}

    def get(name):
        if name not in made:
            made[name] = _unpack(top, name, version)
        return made[name]

    return get


def _unpack(top, name, version):
    folder = top / name
    folder.mkdir()
    if name == "deb":
        deb = _package(f"velmora_{version}_amd64.deb")
        procs.run(["dpkg-deb", "-x", deb, str(folder)], machine.scaled(60))
        return folder
    archive = _package(f"velmora-{version}-{name}.zip")
    procs.run(["unzip", "-q", "-d", str(folder), archive], machine.scaled(60))
    return folder / f"velmora-{version}-{name}"


# Prefixes the test command made and settled before the suites, copied for each worker (their
# program images linked) in a second where making one takes a quarter of a minute.
kTemplates = {"default": "VELMORA_WINE64_TEMPLATE", "win32": "VELMORA_WINE32_TEMPLATE"}


@pytest.fixture(scope="session")
def prefixes(tmp_path_factory):
    """Wine prefixes by name ("default": Wine's own 64-bit one; "win32"), made once per worker
    (or copied from the test command's) and ended with it."""
    made = {}

    def get(name):
        if name not in made:
            path = str(tmp_path_factory.mktemp(f"wine-{name}"))
            prefix = wine.Prefix(path, None if name == "default" else name)
            template = os.environ.get(kTemplates[name], "")
            if os.path.isdir(template):
                os.rmdir(path)
                prefix.copy_of(template)
            else:
                prefix.boot()
            made[name] = prefix
        return made[name]

    yield get
    for prefix in made.values():
        prefix.discard()




@pytest.fixture
def kind_named(unpacked, prefixes):
    def get(name):
        if name == "deb":
            root = unpacked("deb")
            libexec = root / "usr/lib/games/velmora"
            data = libexec / "data"
            if not data.exists():
                data.symlink_to(root / "usr/share/games/velmora/data")
            return program.Kind("native", str(libexec / "velmora"), label="deb")
        zip_name = "win64" if name == "win64" else "win32"
        prefix = prefixes("win32" if name == "win32" else "default")
        return program.Kind("wine", str(unpacked(zip_name) / "velmora.exe"), prefix, label=name)

    return get


@pytest.fixture(params=program.KINDS)
def kind(request, kind_named):
    return kind_named(request.param)


@pytest.fixture(scope="session", autouse=True)
def _end_everything():
    yield
    procs.end_all()
