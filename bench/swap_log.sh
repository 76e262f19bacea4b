# shellcheck shell=bash
# Readers of the log that bench/swap_counter.c writes (one "EVENT NANOSECONDS ..." a line),
# shared by the frame-rate and the switch benchmarks: source it.

# startup LOG DECIMALS: ms from process start to the first swap, less the time in message
# boxes, with DECIMALS digits after the point.
startup() {
  awk -v decimals="$2" '$1 == "start" && !start {start = $2}
       $1 == "box-open" {open = $2} $1 == "box-shut" {boxes += $2 - open}
       $1 == "swap" && !swap {swap = $2}
       END { if (swap) printf "%.*f\n", decimals, (swap - start - boxes) / 1e6; else exit 1 }' "$1"
}

# median: the median of the numbers on standard input, one a line (nothing for none).
median() { sort -n | awk '{v[NR] = $1} END { if (NR) print v[int((NR + 1) / 2)] }'; }
