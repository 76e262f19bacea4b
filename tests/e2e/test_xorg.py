"""The windowed scenarios on a real Xorg desktop with no window manager (dummy driver, 1920 x
1080 x 24), for the .deb and both zips in Wine's default prefix: the windowed suite's checks,
reused. (Fullscreen there is e2e/test_fullscreen.py's.)"""

import pytest

import test_windowed

XORG_KINDS = ["deb", "win64", "win32-default"]


@pytest.mark.root
@pytest.mark.parametrize("name", XORG_KINDS)
def test_xorg_window_and_readouts(desktop, runs, kind_named, name):
    screen = desktop.screen(desktop.xorg().name)
    test_windowed.window_and_readouts(runs(kind_named(name), screen), screen)


# A Windows program has no signals (Wine ends it at once): SIGTERM for the .deb alone.
ENDINGS = [(name, ending) for name in XORG_KINDS for ending in ("escape", "alt+F4", "sigterm")
           if ending != "sigterm" or name == "deb"]


@pytest.mark.root
@pytest.mark.parametrize("name, ending", ENDINGS)
def test_xorg_ends_with_zero(desktop, runs, kind_named, name, ending):
    screen = desktop.screen(desktop.xorg().name)
    test_windowed.ends_with_zero(runs(kind_named(name), screen), ending)
