// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Report files (".QRP"): the prepared pages of a preview with their fonts and colours, in a
// versioned binary format of our own with a checksum. Reading checks every part, so a damaged
// or hostile file yields a clear message and never a crash or a runaway allocation.

#include "platform/report/layout/PageStyles.h"

#include <QByteArray>
#include <QSizeF>
#include <QString>
#include <optional>
#include <vector>

namespace pensilio::report {

class PageStore;

struct ReportPages
{
    QString title;
    QSizeF paper;
    PageStyles styles;
    std::vector<QByteArray> pages;
};

struct ReportFileResult
{
    std::optional<ReportPages> pages;
    QString error; // set when there are no pages
};

namespace reportfile {

// What a report file may hold, far above what a report makes, and no more: the reader refuses
// anything past them and the writer refuses to write it, so whatever saves also loads.
constexpr quint32 kMaxName = 1024; // bytes of the title or of a font's family, in UTF-8
constexpr quint32 kMaxFonts = 4096;
constexpr quint32 kMaxColors = 65536;
constexpr double kMaxPaperMm = 2000;  // a side of the paper
constexpr double kMaxPointSize = 400; // a font's size
constexpr int kMaxCommandsPerPage = 16384;
constexpr qsizetype kMaxPageBytes = 1024 * 1024;

// Why the pages cannot go into a report file, or the empty text when they can.
QString pastLimits(const PageStore &store);

QByteArray encode(const PageStore &store);
// Reads the bytes of a report file; 'name' only goes into the messages.
ReportFileResult decode(QByteArrayView bytes, const QString &name);

// Both throw pensilio::Error with the message the user is shown; save writes nothing when the
// pages are past the limits.
void save(const QString &fileName, const PageStore &store);
ReportPages load(const QString &fileName);

constexpr quint16 kVersion = 1;

} // namespace reportfile

} // namespace pensilio::report
