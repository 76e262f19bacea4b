"""The Windows installers under Wine, each in a fresh default prefix (a copy of one that
wineboot has just made): a silent install puts the zip's files into the user's profile and
nowhere else, with a Start-menu shortcut (read back from its Shell Link file) that starts the
program in its folder, and an Apps & features entry; silent removal leaves the prefix as it
was; a later version replaces an earlier one, an earlier one is refused over a later, and each
architecture replaces the other; the same inputs give the same installer bytes."""

import os
import select
import shutil
import signal
import struct
import uuid

import pytest

from harness import machine, procs, program, wine

ARCHITECTURES = ("win64", "win32")
EARLIER = "1.1.9"  # an earlier version, built in the test from the same WiX source
# The namespace of the product codes, as cmake/packaging/msi.cmake fixes it.
CODE_NAMESPACE = uuid.UUID("d85d7baf-2663-4595-82c2-83d5315eb853")
PUBLISHER = "The Velmora developers"
UNINSTALL = "Microsoft\\Windows\\CurrentVersion\\Uninstall\\"
INSTALL_REFUSED = 1603  # ERROR_INSTALL_FAILURE: a launch condition failed
BOM = b"\xef\xbb\xbf"
# Windows Installer's own folders: its copy of each installed package, and the product icons.
INSTALLER_FOLDERS = ("windows/Installer", "AppData/Roaming/Microsoft/Installer")

kInstallWait = 120.0  # seconds for msiexec to install or remove
kBuildWait = 60.0     # seconds for wixl and msibuild


# --- the installers ----------------------------------------------------------------------------

def msi_cmake():
    return os.path.join(machine.ROOT, "cmake", "packaging", "msi.cmake")


def icon(name):
    preset = "windows" if name == "win64" else "windows-x86"
    return os.path.join(machine.BUILD, preset, "icons", "velmora.ico")


def build_installer(tree, name, version, output, env=None):
    """Runs msi.cmake as the packaging does: TREE's files as installer OUTPUT of VERSION."""
    bits = "64" if name == "win64" else "32"
    procs.run(["cmake", f"-DVELMORA_MSI_TREE={tree}", f"-DVELMORA_MSI_ICON={icon(name)}",
               f"-DVELMORA_MSI_VERSION={version}", f"-DVELMORA_MSI_BITS={bits}",
               f"-DVELMORA_MSI_OUTPUT={output}", "-P", msi_cmake()],
              machine.scaled(kBuildWait), env=env)
    return output


@pytest.fixture(scope="session")
def installers(unpacked, tmp_path_factory):
    """The installer of (NAME, VERSION): the release's for this version, one built from the zip's
    folder for another, made once per worker."""
    top = tmp_path_factory.mktemp("installers")
    made = {}

    def get(name, version=None):
        version = version or machine.version()
        if (name, version) not in made:
            if version == machine.version():
                path = os.path.join(machine.PACKAGES, f"velmora-{version}-{name}.msi")
                if not os.path.exists(path):
                    pytest.skip(f"{path} not built (cpack --preset NAME)")
            else:
                path = build_installer(unpacked(name), name, version,
                                       str(top / f"velmora-{version}-{name}.msi"))
            made[name, version] = path
        return made[name, version]

    return get


def product_code(name, version):
    return "{" + str(uuid.uuid5(CODE_NAMESPACE, f"velmora-{name}-{version}")).upper() + "}"


# --- fresh prefixes ----------------------------------------------------------------------------

@pytest.fixture(scope="session")
def booted(tmp_path_factory):
    """A default prefix just made by wineboot (the test command's, when it has made one),
    copied for each test rather than booted again."""
    template = os.environ.get("VELMORA_WINE64_TEMPLATE", "")
    if os.path.isdir(template):
        return template
    prefix = wine.Prefix(str(tmp_path_factory.mktemp("wine-booted")))
    prefix.boot()
    prefix.end()
    return prefix.path


@pytest.fixture
def prefix(booted, tmp_path):
    fresh = Prefix(str(tmp_path / "prefix"))
    fresh.copy_of(booted)
    yield fresh
    fresh.discard()


class Prefix(wine.Prefix):
    """A default prefix whose shortcuts stay inside it."""

    def env(self, **settings):
        # Wine: winemenubuilder copies every new shortcut into the host's own menus and icons
        # ($HOME/.local/share), outside the test's prefix. Until: always (it is how Wine puts
        # Windows programs into the Linux desktop's menus).
        return super().env(WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d", **settings)

    def user_folder(self):
        users = os.path.join(self.path, "drive_c", "users")
        return os.path.join(users, next(n for n in os.listdir(users) if n != "Public"))

    def user_windows_folder(self):
        return "C:\\users\\" + os.path.basename(self.user_folder())

    def install_folder(self):
        return os.path.join(self.user_folder(), "AppData", "Local", "Programs", "Velmora")

    def shortcut(self):
        return os.path.join(self.user_folder(), "AppData", "Roaming", "Microsoft", "Windows",
                            "Start Menu", "Programs", "Velmora.lnk")


def msiexec(prefix, action, msi):
    """Runs msiexec ACTION (/i, /x) on MSI without any window; its exit code as Windows reports
    it (Wine's own exit status keeps its low 8 bits alone: 1603 comes out as 67), once the
    prefix has settled and wineserver has written the registry files. report_exit is a 32-bit
    program; sysnative is the 64-bit system folder, whose msiexec a user of 64-bit Windows runs."""
    code_file = os.path.join(prefix.path, "msiexec.code")
    procs.run(["wine", program.report_exit_exe(), wine.windows_path(code_file),
               "C:\\windows\\sysnative\\msiexec.exe", f'{action} "{wine.windows_path(msi)}" /qn'],
              machine.scaled(kInstallWait), env=prefix.env(DISPLAY=None))
    prefix.settle()
    with open(code_file, encoding="ascii") as f:
        code = int(f.read())
    os.unlink(code_file)
    return code


def tree(folder):
    """Every file and folder under FOLDER, relative, with each file's bytes (None: a folder)."""
    found = {}
    for top, folders, files in os.walk(folder):
        for name in folders:
            found[os.path.relpath(os.path.join(top, name), folder)] = None
        for name in files:
            with open(os.path.join(top, name), "rb") as f:
                found[os.path.relpath(os.path.join(top, name), folder)] = f.read()
    return found


def left_behind(prefix, before):
    """What is on drive C: that was not there BEFORE, bar Windows Installer's own folders
    (which it keeps, empty, once the last product has gone)."""
    profile = os.path.relpath(prefix.user_folder(), os.path.join(prefix.path, "drive_c"))
    own = (INSTALLER_FOLDERS[0], os.path.join(profile, INSTALLER_FOLDERS[1]))
    return sorted(path for path in drive_c(prefix) - before if path not in own)


def drive_c(prefix):
    """The paths of every file and folder on drive C:, relative to it."""
    top = os.path.join(prefix.path, "drive_c")
    found = set()
    for folder, folders, files in os.walk(top):
        found.update(os.path.relpath(os.path.join(folder, name), top) for name in folders + files)
    return found


# --- the registry, as the prefix's .reg files hold it --------------------------------------------

def registry(prefix):
    """Every key of the prefix's registry files (system.reg, user.reg) as {key: {name: value}}:
    keys as written there (single backslashes), values as raw text after "=", strings unquoted."""
    keys = {}
    for hive in ("system.reg", "user.reg"):
        with open(os.path.join(prefix.path, hive), encoding="utf-8", errors="replace") as f:
            values = None
            for line in f:
                if line.startswith("["):
                    key = line[1:line.rindex("]")].replace("\\\\", "\\")
                    values = keys.setdefault(f"{hive}:{key}", {})
                elif values is not None and line.startswith('"') and '"=' in line:
                    name, raw = line.rstrip("\n").split('"=', 1)
                    values[name[1:]] = _unquoted(raw)
    return keys


def _unquoted(raw):
    if raw.startswith("str(2):"):
        raw = raw[len("str(2):"):]
    if raw.startswith('"') and raw.endswith('"'):
        return raw[1:-1].replace('\\"', '"').replace("\\\\", "\\")
    return raw


def uninstall_entries(keys):
    """The Apps & features entries named Velmora: {product code: values}."""
    return {key.rsplit("\\", 1)[1]: values for key, values in keys.items()
            if UNINSTALL in key and values.get("DisplayName") == "Velmora"}


def velmora_keys(keys):
    return [key for key in keys if "Velmora" in key or "velmora" in key]


# --- Shell Link files ---------------------------------------------------------------------------

kHasIdList, kHasLinkInfo, kIsUnicode = 0x1, 0x2, 0x80
kStrings = ((0x4, "name"), (0x8, "relative path"), (0x10, "working folder"),
            (0x20, "arguments"), (0x40, "icon"))


def read_link(path):
    """A .lnk file's target (LinkInfo's local base path and common suffix) and its strings
    (StringData: name, relative path, working folder, arguments, icon), after the Shell Link
    binary format ([MS-SHLLINK])."""
    with open(path, "rb") as f:
        data = f.read()
    assert struct.unpack_from("<I", data, 0)[0] == 0x4C, "not a Shell Link file"
    flags = struct.unpack_from("<I", data, 0x14)[0]
    at, link = 0x4C, {}
    if flags & kHasIdList:
        at += 2 + struct.unpack_from("<H", data, at)[0]
    if flags & kHasLinkInfo:
        size, _, _, _, base, _, suffix = struct.unpack_from("<7I", data, at)
        link["target"] = _ansi(data, at + base) + _ansi(data, at + suffix)
        at += size
    width = 2 if flags & kIsUnicode else 1
    for bit, name in kStrings:
        if flags & bit:
            count = struct.unpack_from("<H", data, at)[0]
            raw = data[at + 2:at + 2 + count * width]
            link[name] = raw.decode("utf-16-le" if width == 2 else "cp1252").rstrip("\0")
            at += 2 + count * width
    return link


def _ansi(data, at):
    return data[at:data.index(b"\0", at)].decode("cp1252")


# --- the tests ----------------------------------------------------------------------------------

@pytest.mark.parametrize("name", ARCHITECTURES)
def test_install_and_removal(prefix, installers, unpacked, name):
    msi = installers(name)
    before, keys_before = drive_c(prefix), registry(prefix)
    assert msiexec(prefix, "/i", msi) == 0

    profile = os.path.relpath(prefix.user_folder(), os.path.join(prefix.path, "drive_c"))
    outside = [path for path in sorted(drive_c(prefix) - before)
               if not path.startswith((profile + "/", INSTALLER_FOLDERS[0]))]
    assert outside == []
    installed = tree(prefix.install_folder())
    assert installed == tree(unpacked(name))
    assert installed["README.txt"].startswith(BOM)
    assert "načítania obrázka" in installed["README.txt"].decode("utf-8")

    folder = prefix.user_windows_folder() + "\\AppData\\Local\\Programs\\Velmora"
    link = read_link(prefix.shortcut())
    assert link["target"].lower() == (folder + "\\velmora.exe").lower(), link
    assert link["working folder"].rstrip("\\").lower() == folder.lower(), link
    _same_icon(prefix, link["icon"], name)

    keys = registry(prefix)
    entries = uninstall_entries(keys)
    assert list(entries) == [product_code(name, machine.version())], entries
    entry = entries[product_code(name, machine.version())]
    assert (entry["DisplayVersion"], entry["Publisher"]) == (machine.version(), PUBLISHER)
    assert entry["InstallLocation"].rstrip("\\").lower() == folder.lower(), entry
    _product_icon(prefix, keys, name)

    assert msiexec(prefix, "/x", msi) == 0
    assert left_behind(prefix, before) == []
    assert uninstall_entries(registry(prefix)) == {}
    assert velmora_keys(registry(prefix)) == velmora_keys(keys_before)


def _product_icon(prefix, keys, name):
    """The entry's icon (ARPPRODUCTICON: the product's ProductIcon) is the build's velmora.ico."""
    icons = [values["ProductIcon"] for key, values in keys.items()
             if "Installer\\Products\\" in key and "ProductIcon" in values]
    assert len(icons) == 1, icons
    _same_icon(prefix, icons[0], name)


def _same_icon(prefix, path, name):
    """PATH (C:\\...) in the prefix holds the build's velmora.ico."""
    assert path[:3].upper() == "C:\\", path
    unix = os.path.join(prefix.path, "drive_c", *path[3:].split("\\"))
    with open(unix, "rb") as got, open(icon(name), "rb") as want:
        assert got.read() == want.read(), path


class ShortcutRun(program.Run):
    """A start of the installed program through its Start-menu shortcut, from a working folder
    without data/ in it: start.exe opens the .lnk as Explorer does (ShellExecuteEx), and ends
    once the program has started. Wine gives start.exe no handle of a process started through a
    link, so neither start /wait nor report_exit sees the program end; the program's own
    process, velmora.exe in this prefix, is found and its end awaited (a pidfd), without its
    exit code."""

    def __init__(self, kind, screen, link, folder):
        self.kind, self.screen, self.folder, self.window = kind, screen, folder, None
        self.log = os.path.join(folder, "run.log")
        self.code_file = os.path.join(folder, "code")
        argv = ["wine", "start", "/unix", link]
        self.proc = procs.start(argv, log=self.log, env=kind.prefix.env(DISPLAY=screen.name),
                                cwd=folder, name=f"{kind.label} shortcut")
        assert self.proc.wait(machine.scaled(program.kAppearWait)) == 0, self.output()
        self.pid = _program_process(kind)
        assert self.pid, f"no velmora.exe running in the prefix: {self.output()}"
        self.pidfd = os.pidfd_open(self.pid)

    def ended(self):
        return bool(select.select([self.pidfd], [], [], 0)[0])

    def await_end(self, seconds):
        return bool(select.select([self.pidfd], [], [], machine.scaled(seconds))[0])

    def end(self):
        if not self.ended():
            signal.pidfd_send_signal(self.pidfd, signal.SIGKILL)
        os.close(self.pidfd)


def _program_process(kind):
    """The PID of the Wine process whose command line is the installed velmora.exe, in KIND's
    prefix, or None."""
    for entry in os.listdir("/proc"):
        try:
            with open(f"/proc/{entry}/cmdline", "rb") as f:
                command = f.read().split(b"\0")[0].decode("utf-8", "replace")
            with open(f"/proc/{entry}/environ", "rb") as f:
                environment = f.read().split(b"\0")
        except (OSError, ValueError):
            continue
        if (command.lower().endswith("\\programs\\velmora\\velmora.exe")
                and f"WINEPREFIX={kind.prefix.path}".encode() in environment):
            return int(entry)
    return None


@pytest.mark.parametrize("name", ARCHITECTURES)
def test_started_through_shortcut(desktop, prefix, installers, tmp_path, name):
    """Asks its start question, opens its window on No, and ends on Escape: the window goes,
    the process ends, and the prefix's wineserver, with no process left, ends too."""
    assert msiexec(prefix, "/i", installers(name)) == 0
    screen = desktop.screen(desktop.xvfb().name)
    kind = program.Kind("wine", os.path.join(prefix.install_folder(), "velmora.exe"), prefix,
                        label=name)
    elsewhere = tmp_path / "elsewhere"
    elsewhere.mkdir()
    run = ShortcutRun(kind, screen, prefix.shortcut(), str(elsewhere))
    try:
        window = run.start_windowed()
        run.press("Escape")
        assert screen.await_gone(window, machine.scaled(program.kExitWait)), "window stayed"
        assert run.await_end(program.kExitWait), "velmora.exe still running after Escape"
        assert screen.find_all(program.WINDOW) == [] and screen.find("ERROR") is None
    finally:
        run.end()
    prefix.settle()


# (what is installed first, what over it) -> the codes of the two installs, what stays
UPGRADES = {
    "win64-later-over-earlier": ((("win64", EARLIER), ("win64", None)), (0, 0), 1),
    "win32-later-over-earlier": ((("win32", EARLIER), ("win32", None)), (0, 0), 1),
    "win64-earlier-over-later-refused": ((("win64", None), ("win64", EARLIER)),
                                           (0, INSTALL_REFUSED), 0),
    "win32-earlier-over-later-refused": ((("win32", None), ("win32", EARLIER)),
                                           (0, INSTALL_REFUSED), 0),
    "win64-over-win32": ((("win32", None), ("win64", None)), (0, 0), 1),
    "win32-over-win64": ((("win64", None), ("win32", None)), (0, 0), 1),
}


@pytest.mark.parametrize("case", UPGRADES)
def test_one_entry_after_two_installs(prefix, installers, case):
    order, codes, stays = UPGRADES[case]
    before = drive_c(prefix)
    got = tuple(msiexec(prefix, "/i", installers(*one)) for one in order)
    assert got == codes
    name, version = order[stays]
    version = version or machine.version()
    entries = uninstall_entries(registry(prefix))
    assert list(entries) == [product_code(name, version)], entries
    assert entries[product_code(name, version)]["DisplayVersion"] == version
    assert msiexec(prefix, "/x", installers(*order[stays])) == 0
    assert left_behind(prefix, before) == []
    assert uninstall_entries(registry(prefix)) == {}


@pytest.mark.parametrize("name", ARCHITECTURES)
def test_same_inputs_same_bytes(unpacked, tmp_path, name):
    """Two builds from copies of one folder, in folders of other names and depths, at other
    times: the same bytes, with the package code and dates pinned, not wixl's own."""
    epoch = 1767225600  # 2026-01-01 00:00:00 UTC
    built = []
    for copy in ("a", "b/deeper"):
        folder = tmp_path / copy / f"velmora-{name}"
        shutil.copytree(unpacked(name), folder)
        for path in [folder, *folder.rglob("*")]:
            os.utime(path, (epoch, epoch))
        output = str(tmp_path / copy / f"velmora-{name}.msi")
        built.append(build_installer(folder, name, machine.version(), output,
                                     env=machine.plain_env(SOURCE_DATE_EPOCH=epoch, TZ="UTC")))
    with open(built[0], "rb") as a, open(built[1], "rb") as b:
        assert a.read() == b.read()
    summary = procs.run(["msiinfo", "suminfo", built[0]], machine.scaled(kBuildWait),
                        env=machine.plain_env(TZ="UTC")).stdout
    assert "Created: Thu Jan  1 00:00:00 2026" in summary, summary
    code = next(line.split()[-1] for line in summary.splitlines() if "UUID" in line)
    assert uuid.UUID(code).version == 5, summary


@pytest.mark.parametrize("name, template", (("win64", "x64;1033"), ("win32", "Intel;1033")))
def test_declared_per_user(installers, name, template):
    """As msitools reads the release's installer: its platform; no ALLUSERS, so a per-user
    install; and the word count's bit 3, elevated privileges not required, so that Windows
    shows no UAC prompt (Wine has none to watch)."""
    msi = installers(name)
    summary = procs.run(["msiinfo", "suminfo", msi], machine.scaled(kBuildWait)).stdout
    fields = dict(line.split(": ", 1) for line in summary.splitlines() if ": " in line)
    assert fields["Template"] == template, summary
    assert int(fields["Source"].split()[0]) & 8, summary
    properties = procs.run(["msiinfo", "export", msi, "Property"], machine.scaled(kBuildWait))
    assert "ALLUSERS" not in properties.stdout
