#!/bin/bash
# SPDX-FileCopyrightText: 2026 Brakkenwold
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the Debian package of this build's source as script/package does (the run
# preset in a folder of its own, with Debian's hardening flags exported) and checks it:
# its files and its -dbgsym package's, its dependencies, the hardening of its program,
# its metadata (the desktop entry and the AppStream data in English with Russian
# translations, the AppStream releases those of its changelog, every validator), its
# manual pages in English and Russian, lintian at its strictest on both packages, an
# upgrade from the layout of the last release, and a start of the unpacked program from
# its desktop entry on the X server that with_xvfb.sh started (start_from_entry.sh says
# what that checks), once more without Qt's translations, which it only recommends.
#   package_test.sh BUILD_DIR SCRATCH_DIR
# A missing tool fails the test: script/bootstrap installs them all.
set -uo pipefail
build=$1
scratch=$2
here=$(dirname "$0")

fail() {
  echo "FAILED: $*" >&2
  exit 1
}
for tool in cmake cpack dpkg dpkg-deb dpkg-shlibdeps dpkg-parsechangelog dpkg-buildflags lintian readelf \
  hardening-check mandoc man localedef desktop-file-validate appstreamcli appstream-util unshare; do
  command -v "$tool" >/dev/null 2>&1 || fail "$tool is not installed (script/bootstrap installs it)"
done
[[ -x /usr/lib/qt6/bin/qtpaths6 ]] || fail "qtpaths6 is not installed (script/bootstrap installs qt6-base-dev-tools)"

source=$(sed -n 's/^CMAKE_HOME_DIRECTORY:INTERNAL=//p' "$build/CMakeCache.txt")
[[ -n $source && -d $source ]] || fail "no source folder in $build/CMakeCache.txt"
rm -rf "$scratch"
mkdir -p "$scratch" || fail "cannot make $scratch"
(
  source "$source/script/lib/buildflags.sh" && export_debian_build_flags "$source" &&
    cmake -S "$source" --preset run -B "$scratch/build" &&
    cmake --build "$scratch/build" --parallel "${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}" &&
    cd "$scratch/build" && cpack -G DEB -B "$scratch/out"
) >"$scratch/build.log" 2>&1 || fail "the package build: $(tail -n 40 "$scratch/build.log")"
version=$(sed -n 's/^set(CPACK_PACKAGE_VERSION "\(.*\)")$/\1/p' "$scratch/build/CPackConfig.cmake")
# The package's architecture is the machine's, as dpkg names it.
arch=$(dpkg --print-architecture) || fail "dpkg --print-architecture"
package=$scratch/out/olmiron_${version}_$arch.deb
debug_package=$scratch/out/olmiron-dbgsym_${version}_$arch.ddeb
[[ -n $version && -f $package && -f $debug_package ]] ||
  fail "no olmiron_<version>_$arch.deb and olmiron-dbgsym_<version>_$arch.ddeb in $scratch/out: $(ls "$scratch/out")"

expected_files="./usr/bin/olmiron
./usr/share/applications/ru.olmiron.olmiron.desktop
./usr/share/doc/olmiron/changelog.gz
./usr/share/doc/olmiron/copyright
./usr/share/icons/hicolor/128x128/apps/ru.olmiron.olmiron.png
./usr/share/icons/hicolor/16x16/apps/ru.olmiron.olmiron.png
./usr/share/icons/hicolor/24x24/apps/ru.olmiron.olmiron.png
./usr/share/icons/hicolor/256x256/apps/ru.olmiron.olmiron.png
./usr/share/icons/hicolor/32x32/apps/ru.olmiron.olmiron.png
./usr/share/icons/hicolor/48x48/apps/ru.olmiron.olmiron.png
./usr/share/icons/hicolor/64x64/apps/ru.olmiron.olmiron.png
./usr/share/icons/hicolor/scalable/apps/ru.olmiron.olmiron.svg
./usr/share/man/man1/olmiron.1.gz
./usr/share/man/ru/man1/olmiron.1.gz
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
# The program runs without Qt's translations (only Qt's own texts are then in English),
# so they are recommended, as is the Wayland plugin; neither is a dependency.
grep -qx qt6-translations-l10n <<<"$depended" && fail "Depends names qt6-translations-l10n: $depends"
recommends=$(dpkg-deb --field "$package" Recommends)
recommended=$(sed 's/([^)]*)//g; s/[[:space:]]//g; s/[,|]/\n/g' <<<"$recommends")
for name in qt6-translations-l10n qt6-wayland; do
  grep -qx "$name" <<<"$recommended" || fail "Recommends does not name $name: $recommends"
done
# The description's paragraphs stay apart in apt show: a " ." line between them.
description=$(dpkg-deb --field "$package" Description)
grep -qx ' \.' <<<"$description" || fail "the description has no paragraph break:
$description"

dpkg-deb --extract "$package" "$scratch/root" || fail "dpkg-deb cannot unpack the package"
program=$scratch/root/usr/bin/olmiron

# The program: no search path, stripped, no .comment, and hardened as Debian asks: PIE,
# stack protection, relro and immediate binding. Fortified functions are not required
# (a program may call none whose size the compiler knows, and lintian tells of that
# only as an info), nor control-flow protection, which Debian 12's flags do not ask for.
dynamic=$(readelf --dynamic "$program")
[[ $dynamic != *RPATH* && $dynamic != *RUNPATH* ]] || fail "the binary has a search path: $(grep -i path <<<"$dynamic")"
sections=$(readelf --wide --sections "$program")
grep -q '\.symtab' <<<"$sections" && fail "the binary is not stripped"
grep -q '\.comment' <<<"$sections" && fail "the binary keeps its .comment section"
# Branch protection is arm64's, which other builds cannot have; Debian 13's
# hardening-check asks for it everywhere unless told not to.
not_required=(--nofortify --nocfprotection)
usage=$(hardening-check --help 2>&1)
grep -q -- --nobranchprotection <<<"$usage" && not_required+=(--nobranchprotection)
hardening=$(hardening-check "${not_required[@]}" "$program" 2>&1) ||
  fail "hardening-check: $hardening"
echo "$hardening"

# Its debug info, in the -dbgsym package under the program's build ID.
build_id=$(readelf --notes "$program" | sed -n 's/^ *Build ID: //p')
[[ -n $build_id ]] || fail "the program has no build ID"
debug_files=$(dpkg-deb --contents "$debug_package" | awk '$1 !~ /^d/ {print $6}' | sort)
expected_debug_files="./usr/lib/debug/.build-id/${build_id:0:2}/${build_id:2}.debug
./usr/share/doc/olmiron-dbgsym"
[[ $debug_files == "$expected_debug_files" ]] || fail "the -dbgsym package's files differ:
$(diff <(echo "$expected_debug_files") <(echo "$debug_files"))"
[[ $(dpkg-deb --field "$debug_package" Build-Ids) == "$build_id" ]] ||
  fail "the -dbgsym package's Build-Ids is not the program's $build_id"
[[ $(dpkg-deb --field "$debug_package" Depends) == "olmiron (= $version)" ]] ||
  fail "the -dbgsym package does not depend on olmiron (= $version)"

# Metadata: English untranslated, Russian as the translation, the application's ID
# everywhere, and the validators.
desktop=$scratch/root/usr/share/applications/ru.olmiron.olmiron.desktop
metainfo=$scratch/root/usr/share/metainfo/ru.olmiron.olmiron.metainfo.xml
# The window's class (X11) and application ID (Wayland) are the program's name, which
# is not the entry's: StartupWMClass ties the window to the entry.
for line in 'Name=Olmiron' 'Name[ru]=Ольмирон' 'Icon=ru.olmiron.olmiron' 'StartupWMClass=olmiron' \
  'Comment=Build a Markov chain from a text and generate short word sequences from it' \
  'Comment[ru]=Цепочки слов по цепи Маркова из текста'; do
  grep -qxF "$line" "$desktop" || fail "the desktop entry has no line $line"
done
validated=$(desktop-file-validate "$desktop" 2>&1)
[[ $? == 0 && -z $validated ]] || fail "desktop-file-validate: $validated"
maintainer=$(dpkg-deb --field "$package" Maintainer)
homepage=$(dpkg-deb --field "$package" Homepage)
[[ -n $homepage ]] || fail "the package has no Homepage"
for element in '<name>Olmiron</name>' '<name xml:lang="ru">Ольмирон</name>' \
  '<summary>Build a Markov chain from a text and generate short word sequences</summary>' \
  '<summary xml:lang="ru">Цепочки слов по цепи Маркова из текста</summary>' \
  '<project_license>GPL-3.0-or-later</project_license>' \
  '<launchable type="desktop-id">ru.olmiron.olmiron.desktop</launchable>' \
  "<update_contact>$(sed 's/.*<\(.*\)>$/\1/' <<<"$maintainer")</update_contact>" \
  "<url type=\"homepage\">$homepage</url>" '<url type="bugtracker">https://' \
  '<control>keyboard</control>' '<control>pointing</control>'; do
  grep -qF "$element" "$metainfo" || fail "the AppStream data has no $element"
done
validated=$(appstreamcli validate --no-net --pedantic "$metainfo" 2>&1)
(($? == 0)) && ! grep -qE '^[EW]:' <<<"$validated" || fail "appstreamcli validate: $validated"
# appstream-util (of the older appstream-glib) knows neither the developer block of
# AppStream 1.0 nor <supports>: it checks strictly all the rest, which appstreamcli has
# checked whole.
sed '/<developer id=/,/<\/developer>/d; /<supports>/,/<\/supports>/d' "$metainfo" \
  >"$scratch/older.metainfo.xml"
validated=$(appstream-util validate-strict --nonet "$scratch/older.metainfo.xml" 2>&1) ||
  fail "appstream-util validate-strict: $validated"

# AppStream lists every release of the changelog, newest first, with its day and notes.
gzip -dc "$scratch/root/usr/share/doc/olmiron/changelog.gz" >"$scratch/changelog" ||
  fail "cannot read the package's changelog"
[[ $(dpkg-parsechangelog -l "$scratch/changelog" -S Version) == "$version" ]] ||
  fail "the changelog's latest entry is not the package's version $version"
cmp -s "$scratch/changelog" "$source/packaging/changelog" || fail "the package's changelog is not packaging/changelog"
changelog_releases=$(dpkg-parsechangelog -l "$scratch/changelog" --all --format rfc822 |
  while IFS= read -r line; do
    case $line in
      Version:*) version_of_entry=${line#Version: } ;;
      Date:*) echo "$version_of_entry $(date --utc -d "${line#Date: }" +%F)" ;;
    esac
  done)
appstream_releases=$(sed -n 's/^ *<release version="\([^"]*\)" date="\([^"]*\)">$/\1 \2/p' "$metainfo")
[[ -n $changelog_releases && $appstream_releases == "$changelog_releases" ]] ||
  fail "AppStream's releases are not the changelog's:
$(diff <(echo "$changelog_releases") <(echo "$appstream_releases"))"
releases=$(sed -n '/<releases>/,/<\/releases>/p' "$metainfo")
(($(grep -c '^ *<p>' <<<"$releases") >= $(grep -c '^ *<release ' <<<"$releases"))) ||
  fail "AppStream's releases have no notes: $releases"

# The manual pages, English and Russian: nothing from mandoc's lint nor from man's
# warnings, in a UTF-8 locale and the Russian one, compiled into the scratch folder;
# plain ASCII renders the English page; man finds the Russian page in a Russian locale.
mkdir -p "$scratch/locales" && localedef -i ru_RU -f UTF-8 "$scratch/locales/ru_RU.UTF-8" >"$scratch/localedef.log" 2>&1
(($? <= 1)) || fail "localedef cannot make ru_RU.UTF-8 (the locales package has its sources): $(cat "$scratch/localedef.log")"
manuals=$scratch/root/usr/share/man
for page in man1/olmiron.1.gz ru/man1/olmiron.1.gz; do
  linted=$(gzip -dc "$manuals/$page" | mandoc -Tlint -W all 2>&1) || fail "mandoc -Tlint $page: $linted"
  [[ -z $linted ]] || fail "mandoc -Tlint $page: $linted"
  for locale in C.UTF-8 ru_RU.UTF-8; do
    warnings=$(LOCPATH=$scratch/locales LC_ALL=$locale MANWIDTH=80 man --warnings -l "$manuals/$page" 2>&1 >"$scratch/page.txt")
    [[ $? == 0 && -z $warnings && -s $scratch/page.txt ]] || fail "man --warnings on $page under $locale: $warnings"
  done
done
for section in NAME SYNOPSIS DESCRIPTION ENVIRONMENT FILES 'EXIT STATUS' 'SEE ALSO'; do
  LC_ALL=C.UTF-8 MANWIDTH=80 man -l "$manuals/man1/olmiron.1.gz" 2>/dev/null | grep -qx "$section" ||
    fail "the English manual has no section $section"
done
for variable in DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM; do
  for page in man1/olmiron.1.gz ru/man1/olmiron.1.gz; do
    gzip -dc "$manuals/$page" | grep -qx "\.B $variable" || fail "$page does not describe $variable"
  done
done
warnings=$(LC_ALL=C MANWIDTH=80 man --warnings -l "$manuals/man1/olmiron.1.gz" 2>&1 >"$scratch/page.txt")
[[ $? == 0 && -z $warnings ]] && LC_ALL=C grep -q '^NAME$' "$scratch/page.txt" && ! LC_ALL=C grep -qP '[^\x00-\x7f]' "$scratch/page.txt" ||
  fail "man under LC_ALL=C does not render the English page in ASCII: $warnings"
found=$(LOCPATH=$scratch/locales LC_ALL=ru_RU.UTF-8 MANPATH=$manuals man -w olmiron)
[[ $found == "$manuals/ru/man1/olmiron.1.gz" ]] || fail "man in a Russian locale finds $found, not the Russian page"
found=$(LC_ALL=C.UTF-8 MANPATH=$manuals man -w olmiron)
[[ $found == "$manuals/man1/olmiron.1.gz" ]] || fail "man in the C locale finds $found, not the English page"

# lintian at its strictest, on both packages: no error, warning or pedantic tag; its
# informational ones are shown.
lintian -I -E --pedantic --fail-on error,warning,pedantic "$package" "$debug_package" >"$scratch/lintian.log" 2>&1
linted=$?
cat "$scratch/lintian.log"
((linted == 0)) || fail "lintian found errors, warnings or pedantic tags"
grep -E '^[EWP]:' "$scratch/lintian.log" && fail "lintian found errors, warnings or pedantic tags"

# An upgrade from the last release's layout, whose entry and icons were named olmiron,
# leaves none of them behind: dpkg in a root of its own, as root or in a user namespace
# that maps this user to root. The old package is this one with those names.
old=$scratch/old
dpkg-deb --raw-extract "$package" "$old" || fail "dpkg-deb cannot unpack the package"
find "$old/usr/share/icons" "$old/usr/share/applications" -name 'ru.olmiron.olmiron.*' |
  while read -r file; do mv "$file" "${file%/ru.olmiron.olmiron.*}/olmiron.${file##*.}"; done
rm -rf "$old/usr/share/man/ru"
sed -i "s/^Version: .*/Version: 1.9/" "$old/DEBIAN/control"
(cd "$old" && find usr -type f -print0 | sort -z | xargs -0 md5sum) >"$old/DEBIAN/md5sums"
dpkg-deb --root-owner-group --build "$old" "$scratch/olmiron_1.9_$arch.deb" >/dev/null || fail "cannot pack the old package"
dpkg_root=$scratch/dpkg-root
mkdir -p "$dpkg_root/var/lib/dpkg/info" "$dpkg_root/var/lib/dpkg/updates" "$dpkg_root/var/log" &&
  touch "$dpkg_root/var/lib/dpkg/status" || fail "cannot make $dpkg_root"
as_root=()
((EUID == 0)) || as_root=(unshare --map-root-user)
in_root_dpkg() {
  "${as_root[@]}" dpkg --root="$dpkg_root" --log=/dev/null --force-depends "$@"
}
in_root_dpkg -i "$scratch/olmiron_1.9_$arch.deb" >"$scratch/dpkg.log" 2>&1 || fail "dpkg -i of the old package: $(cat "$scratch/dpkg.log")"
[[ -f $dpkg_root/usr/share/applications/olmiron.desktop ]] || fail "the old package installed no olmiron.desktop"
in_root_dpkg -i "$package" >"$scratch/dpkg.log" 2>&1 || fail "dpkg -i of the upgrade: $(cat "$scratch/dpkg.log")"
left=$(cd "$dpkg_root" && find usr -name 'olmiron.desktop' -o -name 'olmiron.png' -o -name 'olmiron.svg')
[[ -z $left ]] || fail "the upgrade left the old names behind: $left"
installed=$(cd "$dpkg_root" && find . -path ./var -prune -o ! -type d -print | sort)
[[ $installed == "$expected_files" ]] || fail "after the upgrade the root holds other files:
$(diff <(echo "$expected_files") <(echo "$installed"))"

# The unpacked tree stands in for /usr: the entry is the installed one with that root.
entry=$scratch/ru.olmiron.olmiron.desktop
sed "s|/usr/|$scratch/root/usr/|g" "$desktop" >"$entry"
bash "$here/start_from_entry.sh" "$entry" "$program" "$scratch/root/usr/share/olmiron" "$scratch/start" || exit 1
# And without Qt's translations: a qt.conf beside the unpacked program sends Qt to an
# empty folder for them (and names Qt's own prefix and plugins, which a qt.conf would
# otherwise move to the program's folder). The program starts and shows its window all
# the same; qtpaths6, of the same Qt, says where that qt.conf sends it.
qtpaths=/usr/lib/qt6/bin/qtpaths6
bare=$scratch/no-translations
qtconf=$scratch/root/usr/bin/qt.conf
mkdir -p "$bare" || fail "cannot make $bare"
printf '[Paths]\nPrefix=%s\nPlugins=%s\nTranslations=%s\n' "$("$qtpaths" --query QT_INSTALL_PREFIX)" \
  "$("$qtpaths" --query QT_INSTALL_PLUGINS)" "$bare" >"$qtconf" || fail "cannot write $qtconf"
[[ $("$qtpaths" --qtconf "$qtconf" --query QT_INSTALL_TRANSLATIONS) == "$bare" ]] ||
  fail "Qt does not take its translations from $bare with $qtconf"
bash "$here/start_from_entry.sh" "$entry" "$program" "$scratch/root/usr/share/olmiron" "$scratch/start-bare" ||
  fail "the program does not start from its entry without Qt's translations"
rm -f "$qtconf"
echo "package $package and $debug_package: files, dependencies, hardening, metadata, manuals, lintian, an upgrade and two starts from the desktop entry all fine"
