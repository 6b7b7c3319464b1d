#!/bin/bash
# Writes the package managers' manifests for the setup program just built:
# a winget manifest set (version, installer, default locale) in
# OUT/winget/ID/VERSION/ and a Scoop manifest in OUT/scoop/NAME.json. Both
# install silently (/S), for all users (/ALLUSERS; winget's machine scope,
# Scoop's --global) or for the current user (/CURRENTUSER; winget's user
# scope, Scoop's default), as the setup program offers.
#   package-manifests.sh OUT SETUP VERSION BASE_URL ID NAME PRODUCT PUBLISHER
#     COPYRIGHT LICENSE DESCRIPTION
set -euo pipefail
out=$1 setup=$2 version=$3 base_url=${4%/} id=$5 name=$6 product=$7 publisher=$8
copyright=$9 license=${10} description=${11}
setup_name=$(basename "$setup")
url="$base_url/$setup_name"
sha256=$(sha256sum "$setup" | cut -d' ' -f1)
# The uninstall entry the setup program writes (UNINSTALL_KEY in vornik.nsi).
product_code=Vornik
manifest_version=1.6.0

# YAML single-quoted scalars: a quote is written twice.
yaml() { printf "'%s'" "${1//\'/\'\'}"; }
# JSON strings: backslashes and quotes escaped.
json() {
  local text=${1//\\/\\\\}
  printf '"%s"' "${text//\"/\\\"}"
}

winget="$out/winget/$id/$version"
mkdir -p "$winget" "$out/scoop"
{
  echo "# Made by make dist for $setup_name."
  echo "PackageIdentifier: $(yaml "$id")"
  echo "PackageVersion: $(yaml "$version")"
  echo "DefaultLocale: zh-CN"
  echo "ManifestType: version"
  echo "ManifestVersion: $manifest_version"
} >"$winget/$id.yaml"

installer() {
  local scope=$1 switch=$2
  echo "  - Architecture: x64"
  echo "    Scope: $scope"
  echo "    InstallerUrl: $(yaml "$url")"
  echo "    InstallerSha256: ${sha256^^}"
  echo "    InstallerSwitches:"
  echo "      Silent: /S"
  echo "      SilentWithProgress: /S"
  echo "      Custom: $switch"
  # /D= must come last and unquoted.
  echo "      InstallLocation: /D=<INSTALLPATH>"
  # For all users the setup program asks for administrator rights itself;
  # a silent run without them ends with exit code 740.
  if [ "$scope" = machine ]; then echo "    ElevationRequirement: elevatesSelf"; fi
}
{
  echo "# Made by make dist for $setup_name."
  echo "PackageIdentifier: $(yaml "$id")"
  echo "PackageVersion: $(yaml "$version")"
  echo "InstallerType: nullsoft"
  echo "InstallModes:"
  echo "  - interactive"
  echo "  - silent"
  echo "  - silentWithProgress"
  echo "UpgradeBehavior: install"
  echo "ProductCode: $(yaml "$product_code")"
  echo "AppsAndFeaturesEntries:"
  echo "  - DisplayName: $(yaml "$product")"
  echo "    Publisher: $(yaml "$publisher")"
  echo "    DisplayVersion: $(yaml "$version")"
  echo "    ProductCode: $(yaml "$product_code")"
  echo "Installers:"
  installer machine /ALLUSERS
  installer user /CURRENTUSER
  echo "ManifestType: installer"
  echo "ManifestVersion: $manifest_version"
} >"$winget/$id.installer.yaml"
{
  echo "# Made by make dist for $setup_name."
  echo "PackageIdentifier: $(yaml "$id")"
  echo "PackageVersion: $(yaml "$version")"
  echo "PackageLocale: zh-CN"
  echo "Publisher: $(yaml "$publisher")"
  echo "PackageName: $(yaml "$product")"
  echo "License: $(yaml "$license")"
  echo "Copyright: $(yaml "$copyright")"
  echo "ShortDescription: $(yaml "$description")"
  echo "ManifestType: defaultLocale"
  echo "ManifestVersion: $manifest_version"
} >"$winget/$id.locale.zh-CN.yaml"

# Scoop downloads the setup program into the app's folder and installs
# there. The arguments go as one string, so /D= reaches the setup program
# last and unquoted whatever PowerShell does with spaces. The uninstaller
# runs in place (_?=), or Scoop would remove the folder while the copy
# that NSIS starts from the temporary folder still works.
install_script=(
  "\$scope = if (\$global) { '/ALLUSERS' } else { '/CURRENTUSER' }"
  "\$run = Start-Process \"\$dir\\$setup_name\" -ArgumentList \"/S \$scope /D=\$dir\" -Wait -PassThru"
  "if (\$run.ExitCode -ne 0) { throw \"$setup_name ended with exit code \$(\$run.ExitCode)\" }"
)
uninstall_script=(
  "\$run = Start-Process \"\$dir\\uninstall.exe\" -ArgumentList \"/S _?=\$dir\" -Wait -PassThru"
  "if (\$run.ExitCode -ne 0) { throw \"uninstall.exe ended with exit code \$(\$run.ExitCode)\" }"
)
lines() {
  local first=1 line
  for line in "$@"; do
    [ $first = 1 ] || printf ',\n'
    first=0
    printf '        %s' "$(json "$line")"
  done
  printf '\n'
}
{
  echo "{"
  echo "    \"version\": $(json "$version"),"
  echo "    \"description\": $(json "$description"),"
  echo "    \"license\": $(json "$license"),"
  echo "    \"architecture\": {"
  echo "        \"64bit\": {"
  echo "            \"url\": $(json "$url"),"
  echo "            \"hash\": $(json "$sha256")"
  echo "        }"
  echo "    },"
  echo "    \"installer\": {"
  echo "        \"script\": ["
  lines "${install_script[@]}" | sed 's/^/    /'
  echo "        ]"
  echo "    },"
  echo "    \"uninstaller\": {"
  echo "        \"script\": ["
  lines "${uninstall_script[@]}" | sed 's/^/    /'
  echo "        ]"
  echo "    }"
  echo "}"
} >"$out/scoop/$name.json"
