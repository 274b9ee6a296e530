// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The command line: calendar export and import, a new memo and a list of memos, for scripts
// and for use over ssh or from cron. It needs no display. When a copy of the program runs on
// the folder, the command is handed to that copy, which works on its own table so its window
// shows the change at once; otherwise the command works on the data file itself, under the
// same lock, journal and whole-file saving as the program.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTimeZone>
#include <functional>

namespace pensilio {

class Clock;
class TDM1;
class TProgram;
struct RegionalSettings;
struct Services;

// True when the arguments ask for the command line rather than the window.
bool isCommandLine(int argc, char **argv);

// Runs the command line and returns the exit status: 0 done, 1 failed, 2 misused.
int runCommandLine(int argc, char **argv);

struct CommandAnswer
{
    int status = 0;
    QString out; // for standard output
    QString err; // for standard error
};

struct CommandContext
{
    TDM1 *dm1 = nullptr;
    const RegionalSettings *settings = nullptr;
    Clock *clock = nullptr;
    QTimeZone local = QTimeZone::systemTimeZone();
};

// One command, given as its arguments (file names already absolute), on a data module.
CommandAnswer runMemoCommand(const QStringList &args, const CommandContext &context);
// True for the commands that change the memos.
bool commandChangesMemos(const QStringList &args);

// The running copy's side of a handed-over command: the request's bytes in, the answer's out.
// 'busy' says, with a reason, that the memos cannot be changed at this moment.
QByteArray answerHandedOverCommand(const QByteArray &request, const CommandContext &context,
                                   const std::function<QString()> &busy);

// The same in the program's window: the memos are not changed while one is open in the edit
// dialog or a report is walking them.
QByteArray answerProgramCommand(TProgram &program, const Services &services,
                                const QByteArray &request);

} // namespace pensilio
