// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A memo typed in the edit dialog but not confirmed when the program had to end (the desktop
// session ending, a termination signal, the main window closed over the dialog). It is kept in
// a small file beside the data file, so that the next start can offer it back.

#include "platform/core/WallDateTime.h"

#include <QByteArray>
#include <QString>
#include <optional>

namespace pensilio {

struct MemoDraft
{
    enum class Mode
    {
        Insert,
        Modify
    };
    Mode mode = Mode::Insert;
    // The key of the memo being modified, to find it again.
    QByteArray numScad;
    WallDateTime dataOra;
    QByteArray oggetto; // Windows-1252, as the table holds it
    QByteArray note;

    friend bool operator==(const MemoDraft &, const MemoDraft &) = default;
};

QString memoDraftFileNameFor(const QString &dataFileName);

// Whole or not at all. False when the file could not be written.
bool writeMemoDraft(const QString &fileName, const MemoDraft &draft);
// None when there is no draft, or the file is not one (it is then left alone).
std::optional<MemoDraft> readMemoDraft(const QString &fileName);

} // namespace pensilio
