// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/Program.h"

#include "output/Documentation.h"
#include "output/HtmlList.h"
#include "platform/core/Cp1252.h"
#include "platform/core/DateTimeText.h"
#include "platform/core/ErrorText.h"
#include "platform/core/MessageBoxes.h"
#include "store/MemoDraft.h"

#include <QApplication>
#include <QFile>
#include <QTimer>

#include <cstdio>

namespace pensilio {

Services desktopServices(Clock &clock, MessageBoxes &boxes, DesktopShell &shell)
{
    Services services;
    services.clock = &clock;
    services.boxes = &boxes;
    services.shell = &shell;
    services.settings = RegionalSettings::system();
    services.executablePath = QCoreApplication::applicationFilePath();
    services.title = applicationTitleFromPath(services.executablePath);
    return services;
}

TProgram::TProgram(const Services &services)
    : DM1(services), FFMAIN(DM1, services), FMFSCAD(DM1, services, &FFMAIN),
      FFQRSTSCAD(DM1.ScadData, services.boxes), Calendar(DM1, FFMAIN, services), Reminders(DM1, FFMAIN, services), m_services(services)
{
    // The export's base look takes the desktop's colours as they are at start-up.
    htmlSystemColors();
    DesktopShell *shell = services.shell;
    FFMAIN.setEditDialog(&FMFSCAD);
    FFMAIN.setPrintAll([this] { FFQRSTSCAD.StampaTotale(); });
    FFMAIN.setRaisePreview([this] { return FFQRSTSCAD.raisePreview(); });
    FFMAIN.setPrintHtml(
        [this, shell] { StampaHTMLselezione1Click(DM1.ScadData, *FFMAIN.cxGrid1, *shell); });
    Calendar.setRaisePreview([this] { return FFQRSTSCAD.raisePreview(); });
    FFMAIN.setHelp([this, shell] { BBHelpClick(*shell, FFINFO()); });
    FFMAIN.setInfo([this, shell] { BBInformaClick(*shell, FFINFO()); });
}

TProgram::~TProgram()
{
    // However the run ended, a memo kept at a session save and settled since is not offered.
    if (!m_ending)
        keepUnconfirmedTyping();
    // A child of the main window: it goes first, as it did when it was built with the others.
    m_info.reset();
}

TFFINFO &TProgram::FFINFO()
{
    if (!m_info)
        m_info = std::make_unique<TFFINFO>(m_services.shell, &FFMAIN);
    return *m_info;
}

void TProgram::show()
{
    FFMAIN.showMaximized();
    Reminders.start();
    QTimer::singleShot(0, &FFMAIN, [this] { offerKeptTyping(); });
}

void TProgram::end()
{
    if (!m_ending) {
        m_ending = true;
        keepUnconfirmedTyping();
    }
    QApplication::closeAllWindows();
    QCoreApplication::exit(0);
}

QString TProgram::saveSession()
{
    keepUnconfirmedTyping();
    const QString failure = DM1.saveDuringRun();
    // No box: a session being saved may have no one to answer it. The end tries again.
    if (!failure.isEmpty())
        std::fprintf(stderr, "%s\n", qPrintable(failure));
    return failure;
}

QString TProgram::draftFileName() const
{
    return memoDraftFileNameFor(DM1.dataFileName());
}

void TProgram::keepUnconfirmedTyping()
{
    const std::optional<MemoDraft> typed = FMFSCAD.unconfirmedTyping();
    if (typed) {
        if (writeMemoDraft(draftFileName(), *typed))
            m_draftWritten = true;
        else
            std::fprintf(stderr,
                         "Non è stato possibile conservare il memo non confermato in "
                         "\"%s\".\n",
                         qPrintable(draftFileName()));
    } else if (m_draftWritten) {
        // Kept at a session save and confirmed or dropped since.
        QFile::remove(draftFileName());
        m_draftWritten = false;
    }
}

namespace {

QString shortened(const QByteArray &text, qsizetype limit)
{
    QString shown = cp1252::toUnicode(text);
    if (shown.size() > limit)
        shown = shown.left(limit) + QStringLiteral("...");
    return shown;
}

} // namespace

void TProgram::offerKeptTyping()
{
    const QString name = draftFileName();
    if (m_ending || !QFile::exists(name))
        return;
    const std::optional<MemoDraft> draft = readMemoDraft(name);
    if (!draft) {
        // Not a draft of ours: left where it is for whoever made it.
        return;
    }
    const QString when = draft->dataOra.isNull()
                             ? QString()
                             : DateTimeFormatter(m_services.settings).toString(draft->dataOra);
    const QString text =
        QStringLiteral("Alla chiusura precedente un memo non era stato confermato ed è stato "
                       "conservato:\n\nData/Ora: %1\nOggetto: %2\nNote: %3\n\nRiprenderlo "
                       "nella finestra dei memo? Con \"No\" viene scartato.")
            .arg(when, shortened(draft->oggetto, 50), shortened(draft->note, 300));
    const bool take = m_services.boxes->askYesNo(m_services.title, text);
    // An end that came while the box was open answered nothing: the draft stays for next time.
    if (m_ending)
        return;
    QFile::remove(name);
    if (take)
        FMFSCAD.ApriBozza(*draft);
}

} // namespace pensilio
