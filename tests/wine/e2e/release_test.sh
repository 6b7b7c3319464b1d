#!/bin/bash
# `make dist` as a release is made: unsigned, then signed with a throw-away
# certificate of the test's own CA, then unsigned again. The unsigned runs
# give the same bytes; the signed release verifies for the setup program,
# both programs and, once installed under Wine, the uninstaller; the version
# resources say what Windows shows; the package manifests match the setup
# program just built.
#   release_test.sh SOURCE_ROOT LZMA_PREFIX BUILD_DIR VERSIONSTRINGS ARTIFACTS
set -uo pipefail
root=$1
export VORNIK_LZMA_PREFIX=$2
export VORNIK_DIST_BUILD_DIR=$3
versionstrings=$4
ARTIFACTS=$5
here=$(cd "$(dirname "$0")" && pwd)
wine_run="$here/../wine-run.sh"
source "$here/common.sh"
mkdir -p "$ARTIFACTS"
WORK=$(mktemp -d)
# No space: Wine would quote the argument, and /D= must come unquoted.
installed="$WORK/安装"
cleanup() {
  # The install's verbs and entry go with its uninstaller; its folder with WORK.
  if [ -e "$installed/uninstall.exe" ]; then
    "$wine_run" "$installed/uninstall.exe" /S "_?=$(winpath "$installed")" >/dev/null 2>&1
  fi
  rm -rf "$WORK"
}
trap cleanup EXIT
cd "$WORK"

# A CA of the test's own and a code-signing certificate it issued, in a PFX
# whose password (with a space, as passwords have) is in a file.
cat >openssl.cnf <<'CNF'
[req]
distinguished_name = name
[name]
[ca]
basicConstraints = critical, CA:TRUE
keyUsage = critical, keyCertSign, cRLSign
subjectKeyIdentifier = hash
[signer]
basicConstraints = critical, CA:FALSE
keyUsage = critical, digitalSignature
extendedKeyUsage = codeSigning
subjectKeyIdentifier = hash
authorityKeyIdentifier = keyid
CNF
{
  openssl req -x509 -newkey rsa:2048 -nodes -keyout ca.key -out ca.pem -days 2 -subj "/CN=Release Test CA" \
    -config openssl.cnf -extensions ca &&
    openssl req -newkey rsa:2048 -nodes -keyout signer.key -out signer.csr -subj "/CN=Release Test Signer" \
      -config openssl.cnf &&
    openssl x509 -req -in signer.csr -CA ca.pem -CAkey ca.key -CAcreateserial -out signer.pem -days 2 \
      -extfile openssl.cnf -extensions signer &&
    printf 'test pass word\n' >password.txt &&
    openssl pkcs12 -export -out signer.pfx -inkey signer.key -in signer.pem -certfile ca.pem \
      -passout file:password.txt
} >openssl.log 2>&1 || { cat openssl.log; echo "FAILED: making the test certificate"; exit 1; }

# dist NAME [VARIABLE=VALUE...]: `make dist`'s script into WORK/NAME.
dist() {
  local name=$1
  shift
  if ! env "$@" VORNIK_DIST_DIR="$WORK/$name" "$root/tools/dist.sh" >"$WORK/$name.log" 2>&1; then
    tail -30 "$WORK/$name.log"
    echo "FAILED: dist $name"
    return 1
  fi
}
dist unsigned-1 VORNIK_SIGN_PFX= VORNIK_SIGN_PASSWORD_FILE= VORNIK_RELEASE_URL= || exit 1
dist signed VORNIK_SIGN_PFX="$WORK/signer.pfx" VORNIK_SIGN_PASSWORD_FILE="$WORK/password.txt" \
  VORNIK_RELEASE_URL=https://downloads.example.org/vornik/1.0/ || exit 1
dist unsigned-2 VORNIK_SIGN_PFX= VORNIK_SIGN_PASSWORD_FILE= VORNIK_RELEASE_URL= || exit 1

setup_name=$(cd unsigned-1 && ls vornik-setup-*-x64.exe)
zip_name=$(cd unsigned-1 && ls vornik-*-x64-portable.zip)
version=${setup_name#vornik-setup-}
version=${version%-x64.exe}

# --- Unsigned: the same bytes as before signing, nothing signed ------------
check "an unsigned release has the setup program, the zip and their sums only" \
  test "$(cd unsigned-1 && LC_ALL=C ls | tr '\n' ' ')" = "SHA256SUMS $zip_name $setup_name "
for file in "$setup_name" "$zip_name" SHA256SUMS; do
  check "unsigned $file: the same bytes after a signed build" same "unsigned-1/$file" "unsigned-2/$file"
done
check "the password is on no command line of the build" \
  bash -c '! grep -rqF "test pass word" "$1" --include=build.ninja --include=CMakeCache.txt' _ "$VORNIK_DIST_BUILD_DIR"

# verified FILE: osslsigncode finds a SHA-256 Authenticode signature by the
# test's CA on FILE.
verified() {
  osslsigncode verify -CAfile "$WORK/ca.pem" -in "$1" >"$WORK/verify.log" 2>&1 &&
    grep -q 'Message digest algorithm *: SHA256' "$WORK/verify.log" &&
    grep -q 'Subject: /CN=Release Test Signer' "$WORK/verify.log"
}
mkdir unsigned-zip signed-zip
unzip -q "unsigned-1/$zip_name" -d unsigned-zip
unzip -q "signed/$zip_name" -d signed-zip
check "the unsigned setup program carries no signature" bash -c '! osslsigncode verify -in "$1" >/dev/null 2>&1' _ \
  "unsigned-1/$setup_name"
check "the unsigned vornik.exe carries no signature" \
  bash -c '! osslsigncode verify -in "$1" >/dev/null 2>&1' _ unsigned-zip/*/vornik.exe

# --- Signed ------------------------------------------------------------------
check "signed: the setup program verifies" verified "signed/$setup_name"
for program in vornik.exe vornik-cli.exe; do
  check "signed: $program in the zip verifies" verified signed-zip/*/"$program"
done
check "signed: the sums are those of the signed files" bash -c 'cd "$1" && sha256sum -c --quiet SHA256SUMS' _ signed
check "an untrusted CA does not verify (the check can fail)" \
  bash -c '! osslsigncode verify -CAfile "$1" -in "$2" >/dev/null 2>&1' _ /etc/ssl/certs/ca-certificates.crt \
  "signed/$setup_name"

check "signed: the silent install into a folder of the test succeeds" \
  "$wine_run" "signed/$setup_name" /S /CURRENTUSER "/D=$(winpath "$installed")"
for program in vornik.exe vornik-cli.exe uninstall.exe; do
  check "signed: the installed $program verifies" verified "$installed/$program"
done
check "signed: the installed programs are those of the zip" \
  bash -c 'cmp -s "$1"/*/vornik.exe "$2/vornik.exe" && cmp -s "$1"/*/vornik-cli.exe "$2/vornik-cli.exe"' _ \
  signed-zip "$installed"

# --- What Windows shows --------------------------------------------------------
# strings FILE: the version resource's texts as Windows reads them.
strings_of() { "$wine_run" "$versionstrings" "$(winpath "$1")" 2>/dev/null | tr -d '\r'; }
expect_strings() {
  local what=$1 file=$2 description=$3 original=$4
  same_lines "$what" <(strings_of "$file") <<LINES
Translation=080404b0
ProductName=Vornik精灵
FileDescription=$description
CompanyName=Vornik精灵 developers
LegalCopyright=Copyright (c) 2026 Vornik精灵 developers. MIT License
OriginalFilename=$original
FileVersion=$version
ProductVersion=$version
LINES
}
same_lines() {
  local what=$1
  if diff <(cat) "$2" >"$WORK/strings.diff"; then
    passed=$((passed + 1))
  else
    echo "FAILED: $what"
    sed 's/^/    /' "$WORK/strings.diff"
    failures=$((failures + 1))
  fi
}
expect_strings "the setup program's version texts" "signed/$setup_name" "Vornik精灵 安装程序" "$setup_name"
expect_strings "vornik.exe's version texts" "$installed/vornik.exe" "Vornik精灵 图片加密" vornik.exe
expect_strings "vornik-cli.exe's version texts" "$installed/vornik-cli.exe" "Vornik精灵 命令行图片加密" vornik-cli.exe

# --- The package manifests -----------------------------------------------------
check "the manifests hold the signed setup program's facts" /usr/bin/python3 - signed "$setup_name" "$version" \
  https://downloads.example.org/vornik/1.0/ <<'PY'
import hashlib, json, sys, yaml
dist, setup, version, base = sys.argv[1:]
sha = hashlib.sha256(open(f"{dist}/{setup}", "rb").read()).hexdigest()
url = base + setup
folder = f"{dist}/manifests/winget/Vornik.Vornik/{version}"
problems = []
def expect(what, got, wanted):
    if got != wanted:
        problems.append(f"{what}: {got!r}, wanted {wanted!r}")
for kind, name in (("version", ""), ("installer", ".installer"), ("defaultLocale", ".locale.zh-CN")):
    doc = yaml.safe_load(open(f"{folder}/Vornik.Vornik{name}.yaml", encoding="utf-8"))
    expect(f"{kind} ManifestType", doc["ManifestType"], kind)
    expect(f"{kind} identifier", doc["PackageIdentifier"], "Vornik.Vornik")
    expect(f"{kind} version", str(doc["PackageVersion"]), version)
    if kind == "installer":
        expect("installer type", doc["InstallerType"], "nullsoft")
        scopes = {i["Scope"]: i for i in doc["Installers"]}
        expect("scopes", sorted(scopes), ["machine", "user"])
        for scope, switch in (("machine", "/ALLUSERS"), ("user", "/CURRENTUSER")):
            i = scopes[scope]
            expect(f"{scope} url", i["InstallerUrl"], url)
            expect(f"{scope} sha256", i["InstallerSha256"], sha.upper())
            expect(f"{scope} silent", i["InstallerSwitches"]["Silent"], "/S")
            expect(f"{scope} scope switch", i["InstallerSwitches"]["Custom"], switch)
        expect("product code", doc["ProductCode"], "Vornik")
    if kind == "defaultLocale":
        expect("package name", doc["PackageName"], "Vornik精灵")
        expect("publisher", doc["Publisher"], "Vornik精灵 developers")
        expect("license", doc["License"], "MIT")
scoop = json.load(open(f"{dist}/manifests/scoop/vornik.json", encoding="utf-8"))
expect("scoop version", scoop["version"], version)
expect("scoop url", scoop["architecture"]["64bit"]["url"], url)
expect("scoop hash", scoop["architecture"]["64bit"]["hash"], sha)
script = "\n".join(scoop["installer"]["script"])
for part in ("'/ALLUSERS'", "'/CURRENTUSER'", "$global", "/S $scope /D=$dir", f"$dir\\{setup}"):
    if part not in script:
        problems.append(f"scoop installer script lacks {part}")
if "/S _?=$dir" not in "\n".join(scoop["uninstaller"]["script"]):
    problems.append("scoop uninstaller is not silent in place")
for p in problems:
    print("   ", p)
sys.exit(1 if problems else 0)
PY
check "the manifests name the setup program that the sums list" \
  grep -q "^$(sha256sum "signed/$setup_name" | cut -d' ' -f1)  $setup_name\$" signed/SHA256SUMS

cp signed/SHA256SUMS "$ARTIFACTS/release-signed-SHA256SUMS" 2>/dev/null
finish
