// SPDX-License-Identifier: GPL-3.0-or-later
// The floor bench_startup measures the program against: a bare Qt Widgets window, shown the way
// the program shows its main window. With "--text" the window holds one line of text, so the
// floor includes what any window with words in it pays once: the font configuration and a font.

#include <QApplication>
#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("bare"));
    if (argc > 1 && QByteArray(argv[1]) == "--text")
        (new QVBoxLayout(&window))->addWidget(new QLabel(QStringLiteral("Memo"), &window));
    window.resize(950, 548);
    window.showMaximized();
    return QApplication::exec();
}
