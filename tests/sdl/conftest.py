"""Fixtures of the Linux backend's program checks: the program of the build tree, started with
a word of its own among its arguments so that whatever it leaves running can be found."""

import os
import uuid

import pytest

from harness import machine, program


@pytest.fixture
def built():
    """The native program of the build tree (build/linux/bin), which holds data/ beside it."""
    path = os.path.join(machine.BUILD, "linux", "bin", "velmora")
    if not os.path.exists(path):
        pytest.skip(f"{path} not built (cmake --build --preset linux)")
    return program.Kind("native", path, label="build")


@pytest.fixture
def marker():
    """An argument the program ignores, unique to the test: its processes carry it."""
    return f"velmora-check-{uuid.uuid4().hex[:12]}"
