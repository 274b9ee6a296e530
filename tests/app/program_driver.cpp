// SPDX-License-Identifier: GPL-3.0-or-later
// The program as a user would drive it, for tests that must kill it mid-run: it starts like the
// real program in its own folder, posts the changes its arguments name through the memo table
// (as the edit dialog and the delete command do), prints the data file the end would write and
// waits for its end.
//
//   program_driver "i 2024-01-01 10:30 SUBJECT" "c POS 2024-01-01 11:00 SUBJECT" "d POS" ...

#include "app/Program.h"
#include "platform/core/Clock.h"
#include "platform/core/DesktopShell.h"
#include "platform/core/MessageBoxes.h"

#include <QApplication>
#include <QDate>
#include <QTime>

#include <cstdio>

using namespace pensilio;

namespace {

class SilentBoxes final : public MessageBoxes
{
public:
    void showMessage(const QString &, const QString &text) override { note(text); }
    bool askYesNo(const QString &, const QString &text) override
    {
        note(text);
        return true;
    }
    void showError(const QString &, const QString &text) override { note(text); }

private:
    static void note(const QString &text)
    {
        std::fprintf(stderr, "box: %s\n", text.toUtf8().constData());
    }
};

WallDateTime at(const QString &date, const QString &time)
{
    return WallDateTime::fromQt(QDate::fromString(date, Qt::ISODate),
                                QTime::fromString(time, QStringLiteral("HH:mm")));
}

void post(TDM1 &dm, const QStringList &w)
{
    memdata::Table &t = dm.ScadData;
    if (w.value(0) == QLatin1String("i")) {
        t.append();
        t.setFieldDateTime(dm.ScadDataDataOra, at(w.value(1), w.value(2)));
        t.setFieldText(dm.ScadDataOggetto, w.value(3).toLatin1());
        t.post();
    } else if (w.value(0) == QLatin1String("c")) {
        t.setCurrentPosition(w.value(1).toInt());
        t.edit();
        t.setFieldDateTime(dm.ScadDataDataOra, at(w.value(2), w.value(3)));
        t.setFieldText(dm.ScadDataOggetto, w.value(4).toLatin1());
        t.post();
    } else if (w.value(0) == QLatin1String("d")) {
        t.setCurrentPosition(w.value(1).toInt());
        t.deleteCurrent();
    }
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    SystemClock clock;
    SilentBoxes boxes;
    QtDesktopShell shell;
    const Services services = desktopServices(clock, boxes, shell);
    TProgram program(services);
    program.show();
    const QStringList args = QCoreApplication::arguments().mid(1);
    for (const QString &op : args)
        post(program.DM1, op.split(QLatin1Char(' ')));
    const QByteArray content = program.DM1.ScadData.textFileContent();
    std::fwrite(content.constData(), 1, static_cast<size_t>(content.size()), stdout);
    std::fprintf(stdout, "<end>\n");
    std::fflush(stdout);
    return QApplication::exec();
}
