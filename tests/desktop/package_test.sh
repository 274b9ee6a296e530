#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the Debian package and checks what it installs and what it needs, that its changelog's
# latest entry is its version, and that lintian finds no error and no warning in it. Exits 77
# (skipped) after the other checks when lintian is not installed.
#   package_test.sh BUILD_DIR
set -euo pipefail
build=$1
command -v dpkg-shlibdeps >/dev/null || { echo "dpkg-dev missing"; exit 77; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
(cd "$build" && cpack -G DEB -B "$work" >/dev/null)
deb=$(ls "$work"/pensilio_*.deb)
contents=$(dpkg-deb -c "$deb")
for path in ./usr/bin/pensilio ./usr/lib/pensilio/pensilio \
    ./usr/share/applications/org.pensilio.Memo.desktop \
    ./usr/share/metainfo/org.pensilio.Memo.metainfo.xml \
    ./usr/share/icons/hicolor/48x48/apps/pensilio.png \
    ./usr/share/man/man1/pensilio.1.gz \
    ./usr/share/doc/pensilio/copyright ./usr/share/doc/pensilio/changelog.gz; do
    grep -q " $path\$" <<<"$contents" || { echo "missing $path"; exit 1; }
done
depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
grep -q 'libqt6widgets6' <<<"$depends"
grep -q 'libical3' <<<"$depends"

# A new version needs its changelog entry, written by hand.
version=$(dpkg-deb -f "$deb" Version)
dpkg-deb -x "$deb" "$work/root"
changelog_version=$(gzip -dc "$work/root/usr/share/doc/pensilio/changelog.gz" |
    dpkg-parsechangelog -l - -S Version)
[ "$changelog_version" = "$version" ] ||
    { echo "package $version, changelog's latest entry $changelog_version"; exit 1; }

command -v lintian >/dev/null || { echo "lintian missing"; exit 77; }
# Info and pedantic tags are advice, not faults; errors and warnings fail. The hardening tags are
# information to lintian, but a program that reads files from anywhere is built hardened.
report=$(lintian --fail-on error,warning --display-info "$deb") || { echo "$report"; exit 1; }
echo "$report"
echo "lintian: no error, no warning"
# The sanitizer build (Debug) carries its own checks instead.
build_type=$(sed -n 's/^CMAKE_BUILD_TYPE:[A-Z]*=//p' "$build/CMakeCache.txt")
if [ "$build_type" != Debug ] && grep -q 'hardening-no-' <<<"$report"; then
    echo "the program is not built with Debian's hardening"
    exit 1
fi
