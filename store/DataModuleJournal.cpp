// SPDX-License-Identifier: GPL-3.0-or-later
// The data module's side of nothing being lost: the journal of the run's changes, the leftovers
// of a killed save, and a data file that another program changed while the run went on.

#include "platform/core/AtomicFile.h"
#include "platform/core/Clock.h"
#include "platform/core/ErrorText.h"
#include "platform/core/MessageBoxes.h"
#include "store/KeptFiles.h"
#include "store/MemoJournal.h"
#include "store/UDM1.h"

#include <QCoreApplication>
#include <QFile>

namespace pensilio {

void TDM1::startJournal()
{
    const QString name = dataFileName();
    // Only one copy of the program works in this folder, so no save is under way but ours.
    removeAtomicWriteLeftovers(name);
    removeAtomicWriteLeftovers(MemoJournal::journalNameFor(name));

    // The fields that reading the file may take from the clock or the regional settings.
    m_journal =
        std::make_unique<MemoJournal>(name, std::vector<int>{ScadDataDataOra, ScadDataNumScad});
    MessageBoxes *boxes = m_services.boxes;
    const QString title = m_services.title;
    m_journal->setWriteFailureHandler([boxes, title](const QString &text) {
        if (!boxes)
            return;
        // Told from inside the table's post: the box waits until the change is done.
        if (QCoreApplication::instance())
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [boxes, title, text] { boxes->showError(title, text); }, Qt::QueuedConnection);
        else
            boxes->showError(title, text);
    });
    const MemoJournal::Recovery recovery =
        m_journal->start(ScadData, [this] { return keptFileStamp(m_services.clock->now()); });
    if (!recovery.problem.isEmpty())
        showError(Error(recovery.problem, recovery.problemNote));
    else if (!recovery.message.isEmpty() && m_services.boxes)
        m_services.boxes->showMessage(m_services.title, recovery.message);
}

bool TDM1::keepChangedDataFile(const QString &fileName)
{
    if (!m_journal)
        return true;
    const DataFileIdentity now =
        DataFileIdentity::of(fileName, DataFileIdentity::Content::StatusOnly);
    if (!now.exists || now.sameStatus(m_journal->dataFile()))
        return true;
    const QString target = freshFileName(fileName + QStringLiteral(".modificato-") +
                                         keptFileStamp(m_services.clock->now()));
    if (!QFile::copy(fileName, target))
        return false;
    m_keptChanged = target;
    return true;
}

void TDM1::dataFileWritten()
{
    if (m_journal)
        m_journal->finish();
    if (!m_keptChanged.isEmpty() && m_services.boxes)
        m_services.boxes->showMessage(
            m_services.title,
            QStringLiteral("Il file \"%1\" era stato cambiato da un altro programma durante "
                           "l'esecuzione: prima di sostituirlo ne è stata conservata una copia "
                           "come \"%2\".")
                .arg(dataFileName(), m_keptChanged));
}

} // namespace pensilio
