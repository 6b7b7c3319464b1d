#!/bin/bash
# Signs a Windows program (Authenticode, SHA-256) with the certificate and
# key of the PFX file VORNIK_SIGN_PFX. osslsigncode reads the PFX's password
# from the file VORNIK_SIGN_PASSWORD_FILE itself, so the password never shows
# on a command line. With VORNIK_SIGN_TIMESTAMP_URL an RFC 3161 time stamp
# from that server is added, so the signature outlives the certificate.
# VORNIK_SIGN_DESCRIPTION names the program in the signature (Windows shows
# it when it asks for elevation).
#   sign.sh IN [OUT]     (IN is signed in place without OUT)
set -euo pipefail
in=$1
out=${2:-$1}
: "${VORNIK_SIGN_PFX:?the PFX file to sign with}"
: "${VORNIK_SIGN_PASSWORD_FILE:?the file holding the PFX password}"
# osslsigncode writes a new file; the signed one takes the place of the old
# in one rename.
scratch=$(mktemp -d "$(dirname "$out")/.signing.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
args=(sign -pkcs12 "$VORNIK_SIGN_PFX" -readpass "$VORNIK_SIGN_PASSWORD_FILE" -h sha256
  -n "${VORNIK_SIGN_DESCRIPTION:-}" -in "$in" -out "$scratch/signed.exe")
if [ -n "${VORNIK_SIGN_TIMESTAMP_URL:-}" ]; then
  args+=(-ts "$VORNIK_SIGN_TIMESTAMP_URL")
fi
osslsigncode "${args[@]}" >"$scratch/log" 2>&1 || { cat "$scratch/log" >&2; exit 1; }
mv -f "$scratch/signed.exe" "$out"
