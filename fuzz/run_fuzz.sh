#!/usr/bin/env bash
# run_fuzz.sh NAME EXE SECONDS WORK FINDINGS SUMMARY SEEDS...
# Fuzzes for SECONDS, growing the corpus in WORK from the seeds; a crash, leak, timeout or
# broken property is written to FINDINGS and fails the run. One summary line goes to SUMMARY.
set -uo pipefail
name="$1" exe="$2" seconds="$3" work="$4" findings="$5" summary="$6"
shift 6
mkdir -p "$work" "$findings"
# The fuzzing engine stops at a folder that is missing (a target without findings yet).
inputs=()
for dir in "$@"; do [ -d "$dir" ] && inputs+=("$dir"); done
set -- "${inputs[@]}"
log="$work.log"
# Scratch files in memory where the system has such a folder: the stored-file targets flush
# every write to disk, which would otherwise take most of each run.
[ -d /dev/shm ] && [ -w /dev/shm ] && export TMPDIR=/dev/shm
"$exe" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=2560 -print_final_stats=1 \
  -artifact_prefix="$findings/" "$work" "$@" >"$log" 2>&1
rc=$?
runs="$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' | tail -1)"
if [ "$rc" -eq 0 ]; then
  line="$name: ${runs:-?} executions in ${seconds} s, no finding"
else
  line="$name: FINDING after ${runs:-?} executions (exit $rc), see $findings and $log"
  tail -60 "$log"
fi
echo "$line"
echo "$line" >>"$summary"
exit "$rc"
