#!/usr/bin/env bash
# Kestrova's speed and memory, measured. A benchmark, never a test: it prints
# figures and whether the targets are met, and never fails on a time.
#
#   bench/bench.sh [KESTROVA_BINARY]     default: build/release/kestrova
#   PASSES=N ROUNDS=N bench/bench.sh     defaults: 10000 menu passes, 20 rounds
#
# Run from the repo root after:
#   cmake --preset release && cmake --build --preset release
#
# Figures:
#   - start to first menu drawn: Kestrova run to end of input, against a bare
#     C program printing the same 18 lines (target: within 1.10x of that floor).
#     The two alternate in rounds so that a change in the machine's load hits
#     both alike; the spread of the rounds' ratios shows how steady it was;
#     beside the times, the instructions each start runs (valgrind), which
#     stay the same on a busy machine;
#   - one menu pass: invalid choices piped in, each followed by the Enter its
#     screen waits for; (time of N passes - time of none) / N;
#   - peak memory (max RSS) of both runs (target: under 5 MiB);
#   - what passing a compile's output through costs, against the same
#     writes straight to the terminal and through a bare pipe reader
#     (bench/pass_through.py; needs the tests' stand-in adb, built with
#     -DKESTROVA_TESTS=ON);
#   - what each phone costs Kestrova itself (its own CPU, not adb's) when 1,
#     32 and 128 phones of 40 apps compile at once (bench/many_phones.py;
#     the same stand-in adb): the cost of one phone should not grow with the
#     phones beside it;
#   - what compiling only what was lost saves: choice 3 on a phone of 212
#     apps, 32 of them lost, timed to the result for a first compile, for R
#     (only the lost, one app at a time) and for A (all again): R's time
#     should stand to a first compile's as 32 to 212 (bench/compile_lost.py;
#     the same stand-in adb);
#   - what confirming a compile from the phone's record adds after a success:
#     300 apps' record read in pipe-sized chunks and judged; and reading what
#     holds of a compile for 212 and 300 apps, whose cost an app should stay
#     flat (bench/dexopt_record.cpp, also built with -DKESTROVA_TESTS=ON).
set -euo pipefail

KESTROVA=$(realpath -m "${1:-$(dirname "$0")/../build/release/kestrova}")
cd "$(dirname "$0")/.."
REPO=$PWD
STAND_IN_DIR=$(dirname "$KESTROVA")/tests/fake-adb-bin
PASSES=${PASSES:-10000}
ROUNDS=${ROUNDS:-20}
RATIO_TARGET=1.10
MEMORY_TARGET_KIB=$((5 * 1024))

install_missing() {
  local missing=()
  for package in "$@"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' || missing+=("$package")
  done
  [ ${#missing[@]} -eq 0 ] && return
  command -v apt-get >/dev/null || return 0
  echo "Installing: ${missing[*]}" >&2
  local sudo=()
  [ "$(id -u)" -eq 0 ] || sudo=(sudo)
  { "${sudo[@]}" apt-get update -qq &&
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"; } \
    >/dev/null || echo "Could not install ${missing[*]}; carrying on without." >&2
}

if [ ! -x "$KESTROVA" ]; then
  echo "No Kestrova binary at $KESTROVA. Build it first:" >&2
  echo "  cmake --preset release && cmake --build --preset release" >&2
  exit 2
fi
install_missing hyperfine time gcc valgrind
if ! command -v hyperfine >/dev/null; then
  echo "bench.sh times with hyperfine (Debian package hyperfine); please install it." >&2
  exit 2
fi

SCRATCH=$(mktemp -d)
trap 'rm -rf "$SCRATCH"' EXIT
BARE_MENU="$SCRATCH/bare_menu"
cc -O2 -o "$BARE_MENU" bench/bare_menu.c
# Kestrova keeps its settings file in the working directory: the scratch
# directory holds it, and the first warm-up run creates it.
mkdir "$SCRATCH/work"
cd "$SCRATCH/work"
: >"$SCRATCH/no_input"
awk -v passes="$PASSES" 'BEGIN { for (i = 0; i < passes; i++) printf "x\n\n" }' >"$SCRATCH/invalid_choices"

quote() { printf '%q' "$1"; }

# --- timing --------------------------------------------------------------

# Appends "name mean stddev cpu" per command to RESULTS: wall time and mean
# user + system time, in seconds.
time_commands() {  # RESULTS SHELL-MODE WARMUP RUNS, then pairs of name and command line
  local results=$1 shell=$2 warmup=$3 runs=$4
  shift 4
  local names_and_commands=()
  while [ $# -gt 0 ]; do
    names_and_commands+=(-n "$1" "$2")
    shift 2
  done
  # hyperfine gives the commands no standard input: input ends at once. Its
  # warnings (outliers, short commands) say what the figures show anyway.
  if ! hyperfine "$shell" --warmup "$warmup" --runs "$runs" --output=pipe --style none \
    --export-csv "$SCRATCH/hyperfine.csv" "${names_and_commands[@]}" >/dev/null 2>"$SCRATCH/hyperfine.err"; then
    cat "$SCRATCH/hyperfine.err" >&2
    return 1
  fi
  tail -n +2 "$SCRATCH/hyperfine.csv" | awk -F, '{ print $1, $2, $3, $5 + $6 }' >>"$results"
}

STARTUP="$SCRATCH/startup"
: >"$STARTUP"
for ((round = 0; round < ROUNDS; round++)); do
  time_commands "$STARTUP" --shell=none 3 25 \
    bare_c "$(quote "$BARE_MENU")" \
    kestrova "$(quote "$KESTROVA")"
done

# Instructions one start runs, loader included, counted by valgrind: unlike
# times, the same however busy the machine is (nothing without valgrind).
instructions() {  # COMMAND...
  command -v valgrind >/dev/null || return 0
  valgrind --tool=callgrind --callgrind-out-file=/dev/null "$@" </dev/null 2>&1 >/dev/null |
    sed -n 's/^==[0-9]*== Collected : \([0-9]*\)$/\1/p'
}
INSTRUCTIONS_BARE=$(instructions "$BARE_MENU")
INSTRUCTIONS_KESTROVA=$(instructions "$KESTROVA")

MENU_PASSES="$SCRATCH/menu_passes"
: >"$MENU_PASSES"
time_commands "$MENU_PASSES" --shell=sh 3 10 \
  no_passes "$(quote "$KESTROVA") <$(quote "$SCRATCH/no_input")" \
  passes "$(quote "$KESTROVA") <$(quote "$SCRATCH/invalid_choices")"

# "mean stddev cpu" of one name over all rounds (equal runs in each).
overall() {  # RESULTS NAME
  awk -v name="$2" '$1 == name { n++; sum += $2; square_sum += $3 ^ 2 + $2 ^ 2; cpu += $4 }
    END { mean = sum / n; variance = square_sum / n - mean ^ 2
          print mean, sqrt(variance > 0 ? variance : 0), cpu / n }' "$1"
}

# "lowest highest" of the rounds' Kestrova / bare C ratios.
round_ratios() {  # RESULTS
  awk '$1 == "bare_c" { bare = $2 }
    $1 == "kestrova" { ratio = $2 / bare; if (NR == 2 || ratio < low) low = ratio; if (ratio > high) high = ratio }
    END { print low, high }' "$1"
}

# --- memory --------------------------------------------------------------

# Peak resident set in KiB, the highest of a few runs (nothing without GNU time).
peak_rss_kib() {  # INPUT-FILE COMMAND
  local input=$1 peak=0 rss
  shift
  [ -x /usr/bin/time ] || return 0
  for _ in 1 2 3 4 5; do
    /usr/bin/time -f '%M' -o "$SCRATCH/rss" "$@" <"$input" >/dev/null
    rss=$(cat "$SCRATCH/rss")
    [ "$rss" -le "$peak" ] || peak=$rss
  done
  echo "$peak"
}

RSS_BARE=$(peak_rss_kib "$SCRATCH/no_input" "$BARE_MENU")
RSS_STARTUP=$(peak_rss_kib "$SCRATCH/no_input" "$KESTROVA")
RSS_PASSES=$(peak_rss_kib "$SCRATCH/invalid_choices" "$KESTROVA")

# --- report --------------------------------------------------------------

read -r BARE_MEAN BARE_SD BARE_CPU < <(overall "$STARTUP" bare_c)
read -r KESTROVA_MEAN KESTROVA_SD KESTROVA_CPU < <(overall "$STARTUP" kestrova)
read -r RATIO_LOW RATIO_HIGH < <(round_ratios "$STARTUP")
read -r NO_PASSES_MEAN _ < <(overall "$MENU_PASSES" no_passes)
read -r PASSES_MEAN _ < <(overall "$MENU_PASSES" passes)

awk -v binary="$KESTROVA" -v rounds="$ROUNDS" -v passes="$PASSES" \
  -v cores="$(nproc)" -v load="$(cut -d' ' -f1 /proc/loadavg)" \
  -v ratio_target="$RATIO_TARGET" -v memory_target="$MEMORY_TARGET_KIB" \
  -v bare_mean="$BARE_MEAN" -v bare_sd="$BARE_SD" -v kestrova_mean="$KESTROVA_MEAN" -v kestrova_sd="$KESTROVA_SD" \
  -v bare_cpu="$BARE_CPU" -v kestrova_cpu="$KESTROVA_CPU" -v ratio_low="$RATIO_LOW" -v ratio_high="$RATIO_HIGH" \
  -v no_passes_mean="$NO_PASSES_MEAN" -v passes_mean="$PASSES_MEAN" \
  -v instructions_bare="$INSTRUCTIONS_BARE" -v instructions_kestrova="$INSTRUCTIONS_KESTROVA" \
  -v rss_bare="$RSS_BARE" -v rss_startup="$RSS_STARTUP" -v rss_passes="$RSS_PASSES" '
function row(what, value, target, verdict) { printf "%-34s %-30s %-14s %s\n", what, value, target, verdict }
function met(ok) { return ok ? "yes" : "NO" }
function ms(mean, sd) { return sprintf("%.2f ms +- %.2f", mean * 1e3, sd * 1e3) }
function mib(kib) { return kib == "" ? "n/a (no GNU time)" : sprintf("%.2f MiB", kib / 1024) }
function memory_met(kib) { return kib == "" ? "?" : met(kib < memory_target) }
BEGIN {
  ratio = kestrova_mean / bare_mean
  printf "Kestrova benchmark: %s\n", binary
  printf "hyperfine, %d rounds; %s cores, load average %s (other work skews times)\n\n", rounds, cores, load
  row("what", "figure", "target", "met")
  row("start to first menu, bare C", ms(bare_mean, bare_sd), "", "")
  row("start to first menu, Kestrova", ms(kestrova_mean, kestrova_sd), "", "")
  row("  ratio of means", sprintf("%.2fx (rounds %.2f-%.2fx)", ratio, ratio_low, ratio_high),
      "within " ratio_target "x", met(ratio <= ratio_target))
  # Waits for a busy CPU pad both wall times alike and so shrink the ratio;
  # CPU time leaves them out.
  row("  ratio of CPU time (user+sys)", sprintf("%.2fx (%.2f / %.2f ms)", kestrova_cpu / bare_cpu,
        kestrova_cpu * 1e3, bare_cpu * 1e3), "within " ratio_target "x", met(kestrova_cpu / bare_cpu <= ratio_target))
  # Steady where the times are not: a second reading of the same start-up.
  if (instructions_bare != "" && instructions_kestrova != "")
    row("  ratio of instructions (valgrind)", sprintf("%.2fx (%d / %d)", instructions_kestrova / instructions_bare,
          instructions_kestrova, instructions_bare), "", "")
  row("one menu pass", sprintf("%.1f us (%d passes)", (passes_mean - no_passes_mean) / passes * 1e6, passes), "", "")
  row("peak memory, bare C", mib(rss_bare), "", "")
  row("peak memory, start-up", mib(rss_startup), "under " memory_target / 1024 " MiB", memory_met(rss_startup))
  row("peak memory, " passes " passes", mib(rss_passes), "under " memory_target / 1024 " MiB", memory_met(rss_passes))
}'

# --- pass-through of a compile's output ----------------------------------

if [ -x "$STAND_IN_DIR/adb" ]; then
  python3 "$REPO/bench/pass_through.py" "$KESTROVA" "$STAND_IN_DIR" ||
    echo "(the pass-through figures did not finish)"
  python3 "$REPO/bench/many_phones.py" "$KESTROVA" "$STAND_IN_DIR" ||
    echo "(the many-phones figures did not finish)"
  python3 "$REPO/bench/compile_lost.py" "$KESTROVA" "$STAND_IN_DIR" ||
    echo "(the figures of compiling what was lost did not finish)"
else
  echo
  echo "No stand-in adb at $STAND_IN_DIR (configure with -DKESTROVA_TESTS=ON): no pass-through, many-phones or"
  echo "lost-apps figures."
fi

# --- confirming a compile from the phone's record -------------------------

RECORD_BENCH=$(dirname "$KESTROVA")/dexopt_record_bench
echo
if [ -x "$RECORD_BENCH" ]; then
  "$RECORD_BENCH"
else
  echo "No $RECORD_BENCH (configure with -DKESTROVA_TESTS=ON): no figure for the record check."
fi
