"""The test command's stage runner: reads the stage table (standard input, one stage a line:
NAME NEEDS DISPLAYS CORES BOUND COMMAND) and runs the stages side by side as soon as the stages
they need have passed and the machine has the cores for them, each in a process group of its
own with its output in a file, its own X displays and a time bound. Each log is printed whole,
in table order, once it and every stage before it are done; the first failure stops the stages
still running, and those not yet started are not run. The machine (cores, load) heads the
output; a table of the stages' times and "N passed, M failed" close it.

    python3 scripts/stages.py WORK < TABLE

NEEDS is "-" or stage names, comma-separated, each declared before it. DISPLAYS is how many X
display numbers of VELMORA_TEST_DISPLAYS ("FIRST LAST", default "20 79") the stage gets for its
own (from the top of the range down), "rest" for what is left over below them; CORES is what it keeps busy ("all": every core), which caps
how many stages run at once. COMMAND runs under bash with XVFB_DISPLAYS,
VELMORA_TEST_DISPLAYS and the benchmarks' display variables set to its numbers, VELMORA_JOBS to
the cores of the machine and VELMORA_WORK to a folder of its own."""

import os
import signal
import subprocess
import sys
import time

kPoll = 0.1     # seconds between looks at the running stages
kStopWait = 10  # seconds a stopped stage's group has after TERM before KILL
kDisplayVariables = ("XVFB_DISPLAYS", "VELMORA_TEST_DISPLAYS", "VELMORA_BENCH_DISPLAYS",
                     "VELMORA_SWITCH_DISPLAYS")
CORES = len(os.sched_getaffinity(0))


class Stage:
    def __init__(self, fields, command):
        self.name, needs, self.displays, cores, bound = fields
        self.needs = [] if needs == "-" else needs.split(",")
        self.cores = CORES if cores == "all" else min(CORES, int(cores))
        self.bound = float(bound)
        self.command = command
        self.range = None
        self.state = "waiting"  # running, passed, failed, timed-out, stopped, not-run
        self.note = ""
        self.popen = None
        self.start = self.length = None
        self.log = None


def read_table(lines):
    stages, names = [], set()
    for line in lines:
        if not line.strip() or line.lstrip().startswith("#"):
            continue
        words = line.split(None, 5)
        if len(words) < 6:
            sys.exit(f"stages: a line needs six fields: {line.strip()}")
        stage = Stage(words[:5], words[5].strip())
        for need in stage.needs:
            if need not in names:
                sys.exit(f"stages: {stage.name} needs {need}, which is not declared before it")
        names.add(stage.name)
        stages.append(stage)
    return stages


def share_displays(stages):
    first, last = (int(w) for w in os.environ.get("VELMORA_TEST_DISPLAYS", "20 79").split())
    top = last
    for stage in stages:
        if stage.displays not in ("0", "rest"):
            count = int(stage.displays)
            stage.range = f"{top - count + 1} {top}"
            top -= count
    if top < first:
        sys.exit(f"stages: the stages need more displays than {first}..{last}")
    for stage in stages:
        if stage.displays == "rest":
            stage.range = f"{first} {top}"


def start(stage, work):
    folder = os.path.join(work, stage.name)
    os.makedirs(folder)
    env = dict(os.environ, VELMORA_JOBS=str(CORES), VELMORA_WORK=folder)
    for name in kDisplayVariables:
        env[name] = stage.range or "none"
    stage.log = os.path.join(work, f"{stage.name}.log")
    with open(stage.log, "wb") as log:
        stage.popen = subprocess.Popen(["bash", "-c", stage.command], stdin=subprocess.DEVNULL,
                                       stdout=log, stderr=subprocess.STDOUT, env=env,
                                       start_new_session=True)
    stage.start = time.monotonic()
    stage.state = "running"


def stop(stage, state, note):
    """Ends the stage's whole group, TERM first, KILL after kStopWait."""
    for number in (signal.SIGTERM, signal.SIGKILL):
        try:
            os.killpg(stage.popen.pid, number)
        except ProcessLookupError:
            break
        try:
            stage.popen.wait(timeout=kStopWait)
            break
        except subprocess.TimeoutExpired:
            continue
    stage.popen.wait()
    finish(stage, state, note)


def finish(stage, state, note=""):
    stage.state = state
    stage.note = note
    stage.length = time.monotonic() - stage.start


def look(stage, stages):
    """Notes the running stage's end or overrun; the first failure stops all the others."""
    code = stage.popen.poll()
    if code is None and time.monotonic() - stage.start > stage.bound:
        stop(stage, "timed-out", f"still running after {stage.bound:.0f} s, stopped")
    elif code is not None:
        finish(stage, "passed" if code == 0 else "failed", "" if code == 0 else f"exit code {code}")
    if stage.state in ("failed", "timed-out"):
        stop_all(stages, f"{stage.name} failed")


def stop_all(stages, why):
    for other in stages:
        if other.state == "running":
            stop(other, "stopped", why)
        elif other.state == "waiting":
            other.state, other.note = "not-run", why


def ready(stage, stages):
    done = {s.name for s in stages if s.state == "passed"}
    return stage.state == "waiting" and all(n in done for n in stage.needs)


def fits(stage, busy):
    """The stage's cores fit beside those kept busy; a machine of more than four cores takes a
    quarter more, since no stage keeps its cores busy all the time."""
    slack = CORES // 4 if CORES > 4 else 0
    return busy == 0 or busy + stage.cores <= CORES + slack


def imminent(stage, stages):
    """Waiting only for stages that run now: it will be ready as soon as they pass."""
    states = {s.name: s.state for s in stages}
    return (stage.state == "waiting" and not ready(stage, stages)
            and all(states[n] in ("running", "passed") for n in stage.needs))


def start_ready(stages, work):
    """Starts the ready stages in table order while they fit: the first that is ready but does
    not fit holds back every stage after it, and one about to be ready keeps its cores from
    the stages after it, so that a stage early in the table is never starved by later ones."""
    kept = 0
    for stage in stages:
        if imminent(stage, stages):
            kept += stage.cores
        elif ready(stage, stages):
            if not fits(stage, sum(s.cores for s in stages if s.state == "running") + kept):
                return
            start(stage, work)


def outcome(stage):
    return {"failed": "FAILED", "timed-out": "TIMED OUT", "not-run": "not run"}.get(
        stage.state, stage.state)


def print_stage(stage):
    heading = f"==== {stage.name}: {outcome(stage)}"
    if stage.note:
        heading += f" ({stage.note})"
    if stage.length is not None:
        heading += f", {stage.length:.1f} s"
    print(f"\n{heading}", flush=True)
    if stage.log and os.path.exists(stage.log):
        with open(stage.log, "rb") as log:
            sys.stdout.buffer.write(log.read())
        sys.stdout.flush()


def run(stages, work):
    begun = time.monotonic()
    printed = 0
    while printed < len(stages):
        for stage in stages:
            if stage.state == "running":
                look(stage, stages)
        start_ready(stages, work)
        while printed < len(stages) and stages[printed].state not in ("waiting", "running"):
            print_stage(stages[printed])
            printed += 1
        if printed < len(stages):
            time.sleep(kPoll)
    return summary(stages, begun)


def summary(stages, begun):
    passed = sum(s.state == "passed" for s in stages)
    failed = sum(s.state in ("failed", "timed-out") for s in stages)
    unfinished = len(stages) - passed - failed
    print(f"\n==== stages (seconds: start, length; {time.monotonic() - begun:.1f} s in all)")
    for s in stages:
        at = f"{s.start - begun:.1f}" if s.start is not None else "-"
        length = f"{s.length:.1f}" if s.length is not None else "-"
        print(f"  {s.name:<20} {at:>7} {length:>7}  {outcome(s)}")
    tail = f", {unfinished} stopped or not run" if unfinished else ""
    print(f"{passed} passed, {failed} failed{tail}", flush=True)
    return 0 if failed == 0 and unfinished == 0 else 1


def machine_line():
    load = " ".join(f"{v:.2f}" for v in os.getloadavg())
    with open("/proc/meminfo", encoding="ascii") as f:
        memory = int(f.readline().split()[1]) // (1024 * 1024)
    return (f"machine: {CORES} cores for this run (of {os.cpu_count()}), load {load} "
            f"(1, 5, 15 min), {memory} GiB of memory")


def main(argv):
    if len(argv) != 2:
        sys.exit(__doc__)
    stages = read_table(sys.stdin)
    share_displays(stages)
    print(machine_line(), flush=True)
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(2))
    try:
        return run(stages, argv[1])
    finally:
        for stage in stages:
            if stage.state == "running":
                stop(stage, "stopped", "the run was ended")


if __name__ == "__main__":
    sys.exit(main(sys.argv))
