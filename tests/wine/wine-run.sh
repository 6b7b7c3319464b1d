#!/bin/sh
# Runs one Windows program under Wine, bounded in time. CTest calls it for
# every test program of the Windows build; the Wine session (prefix, locale,
# server) comes from wine-session.sh.
if [ -z "${WINEPREFIX:-}" ] || [ -z "${VORNIK_WINE_SESSION:-}" ]; then
  echo "wine-run.sh: no Wine session; run the tests through 'make test'" >&2
  exit 2
fi
exec timeout --kill-after=10 "${VORNIK_WINE_TIMEOUT:-300}" /usr/lib/wine/wine64 "$@"
