"""The release files in build/packages (cpack --preset linux, windows and windows-x86, or
scripts/release.sh), as users get them: each zip holds exactly its folder's files, its .exe is
of its architecture, carries the version, the manifest (DPI aware, Common Controls 6,
asInvoker, no Windows 8+ supportedOS) and the icon sizes, and imports only system DLLs; the
Debian package passes lintian and holds the games layout, its desktop entry, AppStream entry
and man page are valid, its changelog and AppStream entry carry every release of CHANGELOG.md,
and its program answers its options with no display; the tarball unpacks into one folder
holding the same tree, as `cmake --install` gives it."""

import datetime
import difflib
import email.utils
import gzip
import hashlib
import os
import re
import xml.etree.ElementTree as ElementTree

import pytest

from harness import machine, procs

VERSION = machine.version()
HERE = os.path.dirname(os.path.abspath(__file__))

kToolWait = 60  # seconds for one tool's run on a release file
kLintianWait = 300
kProgramWait = 20  # seconds for the program's answer to an option

DEB = f"velmora_{VERSION}_amd64.deb"
TARBALL = f"velmora-{VERSION}-linux-x86_64.tar.gz"
TAR_FOLDER = f"velmora-{VERSION}-linux-x86_64"


def zip_name(bits):
    return f"velmora-{VERSION}-win{bits}.zip"


RELEASE_FILES = (zip_name(64), zip_name(32), f"velmora-{VERSION}-win64.msi",
                 f"velmora-{VERSION}-win32.msi", DEB, TARBALL)

# bits: the objdump that reads the .exe, and what file(1) says it is.
WINDOWS = {
    64: ("x86_64-w64-mingw32-objdump", "PE32+ executable (GUI) x86-64"),
    32: ("i686-w64-mingw32-objdump", "PE32 executable (GUI) Intel 80386"),
}
BITS = sorted(WINDOWS, reverse=True)

# The DLLs a Windows build may import: the system's own, nothing shipped beside the program.
SYSTEM_DLLS = {"kernel32.dll", "user32.dll", "gdi32.dll", "opengl32.dll", "glu32.dll",
               "winmm.dll", "msvcrt.dll"}

# The supportedOS ids of Windows 8, 8.1 and 10/11: with any of them Windows refuses the 16-bit
# display mode instead of emulating it.
WINDOWS_8_AND_LATER = ("{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}",
                       "{1f676c76-80e1-4239-95bb-83d0f6d0da78}",
                       "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}")

HICOLOR_SIZES = (16, 24, 32, 48, 64, 128, 256)
DEB_FILES = sorted(
    [f"./usr/share/icons/hicolor/{s}x{s}/apps/velmora.png" for s in HICOLOR_SIZES]
    + ["./usr/" + path for path in (
        "games/velmora", "lib/games/velmora/velmora", "share/games/velmora/data/font.bmp",
        "share/applications/velmora.desktop", "share/metainfo/org.example.velmora.metainfo.xml",
        "share/man/man6/velmora.6.gz", "share/doc/velmora/copyright",
        "share/doc/velmora/changelog.gz")])
METAINFO = "usr/share/metainfo/org.example.velmora.metainfo.xml"
DESKTOP = "usr/share/applications/velmora.desktop"
MAN_PAGE = "usr/share/man/man6/velmora.6.gz"
DEBIAN_CHANGELOG = "usr/share/doc/velmora/changelog.gz"


def tool(argv, seconds=kToolWait, check=True, cwd=None, stdin=None):
    """Runs a helper program in the plain environment, bounded for this machine."""
    return procs.run([str(a) for a in argv], machine.scaled(seconds), env=machine.plain_env(),
                     cwd=cwd, check=check, stdin=stdin)


def package_path(name):
    return os.path.join(machine.PACKAGES, name)


def listed_in_sums():
    """The files SHA256SUMS names, where scripts/release.sh wrote one; else none."""
    sums = package_path("SHA256SUMS")
    if not os.path.exists(sums):
        return []
    with open(sums, encoding="utf-8") as f:
        return [line.split(None, 1)[1].strip().lstrip("*") for line in f if line.strip()]


class Release:
    """The release files unpacked once, each into a folder of its own (not shared with the
    end-to-end runs, which add a data link to the Debian tree)."""

    def __init__(self, top):
        self.top = top
        self.made = {}

    def _once(self, key, make):
        if key not in self.made:
            self.made[key] = make(self.top / key)
        return self.made[key]

    def zip_folder(self, bits):
        def make(folder):
            tool(["unzip", "-q", "-d", folder, existing(zip_name(bits))])
            return folder / f"velmora-{VERSION}-win{bits}"
        return self._once(f"win{bits}", make)

    def deb_tree(self):
        def make(folder):
            tool(["dpkg-deb", "-x", existing(DEB), folder])
            return folder
        return self._once("deb", make)

    def tar_tree(self):
        def make(folder):
            folder.mkdir()
            tool(["tar", "-xzf", existing(TARBALL), "-C", folder])
            return folder / TAR_FOLDER
        return self._once("tar", make)

    def installed_tree(self):
        def make(folder):
            tool(["cmake", "--install", os.path.join(machine.BUILD, "linux"),
                  "--prefix", folder / "usr", "--strip"])
            return folder
        return self._once("install", make)


def existing(name):
    path = package_path(name)
    if not os.path.exists(path):
        pytest.skip(f"{path} not made")
    return path


@pytest.fixture(scope="module")
def release(tmp_path_factory):
    return Release(tmp_path_factory.mktemp("release"))


def deb_field(name):
    return tool(["dpkg-deb", "-f", existing(DEB), name]).stdout.strip()


# --- the release files -------------------------------------------------------------------------

@pytest.mark.parametrize("name", RELEASE_FILES)
def test_made(name):
    path = package_path(name)
    assert os.path.isfile(path) and os.path.getsize(path) > 0, f"{path} not made"


def test_sums_match_the_files():
    if not os.path.exists(package_path("SHA256SUMS")):
        pytest.skip("no SHA256SUMS: the packages were made by cpack, not scripts/release.sh")
    done = tool(["sha256sum", "--quiet", "--strict", "-c", "SHA256SUMS"], cwd=machine.PACKAGES,
                check=False)
    assert done.returncode == 0, done.stdout + done.stderr


def test_readme_names_every_release_file():
    with open(os.path.join(machine.ROOT, "README.md"), encoding="utf-8") as f:
        readme = f.read()
    names = sorted(set(RELEASE_FILES) | set(listed_in_sums()))
    assert [name for name in names if name not in readme] == []


# --- the Windows zips --------------------------------------------------------------------------

@pytest.mark.parametrize("bits", BITS)
def test_zip_holds_its_folders_five_files(bits):
    listing = tool(["unzip", "-Z1", existing(zip_name(bits))]).stdout.split()
    folder = f"velmora-{VERSION}-win{bits}/"
    want = [folder + name for name in ("FONT-LICENSE.txt", "LICENSE.txt", "README.txt",
                                       "data/font.bmp", "velmora.exe")]
    assert sorted(name for name in listing if not name.endswith("/")) == want


@pytest.mark.parametrize("bits", BITS)
def test_exe_is_of_its_architecture(release, bits):
    seen = tool(["file", "-b", release.zip_folder(bits) / "velmora.exe"]).stdout
    assert seen.startswith(WINDOWS[bits][1]), seen


@pytest.mark.parametrize("bits", BITS)
def test_exe_imports_only_system_dlls(release, bits):
    dump = tool([WINDOWS[bits][0], "-p", release.zip_folder(bits) / "velmora.exe"]).stdout
    dlls = re.findall(r"DLL Name: (\S+)", dump)
    foreign = [dll for dll in dlls
               if dll.lower() not in SYSTEM_DLLS and not dll.lower().startswith("api-ms-win-crt-")]
    assert dlls and not foreign, f"imports {dlls}; not allowed: {foreign}"


def version_value(strings, name):
    """The value of NAME in the version resource: the UTF-16 string after its name."""
    return strings[strings.index(name) + 1] if name in strings[:-1] else None


@pytest.mark.parametrize("bits", BITS)
def test_exe_carries_product_and_version(release, bits):
    strings = tool(["strings", "-el", release.zip_folder(bits) / "velmora.exe"]).stdout
    lines = strings.splitlines()
    seen = [version_value(lines, name) for name in ("ProductName", "FileVersion",
                                                    "ProductVersion")]
    assert seen == ["Velmora", VERSION, VERSION]


def readme_txt(release, bits):
    with open(release.zip_folder(bits) / "README.txt", "rb") as f:
        return f.read()


@pytest.mark.parametrize("bits", BITS)
def test_readme_txt_first_line_names_version_and_architecture(release, bits):
    """UTF-8 with a byte-order mark, so that every Notepad shows its Slovak letters; Windows
    line ends."""
    first = readme_txt(release, bits).split(b"\n", 1)[0]
    assert first == b"\xef\xbb\xbf" + f"Velmora {VERSION} for {bits}-bit Windows\r".encode()


@pytest.mark.parametrize("bits", BITS)
def test_readme_txt_tells_what_to_do_when_smartscreen_stops_it(release, bits):
    text = readme_txt(release, bits)
    assert b"Run anyway" in text and b"Unblock" in text


@pytest.fixture(scope="module")
def manifests(release):
    """bits -> what read_manifest.py read from the manifest in that .exe (key -> value)."""
    read = {}

    def get(bits):
        if bits not in read:
            xml = tool(["wrestool", "-x", "--raw", "-t", "24", "-n", "1",
                        release.zip_folder(bits) / "velmora.exe"]).stdout
            lines = tool(["python3", os.path.join(HERE, "read_manifest.py")],
                         stdin=xml.encode()).stdout
            read[bits] = dict(line.split("=", 1) for line in lines.splitlines())
        return read[bits]

    return get


def no_windows_8_or_later(systems):
    return systems != "" and not any(id in systems for id in WINDOWS_8_AND_LATER)


# What the manifest must say: name, the keys read, and what their values must satisfy.
MANIFEST_CASES = [
    ("per-monitor DPI aware", ("dpiAware", "dpiAwareness"),
     lambda aware, awareness: aware.startswith("true/pm") and awareness.startswith(
         "PerMonitorV2")),
    ("Common Controls 6", ("commonControls",),
     lambda controls: controls == "6.0.0.0 6595b64144ccf1df"),
    ("asInvoker", ("requestedExecutionLevel",), lambda level: level == "asInvoker"),
    ("no Windows 8 or later in supportedOS", ("supportedOS",), no_windows_8_or_later),
]


@pytest.mark.parametrize("bits", BITS)
@pytest.mark.parametrize("case", MANIFEST_CASES, ids=[case[0] for case in MANIFEST_CASES])
def test_manifest(manifests, bits, case):
    _, keys, holds = case
    values = [manifests(bits)[key] for key in keys]
    assert holds(*values), dict(zip(keys, values))


@pytest.mark.parametrize("bits", BITS)
def test_icon_sizes(release, tmp_path, bits):
    tool(["wrestool", "-x", "-t", "14", "-o", tmp_path, release.zip_folder(bits) / "velmora.exe"])
    icons = sorted(tmp_path.iterdir())
    assert len(icons) == 1, icons
    listing = tool(["icotool", "-l", icons[0]]).stdout
    assert [int(w) for w in re.findall(r"--width=(\d+) ", listing)] == [16, 24, 32, 48, 256]


# --- the Debian package ------------------------------------------------------------------------

def files_under(top):
    """'./PATH' of every file under TOP, sorted."""
    return sorted("./" + os.path.relpath(os.path.join(folder, name), top)
                  for folder, _, names in os.walk(top) for name in names
                  if is_file(os.path.join(folder, name)))


def is_file(path):
    return os.path.isfile(path) and not os.path.islink(path)


def test_deb_holds_the_games_layout(release):
    assert files_under(release.deb_tree()) == DEB_FILES


def test_deb_launcher_executable_and_shellcheck_clean(release):
    launcher = release.deb_tree() / "usr/games/velmora"
    assert os.access(launcher, os.X_OK)
    done = tool(["shellcheck", launcher], check=False)
    assert done.returncode == 0, done.stdout


def test_deb_depends_on_the_programs_libraries_and_libgl1():
    depends = deb_field("Depends")
    names = [entry.strip() for entry in depends.split(",")]
    assert "libc6 " in depends and "libsdl2-2.0-0 " in depends and "libgl1" in names, depends


def test_deb_recommends_mesas_drivers():
    assert deb_field("Recommends") == "libgl1-mesa-dri"


def test_lintian_no_errors_no_warnings():
    done = tool(["lintian", "--fail-on", "error,warning", existing(DEB)], kLintianWait,
                check=False)
    said = [line for line in (done.stdout + done.stderr).splitlines()
            if "root privileges" not in line]
    assert done.returncode == 0, "\n".join(said)


def test_desktop_entry_valid(release):
    done = tool(["desktop-file-validate", release.deb_tree() / DESKTOP], check=False)
    assert done.returncode == 0, done.stdout + done.stderr


def test_desktop_entry_in_games_as_the_package(release):
    with open(release.deb_tree() / DESKTOP, encoding="utf-8") as f:
        categories = [line[len("Categories="):] for line in f if line.startswith("Categories=")]
    assert categories and categories[0].startswith("Game;"), categories
    assert deb_field("Section") == "games"


def test_appstream_entry_valid(release):
    done = tool(["appstreamcli", "validate", "--pedantic", "--no-net",
                 release.deb_tree() / METAINFO], check=False)
    assert done.returncode == 0, done.stdout + done.stderr


def man_page(release):
    with gzip.open(release.deb_tree() / MAN_PAGE, "rt", encoding="utf-8") as f:
        return f.read()


def test_man_page_sections(release):
    sections = re.findall(r'^\.SH "*([^"\n]*)"*$', man_page(release), re.M)
    assert {"OPTIONS", "EXIT STATUS", "ENVIRONMENT"} <= set(sections), sections


def test_man_page_dated(release):
    dates = re.findall(r'^\.TH VELMORA 6 "([^"]*)"', man_page(release), re.M)
    # Mended: an empty date passed, as date -d "" reads it as today.
    assert dates and dates[0].strip(), dates
    assert tool(["date", "-d", dates[0]], check=False).returncode == 0, dates[0]


def test_man_page_exit_status_1_after_a_failure_to_start(release):
    text = man_page(release)
    part = re.search(r'^\.SH "*EXIT STATUS.*?^\.SH ENV', text, re.M | re.S)
    assert part and "\n.B 1\nit could not start" in part.group(0), text[:400]


# --- the release notes: CHANGELOG.md in the Debian changelog and the AppStream entry ---------

def read_changelog():
    """CHANGELOG.md's releases, newest first, as (version, date, notes): notes a list of
    (heading, text), heading the line a list stands under ("On Linux:") or "" for an item or
    paragraph under none, text on one line with single spaces."""
    with open(os.path.join(machine.ROOT, "CHANGELOG.md"), encoding="utf-8") as f:
        lines = f.read().splitlines()
    releases = []
    blocks = []  # of the release being read: [kind, text], kind "item" or "para"
    for line in lines + ["## end"]:
        heading = re.match(r"## (\S+) \((\d{4}-\d\d-\d\d)\)$|## end$", line)
        if heading and releases:
            releases[-1][2].extend(notes_of(blocks))
            blocks = []
        if heading:
            releases.append((heading.group(1), heading.group(2), []))
        elif line.startswith("- "):
            blocks.append(["item", line[2:]])
        elif not line.strip():
            blocks.append(["gap", ""])
        elif blocks and blocks[-1][0] != "gap":
            blocks[-1][1] += " " + line.strip()
        elif releases:
            blocks.append(["para", line.strip()])
    return releases[:-1]


def notes_of(blocks):
    """(heading, text) of each item and paragraph: a paragraph right above an item heads the
    items from there to the next paragraph or the release's end."""
    notes, heading = [], ""
    for i, (kind, text) in enumerate(blocks):
        text = " ".join(text.split())
        after = blocks[i + 1][0] if i + 1 < len(blocks) else "gap"
        if kind == "para" and after == "item":
            heading = text
        elif kind == "para":
            notes.append(("", text))
            heading = ""
        elif kind == "item":
            notes.append((heading, text))
    return notes


CHANGELOG_RELEASES = read_changelog()
RELEASE_IDS = [release[0] for release in CHANGELOG_RELEASES]
WEEKDAYS = ("Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun")
kChangelogColumns = 80  # a Debian changelog's lines stay under


def plain(notes):
    """NOTES with Markdown's code marks dropped, as the Debian changelog's plain text has them."""
    return [(heading.replace("`", ""), text.replace("`", "")) for heading, text in notes]


@pytest.fixture(scope="module")
def debian_changelog(release, tmp_path_factory):
    """The .deb's changelog: its text, and dpkg-parsechangelog's fields of each entry, newest
    first (Changes without the entry's first line)."""
    path = tmp_path_factory.mktemp("changelog") / "changelog"
    with gzip.open(release.deb_tree() / DEBIAN_CHANGELOG, "rb") as f:
        path.write_bytes(f.read())
    done = tool(["dpkg-parsechangelog", "-l", path, "--format", "rfc822", "--all"])
    assert done.stderr == "", done.stderr
    entries = [entry_fields(stanza) for stanza in done.stdout.strip().split("\n\n")]
    return path.read_text(encoding="utf-8"), entries


def entry_fields(stanza):
    fields, name = {}, None
    for line in stanza.splitlines():
        if line.startswith(" "):
            fields[name] += "\n" + ("" if line == " ." else line[1:])
        else:
            name, value = line.split(":", 1)
            fields[name] = value.strip()
    return fields


def debian_notes(changes):
    """(heading, text) of each item of an entry's Changes: a "  * " item with "    - " items
    under it heads them; further lines of an item are indented deeper."""
    items = []  # [indent, text]
    for line in changes.strip().splitlines()[1:]:
        bullet = re.match(r"( +)[*-] (.*)", line)
        if bullet and len(bullet.group(1)) in (2, 4):
            items.append([len(bullet.group(1)), bullet.group(2)])
        elif line.strip():
            items[-1][1] += " " + line.strip()
    notes, heading = [], ""
    for i, (indent, text) in enumerate(items):
        heads = indent == 2 and i + 1 < len(items) and items[i + 1][0] == 4
        if indent == 4:
            notes.append((heading, text))
        elif heads:
            heading = text
        else:
            notes.append(("", text))
    return notes


@pytest.mark.parametrize("index", range(len(CHANGELOG_RELEASES)), ids=RELEASE_IDS)
def test_debian_changelog_entry_is_the_release(debian_changelog, index):
    _, date, notes = CHANGELOG_RELEASES[index]
    entries = debian_changelog[1]
    assert [entry["Version"] for entry in entries] == RELEASE_IDS
    entry = entries[index]
    day = datetime.date.fromisoformat(date)
    assert email.utils.parsedate_to_datetime(entry["Date"]).date() == day, entry["Date"]
    assert entry["Date"].split(",")[0] == WEEKDAYS[day.weekday()], entry["Date"]
    assert debian_notes(entry["Changes"]) == plain(notes)


def test_debian_changelog_items_wrapped_under_80_columns(debian_changelog):
    """Every line but the entries' trailers, whose form Debian fixes."""
    text = debian_changelog[0]
    assert [line for line in text.splitlines() if len(line) >= kChangelogColumns
            and not line.startswith(" -- ")] == []


def appstream_releases(release):
    root = ElementTree.parse(release.deb_tree() / METAINFO).getroot()
    return root.findall("releases/release")


def inline(element):
    """An element's text on one line, its <code> spans between backticks as in Markdown."""
    parts = [element.text or ""]
    for child in element:
        inner = "".join(child.itertext())
        parts += [f"`{inner}`" if child.tag == "code" else inner, child.tail or ""]
    return " ".join("".join(parts).split())


def appstream_notes(description):
    """(heading, text) of each paragraph and list item: a <p> right before a <ul> heads it."""
    notes = []
    children = list(description)
    for i, child in enumerate(children):
        heads = child.tag == "p" and i + 1 < len(children) and children[i + 1].tag == "ul"
        if child.tag == "p" and not heads:
            notes.append(("", inline(child)))
        elif child.tag == "ul":
            heading = inline(children[i - 1]) if i and children[i - 1].tag == "p" else ""
            notes += [(heading, inline(item)) for item in child.findall("li")]
    return notes


@pytest.mark.parametrize("index", range(len(CHANGELOG_RELEASES)), ids=RELEASE_IDS)
def test_appstream_release_is_the_release(release, index):
    _, date, notes = CHANGELOG_RELEASES[index]
    releases = appstream_releases(release)
    assert [element.get("version") for element in releases] == RELEASE_IDS
    element = releases[index]
    assert element.get("date") == date
    assert appstream_notes(element.find("description")) == notes


# --- the exit statuses: the man page and --help, both of app/main_loop.h's codes -----------

def statuses_in(text):
    """The exit statuses a text names: numbers, and "128 + N" as one."""
    return sorted(set(re.findall(r"\b\d+(?: \+ N)?\b", text)))


def test_man_page_and_help_name_the_same_exit_statuses(release, program, tmp_path):
    page = re.search(r"^\.SH \"?EXIT STATUS.*?^\.SH", man_page(release), re.M | re.S).group(0)
    in_page = statuses_in("\n".join(re.findall(r"^\.TP\n\.B (.*)$", page, re.M)))
    usage = answer(program, "--help", tmp_path).stdout
    in_help = statuses_in(re.search(r"^Exit status:.*?(?:\n\n|\Z)", usage, re.M | re.S).group(0))
    assert in_help and in_page == in_help


# --- the options, answered with no display -----------------------------------------------------

# arguments, exit status, standard output's first line, what standard error holds (nothing when
# nothing is given). An argument that is no option is ignored, as on Windows: the program then
# starts, and with no display ends with 1.
OPTION_CASES = [
    ("--version", 0, f"velmora {VERSION}", ""),
    ("--help", 0, "Usage: velmora [--version | --help]", ""),
    ("--bogus", 2, "", "velmora: unknown option '--bogus'"),
    ("-h", 2, "", "velmora: unknown option '-h'"),
    ("--version --help", 2, "", "velmora: one option at most"),
    ("some-file --version", 0, f"velmora {VERSION}", ""),
    ("some-file", 1, "", ": cannot open the display"),
]
USAGE_ERRORS = [case[0] for case in OPTION_CASES if case[1] == 2]
PROGRAMS = ("deb", "tarball")


@pytest.fixture(params=PROGRAMS)
def program(request, release):
    tree = release.deb_tree() if request.param == "deb" else release.tar_tree()
    return tree / "usr/games/velmora"


def answer(program, arguments, folder):
    """The program's run with ARGUMENTS (split at spaces), from an empty FOLDER, with no
    display of any kind in its environment."""
    return tool([program, *arguments.split()], kProgramWait, check=False, cwd=folder)


@pytest.mark.parametrize("case", OPTION_CASES, ids=[case[0] for case in OPTION_CASES])
def test_option_answered_with_no_display(program, tmp_path, case):
    arguments, status, out, err = case
    done = answer(program, arguments, tmp_path)
    seen = (done.returncode, done.stdout.split("\n", 1)[0])
    assert seen == (status, out), f"stderr: {done.stderr[:200]}"
    if err:
        assert err in done.stderr
    else:
        assert done.stderr == ""


@pytest.mark.parametrize("arguments", USAGE_ERRORS)
def test_usage_error_shows_the_usage_on_stderr(program, tmp_path, arguments):
    done = answer(program, arguments, tmp_path)
    assert re.search(r"^Usage: velmora", done.stderr, re.M), done.stderr[:300]


def test_version_into_a_full_disk_exits_1(program, tmp_path):
    # The program's path is sh's $0, never part of the script.
    done = tool(["sh", "-c", 'exec "$0" --version >/dev/full 2>/dev/null', program],
                kProgramWait, check=False, cwd=tmp_path)
    assert done.returncode == 1


def test_help_lists_the_keys_and_the_exit_status(program, tmp_path):
    out = answer(program, "--help", tmp_path).stdout
    assert re.search(r"^  F1 ", out, re.M) and re.search(r"^Exit status: 0 ", out, re.M), out


# --- the tarball -------------------------------------------------------------------------------

def tree_of(top):
    """One line per file and link under TOP: mode, path, SHA-256 of the content."""
    lines = []
    for path in files_and_links(top):
        mode = os.lstat(path).st_mode & 0o7777
        with open(path, "rb") as f:
            digest = hashlib.sha256(f.read()).hexdigest()
        lines.append(f"{mode:o} {os.path.relpath(path, top)} {digest}")
    return lines


def files_and_links(top):
    found = []
    for folder, folders, names in os.walk(top):
        found += [os.path.join(folder, name) for name in names]
        found += [os.path.join(folder, name) for name in folders
                  if os.path.islink(os.path.join(folder, name))]
    return sorted(found)


def same_trees(want, seen):
    difference = list(difflib.unified_diff(want, seen, "deb", "other", lineterm="", n=0))
    assert want == seen, "\n".join(difference[:8])


def test_tarball_unpacks_into_one_folder():
    listing = tool(["tar", "-tzf", existing(TARBALL)]).stdout.split()
    assert sorted({entry.split("/")[0] for entry in listing}) == [TAR_FOLDER]


def test_tarball_holds_the_debs_tree(release):
    same_trees(tree_of(release.deb_tree()), tree_of(release.tar_tree()))


def test_cmake_install_strip_gives_the_debs_tree(release):
    same_trees(tree_of(release.deb_tree()), tree_of(release.installed_tree()))
