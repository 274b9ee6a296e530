// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/CommandLine.h"
#include "app/EndOnClose.h"
#include "app/PensilioApplication.h"
#include "app/Program.h"
#include "app/SingleInstance.h"
#include "app/Termination.h"
#include "i18n/AccessibleTexts.h"
#include "i18n/UCXTRANSLATE.h"
#include "platform/core/Clock.h"
#include "platform/core/DesktopShell.h"
#include "platform/widgets/QtMessageBoxes.h"

int main(int argc, char **argv)
{
    using namespace pensilio;
    // Commands for scripts need no display and open no window.
    if (isCommandLine(argc, argv))
        return runCommandLine(argc, argv);
    // The grid's texts are in place before the application object and every window exist.
    UCXTRANSLATE::initialize();
    AccessibleTexts::initialize();
    PensilioApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("pensilio"));

    SystemClock clock;
    QtMessageBoxes boxes;
    QtDesktopShell shell;
    const Services services = desktopServices(clock, boxes, shell);
    app.setErrorBox(&boxes, services.title);

    Termination termination;
    // Before the main window exists an end asked for closes the box start-up shows; the
    // program then ends at once, saving as always.
    termination.setHandler([] {
        QApplication::closeAllWindows();
        QCoreApplication::exit(0);
    });
    // One copy per folder: a later start hands over to the running copy and ends.
    SingleInstance instance(programFolderOf(services.executablePath));
    if (!instance.acquire()) {
        switch (instance.handOver()) {
        case SingleInstance::HandOver::Raised:
            return 0;
        case SingleInstance::HandOver::Acquired:
            // The running copy ended meanwhile, its memos saved: this one starts on them.
            break;
        case SingleInstance::HandOver::Failed:
            boxes.showMessage(services.title,
                              QStringLiteral("Il programma è già aperto su questa cartella."));
            return 1;
        }
    }

    int result = 0;
    {
        TProgram program(services);
        termination.setHandler([&program] { program.end(); });
        termination.setSessionSaveHandler([&program] { program.saveSession(); });
        instance.setRaiseHandler([&program] { bringToFront(program.FFMAIN); });
        instance.setCommandHandler([&program, &services](const QByteArray &request) {
            return answerProgramCommand(program, services, request);
        });
        // An end asked for during start-up (while an error box was open) skips the loop.
        if (!termination.requested()) {
            EndOnClose endOnClose(program.FFMAIN, [&program] { program.end(); });
            program.show();
            result = QApplication::exec();
        }
        // Ending: a later start must not be told it was raised by a copy about to go; it waits
        // for the lock, which this copy holds until its memos are saved.
        instance.stopListening();
        termination.setSessionSaveHandler({});
        // The end's own boxes may still run an event loop; a signal then only closes them.
        termination.setHandler([] { QCoreApplication::exit(0); });
    }
    return result;
}
