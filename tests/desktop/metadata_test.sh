#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Validates the desktop entry or the AppStream metadata as a distribution's tools do, and checks
# what they promise beyond their format: an Italian text for every translatable key of the entry;
# a release entry for this version, and screenshots that are the README's pictures.
#   metadata_test.sh desktop SOURCE_DIR
#   metadata_test.sh appstream SOURCE_DIR VERSION
set -euo pipefail
kind=$1
source=$2

case $kind in
desktop)
    command -v desktop-file-validate >/dev/null || { echo "desktop-file-validate missing"; exit 77; }
    entry="$source/packaging/org.pensilio.Memo.desktop"
    desktop-file-validate "$entry"
    for key in Name GenericName Comment Keywords; do
        grep -q "^$key=." "$entry" || { echo "no $key in $entry"; exit 1; }
        grep -q "^$key\[it\]=." "$entry" || { echo "no $key[it] in $entry"; exit 1; }
    done
    ;;
appstream)
    command -v appstreamcli >/dev/null || { echo "appstreamcli missing"; exit 77; }
    version=$3
    metainfo="$source/packaging/org.pensilio.Memo.metainfo.xml"
    appstreamcli validate --strict --no-net "$metainfo"
    grep -q "<release version=\"$version\"" "$metainfo" ||
        { echo "no release entry for version $version"; exit 1; }
    # The pictures are published at the web address under the paths the README shows them by.
    shots=$(sed -n 's|.*<image[^>]*>https://pensilio\.example/\([^<]*\)</image>.*|\1|p' "$metainfo")
    [ "$(wc -l <<<"$shots")" -ge 2 ] || { echo "fewer than two screenshots: $shots"; exit 1; }
    for path in $shots; do
        test -s "$source/$path" || { echo "screenshot $path is not in the source tree"; exit 1; }
        grep -qF "]($path)" "$source/README.md" || { echo "the README does not show $path"; exit 1; }
    done
    ;;
*)
    echo "unknown kind $kind"
    exit 2
    ;;
esac
echo "$kind metadata valid"
