"""The test command's stage runner (scripts/stages.py) on small tables: stages wait for what
they need, the first failure or overrun stops the rest, the table's order is precedence when
cores are few, displays are shared out, and every stage's log is printed in table order."""

import os
import re
import subprocess

import pytest

from harness import machine

STAGES = os.path.join(machine.ROOT, "scripts", "stages.py")


def run_table(tmp_path, table, cores="0-1", displays="30 39"):
    """Runs the stage runner on TABLE pinned to CORES; (exit code, output, {stage: (start,
    length, outcome)})."""
    env = dict(machine.plain_env(), VELMORA_TEST_DISPLAYS=displays)
    done = subprocess.run(["taskset", "-c", cores, "/usr/bin/python3", STAGES, str(tmp_path)],
                          input=table, capture_output=True, text=True, env=env, timeout=60)
    rows = {}
    for line in done.stdout.splitlines():
        found = re.match(r"  (\S+)\s+([\d.-]+)\s+([\d.-]+)  (.+)$", line)
        if found:
            rows[found[1]] = (found[2], found[3], found[4])
    return done.returncode, done.stdout, rows


def started(rows, name):
    return float(rows[name][0])


def test_needs_order_and_logs(tmp_path):
    code, out, rows = run_table(tmp_path, "a - 0 1 10 echo from-a\n"
                                          "b a 0 1 10 echo from-b\n")
    assert code == 0 and out.rstrip().endswith("2 passed, 0 failed")
    assert started(rows, "b") >= float(rows["a"][1])
    assert out.index("from-a") < out.index("from-b") < out.index("==== stages")


@pytest.mark.parametrize("command, outcome", [("exit 3", "FAILED"), ("sleep 30", "TIMED OUT")])
def test_first_failure_stops_the_rest(tmp_path, command, outcome):
    code, out, rows = run_table(tmp_path, f"bad - 0 1 1 {command}\n"
                                          "long - 0 1 30 sleep 20\n"
                                          "after bad 0 1 10 true\n", cores="0-3")
    assert code == 1
    assert rows["bad"][2] == outcome and rows["long"][2] == "stopped"
    assert rows["after"][2] == "not run"
    assert "1 passed" not in out and "0 passed, 1 failed, 2 stopped or not run" in out


def test_precedence_when_cores_are_few(tmp_path):
    # On two cores the first ready stage that does not fit holds back the later ones, and a
    # stage about to be ready keeps its cores.
    _, _, rows = run_table(tmp_path, "first - 0 1 10 sleep 1\n"
                                     "big first 0 all 10 sleep 1\n"
                                     "small - 0 1 10 sleep 0.1\n")
    assert started(rows, "small") >= started(rows, "big") + 1.0


def test_displays_shared_out(tmp_path):
    code, out, _ = run_table(tmp_path, "two - 2 1 10 echo two=$XVFB_DISPLAYS\n"
                                       "rest - rest 1 10 echo rest=$VELMORA_TEST_DISPLAYS\n"
                                       "none - 0 1 10 echo none=$XVFB_DISPLAYS\n")
    assert code == 0
    assert "two=38 39" in out and "rest=30 37" in out and "none=none" in out
