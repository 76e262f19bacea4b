"""The release is reproducible: a fresh clone of the work tree's sources, in another folder of
another depth, made later, in another time zone and umask, runs scripts/release.sh, and every
file it writes into build/packages (those SHA256SUMS lists, and SHA256SUMS itself) comes out
byte for byte the same as in the work tree's build/packages. The work tree's changes not yet
committed are cloned too, in a commit of their own dated as HEAD, so the files are those its
build/packages were made from. diffoscope, where installed, explains a difference."""

import fcntl
import os
import shutil

import pytest

from harness import machine, procs

kReleaseWait = 900  # seconds for the clone's whole release
kGitWait = 60
kExplainWait = 120  # seconds for diffoscope on one file
kExplained = 3000  # characters of diffoscope's text in a failure

# Authors of the snapshot commit; its dates are HEAD's, which date the release files.
kSnapshotPerson = {"GIT_AUTHOR_NAME": "release check", "GIT_AUTHOR_EMAIL": "release@check",
                   "GIT_COMMITTER_NAME": "release check", "GIT_COMMITTER_EMAIL": "release@check"}


def git(*arguments, cwd=machine.ROOT, **settings):
    return procs.run(["git", *arguments], machine.scaled(kGitWait),
                     env=machine.plain_env(**settings), cwd=cwd).stdout.strip()


def work_tree_commit(scratch):
    """HEAD where the work tree is HEAD's (untracked files counted); else a commit of the work
    tree as it is, with HEAD's dates, made through an index of its own: no ref, index or file
    of the work tree changes (its objects join the store, unreferenced)."""
    index = scratch / "index"
    shutil.copyfile(git("rev-parse", "--path-format=absolute", "--git-path", "index"), index)
    git("add", "-A", GIT_INDEX_FILE=index)
    tree = git("write-tree", GIT_INDEX_FILE=index)
    if tree == git("rev-parse", "HEAD^{tree}"):
        return git("rev-parse", "HEAD")
    date = git("log", "-1", "--format=%ct") + " +0000"
    return git("commit-tree", "-p", "HEAD", "-m", "The work tree as built", tree,
               GIT_AUTHOR_DATE=date, GIT_COMMITTER_DATE=date, **kSnapshotPerson)


def clone(commit, folder):
    """COMMIT checked out into FOLDER under umask 002: its files writable by the group, which
    a configured file copying its source's mode would carry into a package."""
    git("clone", "-q", "--no-checkout", machine.ROOT, folder)
    git("fetch", "-q", machine.ROOT, commit, cwd=folder)
    procs.run(["sh", "-c", 'umask 002 && exec git checkout -q --detach "$0"', commit],
              machine.scaled(kGitWait), env=machine.plain_env(), cwd=folder)


def release(folder):
    """Runs scripts/release.sh in FOLDER, in another time zone; its output on failure."""
    jobs = os.environ.get("VELMORA_JOBS", str(machine.CORES))
    done = procs.run(["bash", "scripts/release.sh"], machine.scaled(kReleaseWait), cwd=folder,
                     check=False, env=machine.plain_env(TZ="Pacific/Auckland", VELMORA_JOBS=jobs))
    output = (done.stdout + done.stderr)[-4000:]
    assert done.returncode == 0, f"release.sh in {folder} ended with {done.returncode}:\n{output}"


@pytest.fixture(scope="module")
def clone_packages(tmp_path_factory):
    """The clone's build/packages, its release made after the work tree's: once a run, the
    first of the xdist workers making it and the others waiting for it."""
    if not os.path.isdir(machine.PACKAGES):
        pytest.skip(f"{machine.PACKAGES} not made")
    scratch = shared_folder(tmp_path_factory) / "reproducible"
    scratch.mkdir(exist_ok=True)
    with open(scratch / "lock", "w", encoding="utf-8") as lock:
        fcntl.flock(lock, fcntl.LOCK_EX)  # held at most the release's own bound
        return made_once(scratch)


def shared_folder(tmp_path_factory):
    """A folder every xdist worker of this run sees."""
    base = tmp_path_factory.getbasetemp()
    return base.parent if "PYTEST_XDIST_WORKER" in os.environ else base


def made_once(scratch):
    """The clone's packages, made here unless another worker made them; a failure to make
    them is every worker's."""
    folder = scratch / "another-folder" / "deeper" / "velmora-clone"
    outcome = scratch / "outcome"
    if not outcome.exists():
        try:
            folder.parent.mkdir(parents=True)
            clone(work_tree_commit(scratch), folder)
            release(folder)
        except AssertionError as failure:
            outcome.write_text(str(failure), encoding="utf-8")
            raise
        outcome.write_text("", encoding="utf-8")
    failure = outcome.read_text(encoding="utf-8")
    if failure:
        pytest.fail(failure)
    return folder / "build" / "packages"


def listed(packages):
    with open(os.path.join(packages, "SHA256SUMS"), encoding="utf-8") as f:
        return [line.split(None, 1)[1].strip().lstrip("*") for line in f if line.strip()]


def same_bytes(a, b):
    with open(a, "rb") as first, open(b, "rb") as second:
        return first.read() == second.read()


def explained(a, b):
    """diffoscope's account of how files A and B differ, shortened."""
    if not shutil.which("diffoscope", path=machine.plain_env()["PATH"]):
        return "(apt-get install --no-install-recommends diffoscope explains differences)"
    done = procs.run(["diffoscope", "--no-progress", "--text", "-", a, b],
                     machine.scaled(kExplainWait), check=False)
    return (done.stdout + done.stderr)[:kExplained]


# The likeliest difference where only dates differ.
kStaleHint = ("Only dates differ? The work tree's packages carry the date of the commit its build "
              "trees were configured at: after a commit, cmake --preset NAME before cpack.")

kTimeout = machine.scaled(kReleaseWait + kGitWait * 4 + kExplainWait * 6)


@pytest.mark.timeout(kTimeout)
def test_sums_match_the_clones_files(clone_packages):
    done = procs.run(["sha256sum", "--quiet", "--strict", "-c", "SHA256SUMS"],
                     machine.scaled(kGitWait), cwd=clone_packages, check=False)
    assert done.returncode == 0, done.stdout + done.stderr


@pytest.mark.timeout(kTimeout)
def test_sums_list_every_file_release_writes(clone_packages):
    written = sorted(name for name in os.listdir(clone_packages) if name != "SHA256SUMS")
    assert written == sorted(listed(clone_packages))


@pytest.mark.timeout(kTimeout)
def test_same_bytes_as_the_work_trees_packages(clone_packages):
    """Each file SHA256SUMS lists, and SHA256SUMS where the work tree's release.sh wrote one
    (cpack alone writes none)."""
    names = listed(clone_packages)
    if os.path.exists(os.path.join(machine.PACKAGES, "SHA256SUMS")):
        names.append("SHA256SUMS")
    missing = [name for name in names
               if not os.path.exists(os.path.join(machine.PACKAGES, name))]
    assert missing == [], (f"{', '.join(missing)} not in {machine.PACKAGES}: scripts/release.sh "
                           "makes every file, cpack alone not all")
    differing = [name for name in names if not same_bytes(clone_packages / name,
                                                          os.path.join(machine.PACKAGES, name))]
    accounts = [f"--- {name}:\n" + explained(clone_packages / name,
                                              os.path.join(machine.PACKAGES, name))
                for name in differing]
    assert differing == [], "\n".join([kStaleHint] + accounts)
