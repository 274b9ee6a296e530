// SPDX-License-Identifier: GPL-3.0-or-later
// The floor bench_startup measures the program against: a bare Qt Widgets window, shown the way
// the program shows its main window.

#include <QApplication>
#include <QWidget>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("bare"));
    window.resize(950, 548);
    window.showMaximized();
    return QApplication::exec();
}
