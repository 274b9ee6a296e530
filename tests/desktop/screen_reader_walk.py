#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Walks PENSILIO Memo by keyboard alone and listens to it through AT-SPI as a screen reader does.

Started on a display with a window manager and the accessibility bus up, in the program's folder:
    screen_reader_walk.py PROGRAM
It starts the program, presses keys with xdotool, and after each step compares what a reader was
told with what it should have been told: every object that took the focus (its label or name,
role, value, description and expandable or checked state), every state or description change of
the object that has the focus, and the window in front. Each step waits for the last thing it
expects to be told, then for the program to fall silent, so that a second focus event or a late
announcement is heard too. Prints the walk as it goes, with what was told at each step, and exits
non-zero when any step was told otherwise or the program ended before the walk did."""

import os
import re
import subprocess
import sys
import time

import pyatspi
from gi.repository import GLib

STEP_TIMEOUT = 10.0  # the longest one step may take to be told what it expects
SILENCE = 0.3  # no event for this long after the expected one: the step is over

ROLE_WORDS = {
    pyatspi.ROLE_PUSH_BUTTON: "push button",
    pyatspi.ROLE_TABLE: "table",
    pyatspi.ROLE_TABLE_CELL: "cell",
    pyatspi.ROLE_TABLE_COLUMN_HEADER: "column header",
    pyatspi.ROLE_TEXT: "text",
    pyatspi.ROLE_ENTRY: "text",
    pyatspi.ROLE_COMBO_BOX: "combo box",
    pyatspi.ROLE_LIST: "list",
    pyatspi.ROLE_LIST_ITEM: "list item",
    pyatspi.ROLE_CHECK_BOX: "check box",
    pyatspi.ROLE_MENU_ITEM: "menu item",
    pyatspi.ROLE_DOCUMENT_FRAME: "document",
    pyatspi.ROLE_DOCUMENT_TEXT: "document",
    pyatspi.ROLE_DIALOG: "dialog",
    pyatspi.ROLE_FRAME: "frame",
}

# States a reader says after an object's name, and the words it uses for them.
SPOKEN_STATES = (
    (pyatspi.STATE_EXPANDED, "expanded"),
    (pyatspi.STATE_COLLAPSED, "collapsed"),
    (pyatspi.STATE_CHECKED, "checked"),
)
VALUE_ROLES = {pyatspi.ROLE_TEXT, pyatspi.ROLE_ENTRY, pyatspi.ROLE_COMBO_BOX,
               pyatspi.ROLE_DOCUMENT_TEXT, pyatspi.ROLE_DOCUMENT_FRAME}


def label_of(node):
    """The text of the labels that name a control, as a reader prefers them to its name."""
    try:
        for relation in node.getRelationSet():
            if relation.getRelationType() == pyatspi.RELATION_LABELLED_BY:
                names = [relation.getTarget(i).name for i in range(relation.getNTargets())]
                names = [n for n in names if n]
                if names:
                    return " ".join(names)
    except Exception:
        pass
    return ""


def text_of(node, limit=None):
    try:
        text = node.queryText()
    except NotImplementedError:
        return None
    end = text.characterCount if limit is None else min(limit, text.characterCount)
    return text.getText(0, end)


def phrase(node):
    """One object as a reader tells it: label or name, role, value, description, states."""
    role = node.getRole()
    name = node.name or ""
    label = label_of(node)
    words = [label or name, ROLE_WORDS.get(role, node.getRoleName())]
    value = None
    if role in VALUE_ROLES:
        value = text_of(node, 200) if role != pyatspi.ROLE_COMBO_BOX else name
    if value is not None:
        value = value.replace("\n", " / ")
        if value and value != words[0]:
            words.append(value)
    if node.description and node.description not in words:
        words.append(node.description)
    states = node.getState()
    words += [word for state, word in SPOKEN_STATES if states.contains(state)]
    return ", ".join(w for w in words if w)


class Reader:
    """Listens to every event of one application and keeps what a reader is told."""

    def __init__(self):
        self.pid = None
        self.told = []  # (kind, text), in the order the events came
        self.focus = None
        self.window = ""
        self.window_object = None
        self.last_event = time.monotonic()
        pyatspi.Registry.registerEventListener(
            self._on_event, "object:state-changed", "window:activate",
            "object:property-change:accessible-description",
            "object:property-change:accessible-name")

    def _from_program(self, event):
        try:
            return event.source.get_process_id() == self.pid
        except Exception:
            return False

    def _on_event(self, event):
        if not self._from_program(event):
            return
        self.last_event = time.monotonic()
        kind = event.type
        try:
            source = event.source
            if kind.startswith("window:activate"):
                self.window = source.name
                self.window_object = source
                self.told.append(("window", source.name))
            elif kind == "object:state-changed:focused":
                # Losing the focus is not told; the object that gains it is.
                if event.detail1:
                    self.focus = source
                    self.told.append(("focus", phrase(source)))
            elif kind in ("object:state-changed:expanded", "object:state-changed:checked"):
                # A reader says a state turning off in its own words.
                words = {"expanded": ("collapsed", "expanded"),
                         "checked": ("not checked", "checked")}[kind.rsplit(":", 1)[1]]
                if self._is_focus(source):
                    self.told.append(("state", "%s: %s" % (source.name, words[bool(event.detail1)])))
            elif kind == "object:property-change:accessible-description":
                if self._is_focus(source):
                    self.told.append(("said", "%s: %s" % (source.name, source.description)))
            elif kind == "object:property-change:accessible-name":
                if self._is_focus(source):
                    self.told.append(("said", source.name))
        except Exception:
            # An object gone before it could be read (a closed pop-up): nothing a reader hears.
            pass

    def _is_focus(self, node):
        # Two proxies of one object are not the same Python object: compare where they live.
        try:
            return self.focus is not None and node.path == self.focus.path
        except Exception:
            return False

    def pump(self):
        context = GLib.MainContext.default()
        while context.pending():
            context.iteration(False)

    def wait(self, done, timeout=STEP_TIMEOUT):
        """Pumps events until done() holds, then until the program falls silent."""
        deadline = time.monotonic() + timeout
        while not done():
            if time.monotonic() > deadline:
                return False
            self.pump()
            time.sleep(0.01)
        while time.monotonic() - self.last_event < SILENCE:
            self.pump()
            time.sleep(0.01)
        return True


def press(*keys):
    for key in keys:
        if key.startswith("type:"):
            subprocess.run(["xdotool", "type", "--delay", "15", key[5:]], check=True)
        else:
            subprocess.run(["xdotool", "key", "--clearmodifiers", key], check=True)


def application(pid, timeout=30):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        for app in pyatspi.Registry.getDesktop(0):
            try:
                if app is not None and app.get_process_id() == pid:
                    return app
            except Exception:
                pass
        time.sleep(0.1)
    return None


def find(root, predicate):
    return pyatspi.findDescendant(root, predicate, True)


class ProgramEnded(Exception):
    pass


class Maybe:
    """A line a reader may or may not be told, depending on how fast the program is."""

    def __init__(self, line):
        self.line = line


def told_as_expected(got, expected, matches):
    if not expected:
        return not got
    want, rest = expected[0], expected[1:]
    if isinstance(want, Maybe):
        return (bool(got) and matches(got[0], want.line) and told_as_expected(got[1:], rest, matches)) \
            or told_as_expected(got, rest, matches)
    return bool(got) and matches(got[0], want) and told_as_expected(got[1:], rest, matches)


class Walk:
    def __init__(self, reader, app, process):
        self.reader = reader
        self.app = app
        self.process = process
        self.failures = []

    def step(self, title, keys, expected, window=None, until=None):
        """Presses keys, waits to be told expected (a list of 'kind: text' lines, the last one
        awaited) and compares. A line of expected may be a compiled pattern."""
        reader = self.reader
        if self.process.poll() is not None:
            raise ProgramEnded("the program ended (%s) before: %s" % (self.process.returncode, title))
        mark = len(reader.told)
        press(*keys)

        def told():
            return ["%s: %s" % entry for entry in reader.told[mark:] if entry[0] != "window"]

        def matches(line, want):
            if isinstance(want, Maybe):
                want = want.line
            return want.fullmatch(line) if isinstance(want, re.Pattern) else line == want

        def heard_last():
            if until is not None:
                return until()
            lines = told()
            return bool(expected) and any(matches(line, expected[-1]) for line in lines)

        reader.wait(heard_last)
        got = told()
        ok = told_as_expected(got, expected, matches)
        if window is not None and reader.window != window:
            ok = False
            got.append("(window in front: %s)" % reader.window)
        print("%s %s  [%s]" % ("ok  " if ok else "FAIL", title, " ".join(keys)))
        for line in got:
            print("       " + line)
        if not ok:
            print("     expected:")
            for line in expected:
                maybe = isinstance(line, Maybe)
                line = line.line if maybe else line
                text = line.pattern if isinstance(line, re.Pattern) else line
                print("       " + text + (" (maybe)" if maybe else ""))
            if window is not None:
                print("       (window in front: %s)" % window)
            self.failures.append(title)
        return ok

    def check(self, title, ok, detail=""):
        print("%s %s%s" % ("ok  " if ok else "FAIL", title, (": " + detail) if detail else ""))
        if not ok:
            self.failures.append(title)


MAIN = "PENSILIO - Memo (Versione freeware 1.0)"
EDITOR = "INSERIMENTO/MODIFICA MEMO"
NOW = re.compile(r"focus: Data/Ora, text, \d\d/\d\d/\d{4} \d\d:\d\d:\d\d")


def rows_of(app):
    table = find(app, lambda n: n.getRole() == pyatspi.ROLE_TABLE).queryTable()
    return [" | ".join(table.getAccessibleAt(r, c).name for c in range(table.nColumns))
            for r in range(table.nRows)]


def walk_program(walk, app, folder):
    step = walk.step
    reader = walk.reader
    # The program starts on its first button.
    reader.wait(lambda: reader.focus is not None, timeout=30)
    walk.check("starts on Inserisci", reader.told[-1:] == [("focus", "Inserisci, push button")],
               str(reader.told))

    # Insert one memo, then leave the dialog.
    step("insert: the dialog opens on the date", ["space"], [NOW], window=EDITOR)
    step("insert: subject", ["Tab"], ["focus: Oggetto, text"])
    step("insert: type the subject", ["type:prova"], [], until=lambda: text_of(reader.focus) == "PROVA")
    step("insert: note", ["Tab"], ["focus: Note, text"])
    step("insert: type the note", ["type:Nota nuova"], [],
         until=lambda: text_of(reader.focus) == "Nota nuova")
    step("insert: Conferma", ["Tab"], ["focus: Conferma, push button"])
    step("insert: confirmed, the next memo's date", ["space"], [NOW])
    step("insert: Esci", ["shift+Tab"], ["focus: Esci, push button"])
    step("insert: back on the main window", ["space"], ["focus: Inserisci, push button"], window=MAIN)

    # Into the grid: the table, then its cell, once each.
    step("grid: entering it", ["shift+Tab"],
         ["focus: Memo, table", "focus: 09/12/2025 19:07:33, cell"])
    step("grid: next memo", ["Down"], ["focus: 10/12/2025 08:00:00, cell"])

    # Modify that memo's note.
    step("modify: to Modifica", ["Tab", "Tab"],
         ["focus: Inserisci, push button", "focus: Modifica, push button"])
    step("modify: the dialog opens on the memo's date", ["space"],
         ["focus: Data/Ora, text, 10/12/2025 08:00:00"], window=EDITOR)
    step("modify: subject", ["Tab"], ["focus: Oggetto, text, AUTO"])
    step("modify: note", ["Tab"], ["focus: Note, text, Tagliando"])
    step("modify: add to the note", ["End", "type: fatto"], [],
         until=lambda: text_of(reader.focus) == "Tagliando fatto")
    step("modify: confirmed, back on Modifica", ["Tab", "space"],
         ["focus: Conferma, push button", "focus: Modifica, push button"], window=MAIN)
    walk.check("modify: the grid shows the new note",
               "10/12/2025 08:00:00 | AUTO | Tagliando fatto" in rows_of(app), str(rows_of(app)))

    # Delete the memo just inserted, the last one.
    step("delete: back into the grid", ["shift+Tab", "shift+Tab"],
         ["focus: Inserisci, push button", "focus: Memo, table",
          "focus: 10/12/2025 08:00:00, cell"])
    step("delete: the last memo", ["ctrl+End"], [re.compile(r"focus: \d\d/\d\d/2\d{3} [\d:]+, cell")])
    step("delete: to Cancella", ["Tab", "Tab", "Tab"],
         ["focus: Inserisci, push button", "focus: Modifica, push button",
          "focus: Cancella, push button"])
    step("delete: the question", ["space"], ["focus: Yes, push button"], window="Confirm")
    box = reader.window_object
    question = box and find(box, lambda n: n.name == "Confermi cancellazione nominativo ?")
    walk.check("delete: the box reads its question", question is not None,
               box.getRoleName() if box else "no window")
    step("delete: Yes", ["Return"], ["focus: Cancella, push button"], window=MAIN)
    walk.check("delete: the inserted memo is gone",
               not any("PROVA" in row for row in rows_of(app)), str(rows_of(app)))

    # Sort by subject from the header row, by keyboard.
    step("sort: back into the grid", ["shift+Tab", "shift+Tab", "shift+Tab"],
         ["focus: Modifica, push button", "focus: Inserisci, push button", "focus: Memo, table",
          re.compile(r"focus: .*, cell")])
    step("sort: to the headers", ["ctrl+Up"], ["focus: DataOra, column header"])
    step("sort: subject's header", ["Right"], ["focus: Oggetto, column header"])
    step("sort: ascending", ["space"], ["said: Oggetto: ordinato crescente"])
    step("sort: descending", ["space"], ["said: Oggetto: ordinato decrescente"])

    # Group by subject, open and close a group.
    step("group: by subject", ["ctrl+g"], ["focus: Oggetto, push button, ordinato crescente"])
    step("group: to the rows", ["ctrl+Down"], [re.compile(r"focus: Oggetto : \w*, cell, collapsed")])
    step("group: expand", ["Right"], [re.compile(r"state: Oggetto : \w*: expanded")])
    step("group: collapse", ["Left"], [re.compile(r"state: Oggetto : \w*: collapsed")])
    step("group: back to the headers", ["ctrl+Up"], ["focus: DataOra, column header"])
    step("group: the group button", ["Home"], ["focus: Oggetto, push button, ordinato crescente"])
    step("group: ungroup", ["ctrl+g"], ["focus: Oggetto, column header, ordinato decrescente"])

    # Filter by the subject's drop-down.
    step("filter: the drop-down", ["alt+Down"], ["focus: (Tutti), list item", "focus: Oggetto, list"])
    step("filter: down to AUTO", ["Down", "Down", "Down"],
         ["focus: (Personalizza...), list item", "focus: (vuoto), list item",
          "focus: AUTO, list item"])
    step("filter: chosen", ["Return"],
         ["focus: Memo, table", "focus: Oggetto, column header, ordinato decrescente"])
    walk.check("filter: two memos shown", len(rows_of(app)) == 2, str(rows_of(app)))
    panel = find(app, lambda n: n.getRole() == pyatspi.ROLE_PANEL and n.name == "Pannello del filtro")
    walk.check("filter: the filter panel is named", panel is not None
               and panel.getState().contains(pyatspi.STATE_SHOWING))

    # The custom filter dialog from the same drop-down.
    step("custom filter: the drop-down again", ["alt+Down"],
         ["focus: AUTO, list item", "focus: Oggetto, list"])
    step("custom filter: its item", ["Up", "Up"],
         ["focus: (vuoto), list item", "focus: (Personalizza...), list item"])
    step("custom filter: opens", ["Return"],
         ["focus: Memo, table",
          "focus: Oggetto, column header, ordinato decrescente",
          "focus: Operatore 1, combo box, e' uguale a, Oggetto"], window="Custom Filter")
    step("custom filter: first value", ["Tab"], ["focus: Valore 1, text, AUTO, Oggetto"])
    step("custom filter: another value", ["ctrl+a", "type:RIUNIONE"], [],
         until=lambda: text_of(reader.focus) == "RIUNIONE")
    step("custom filter: OK", ["Return"],
         ["focus: Memo, table", "focus: Oggetto, column header, ordinato decrescente"], window=MAIN)
    walk.check("custom filter: one memo shown", len(rows_of(app)) == 1, str(rows_of(app)))

    # The filter builder from the filter panel.
    step("builder: to the rows", ["ctrl+Down"], [re.compile(r"focus: .*, cell")])
    step("builder: the panel's button", ["Tab", "Tab", "Tab", "Tab"],
         ["focus: Rimuovi filtro, push button",
          "focus: Oggetto e' uguale a 'RIUNIONE', check box, Filtro attivo, checked",
          "focus: Filtri recenti, push button", "focus: Filtra..., push button"])
    step("builder: opens on the first row", ["space"], ["focus: Filtra, push button"],
         window="Generazione filtro - [untitled.flt]")
    step("builder: the row's menu", ["space"], ["focus: Aggiungi una Condizione, menu item"])
    step("builder: a condition added", ["Return"], ["focus: Operatore, combo box, e' uguale a"])
    step("builder: cancelled", ["Escape"], ["focus: Filtra..., push button"], window=MAIN)

    # The preview of every memo.
    step("preview: to Stampa", ["Tab", "Tab", "Tab", "Tab"],
         ["focus: Inserisci, push button", "focus: Modifica, push button",
          "focus: Cancella, push button", "focus: Stampa, push button"])
    step("preview: the print menu", ["alt+Down"], ["focus: Stampa TOTALE, menu item"])
    # The page may be laid out once the window is up: the reader is then told its name again.
    step("preview: opens on the page", ["Return"],
         [re.compile(r"focus: Page 1 of 1, document, .*"), Maybe("said: Page 1 of 1")],
         until=lambda: reader.focus is not None and reader.focus.name.startswith("Page"))
    page = reader.focus
    text = text_of(page) if page is not None else ""
    walk.check("preview: the page reads the memos in order",
               re.search(r"RIUNIONE.*Portare i documenti.*AUTO.*Tagliando fatto.*AUTO.*Gomme"
                         r".*Senza oggetto", text or "", re.S) is not None, repr(text))
    step("preview: closed", ["Escape"], ["focus: Stampa, push button"], window=MAIN)

    # The HTML list of what the grid shows.
    opened = os.path.join(os.path.dirname(folder), "bin", "opened")
    step("HTML list: the print menu again", ["alt+Down"], ["focus: Stampa TOTALE, menu item"])
    step("HTML list: its item", ["Down"], ["focus: Stampa HTML (selezione), menu item"])
    step("HTML list: written and opened", ["Return"], ["focus: Stampa, push button"],
         until=lambda: os.path.exists(opened))
    html_file = os.path.join(folder, "MemoLst.html")
    with open(html_file, "rb") as f:
        html = f.read().decode("cp1252", "replace")
    walk.check("HTML list: the shell was given the list", os.path.exists(opened)
               and open(opened).read().strip().endswith("MemoLst.html"))
    walk.check("HTML list: the filtered memo only", "RIUNIONE" in html and "Gomme" not in html)

    # The end: the data file keeps the change and not the deleted memo.
    step("end: to Esci", ["Tab"], ["focus: Esci, push button"])
    press("space")


def main():
    program = os.path.abspath(sys.argv[1])
    folder = os.path.dirname(program)
    # Listening starts before the program does, so that its first focus is heard.
    reader = Reader()
    process = subprocess.Popen([program], cwd=folder)
    reader.pid = process.pid
    try:
        app = application(process.pid)
        if app is None:
            print("the program did not join the accessibility bus")
            return 1
        walk = Walk(reader, app, process)
        started = time.monotonic()
        try:
            walk_program(walk, app, folder)
        except ProgramEnded as ended:
            print(ended)
            return 1
        process.wait(STEP_TIMEOUT)
        with open(os.path.join(folder, "Memodata.dat"), "rb") as f:
            data = f.read().decode("cp1252")
        walk.check("end: the data file holds the changed memo and not the deleted one",
                   "Tagliando fatto" in data and "PROVA" not in data, repr(data))
        print("walk took %.1f s" % (time.monotonic() - started))
        if walk.failures:
            print("%d step(s) told otherwise: %s" % (len(walk.failures), "; ".join(walk.failures)))
            return 1
        return 0
    finally:
        if process.poll() is None:
            process.terminate()
            process.wait(10)


if __name__ == "__main__":
    sys.exit(main())
