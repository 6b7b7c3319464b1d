# Sourced by the end-to-end tests: runs driver scripts against the program
# inside the Wine session and counts what held.
#   VORNIK_DRIVER: the driver program; WORK: a Unix folder of the test's own.
here_e2e=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$here_e2e/../../support/checks.sh"
source "$here_e2e/../../support/bounded.sh"

# The Windows view of a Unix path (drive Z: is the root).
winpath() { printf 'Z:%s' "$1" | tr / '\\'; }

# e2e_work_folder: a fresh WORK folder removed on exit (read-only files in it
# included), its Windows path W and the artifacts' ART, for the scripts.
e2e_work_folder() {
  mkdir -p "$ARTIFACTS"
  WORK=$(mktemp -d)
  trap e2e_remove_work EXIT
  W=$(winpath "$WORK")
  ART=$(winpath "$ARTIFACTS")
  export WORK W ART
}

e2e_remove_work() {
  chmod -R u+w "$WORK"
  rm -rf "$WORK"
}

# run_script NAME: runs the driver script read from standard input.
run_script() {
  local name=$1
  cat >"$WORK/$name.txt"
  if VORNIK_ARTIFACTS="$(winpath "$ARTIFACTS")" "$here_e2e/../wine-run.sh" "$VORNIK_DRIVER" \
      "$(winpath "$WORK/$name.txt")" >"$WORK/$name.out" 2>&1; then
    passed=$((passed + 1))
  else
    echo "FAILED: script $name"
    sed 's/^/    /' "$WORK/$name.out"
    failures=$((failures + 1))
  fi
}
