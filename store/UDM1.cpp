// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/UDM1.h"

#include "store/DataFileName.h"
#include "store/MemoFields.h"
#include "store/recovery/DataFileRecovery.h"
#include "store/recovery/KeptFiles.h"
#include "store/recovery/MemoJournal.h"

#include "platform/journal/TableChanges.h"

#include "platform/core/AtomicFile.h"
#include "platform/core/Clock.h"
#include "platform/core/ErrorText.h"
#include "platform/core/MessageBoxes.h"
#include "platform/core/RegularFile.h"
#include "store/DataFileNotices.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <optional>

#include <cerrno>
#include <unistd.h>

namespace pensilio {

QString ProgramFolder = QStringLiteral("c:\\");

namespace {

// A copy kept at an earlier start that still holds the file's very bytes: a file that has not
// changed since is not copied once more at every start.
QString keptCopyOf(const QString &fileName)
{
    const QFileInfo info(fileName);
    const QFileInfoList copies =
        info.dir().entryInfoList({info.fileName() + QStringLiteral(".illeggibile-*")},
                                 QDir::Files | QDir::NoSymLinks, QDir::Name);
    std::optional<QByteArray> bytes;
    for (const QFileInfo &copy : copies) {
        if (copy.size() != info.size())
            continue;
        if (!bytes) {
            FileContent file = readRegularFile(fileName);
            if (!file.ok())
                return {};
            bytes = std::move(file.bytes);
        }
        FileContent kept = readRegularFile(copy.filePath());
        if (kept.ok() && kept.bytes == *bytes)
            return copy.filePath();
    }
    return {};
}

} // namespace

QString programFolderOf(const QString &executablePath)
{
    QString folder = executablePath.left(executablePath.lastIndexOf(QLatin1Char('/')) + 1);
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder;
}

TDM1::TDM1(const Services &services) : m_services(services)
{
    const MemoFields fields = declareMemoFields(ScadData);
    ScadDataRecId = fields.recId;
    ScadDataDataOra = fields.dataOra;
    ScadDataOggetto = fields.oggetto;
    ScadDatanote = fields.note;
    ScadDataNumScad = fields.numScad;
    ScadData.setRegionalSettings(m_services.settings, m_services.clock);
    ScadData.setAfterInsert([this](memdata::Table &table) { ScadDataAfterInsert(table); });
    try {
        DataModuleCreate();
    } catch (const Error &error) {
        showError(error);
    }
    tellIfNotReplaceable();
    m_recovery =
        std::make_unique<DataFileRecovery>(dataFileName(), ScadData, ScadDataDataOra, m_services);
    m_recovery->start(m_readFile);
}

TDM1::~TDM1()
{
    try {
        DataModuleDestroy();
    } catch (const Error &error) {
        showError(error);
    }
    ScadData.close();
}

MemoJournal &TDM1::journal() const
{
    return m_recovery->journal();
}

void TDM1::showError(const Error &error) const
{
    if (m_services.boxes)
        m_services.boxes->showError(m_services.title, errorBoxText(error.message(), error.note()));
}

QString TDM1::dataFileName() const
{
    return ProgramFolder + kDataFileName;
}

void TDM1::DataModuleCreate()
{
    ProgramFolder = programFolderOf(m_services.executablePath);
    if (ScadData.isOpen())
        ScadData.close();
    ScadData.open();
    const QString name = dataFileName();
    const FileCheck found = checkFile(name);
    if (!found.exists())
        return;
    // Anything but a regular file, reached directly or through links, is neither opened (a FIFO
    // would block, a device act) nor, at the end, replaced.
    if (found.kind != FileKind::Regular)
        throw refuseDataFile(
            QStringLiteral("Cannot open file \"%1\". %2").arg(name, found.cause()));
    memdata::TextFileReport report;
    // Which file the memos came from is known from the read itself, at no cost to a later edit.
    const DataFileWitness witness(name);
    try {
        ScadData.loadTextFile(name, &report);
        m_readFile = witness.identity();
    } catch (const memdata::TextFileOpenError &error) {
        throw refuseDataFile(error.message());
    }
    // Lines that could not be read, and whatever the reading dropped or changed, are in the copy
    // kept aside before the end of the run replaces the file.
    if (!report.whole())
        throw keepAside(name, dataFileNotices(report));
}

void TDM1::tellIfNotReplaceable() const
{
    if (m_protectDataFile)
        return; // told already, with what the end will do
    const QString name = dataFileName();
    const FileCheck found = checkFile(name);
    int denied = found.kind == FileKind::Regular
                     ? replacePermission(found.mode, found.owner, ::geteuid())
                     : 0;
    if (denied == 0) {
        const QString target = found.kind == FileKind::Regular ? found.target : name;
        const QByteArray folder = QFile::encodeName(QFileInfo(target).absolutePath());
        if (::access(folder.constData(), W_OK) != 0)
            denied = errno;
    }
    if (denied == 0)
        return;
    // Told now, not only when the end fails: the user can still make room or lift the
    // protection while the program runs.
    showError(Error(QStringLiteral("Il file \"%1\" non potrà essere sostituito alla chiusura: %2")
                        .arg(name, systemErrorText(denied)),
                    QStringLiteral("Se resta così, alla chiusura i memo saranno salvati nella "
                                   "cartella \"%1\".")
                        .arg(recoveryFolder())));
}

Error TDM1::refuseDataFile(const QString &message)
{
    m_protectDataFile = true;
    return Error(message, QStringLiteral("Alla chiusura il file non sarà sostituito: i memo "
                                         "saranno salvati nella cartella \"%1\".")
                              .arg(recoveryFolder()));
}

Error TDM1::keepAside(const QString &fileName, QStringList notices)
{
    keepUnreadableFile(fileName);
    const QString message = notices.takeFirst();
    notices << (m_protectDataFile
                    ? QStringLiteral("Non è stato possibile conservarne una copia: alla chiusura "
                                     "\"%1\" non sarà sostituito.")
                          .arg(fileName)
                    : QStringLiteral("Il file letto è stato conservato come \"%1\".")
                          .arg(m_keptUnreadable));
    return Error(message, notices.join(QLatin1Char('\n')));
}

void TDM1::keepUnreadableFile(const QString &fileName)
{
    const QString earlier = keptCopyOf(fileName);
    if (!earlier.isEmpty()) {
        m_keptUnreadable = earlier;
        return;
    }
    const QString base =
        fileName + QStringLiteral(".illeggibile-") + keptFileStamp(m_services.clock->now());
    const QString target = freshFileName(base, QString());
    if (copyRegularFile(fileName, target) == 0)
        m_keptUnreadable = target;
    else
        m_protectDataFile = true;
}

QString TDM1::recoveryFolder() const
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) +
           QStringLiteral("/recupero");
}

QString TDM1::saveToFallback(const QByteArray &content) const
{
    const QString folder = recoveryFolder();
    if (!QDir().mkpath(folder))
        return {};
    // A run after a failed save that fails again with the same memos names the copy it left,
    // rather than leaving one more of the same.
    const QFileInfoList earlier = QDir(folder).entryInfoList(
        {QStringLiteral("Memodata-*.dat")}, QDir::Files | QDir::NoSymLinks, QDir::Name);
    for (const QFileInfo &copy : earlier) {
        if (copy.size() != content.size())
            continue;
        const FileContent kept = readRegularFile(copy.filePath());
        if (kept.ok() && kept.bytes == content)
            return copy.filePath();
    }
    const QString name = freshFileName(folder + QStringLiteral("/Memodata-") +
                                           keptFileStamp(m_services.clock->now()),
                                       QStringLiteral(".dat"));
    // Whole or not at all: a cut-off copy that looks like a backup would mislead.
    return writeFileAtomically(name, content).ok() ? name : QString();
}

void TDM1::DataModuleDestroy()
{
    if (!ScadData.isOpen())
        return;
    const QString name = dataFileName();
    // A memo still pending is posted before anything is decided, so it is among what is written,
    // to the data file or aside.
    ScadData.refresh();
    QString failure;
    if (m_protectDataFile) {
        failure = QStringLiteral("Il file \"%1\" non è stato sostituito").arg(name);
    } else if (const DataFileRecovery::EndCheck check = m_recovery->prepareEnd();
               check == DataFileRecovery::EndCheck::ChangedNotKept) {
        failure = QStringLiteral("Il file \"%1\", cambiato da un altro programma durante "
                                 "l'esecuzione, non è stato sostituito perché non è stato "
                                 "possibile conservarne una copia")
                      .arg(name);
    } else {
        // Onto a file another program changed, the run's own changes go: both survive.
        std::optional<Merged> merged;
        if (check == DataFileRecovery::EndCheck::ChangedKept)
            merged = mergeOntoChangedFile(name);
        try {
            // The table's own rows go to the file as they are built: at a million memos the
            // content is not held in memory whole beside the table.
            if (merged)
                memdata::Table::writeTextFile(name, merged->content);
            else
                ScadData.saveTextFile(name);
            m_recovery->endWritten(merged.has_value(), merged ? merged->met : 0);
            return;
        } catch (const Error &error) {
            failure = error.message();
        }
    }
    // The same rows the data file was to take: the table has not changed since.
    const QString fallback = saveToFallback(ScadData.textFileContent());
    // The next start then tells of a failed save, not of a crash, and where the memos went.
    m_recovery->endFailed(fallback);
    throw Error(failure,
                fallback.isEmpty()
                    ? QStringLiteral("Non è stato possibile salvare i memo altrove.")
                    : QStringLiteral("I memo sono stati salvati in \"%1\".").arg(fallback));
}

std::optional<TDM1::Merged> TDM1::mergeOntoChangedFile(const QString &fileName)
{
    memdata::Table changed(ScadData.name());
    declareMemoFields(changed);
    changed.setRegionalSettings(m_services.settings, m_services.clock);
    changed.setAfterInsert([this](memdata::Table &table) { ScadDataAfterInsert(table); });
    changed.open();
    memdata::TextFileReport report;
    try {
        changed.loadTextFile(fileName, &report);
    } catch (const Error &) {
        return std::nullopt; // this run's table is written, the changed file having been kept
    }
    // A file this program cannot read whole would lose what it could not read: this run's
    // table is written instead, the changed file having been kept.
    if (!report.whole())
        return std::nullopt;
    const journal::ReplayOutcome outcome =
        journal::replayByContent(changed, m_recovery->journal().changes(changed), ScadDataDataOra);
    return Merged{changed.textFileContent(), outcome.metChangedRow};
}

QString TDM1::saveDuringRun()
{
    if (!ScadData.isOpen())
        return {};
    const QString name = dataFileName();
    if (m_protectDataFile)
        return QStringLiteral("Il file \"%1\" non è stato sostituito").arg(name);
    // A file another program changed is merged at the end, where the user is told what was
    // kept; until then the journal holds this run's changes.
    if (m_recovery->changedByAnotherProgram())
        return QStringLiteral("Il file \"%1\" è stato cambiato da un altro programma durante "
                              "l'esecuzione: i memo saranno uniti e salvati alla chiusura")
            .arg(name);
    try {
        // The stored rows only: a memo being typed stays pending in the edit dialog.
        ScadData.saveStoredRows(name);
    } catch (const Error &error) {
        return error.message();
    }
    m_recovery->savedDuringRun();
    return {};
}

void TDM1::ScadDataAfterInsert(memdata::Table &table)
{
    table.setFieldDateTime(ScadDataDataOra, m_services.clock->now());
    table.setFieldText(ScadDatanote, QByteArray(""));
    table.setFieldText(ScadDataOggetto, QByteArray(""));
    const WallDateTime::Parts p = m_services.clock->now().parts();
    char key[13];
    const int values[6] = {p.year % 100, p.month, p.day, p.hour, p.minute, p.second};
    for (int i = 0; i < 6; ++i) {
        key[2 * i] = static_cast<char>('0' + values[i] / 10);
        key[2 * i + 1] = static_cast<char>('0' + values[i] % 10);
    }
    table.setFieldText(ScadDataNumScad, QByteArray(key, 12));
}

} // namespace pensilio
