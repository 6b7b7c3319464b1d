# Sourced by the tests that need folders beyond MAX_PATH.

# long_folder BASE LENGTH: makes (mkdir -p) a folder under the Unix folder
# BASE whose Windows view (Z:\...) has exactly LENGTH characters and prints
# its Unix path. Components stay at 200 characters or fewer, under NAME_MAX.
long_folder() {
  local dir=$1 length=$2 room
  while [ $((${#dir} + 2)) -lt "$length" ]; do
    room=$((length - ${#dir} - 3))
    [ "$room" -gt 200 ] && room=200
    [ "$room" -lt 1 ] && room=1
    dir="$dir/$(printf '%*s' "$room" '' | tr ' ' d)"
  done
  mkdir -p "$dir" && printf '%s' "$dir"
}
