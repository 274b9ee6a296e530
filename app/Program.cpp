// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/Program.h"

#include "output/Documentation.h"
#include "output/HtmlList.h"
#include "platform/core/ErrorText.h"

#include <QApplication>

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
      FFQRSTSCAD(DM1.ScadData, services.boxes), FFINFO(services.shell, &FFMAIN),
      Calendar(DM1, FFMAIN, services), Reminders(DM1, FFMAIN, services)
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
    FFMAIN.setHelp([this, shell] { BBHelpClick(*shell, FFINFO); });
    FFMAIN.setInfo([this, shell] { BBInformaClick(*shell, FFINFO); });
}

void TProgram::show()
{
    FFMAIN.showMaximized();
    Reminders.start();
}

void TProgram::end()
{
    QApplication::closeAllWindows();
    QCoreApplication::exit(0);
}

} // namespace pensilio
