// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The program's five long-lived objects. Members are built in declaration order, which is the
// start-up order, and destroyed in reverse: the data module writes the memos last, after every
// window is gone.

#include "output/UFMINFO.h"
#include "output/UFQRSTSCAD.h"
#include "store/UDM1.h"
#include "ui/editor/UFMFSCAD.h"
#include "ui/main/MemoCalendarMenu.h"
#include "ui/main/MemoReminders.h"
#include "ui/main/UFFMAIN.h"

#include <memory>

namespace pensilio {

// The services of a run on this desktop: the given clock, boxes and shell, the system's regional
// settings, and the executable's path with the title the program takes from it.
Services desktopServices(Clock &clock, MessageBoxes &boxes, DesktopShell &shell);

class TProgram
{
public:
    explicit TProgram(const Services &services);
    ~TProgram();
    TProgram(const TProgram &) = delete;
    TProgram &operator=(const TProgram &) = delete;
    void show();
    // A normal end: every window closes and every event loop returns, modal ones included. What
    // was typed in the edit dialog and not confirmed is kept for the next start.
    void end();
    // The desktop session is being saved and may end: the memos are written as at the end, the
    // unconfirmed typing kept, and the program goes on. What went wrong is the text returned.
    QString saveSession();
    // At start: typing kept by an earlier end is offered back, taken into the edit dialog or
    // dropped.
    void offerKeptTyping();

    TDM1 DM1;
    TFFMAIN FFMAIN;
    TFMFSCAD FMFSCAD;
    TFFQRSTSCAD FFQRSTSCAD;
    // The information dialog, made the first time it opens: its notice's text and font cost the
    // start for a dialog few runs show.
    TFFINFO &FFINFO();
    // The print menu's calendar items.
    MemoCalendarMenu Calendar;
    // Desktop notifications when memos fall due; gone before the windows they bring forward.
    MemoReminders Reminders;

private:
    void keepUnconfirmedTyping();
    QString draftFileName() const;

    Services m_services;
    std::unique_ptr<TFFINFO> m_info;
    bool m_ending = false;
    bool m_draftWritten = false;
};

} // namespace pensilio
