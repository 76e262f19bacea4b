# shellcheck shell=bash
# The test command's stage runner (source it after x_session.sh): stages declared one a line
# run side by side as soon as the stages they need have passed, each in the background with its
# output in a file, its own X displays and a time bound. Each log is printed whole, in the order
# the stages were declared, once it and every stage before it are done; the first failure stops
# the stages still running and those not yet started are not run. A table of the stages' times
# and "N passed, M failed" close the output.

stage_names=()     # by declaration order
declare -gA stage_index  # each stage's place in that order, by name
stage_after=()     # the names of the stages each needs, space-separated ("" for none)
stage_ranges=()    # "FIRST LAST" of its X displays ("none" for none)
stage_limits=()    # seconds it may take
stage_commands=()  # its command words, space-separated
stage_states=()    # waiting, running, passed, failed, timed-out, stopped, not-run
stage_pids=()
stage_starts=()    # microseconds since the epoch
stage_lengths=()   # microseconds
stage_notes=()     # why it failed or did not run
stage_logs=
stage_next_display=
stage_last_display=
stage_first_failure=
readonly kStagePoll=0.2  # seconds between looks at the running stages
# The variables through which the scripts take their X displays: each is set to the stage's own
# range (to "none" for a stage without displays, where starting a server fails).
readonly kStageDisplayVariables=(XVFB_DISPLAYS VELMORA_E2E_DISPLAYS VELMORA_DESKTOP_DISPLAYS
                                 VELMORA_BENCH_DISPLAYS VELMORA_SWITCH_DISPLAYS)

# stages_begin FIRST LAST LOGS: the displays the stages share out and the folder for the logs.
stages_begin() {
  if ! [[ $1 =~ ^[0-9]+$ && $2 =~ ^[0-9]+$ ]]; then
    echo "stages: the display range must be two display numbers, FIRST LAST" >&2
    exit 2
  fi
  stage_next_display=$1
  stage_last_display=$2
  stage_logs=$3
}

# stage NAME AFTER DISPLAYS SECONDS COMMAND...: declares a stage. AFTER is "-" or the names of
# the stages it needs, comma-separated, each declared before it; DISPLAYS, how many X displays
# of its own it needs (kStageDisplayVariables are set to them); SECONDS, its bound.
# COMMAND is a command or function whose words hold no spaces.
stage() {
  local range=none name needs
  needs=$([ "$2" = - ] || echo "${2//,/ }")
  for name in $needs; do
    [ -n "${stage_index[$name]:-}" ] && continue
    echo "stages: $1 needs $name, which is not declared before it" >&2
    exit 2
  done
  if [ "$3" -gt 0 ]; then
    range="$stage_next_display $((stage_next_display + $3 - 1))"
    stage_next_display=$((stage_next_display + $3))
    if [ "$stage_next_display" -gt $((stage_last_display + 1)) ]; then
      echo "stages: no displays left for $1 (the range ends at $stage_last_display)" >&2
      exit 2
    fi
  fi
  stage_index[$1]=${#stage_names[@]}
  stage_names+=("$1")
  stage_after+=("$needs")
  stage_ranges+=("$range")
  stage_limits+=("$4")
  stage_commands+=("${*:5}")
  stage_states+=(waiting)
  stage_notes+=("")
}

# stage_start I: runs stage I in the background on its displays, its output in its log.
stage_start() {
  local words variable
  read -r -a words <<<"${stage_commands[$1]}"
  (
    for variable in "${kStageDisplayVariables[@]}"; do export "$variable=${stage_ranges[$1]}"; done
    "${words[@]}"
  ) >"$stage_logs/$1.log" 2>&1 </dev/null &
  stage_pids[$1]=$!
  stage_starts[$1]=$(now_us)
  stage_states[$1]=running
}

# stage_ready I: every stage that stage I needs has passed.
stage_ready() {
  local name
  for name in ${stage_after[$1]}; do
    [ "${stage_states[stage_index[$name]]}" = passed ] || return 1
  done
}

# stage_end I STATE NOTE: notes how stage I ended; the first failure stops the others.
stage_end() {
  stage_states[$1]=$2
  stage_notes[$1]=$3
  stage_lengths[$1]=$(($(now_us) - stage_starts[$1]))
  if [ "$2" != passed ] && [ -z "$stage_first_failure" ]; then
    stage_first_failure=${stage_names[$1]}
    stages_stop "${stage_names[$1]} failed"
  fi
}

# stages_stop WHY: stops every running stage and marks those waiting as not run.
stages_stop() {
  local i
  for i in "${!stage_names[@]}"; do
    case ${stage_states[i]} in
      running)
        stop_program "${stage_pids[i]}"
        stage_states[i]=stopped
        stage_notes[i]=$1
        stage_lengths[i]=$(($(now_us) - stage_starts[i]))
        ;;
      waiting) stage_states[i]=not-run stage_notes[i]=$1 ;;
    esac
  done
}

# stage_look I: starts stage I when it may, or notes its end (or its overrun) when it runs.
stage_look() {
  local code
  case ${stage_states[$1]} in
    waiting)
      if stage_ready "$1"; then stage_start "$1"; fi
      ;;
    running)
      if ended "${stage_pids[$1]}"; then
        if wait "${stage_pids[$1]}"; then code=0; else code=$?; fi
        if [ "$code" -eq 0 ]; then
          stage_end "$1" passed ""
        else
          stage_end "$1" failed "exit code $code"
        fi
      elif [ $(($(now_us) - stage_starts[$1])) -gt $((stage_limits[$1] * 1000000)) ]; then
        stop_program "${stage_pids[$1]}"
        stage_end "$1" timed-out "still running after ${stage_limits[$1]} s, stopped"
      fi
      ;;
  esac
}

# seconds MICROSECONDS: prints them as seconds with one decimal.
seconds() { printf '%d.%d' $(($1 / 1000000)) $(($1 % 1000000 / 100000)); }

# stage_outcome I: how stage I ended, in words; failures in capitals.
stage_outcome() {
  case ${stage_states[$1]} in
    failed) echo FAILED ;;
    timed-out) echo "TIMED OUT" ;;
    not-run) echo "not run" ;;
    *) echo "${stage_states[$1]}" ;;
  esac
}

# stage_print I: stage I's heading (name, how it ended, its length) and its whole log.
stage_print() {
  local heading
  heading="==== ${stage_names[$1]}: $(stage_outcome "$1")"
  [ -n "${stage_notes[$1]}" ] && heading+=" (${stage_notes[$1]})"
  [ -n "${stage_lengths[$1]:-}" ] && heading+=", $(seconds "${stage_lengths[$1]}") s"
  printf '\n%s\n' "$heading"
  [ -f "$stage_logs/$1.log" ] && cat "$stage_logs/$1.log"
  return 0
}

# stages_run: runs the declared stages to their ends, printing each log in declaration order as
# soon as it can; then the table of times and "N passed, M failed". Fails unless all passed.
stages_run() {
  local i printed=0 begun
  begun=$(now_us)
  while [ "$printed" -lt "${#stage_names[@]}" ]; do
    for i in "${!stage_names[@]}"; do stage_look "$i"; done
    while [ "$printed" -lt "${#stage_names[@]}" ] &&
          [[ ${stage_states[printed]} != waiting && ${stage_states[printed]} != running ]]; do
      stage_print "$printed"
      printed=$((printed + 1))
    done
    if [ "$printed" -lt "${#stage_names[@]}" ]; then sleep "$kStagePoll"; fi
  done
  stages_summary "$begun"
}

# stages_summary BEGUN: one line a stage (when it started after BEGUN, its length, its end),
# then "N passed, M failed" (and how many were stopped or not run); fails unless all passed.
stages_summary() {
  local i passed=0 failed=0 unfinished=0 start length
  printf '\n==== stages (seconds: start, length; %s s in all)\n' "$(seconds $(($(now_us) - $1)))"
  for i in "${!stage_names[@]}"; do
    case ${stage_states[i]} in
      passed) passed=$((passed + 1)) ;;
      failed | timed-out) failed=$((failed + 1)) ;;
      *) unfinished=$((unfinished + 1)) ;;
    esac
    start=- length=-
    if [ -n "${stage_lengths[i]:-}" ]; then
      start=$(seconds $((stage_starts[i] - $1)))
      length=$(seconds "${stage_lengths[i]}")
    fi
    printf '  %-20s %7s %7s  %s\n' "${stage_names[i]}" "$start" "$length" "$(stage_outcome "$i")"
  done
  if [ "$unfinished" -gt 0 ]; then
    echo "$passed passed, $failed failed, $unfinished stopped or not run"
  else
    echo "$passed passed, $failed failed"
  fi
  [ "$failed" -eq 0 ] && [ "$unfinished" -eq 0 ]
}

# stages_end: stops whatever still runs (for the caller's EXIT trap).
stages_end() {
  local i
  for i in "${!stage_names[@]}"; do
    [ "${stage_states[i]}" = running ] && stop_program "${stage_pids[i]}"
  done
  return 0
}
