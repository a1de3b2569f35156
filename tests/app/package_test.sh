#!/bin/bash
# Builds the Debian package from a finished build, checks its files, its dependencies,
# that its AppStream data names the release of its changelog and its homepage, and its
# binary, runs lintian on it, then unpacks it and starts the program through
# its desktop entry on the X server that with_xvfb.sh started (start_from_entry.sh
# says what that checks).
#   package_test.sh BUILD_DIR SCRATCH_DIR
# A missing tool fails the test: script/bootstrap installs them all.
set -uo pipefail
build=$1
scratch=$2

fail() {
  echo "FAILED: $*" >&2
  exit 1
}
for tool in cpack dpkg-deb dpkg-shlibdeps dpkg-parsechangelog lintian readelf; do
  command -v "$tool" >/dev/null 2>&1 || fail "$tool is not installed (script/bootstrap installs it)"
done

rm -rf "$scratch"
mkdir -p "$scratch" || fail "cannot make $scratch"
(cd "$build" && cpack -G DEB -B "$scratch/out") >"$scratch/cpack.log" 2>&1 ||
  fail "cpack: $(cat "$scratch/cpack.log")"
version=$(sed -n 's/^set(CPACK_PACKAGE_VERSION "\(.*\)")$/\1/p' "$build/CPackConfig.cmake")
package=$scratch/out/olmiron_${version}_amd64.deb
[[ -n $version && -f $package ]] || fail "no olmiron_<version>_amd64.deb in $scratch/out: $(ls "$scratch/out")"

expected_files="./usr/bin/olmiron
./usr/share/applications/olmiron.desktop
./usr/share/doc/olmiron/changelog.gz
./usr/share/doc/olmiron/copyright
./usr/share/icons/hicolor/128x128/apps/olmiron.png
./usr/share/icons/hicolor/16x16/apps/olmiron.png
./usr/share/icons/hicolor/24x24/apps/olmiron.png
./usr/share/icons/hicolor/256x256/apps/olmiron.png
./usr/share/icons/hicolor/32x32/apps/olmiron.png
./usr/share/icons/hicolor/48x48/apps/olmiron.png
./usr/share/icons/hicolor/64x64/apps/olmiron.png
./usr/share/icons/hicolor/scalable/apps/olmiron.svg
./usr/share/man/man1/olmiron.1.gz
./usr/share/metainfo/ru.olmiron.olmiron.metainfo.xml
./usr/share/olmiron/ailogo.ico"
files=$(dpkg-deb --contents "$package" | awk '$1 !~ /^d/ {print $6}' | sort)
[[ $files == "$expected_files" ]] || fail "the package's files differ:
$(diff <(echo "$expected_files") <(echo "$files"))"

# Qt's libraries by the names of the release that built the package: Debian 13 gave
# them a t64 suffix with its 64-bit time_t (libqt6core6t64), Debian 12 has none.
depends=$(dpkg-deb --field "$package" Depends)
depended=$(sed 's/([^)]*)//g; s/[[:space:]]//g; s/[,|]/\n/g' <<<"$depends")
for library in core gui widgets; do
  grep -qxE "libqt6${library}6(t64)?" <<<"$depended" || fail "Depends names no Qt 6 $library library: $depends"
done
# Qt's own texts in the window are Russian only with Qt's translations installed.
grep -qx qt6-translations-l10n <<<"$depended" || fail "Depends does not name qt6-translations-l10n: $depends"

dpkg-deb --extract "$package" "$scratch/root" || fail "dpkg-deb cannot unpack the package"

# The AppStream data names this very release, as the changelog's latest entry does, and
# the same homepage as the control file.
metainfo=$scratch/root/usr/share/metainfo/ru.olmiron.olmiron.metainfo.xml
gzip -dc "$scratch/root/usr/share/doc/olmiron/changelog.gz" >"$scratch/changelog" ||
  fail "cannot read the package's changelog"
changelog_version=$(dpkg-parsechangelog -l "$scratch/changelog" -S Version)
changelog_day=$(dpkg-parsechangelog -l "$scratch/changelog" -S Date | awk '{print $2, $3, $4}')
release_date=$(date -d "$changelog_day" +%F) || fail "the changelog's date is not a date: $changelog_day"
[[ $changelog_version == "$version" ]] || fail "the changelog's latest entry is $changelog_version, the package $version"
grep -qF "<release version=\"$version\" date=\"$release_date\"/>" "$metainfo" ||
  fail "the AppStream data does not name release $version of $release_date: $(grep -A2 '<releases>' "$metainfo")"
homepage=$(dpkg-deb --field "$package" Homepage)
[[ -n $homepage ]] || fail "the package has no Homepage"
grep -qF "<url type=\"homepage\">$homepage</url>" "$metainfo" ||
  fail "the AppStream homepage is not the package's Homepage ($homepage): $(grep homepage "$metainfo")"

program=$scratch/root/usr/bin/olmiron
dynamic=$(readelf --dynamic "$program")
[[ $dynamic != *RPATH* && $dynamic != *RUNPATH* ]] || fail "the binary has a search path: $(grep -i path <<<"$dynamic")"
readelf --sections "$program" | grep -q '\.symtab' && fail "the binary is not stripped"

# lintian exits non-zero on an error or a warning; its informational tags are shown.
lintian --fail-on error,warning --display-info "$package" >"$scratch/lintian.log" 2>&1
linted=$?
cat "$scratch/lintian.log"
((linted == 0)) || fail "lintian found errors or warnings"
grep -E '^[EW]:' "$scratch/lintian.log" && fail "lintian found errors or warnings"

# The unpacked tree stands in for /usr: the entry is the installed one with that root.
entry=$scratch/olmiron.desktop
sed "s|/usr/|$scratch/root/usr/|g" "$scratch/root/usr/share/applications/olmiron.desktop" >"$entry"
bash "$(dirname "$0")/start_from_entry.sh" "$entry" "$scratch/root/usr/bin/olmiron" \
  "$scratch/root/usr/share/olmiron" "$scratch" || exit 1
echo "package $package: files, Depends, binary, lintian and a start from its desktop entry all fine"
