#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A calendar exported by the program is read by another iCalendar reader from Debian
# (python3-icalendar): every memo an event at its wall-clock time, a memo at midnight a whole
# day, the texts whole, a reminder at the start, no identity twice.
set -euo pipefail
program=$1
/usr/bin/python3 -c 'import icalendar' 2>/dev/null || { echo "python3-icalendar missing"; exit 77; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$program" "$work/pensilio"
unset LC_ALL LC_TIME DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM
# Italian regional formats for the program alone (the shell need not have the locale).
pensilio() { LANG=it_IT.UTF-8 "$work/pensilio" "$@"; }
pensilio --nuovo 09/12/2025 19:07:33 'Riunione, budget; sala 2' $'Portare i documenti\nal notaio, subito'
pensilio --nuovo 25/12/2025 '' 'Natale'
pensilio --nuovo 25/12/2025 '' 'Natale' 'Ancora, con una nota piuttosto lunga che costringe il file a piegare le righe oltre i settantacinque byte'
pensilio --esporta-ics "$work/Memo.ics"

/usr/bin/python3 - "$work/Memo.ics" <<'PY'
import datetime, sys
import icalendar

with open(sys.argv[1], 'rb') as f:
    cal = icalendar.Calendar.from_ical(f.read())
events = [c for c in cal.walk() if c.name == 'VEVENT']
got = [(e.decoded('DTSTART'), str(e['SUMMARY']), str(e.get('DESCRIPTION', ''))) for e in events]
want = [
    (datetime.datetime(2025, 12, 9, 19, 7, 33), 'RIUNIONE, BUDGET; SALA 2',
     'Portare i documenti\nal notaio, subito'),
    (datetime.date(2025, 12, 25), 'NATALE', ''),
    (datetime.date(2025, 12, 25), 'NATALE',
     'Ancora, con una nota piuttosto lunga che costringe il file a piegare le righe oltre i '
     'settantacinque byte'),
]
if got != want:
    sys.exit('read back:\n%r\nexpected:\n%r' % (got, want))
start = events[0].decoded('DTSTART')
if start.tzinfo is not None:
    sys.exit('a memo has a wall-clock time, not a zone: %r' % start)
uids = [str(e['UID']) for e in events]
if len(set(uids)) != len(uids):
    sys.exit('an identity twice: %r' % uids)
for e in events:
    alarms = [a for a in e.walk() if a.name == 'VALARM']
    if len(alarms) != 1 or str(alarms[0]['ACTION']) != 'DISPLAY' \
            or alarms[0].decoded('TRIGGER') != datetime.timedelta(0):
        sys.exit('no reminder at the start of %r' % str(e['SUMMARY']))
print('python3-icalendar read %d events' % len(events))
PY
