# shellcheck shell=bash disable=SC2154  # work is the sourcing script's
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

now_ns() { echo "$(now_us)000"; }  # the clock the swap counter stamps with

readonly kWarmUp=1        # seconds after the first frame left out of every count
readonly kVerdictRounds=3 # rounds a goal's verdict needs: fewer print the figures only

# rate LOG [UNTIL_NS]: frames per second presented from kWarmUp seconds after the first swap
# up to UNTIL_NS (default: the end).
rate() {
  awk -v skip="$kWarmUp" -v until="${2:-0}" '
    $1 == "swap" {
      t = $2 / 1e9
      if (!first) first = t
      if (t < first + skip || (until > 0 && $2 > until)) next
      if (!from) from = t
      to = t; n++
    }
    END { if (n > 1 && to > from) printf "%.1f\n", (n - 1) / (to - from); else exit 1 }' "$1"
}

# run_figures LOG [UNTIL_NS]: "FPS CPU_MS FAULTS RSS_MIB" of one run, over the frames rate()
# counts: frames per second, processor time (all threads) and minor page faults per frame
# between the first and the last usage sample in that stretch, and the peak resident size.
run_figures() {
  local fps
  fps=$(rate "$@") || return 1
  awk -v fps="$fps" -v skip="$kWarmUp" -v until="${2:-0}" '
    $1 == "swap" { if (!first) first = $2; swaps++ }
    $1 == "usage" && first && $2 >= first + skip * 1e9 && (until == 0 || $2 <= until) {
      if (!n++) { cpu0 = $3 + $4; faults0 = $5; swaps0 = swaps }
      cpu = $3 + $4; faults = $5; frames = swaps - swaps0
    }
    $1 == "rss" { rss = $2 / 1024 }
    END { if (!frames || !rss) exit 1
          printf "%s %.3f %.2f %.1f\n", fps, (cpu - cpu0) / 1e6 / frames,
                 (faults - faults0) / frames, rss }' "$1"
}

# The four figures, in the column order run_figures writes them, with their units.
readonly kFigureNames=("frames per second" "processor ms per frame" "minor page faults per frame"
                       "peak resident MiB")

# figures_table NAME...: each NAME's runs (work/NAME.figures): every figure's median and range.
figures_table() {
  local name column
  for name in "$@"; do
    echo "$name:"
    for column in 1 2 3 4; do
      printf '  %-28s %s\n' "${kFigureNames[column - 1]}" \
        "$(cut -d ' ' -f "$column" "$work/$name.figures" | spread)"
    done
  done
}

# ratio_lines A B LABEL [FPS_MIN CPU_MAX RSS_MAX]: the ratios A / B of the rounds' runs (line by
# line: the runs of one round are neighbours, and the load drifts less between them), figure by
# figure, each as a median with its range; once there are kVerdictRounds rounds, each median is
# held against its goal ("-" or none: no goal).
ratio_lines() {
  local column goals=("${4:--}" "${5:--}" - "${6:--}") kinds=(">=" "<=" "" "<=")
  echo "$3 (median of the rounds' ratios, range):"
  for column in 1 2 3 4; do
    paste -d ' ' "$work/$1.figures" "$work/$2.figures" |
      awk -v c="$column" '$(c + 4) > 0 { print $c / $(c + 4) }' | sort -g |
      awk -v name="${kFigureNames[column - 1]}" -v kind="${kinds[column - 1]}" \
          -v goal="${goals[column - 1]}" -v needed="$kVerdictRounds" '
        { v[NR] = $1 }
        END {
          if (!NR) { printf "  %-28s none (all zero below)\n", name; exit }
          m = v[int((NR + 1) / 2)]
          printf "  %-28s %.3f (%.3f-%.3f)", name, m, v[1], v[NR]
          if (goal != "-" && NR >= needed)
            printf ", goal %s %s: %s", kind, goal,
                   ((kind == ">=") ? m >= goal : m <= goal) ? "met" : "missed"
          else if (goal != "-")
            printf ", goal %s %s: no verdict from %d round%s", kind, goal, NR, NR == 1 ? "" : "s"
          print "" }'
  done
}

# spread: "MEDIAN (MIN-MAX)" of the numbers on standard input, one a line.
spread() {
  sort -g | awk '{ v[NR] = $1 }
                 END { if (NR) printf "%s (%s-%s)", v[int((NR + 1) / 2)], v[1], v[NR] }'
}
