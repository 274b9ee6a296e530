#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Walks the program by keyboard on a private display, with a window manager, its own D-Bus session
# and the accessibility bus, and compares what a screen reader is told at each step with what it
# should be told (screen_reader_walk.py). The program runs from a copy in a temporary folder, so
# its data file is a fixture and the build tree is not touched.
#   screen_reader_walk.sh PROGRAM WALK_SCRIPT
set -euo pipefail
program=$1
walk=$2
for tool in xvfb-run dbus-run-session xdotool openbox; do
    command -v $tool >/dev/null || { echo "$tool missing"; exit 77; }
done
/usr/bin/python3 -c 'import pyatspi' 2>/dev/null || { echo "python3-pyatspi missing"; exit 77; }
[ -x /usr/libexec/at-spi-bus-launcher ] || { echo "at-spi2-core missing"; exit 77; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/program" "$work/bin"
cp "$program" "$work/program/pensilio"
printf '%s\r\n' $'DataOra\tOggetto\tnote\tNumScad' \
    $'09/12/2025 19:07:33\tRIUNIONE\tPortare i documenti\t251209190733' \
    $'10/12/2025 08:00:00\tAUTO\tTagliando\t251210080000' \
    $'11/12/2025 09:30:00\tAUTO\tGomme\t251211093000' \
    $'12/12/2025 10:00:00\t\tSenza oggetto\t251212100000' > "$work/program/Memodata.dat"
# The desktop shell is asked to open the HTML list: the stand-in notes what it was given.
cat > "$work/bin/xdg-open" <<'SH'
#!/bin/sh
printf '%s\n' "$1" >> "$(dirname "$0")/opened"
SH
chmod +x "$work/bin/xdg-open"

cd "$work/program"
status=0
env -u XDG_CURRENT_DESKTOP -u DESKTOP_SESSION -u GNOME_DESKTOP_SESSION_ID -u KDE_FULL_SESSION \
    -u QT_QPA_PLATFORM -u WAYLAND_DISPLAY -u LC_ALL -u LC_TIME \
    PATH="$work/bin:$PATH" LANG=it_IT.UTF-8 QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_ACCESSIBILITY=1 \
    XDG_RUNTIME_DIR="$work" \
    timeout 150 xvfb-run -a -s '-screen 0 1280x1024x24' dbus-run-session -- sh -c '
        # The accessibility bus and its registry are up before the program starts: a program
        # that races their start-up can miss joining the registry and is then never found.
        /usr/bin/python3 -c "import pyatspi; pyatspi.Registry.getDesktop(0).childCount"
        # A window manager gives the keyboard to the window in front, as on a desktop.
        # It tells it is ready by running its start-up command.
        openbox --sm-disable --startup "touch ../wm-ready" >/dev/null 2>&1 & wm=$!
        i=0
        while [ ! -e ../wm-ready ] && [ $i -lt 200 ]; do sleep 0.05; i=$((i + 1)); done
        /usr/bin/python3 "$1" ./pensilio; rc=$?
        kill $wm 2>/dev/null
        exit $rc' sh "$walk" 2>"$work/stderr" || status=$?
if [ "$status" -ne 0 ]; then
    echo "the walk failed ($status); the program and the tools said:"
    grep -v 'dbus-daemon\|SpiRegistry' "$work/stderr" | tail -n 30 || true
    exit 1
fi
