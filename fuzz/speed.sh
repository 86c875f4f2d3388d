#!/usr/bin/env bash
# How fast each fuzz target runs: inputs per second on its seeds. Every seed
# file of the target's folder (fuzz/seeds/<name>/ for fuzz_<name>, else
# fuzz/seeds/<first word of the name>/) is run by libFuzzer without
# mutation, in RUNS rounds of every seed one after another (-runs=1 with
# the seed files given RUNS times over). Not -runs=RUNS, which runs each
# seed RUNS times in a row: an input that follows itself finds what the
# layers keep of the last input (its parts deflated and inflated), as no
# input does while fuzzing, where each differs from the last. The time of
# an input is the program's time with RUNS rounds less its time with one
# round, over the RUNS - 1 rounds of every seed, so that the start of the
# program is left out: "ms" and "inputs/s" on the clock, which others' work
# on the machine stretches, and "cpu ms/input" in processor time (user and
# system). The start of the program varies by some tens of milliseconds:
# RUNS of 20 or more give steady figures ("-" where the two runs differ by
# less than 100 ms, or RUNS is 1; a fast target needs more RUNS, such as
# 200). A target that runs fewer than FLOOR inputs a second (default 500)
# is marked "below 500/s", and a last line names every such target (the
# exit status stays 0: the speed is a figure to read, not a test).
#
#   fuzz/speed.sh [RUNS [BIN [SEEDS]]]
#
# RUNS defaults to 10, BIN to build/fuzz/bin and SEEDS to fuzz/seeds of this
# tree (./dev fuzz-speed builds the targets first). BIN may be another
# tree's build of the targets, so that two versions of the code are timed
# on the same seeds.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
runs=${1:-10}
bin=${2:-$here/../build/fuzz/bin}
seeds_root=${3:-$here/seeds}
floor=${FLOOR:-500}
slow=()
log=$(mktemp)
times=$(mktemp)
trap 'rm -f "$log" "$times"' EXIT
TIMEFORMAT='%R %U %S'

# run_ms ROUNDS TARGET FILES...: the clock and the processor time of the
# target's run over the files ROUNDS times, in milliseconds, as "clock
# cpu" (libFuzzer's output goes to $log).
run_ms() {
  local r=$1 f=$2 round
  shift 2
  local rounds=()
  for ((round = 0; round < r; ++round)); do rounds+=("$@"); done
  { time "$f" -runs=1 "${rounds[@]}" >"$log" 2>&1; } 2>"$times" || return 1
  awk '{printf "%.0f %.0f", $1 * 1000, ($2 + $3) * 1000}' "$times"
}

printf '%-24s %6s %6s %10s %10s %13s  %s\n' target seeds runs ms inputs/s "cpu ms/input" "at least $floor/s"
found=0
for f in "$bin"/fuzz_*; do
  [ -x "$f" ] || continue
  found=1
  target=$(basename "$f")
  name=${target#fuzz_}
  seeds="$seeds_root/$name"
  [ -d "$seeds" ] || seeds="$seeds_root/${name%%_*}"
  files=()
  if [ -d "$seeds" ]; then
    for s in "$seeds"/*; do [ -f "$s" ] && files+=("$s"); done
  fi
  if [ ${#files[@]} -eq 0 ]; then
    printf '%-24s %6s\n' "$target" "none"
    continue
  fi
  once=
  if [ "$runs" -gt 1 ] && ! once=$(run_ms 1 "$f" "${files[@]}"); then once=failed; fi
  if [ "$once" = failed ] || ! all=$(run_ms "$runs" "$f" "${files[@]}"); then
    echo "fuzz/speed.sh: $target failed on its seeds:" >&2
    tail -20 "$log" >&2
    exit 1
  fi
  line=$(awk -v t="$target" -v n="${#files[@]}" -v r="$runs" -v floor="$floor" -v once="$once" -v all="$all" \
    'BEGIN {
       split(all, a, " ")
       if (once == "") {  # one round: the start of the program counts
         ms = a[1]; i = n; cpu = "-"
       } else {
         split(once, o, " ")
         ms = a[1] - o[1]; i = n * (r - 1)
         cpu = a[2] - o[2] < 100 ? "-" : sprintf("%.3f", (a[2] - o[2]) / i)
       }
       speed = ms > 0 ? i * 1000 / ms : i * 1000  # under a millisecond in all: at least that fast
       printf "%-24s %6d %6d %10d %10.1f %13s  %s\n", t, n, r, ms, speed, cpu, (speed < floor ? "below " floor "/s" : "yes")
     }')
  echo "$line"
  [[ $line == *"below $floor/s" ]] && slow+=("$target")
done
if [ "$found" -eq 0 ]; then
  echo "fuzz/speed.sh: no fuzz target in $bin (./dev fuzz-speed builds them)" >&2
  exit 1
fi
if [ ${#slow[@]} -eq 0 ]; then
  echo "every target runs at least $floor inputs a second"
else
  echo "below $floor inputs a second: ${slow[*]}"
fi
