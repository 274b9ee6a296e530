// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/recovery/MemoJournal.h"

#include "platform/journal/TableChanges.h"
#include "platform/memdata/Table.h"
#include "store/recovery/KeptFiles.h"

#include <QDataStream>
#include <QFile>
#include <QFileInfo>

namespace pensilio {

namespace {

struct Header
{
    QString dataFile; // the bare name of the data file the changes were made on
    DataFileIdentity identity;
    int rowCount = 0;
    quint64 fingerprint = 0;
};

bool readHeader(const QByteArray &bytes, Header &h)
{
    QDataStream in(bytes);
    in.setVersion(QDataStream::Qt_6_4);
    quint8 exists = 0, hashed = 0;
    qint32 rows = 0;
    in >> h.dataFile >> exists >> hashed >> h.identity.size >> h.identity.modifiedNs >>
        h.identity.hash >> rows >> h.fingerprint;
    h.identity.exists = exists != 0;
    h.identity.hashed = hashed != 0;
    h.rowCount = rows;
    return in.status() == QDataStream::Ok && in.atEnd() && rows >= 0;
}

} // namespace

MemoJournal::MemoJournal(QString dataFileName, std::vector<int> fingerprintFields)
    : m_dataFileName(std::move(dataFileName)), m_fileName(journalNameFor(m_dataFileName)),
      m_fields(std::move(fingerprintFields))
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
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_6_4);
    out << QFileInfo(m_dataFileName).fileName() << quint8(m_dataFile.exists ? 1 : 0)
        << quint8(m_dataFile.hashed ? 1 : 0) << m_dataFile.size << m_dataFile.modifiedNs
        << m_dataFile.hash << qint32(m_rowCount) << m_fingerprint;
    return bytes;
}

QString MemoJournal::keepAside(const QString &stamp)
{
    const QString target = freshFileName(m_fileName + QStringLiteral("-scartato-") + stamp);
    return QFile::rename(m_fileName, target) ? target : QString();
}

MemoJournal::StartOutcome MemoJournal::start(memdata::Table &table,
                                             const std::function<QString()> &stamp)
{
    using Found = StartOutcome::Found;
    m_table = &table;
    m_dataFile = DataFileIdentity::of(m_dataFileName, DataFileIdentity::Content::StatusOnly);

    StartOutcome r;
    const QFileInfo info(m_fileName);
    if (info.exists() || info.isSymLink()) {
        noteTableAsRead();
        journal::JournalContent content;
        if (info.isFile()) {
            QFile file(m_fileName);
            if (file.open(QIODevice::ReadOnly))
                content = journal::readJournal(file.readAll());
        }
        Header header;
        if (content.status != journal::JournalContent::Status::Ok ||
            !readHeader(content.header, header)) {
            r.found = Found::Unreadable;
        } else if (!header.identity.sameContent(m_dataFile) || header.rowCount != m_rowCount ||
                   header.fingerprint != m_fingerprint) {
            // Replaying onto another file, or onto the same bytes read otherwise (other regional
            // settings, say), would put the changes in the wrong places.
            r.found = Found::OtherFile;
        } else {
            memdata::Table::UpdateGuard guard(table);
            for (const QByteArray &record : content.records) {
                if (journal::replayRowChange(table, record) != journal::ReplayResult::Applied)
                    break;
                ++r.applied;
            }
            if (r.applied < int(content.records.size()))
                r.found = Found::Misfit;
            else if (content.tail == journal::JournalContent::Tail::Damaged)
                r.found = Found::Damaged;
            else
                r.found = Found::Replayed;
            if (r.applied > 0)
                table.first();
        }
        if (r.found == Found::Replayed) {
            // The journal goes on: the next end, or the next start after a crash, finds every
            // change of both runs in it.
            m_ownsFile = true;
            if (!m_writer.reopen(m_fileName, content.validLength))
                fail(m_writer.errorString());
        } else {
            r.keptAside = keepAside(stamp());
            if (r.keptAside.isEmpty()) {
                m_failed = true;
            } else {
                // The changes replayed are in the table but no longer in a journal: the new one
                // starts with them, so a crash of this run loses none.
                m_seed.assign(content.records.begin(), content.records.begin() + r.applied);
                if (!m_seed.empty())
                    ensureOpen();
            }
        }
    }
    table.setChangeHook(
        [this](const memdata::Table &t, const memdata::RowChange &change) { onChange(t, change); });
    return r;
}

void MemoJournal::noteTableAsRead()
{
    if (m_tableNoted)
        return;
    m_tableNoted = true;
    // Hashing a large file costs a moment: it is done when a journal is first needed, and the
    // hash counts only if nothing wrote the file since it was read.
    const DataFileIdentity now =
        DataFileIdentity::of(m_dataFileName, DataFileIdentity::Content::Hash);
    if (now.sameStatus(m_dataFile))
        m_dataFile = now;
    m_rowCount = m_table->recordCount();
    m_fingerprint = journal::tableFingerprint(*m_table, m_fields);
}

bool MemoJournal::ensureOpen()
{
    if (m_writer.isOpen())
        return true;
    if (m_failed)
        return false;
    // The first change is told before the table makes it: the table is still as read.
    noteTableAsRead();
    if (!m_writer.create(m_fileName, headerBytes(), m_seed)) {
        fail(m_writer.errorString());
        return false;
    }
    m_seed.clear();
    m_ownsFile = true;
    return true;
}

void MemoJournal::onChange(const memdata::Table &table, const memdata::RowChange &change)
{
    if (m_failed || !ensureOpen())
        return;
    if (!m_writer.append(journal::encodeRowChange(table, change)))
        fail(m_writer.errorString());
}

void MemoJournal::fail(const QString &cause)
{
    if (m_failed)
        return;
    m_failed = true;
    m_writer.close();
    if (m_onFailure)
        m_onFailure(QStringLiteral("Non è possibile scrivere il giornale delle modifiche \"%1\": "
                                   "%2.\nFino alla chiusura del programma le modifiche ai memo "
                                   "non sono protette da un'interruzione improvvisa; alla "
                                   "chiusura saranno salvate come sempre.")
                        .arg(m_fileName, cause));
}

void MemoJournal::restartOn(const memdata::Table &readBack)
{
    m_writer.close();
    if (m_ownsFile)
        QFile::remove(m_fileName);
    m_ownsFile = false;
    m_seed.clear();
    // A journal that could not be written may well be written now; but one left by a lost run
    // that could not be moved is still not ours to replace.
    const QFileInfo left(m_fileName);
    m_failed = left.exists() || left.isSymLink();
    m_dataFile = DataFileIdentity::of(m_dataFileName, DataFileIdentity::Content::Hash);
    m_tableNoted = true;
    m_rowCount = readBack.recordCount();
    m_fingerprint = journal::tableFingerprint(readBack, m_fields);
}

void MemoJournal::finish()
{
    m_writer.close();
    if (m_table)
        m_table->setChangeHook({});
    // A journal that could not be kept aside is not this run's to remove.
    if (m_ownsFile)
        QFile::remove(m_fileName);
    m_ownsFile = false;
}

} // namespace pensilio
