"""The test harness: the machine, processes, X displays and servers, desktops, Wine and the
program under test, for the pytest suites under tests/."""
