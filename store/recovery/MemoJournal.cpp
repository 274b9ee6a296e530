// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/recovery/MemoJournal.h"

#include "platform/core/AtomicFile.h"
#include "platform/memdata/Table.h"
#include "store/recovery/KeptFiles.h"

#include <QFile>
#include <QFileInfo>

namespace pensilio {

namespace {

// A record of the journal's own, beside the table's changes (whose first byte is 1 to 3): the
// end of the run could not write the data file; the rest says where the memos went.
constexpr char kFailedEnd = 0x10;

// The header of a journal: which data file its changes belong to. (The first format held the
// file's identity as well; a replay by content needs none.)
QByteArray headerFor(const QString &dataFileName)
{
    return QByteArray("Memodata:") + QFileInfo(dataFileName).fileName().toUtf8();
}

} // namespace

MemoJournal::MemoJournal(QString dataFileName, int sortField)
    : m_dataFileName(std::move(dataFileName)), m_fileName(journalNameFor(m_dataFileName)),
      m_sortField(sortField)
{}

MemoJournal::~MemoJournal()
{
    if (m_table)
        m_table->setChangeHook({});
}

QString MemoJournal::journalNameFor(const QString &dataFileName)
{
    return dataFileName + QStringLiteral(".giornale");
}

QByteArray MemoJournal::headerBytes() const
{
    return headerFor(m_dataFileName);
}

QString MemoJournal::keepAside(const QString &stamp)
{
    const QString target = freshFileName(m_fileName + QStringLiteral("-scartato-") + stamp);
    return QFile::rename(m_fileName, target) ? target : QString();
}

MemoJournal::StartOutcome MemoJournal::start(memdata::Table &table,
                                             const std::function<QString()> &stamp,
                                             const std::function<bool(int)> &applyReadable)
{
    using Found = StartOutcome::Found;
    m_table = &table;
    StartOutcome r;
    const QFileInfo info(m_fileName);
    std::vector<journal::ContentChange> changes;
    if (info.exists() || info.isSymLink()) {
        journal::JournalContent content;
        if (info.isFile()) {
            QFile file(m_fileName);
            if (file.open(QIODevice::ReadOnly))
                content = journal::readJournal(file.readAll());
        }
        const bool headerSound =
            content.status == journal::JournalContent::Status::Ok &&
            (content.version == 1 ? !content.header.isEmpty()
                                  : content.header.startsWith("Memodata:"));
        if (!headerSound) {
            r.found = Found::Unreadable;
        } else {
            r.found = content.tail == journal::JournalContent::Tail::Damaged ? Found::Damaged
                                                                             : Found::Read;
            for (const QByteArray &record : content.records) {
                if (record.startsWith(kFailedEnd)) {
                    r.lastEnd = StartOutcome::LastEnd::SaveFailed;
                    r.savedTo = QString::fromUtf8(record.mid(1));
                    continue;
                }
                std::optional<journal::ContentChange> c =
                    journal::decodeRowChange(table, record, content.version);
                if (!c) {
                    r.found = Found::Damaged;
                    break;
                }
                changes.push_back(std::move(*c));
            }
            // A change after a failed end is a later run's, which did not end normally.
            if (!content.records.empty() && !content.records.back().startsWith(kFailedEnd))
                r.lastEnd = StartOutcome::LastEnd::Interrupted;
        }
        if (r.found != Found::Read) {
            // Only a journal that cannot be read whole is kept aside: what it holds is beyond
            // this program, and perhaps not beyond a person.
            r.readable = int(changes.size());
            r.offered = r.found == Found::Damaged && r.readable > 0 && applyReadable;
            if (!r.offered || !applyReadable(r.readable))
                changes.clear();
            r.keptAside = keepAside(stamp());
        } else {
            m_mayReplace = true;
        }
    }

    if (!changes.empty()) {
        // The replay's own changes are recorded as any change is: the new journal starts from
        // the data file as it is, with them.
        std::vector<QByteArray> made;
        const int sortField = m_sortField;
        table.setChangeHook(
            [&made, sortField](const memdata::Table &t, const memdata::RowChange &change) {
                made.push_back(journal::encodeRowChange(t, change, sortField));
            });
        {
            memdata::Table::UpdateGuard guard(table);
            r.replay = journal::replayByContent(table, changes, m_sortField);
        }
        table.setChangeHook({});
        if (!made.empty())
            table.first();
        for (QByteArray &record : made)
            m_waiting.push_back(record);
        m_records = std::move(made);
    }
    if (!m_waiting.empty()) {
        flushWaiting();
    } else if (m_mayReplace) {
        // The data file holds every change already: the journal has done its work.
        removeFileDurably(m_fileName);
        m_mayReplace = false;
    }
    table.setChangeHook(
        [this](const memdata::Table &t, const memdata::RowChange &change) { onChange(t, change); });
    return r;
}

void MemoJournal::onChange(const memdata::Table &table, const memdata::RowChange &change)
{
    write(journal::encodeRowChange(table, change, m_sortField));
}

void MemoJournal::write(QByteArray record)
{
    if (!record.startsWith(kFailedEnd))
        m_records.push_back(record);
    m_waiting.push_back(std::move(record));
    flushWaiting();
}

bool MemoJournal::flushWaiting()
{
    QString cause;
    if (!m_writer.isOpen()) {
        if (m_ownsFile) {
            // Ours, cut back to its last whole record when an append failed.
            if (!m_writer.resume())
                cause = m_writer.errorString();
        } else {
            // Never over a journal another copy may own: only one that this run replayed.
            const std::vector<QByteArray> records(m_waiting.begin(), m_waiting.end());
            if (m_writer.create(m_fileName, headerBytes(), records,
                                m_mayReplace ? journal::JournalWriter::Existing::Replace
                                             : journal::JournalWriter::Existing::Keep)) {
                m_ownsFile = true;
                m_mayReplace = false;
                m_waiting.clear();
            } else {
                cause = m_writer.errorString();
            }
        }
    }
    while (cause.isEmpty() && !m_waiting.empty()) {
        if (!m_writer.append(m_waiting.front()))
            cause = m_writer.errorString();
        else
            m_waiting.pop_front();
    }
    if (cause.isEmpty()) {
        m_failing = false;
        return true;
    }
    // Told once each time the disk stops taking changes, and before the change shows.
    if (!m_failing && m_onFailure)
        m_onFailure(QStringLiteral("Non è possibile scrivere il giornale delle modifiche \"%1\": "
                                   "%2.\nFinché non sarà possibile, le modifiche ai memo non sono "
                                   "protette da un'interruzione improvvisa; a ogni modifica il "
                                   "programma riproverà a scriverle, e alla chiusura saranno "
                                   "salvate come sempre.")
                        .arg(m_fileName, cause));
    m_failing = true;
    return false;
}

std::vector<journal::ContentChange> MemoJournal::changes(const memdata::Table &table) const
{
    std::vector<journal::ContentChange> out;
    out.reserve(m_records.size());
    for (const QByteArray &record : m_records) {
        if (auto c = journal::decodeRowChange(table, record, journal::kRecordFormat))
            out.push_back(std::move(*c));
    }
    return out;
}

void MemoJournal::noteFailedEnd(const QString &savedTo)
{
    if (m_table)
        m_table->setChangeHook({});
    // Without a change of the run there is nothing for a next start to recover. The end has
    // told of its failure already: a journal that cannot take the note is not told again.
    if (!m_ownsFile && m_waiting.empty())
        return;
    m_onFailure = {};
    write(kFailedEnd + savedTo.toUtf8());
    m_writer.close();
}

void MemoJournal::restartAfterSave()
{
    // The data file holds every change so far: none of them is needed again, neither by a next
    // start nor by a merge at the end. The next change starts a journal of its own.
    m_writer.close();
    if (m_ownsFile)
        removeFileDurably(m_fileName);
    m_ownsFile = false;
    m_waiting.clear();
    m_records.clear();
    m_failing = false;
}

void MemoJournal::finish()
{
    m_writer.close();
    if (m_table)
        m_table->setChangeHook({});
    // A journal that could not be kept aside is not this run's to remove.
    if (m_ownsFile)
        removeFileDurably(m_fileName);
    m_ownsFile = false;
    m_waiting.clear();
}

} // namespace pensilio
