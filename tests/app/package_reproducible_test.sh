#!/bin/bash
# SPDX-FileCopyrightText: 2026 Brakkenwold
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the Debian packages (the program's and its -dbgsym) twice from one source, as
# script/package does, and holds each two to the same bytes, as Debian's reproducible
# builds do. The second build differs from the first in all that must not matter: the source's path (a link to it
# elsewhere) and the build folder's, the time, the umask (0022, 0002), the locale
# (C.UTF-8, Russian, which is compiled here) and the time zone. Neither has
# SOURCE_DATE_EPOCH in its environment, so both take the build's own: the last commit's
# time, or in a source without git the changelog's, which every member of the package
# must carry. On a difference it shows where the packages differ.
#   package_reproducible_test.sh SOURCE_DIR SCRATCH_DIR
# A missing tool fails the test: script/bootstrap installs them all.
set -uo pipefail
source_dir=$1
scratch=$2

fail() {
  echo "FAILED: $*" >&2
  exit 1
}
for tool in cmake cpack dpkg-deb dpkg-parsechangelog git localedef locale readelf file cmp diff; do
  command -v "$tool" >/dev/null 2>&1 || fail "$tool is not installed (script/bootstrap installs it)"
done

rm -rf "$scratch"
mkdir -p "$scratch/locales" "$scratch/elsewhere/deeper" "$scratch/elsewhere/out" ||
  fail "cannot make $scratch"
link=$scratch/elsewhere/deeper/olmiron-source
ln -s "$source_dir" "$link" || fail "cannot link $link to $source_dir"
# The link would lead whatever walks the build folder back into the source.
trap 'rm -f "$link"' EXIT

# The Russian locale, compiled into the scratch folder, so that the second build runs
# in it whether or not the machine has it. localedef exits with 1 when it only warned.
localedef -i ru_RU -f UTF-8 "$scratch/locales/ru_RU.UTF-8" >"$scratch/localedef.log" 2>&1
(($? <= 1)) || fail "localedef cannot make ru_RU.UTF-8 (the locales package has its sources): $(cat "$scratch/localedef.log")"
russian=(LOCPATH="$scratch/locales" LANG=ru_RU.UTF-8 LC_ALL=ru_RU.UTF-8 LANGUAGE=ru)
[[ $(env "${russian[@]}" locale decimal_point 2>&1) == "," ]] ||
  fail "the compiled Russian locale does not take: $(env "${russian[@]}" locale 2>&1)"

jobs=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}
# build NAME SOURCE BUILD UMASK VARIABLE=VALUE...: configures BUILD from SOURCE as
# script/package does, builds it and runs cpack there, under UMASK and the variables given.
build() {
  local name=$1 source=$2 build=$3 mask=$4
  shift 4
  (
    umask "$mask"
    # Debian's flags, as script/package exports them, taken in the source folder.
    source "$source/script/lib/buildflags.sh" && export_debian_build_flags "$source" &&
    env -u SOURCE_DATE_EPOCH "$@" cmake -S "$source" --preset run -B "$build" &&
      env -u SOURCE_DATE_EPOCH "$@" cmake --build "$build" --parallel "$jobs" &&
      cd "$build" && env -u SOURCE_DATE_EPOCH "$@" cpack -G DEB
  ) >"$scratch/$name.log" 2>&1 || fail "the $name build: $(tail -n 40 "$scratch/$name.log")"
}
one=$scratch/one
two=$scratch/elsewhere/out/второй
build first "$source_dir" "$one" 0022 LANG=C.UTF-8 LC_ALL=C.UTF-8 TZ=UTC0
build second "$link" "$two" 0002 "${russian[@]}" TZ='<+14>-14'
grep -qxF "CMAKE_HOME_DIRECTORY:INTERNAL=$link" "$two/CMakeCache.txt" ||
  fail "the second build's source is not the link $link: $(grep CMAKE_HOME_DIRECTORY "$two/CMakeCache.txt")"

# package BUILD NAME: the one package NAME_<version>_ARCH.* that cpack made in BUILD,
# for the machine's architecture as dpkg names it.
arch=$(dpkg --print-architecture) || fail "dpkg --print-architecture"
package() {
  local found=("$1/$2"_*_"$arch".*deb)
  [[ ${#found[@]} == 1 && -f ${found[0]} ]] || fail "no one $2_<version>_$arch package in $1: $(ls "$1")"
  echo "${found[0]}"
}

# The ar members of a package, one a line: name, mode, time and size from its headers.
ar_members() {
  local file=$1 offset=8 total header size
  total=$(stat -c %s "$file")
  while ((offset < total)); do
    header=$(tail -c +$((offset + 1)) "$file" | head -c 60)
    read -r size <<<"${header:48:10}"
    echo "${header:0:16} mode ${header:40:8} time ${header:16:12} size $size"
    offset=$((offset + 60 + size + size % 2))
  done
}
members() {
  dpkg-deb "--$2-tarfile" "$1" | tar --list --verbose --full-time --utc
}

# Where two packages differ: their containers, member lists and control fields, then
# each file that is not the same, with what tells the difference apart.
explain() {
  echo "== ar members"
  diff <(ar_members "$first") <(ar_members "$second")
  echo "== control.tar"
  diff <(members "$first" ctrl) <(members "$second" ctrl)
  echo "== data.tar"
  diff <(members "$first" fsys) <(members "$second" fsys)
  echo "== control fields"
  diff <(dpkg-deb --field "$first") <(dpkg-deb --field "$second")
  dpkg-deb --raw-extract "$first" "$scratch/first" && dpkg-deb --raw-extract "$second" "$scratch/second" || return
  echo "== files"
  local file
  (cd "$scratch/first" && find . -type f | sort) | while read -r file; do
    cmp "$scratch/first/$file" "$scratch/second/$file" && continue
    case $(file --brief --mime-type "$scratch/first/$file") in
      application/x-*executable | application/x-sharedlib)
        diff <(readelf --wide --notes --sections "$scratch/first/$file") \
          <(readelf --wide --notes --sections "$scratch/second/$file") ;;
      application/gzip)
        diff <(gzip -dc "$scratch/first/$file") <(gzip -dc "$scratch/second/$file") ;;
      text/* | application/xml | image/svg+xml)
        diff "$scratch/first/$file" "$scratch/second/$file" ;;
      *) cmp --verbose "$scratch/first/$file" "$scratch/second/$file" | head -n 10 ;;
    esac
  done
}

# The program's package and its -dbgsym package, each the same in both builds; the checks
# of the members' times below are the program package's.
for name in olmiron-dbgsym olmiron; do
  first=$(package "$one" $name) || exit 1
  second=$(package "$two" $name) || exit 1
  if ! cmp --quiet "$first" "$second"; then
    explain
    fail "two builds of one source make different packages:
$(sha256sum "$first" "$second")"
  fi
done

# The time every member carries: the last commit's, or the changelog's latest entry's.
if top=$(git -C "$source_dir" rev-parse --show-toplevel 2>/dev/null) &&
  [[ $top == "$(realpath "$source_dir")" ]]; then
  epoch=$(git -C "$source_dir" log -1 --format=%ct) || fail "git log in $source_dir"
  origin="the last commit"
else
  dpkg-deb --extract "$first" "$scratch/first" || fail "dpkg-deb cannot unpack $first"
  gzip -dc "$scratch/first/usr/share/doc/olmiron/changelog.gz" >"$scratch/changelog" ||
    fail "cannot read the package's changelog"
  epoch=$(dpkg-parsechangelog -l "$scratch/changelog" -S Timestamp) || fail "dpkg-parsechangelog"
  origin="the changelog's latest entry"
fi
time=$(date --utc --date="@$epoch" '+%F %T')
late=$(ar_members "$first" | awk -v epoch="$epoch" '$5 != epoch')
[[ -z $late ]] || fail "ar members not at $origin's time $epoch: $late"
for part in ctrl fsys; do
  late=$(members "$first" $part | awk -v time="$time" '$4 " " $5 != time')
  [[ -z $late ]] || fail "$part members not at $origin's time $time: $late"
done
echo "two builds, the same packages: $(sha256sum "$first" | cut -d' ' -f1) and its -dbgsym, all at $origin's time $time UTC"
