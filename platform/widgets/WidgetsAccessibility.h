// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Screen-reader support for the widgets whose Qt base class would describe them wrongly: the
// hyperlink label as a link, the split button as a button with a menu, the panel by its caption;
// and for every push and tool button, actions as assistive technology calls them: they return at
// once, and a button behind a modal window does nothing.

#include <functional>

class QString;
class QWidget;

namespace pensilio::widgets {

// Registers the accessibility factory once; every widget of this folder calls it when built, and
// so do the windows whose buttons assistive technology presses.
void installWidgetsAccessibility();

// Names a control by its purpose where the window shows no label for it. Qt on Linux reads a
// combo box by its value and takes its name from the label whose buddy it is, so the control
// gets both: its accessible name, and a hidden label of that text beside it.
void nameControl(QWidget *control, const QString &name);

// True while a modal window other than the control's own (or one of its parents) is open.
bool isBehindModalWindow(const QWidget *control);

// Runs 'press' on the next pass of the event loop, so that the caller (a screen reader, a voice
// control tool) is not held while a dialog the press opens is running; nothing happens when the
// control is gone, disabled or behind a modal window by then or now.
void pressWhenFree(QWidget *control, std::function<void()> press);

} // namespace pensilio::widgets
