#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs tools/add-spdx on a small tree of each kind of file it knows (outside git) and checks
# that it puts the line where each format wants it, keeps shebangs first and scripts executable,
# leaves data and CC0 metadata alone, and changes nothing on a second run.
#   licence_tool_test.sh TOOL
set -euo pipefail
tool=$1
command -v python3 >/dev/null || { echo "python3 missing"; exit 77; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
mkdir -p tools tests/fixtures pkg
printf '#pragma once\n' >a.h
printf '#!/usr/bin/env bash\necho hi\n' >tools/run && chmod 755 tools/run
printf 'project(x)\n' >CMakeLists.txt
printf '<?xml version="1.0"?>\n<RCC/>\n' >r.qrc
printf '[Desktop Entry]\r\nName=x\r\n' >pkg/x.desktop
printf '<component/>\n' >pkg/x.metainfo.xml
printf 'int x;\n' >tests/fixtures/data.cpp
printf 'notes\n' >NOTES

if "$tool" --check . >/dev/null; then echo "--check passed on files without the line"; exit 1; fi
"$tool" .
expect() { cmp <(printf "$2") "$1" || { echo "$1 is not as expected"; exit 1; }; }
line='SPDX-License-Identifier: GPL-3.0-or-later'
expect a.h "// $line\n#pragma once\n"
expect tools/run "#!/usr/bin/env bash\n# $line\necho hi\n"
expect CMakeLists.txt "# $line\nproject(x)\n"
expect r.qrc "<?xml version=\"1.0\"?>\n<!-- $line -->\n<RCC/>\n"
expect pkg/x.desktop "# $line\r\n[Desktop Entry]\r\nName=x\r\n"
expect pkg/x.metainfo.xml '<component/>\n'
expect tests/fixtures/data.cpp 'int x;\n'
expect NOTES 'notes\n'
test -x tools/run
"$tool" --check .
before=$(cat a.h tools/run CMakeLists.txt r.qrc pkg/x.desktop | md5sum)
"$tool" .
[ "$before" = "$(cat a.h tools/run CMakeLists.txt r.qrc pkg/x.desktop | md5sum)" ] ||
    { echo "a second run changed files"; exit 1; }
echo "add-spdx: each kind of file as expected"
