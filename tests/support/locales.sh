# Sourced by the shell tests. vornik-cli speaks the language of LC_ALL,
# LC_MESSAGES and LANG; a test that reads its words sets the locale itself.
# A locale the system lacks is made once below the build folder (LOCPATH),
# as the Wine session does, so the test's own tools run in it too.

# use_locale NAME BUILD-DIR: NAME as zh_CN.UTF-8, for the rest of the script.
use_locale() {
  local name=$1 dir=$2/locale
  if [ ! -d "$dir/$name" ]; then
    mkdir -p "$dir"
    local made
    made=$(mktemp -d "$dir/.making.XXXXXX")
    # Made aside and moved in whole: tests running side by side may race.
    localedef -i "${name%%.*}" -f "${name#*.}" "$made/$name" 2>/dev/null
    mv -T "$made/$name" "$dir/$name" 2>/dev/null
    rm -rf "$made"
  fi
  export LOCPATH=$dir
  { export LC_ALL=$name; } 2>/dev/null
}
