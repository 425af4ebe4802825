#!/usr/bin/env bash
# run_fuzz.sh check NAME EXE RUNS FINDINGS SUMMARY INPUTS...
# run_fuzz.sh campaign NAME EXE SECONDS WORK FINDINGS SUMMARY INPUTS...
#
# check: the same RUNS executions everywhere, from the same seed, after every input in INPUTS
# (seeds, the kept corpus, past findings). What it grows is thrown away, so the next run starts
# from the same place, and a slow machine does the same work as a fast one. (Where a target's
# code depends on timing or threads, the inputs tried after the replayed ones can drift apart
# between runs; every replayed input is tried every time.)
# campaign: fuzzes for SECONDS from a fresh random seed, growing the corpus in WORK across
# campaigns.
# A crash, leak, timeout or broken property is written to FINDINGS.
# Either way a finding fails the run and one summary line goes to SUMMARY.
set -uo pipefail
mode="$1" name="$2" exe="$3"
case "$mode" in
  check) runs="$4" findings="$5" summary="$6"; shift 6 ;;
  campaign) seconds="$4" work="$5" findings="$6" summary="$7"; shift 7 ;;
  *) echo "run_fuzz.sh: unknown mode \"$mode\" (check or campaign)" >&2; exit 2 ;;
esac

# The fuzzing engine stops at a folder that is missing (a target without findings yet).
inputs=()
for dir in "$@"; do [ -d "$dir" ] && inputs+=("$dir"); done
# Scratch files in memory where the system has such a folder: the stored-file targets flush
# every write to disk, which would otherwise take most of each run.
[ -d /dev/shm ] && [ -w /dev/shm ] && export TMPDIR=/dev/shm
# Generous limits: a slow machine must not turn a slow input into a finding.
common=(-timeout=60 -rss_limit_mb=2560 -print_final_stats=1)

if [ "$mode" = check ]; then
  work="$(mktemp -d "${TMPDIR:-/tmp}/ferry-fuzz-$name.XXXXXX")"
  trap 'rm -rf "$work"' EXIT
  mkdir -p "$work/corpus" "$findings"
  touch "$work/started"
  log="$work/log"
  "$exe" -seed=1 -runs="$runs" "${common[@]}" -artifact_prefix="$findings/" "$work/corpus" "${inputs[@]}" \
    >"$log" 2>&1
  rc=$?
else
  mkdir -p "$work" "$findings"
  log="$work.log"
  "$exe" -max_total_time="$seconds" "${common[@]}" -artifact_prefix="$findings/" "$work" "${inputs[@]}" \
    >"$log" 2>&1
  rc=$?
fi

executed="$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' | tail -1)"
# What the run reached: code covered, features, the corpus it grew.
reached="$(grep -E '^#[0-9]+.*(DONE|pulse|NEW|REDUCE|INITED)' "$log" | tail -1 | grep -o 'cov: [0-9]* ft: [0-9]* corp: [0-9]*' | tr -d :)"
seed="$(grep -o 'Seed: [0-9]*' "$log" | head -1 | grep -o '[0-9]*$')"
if [ "$rc" -eq 0 ]; then
  if [ "$mode" = check ]; then
    line="$name: ${executed:-?} executions from seed $seed, no finding (${reached:-nothing reached})"
  else
    line="$name: ${executed:-?} executions in $seconds s (seed $seed), no finding"
  fi
else
  tail -60 "$log"
  if [ "$mode" = check ]; then
    # Also as bytes, for a run whose build folder is gone with its machine (CI).
    for f in "$findings"/*; do
      [ -f "$f" ] && [ "$f" -nt "$work/started" ] && [ "$(wc -c <"$f")" -le 4096 ] || continue
      echo "finding $f, base64:"
      base64 -w 76 "$f"
    done
    line="$name: FINDING after ${executed:-?} executions from seed $seed (exit $rc), see $findings"
  else
    line="$name: FINDING after ${executed:-?} executions (seed $seed, exit $rc), see $findings and $log"
  fi
fi
echo "$line"
echo "$line" >>"$summary"
exit "$rc"
