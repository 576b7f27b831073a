#!/usr/bin/env bash
# How much faster one build of a benchmark is than another, on a machine
# whose speed wanders: the two binaries run back to back, each briefly, many
# times over, and the ratio is taken within each pair, so a slow spell of
# the machine mostly hits both sides of a pair alike. Prints the median ratio
# (old time / new time) with its range, and the new binary's times.
#
#   bash bench/compare_binaries.sh OLD_BINARY NEW_BINARY 'BM_HandTestHand/5$' [PAIRS]
#
# For example, against the engine as it was at an earlier commit:
#   git worktree add /tmp/old <commit>
#   cmake -S /tmp/old -B /tmp/old-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DTALMOREX_BENCH=ON -DTALMOREX_TESTS=OFF
#   cmake --build /tmp/old-bench --target talmorex_bench
#   bash bench/compare_binaries.sh /tmp/old-bench/bench/talmorex_bench build-bench/bench/talmorex_bench 'BM_HandTestHand/5$'
set -euo pipefail
if [ $# -lt 3 ]; then
  sed -n '2,14p' "$0" >&2
  exit 2
fi
old=$1
new=$2
filter=$3
pairs=${4:-40}

# The benchmark's time per iteration in ns (the first benchmark matching).
time_of() {
  "$1" --benchmark_filter="$filter" --benchmark_min_time=0.05 2>/dev/null |
    sed 's/\x1b\[[0-9;]*m//g' |
    awk '/^BM_/ { t = $2; if ($3 == "us") t *= 1000; if ($3 == "ms") t *= 1000000; print t; exit }'
}

ratios=()
times=()
for ((pair = 1; pair <= pairs; ++pair)); do
  # Which side goes first alternates, so neither always meets the start of a slow spell.
  if ((pair % 2)); then
    a=$(time_of "$old")
    b=$(time_of "$new")
  else
    b=$(time_of "$new")
    a=$(time_of "$old")
  fi
  if [ -z "$a" ] || [ -z "$b" ]; then
    echo "no benchmark matched '$filter' in one of the binaries" >&2
    exit 1
  fi
  ratios+=("$(awk -v a="$a" -v b="$b" 'BEGIN { printf "%.3f", a / b }')")
  times+=("$b")
done
printf '%s\n' "${ratios[@]}" | sort -n | awk -v f="$filter" -v n="$pairs" '
  { r[NR] = $1 }
  END { printf "%s: old / new median %.2f (range %.2f .. %.2f over %d pairs)\n", f, r[int((NR + 1) / 2)], r[1], r[NR], n }'
printf '%s\n' "${times[@]}" | sort -n | awk '
  { t[NR] = $1 }
  END { printf "new binary: median %.1f ns (range %.1f .. %.1f)\n", t[int((NR + 1) / 2)], t[1], t[NR] }'
