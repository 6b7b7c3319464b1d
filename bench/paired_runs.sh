#!/bin/bash
# Times two commands in turns (A, B, A, B, ...), so that whatever else the
# machine is doing falls on both alike, and prints for each the median, mean
# and standard deviation, and the median of the per-turn ratios A/B.
#   paired_runs.sh RUNS WARMUP 'command A' 'command B'
set -euo pipefail
runs=$1 warmup=$2 a=$3 b=$4
output=$(mktemp)
trap 'rm -f "$output"' EXIT
once() {
  local start end
  start=$(date +%s%N)
  bash -c "$1" >"$output" 2>&1 || { echo "failed: $1" >&2; cat "$output" >&2; exit 1; }
  end=$(date +%s%N)
  echo $(((end - start) / 1000))
}
for ((i = 0; i < warmup; i++)); do once "$a" >/dev/null; once "$b" >/dev/null; done
times_a=() times_b=()
for ((i = 0; i < runs; i++)); do
  times_a+=("$(once "$a")")
  times_b+=("$(once "$b")")
done
python3 - "${times_a[*]}" "${times_b[*]}" <<'PY'
import statistics as st, sys
a = [int(x) / 1000 for x in sys.argv[1].split()]
b = [int(x) / 1000 for x in sys.argv[2].split()]
for name, t in (("A", a), ("B", b)):
    print(f"  {name}: median {st.median(t):7.1f} ms  mean {st.mean(t):7.1f} ms  sd {st.stdev(t):6.1f} ms"
          f"  range {min(t):.0f}-{max(t):.0f} ms  ({len(t)} runs)")
ratios = sorted(x / y for x, y in zip(a, b))
print(f"  A/B per turn: median {st.median(ratios):.2f}  (quartiles {ratios[len(ratios)//4]:.2f}-{ratios[(3*len(ratios))//4]:.2f});"
      f"  median A / median B {st.median(a)/st.median(b):.2f}")
PY
