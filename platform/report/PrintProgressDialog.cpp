// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/report/PrintProgressDialog.h"

#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace pensilio::report {

PrintProgressDialog::PrintProgressDialog(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::MSWindowsFixedSizeDialogHint)
{
    setWindowTitle(QStringLiteral("Printing progress"));
    auto *layout = new QVBoxLayout(this);
    m_label = new QLabel(QStringLiteral("0%  Completed"), this);
    m_label->setAlignment(Qt::AlignCenter);
    m_bar = new QProgressBar(this);
    m_bar->setRange(0, 100);
    m_bar->setValue(0);
    m_bar->setAccessibleName(QStringLiteral("Printing progress"));
    auto *cancel = new QPushButton(QStringLiteral("Cancel"), this);
    connect(cancel, &QPushButton::clicked, this, &PrintProgressDialog::reject);
    layout->addWidget(m_label);
    layout->addWidget(m_bar);
    layout->addWidget(cancel, 0, Qt::AlignHCenter);
    // A fixed size that holds the caption whole, beside the title bar's buttons.
    const QFontMetrics title(QApplication::font("QMdiSubWindowTitleBar"));
    // The bar's minimum width is one and a half times the caption's width in the title bar font,
    // plus 120 pixels, and never less than 260: a caption 100 pixels wide gives 270.
    m_bar->setMinimumWidth(qMax(title.horizontalAdvance(windowTitle()) * 3 / 2 + 120, 260));
    // The dialog takes the layout's size and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        // The window is sized first so that rect() has its final size when it is centred on the
        // primary screen's free area.
        adjustSize();
        move(screen->availableGeometry().center() - rect().center());
    }
}

void PrintProgressDialog::setPercent(int percent)
{
    // Only multiples of five change the window: 37 leaves 35 showing.
    if (percent % 5 != 0)
        return;
    // The two spaces before "Completed" match the caption the window opens with.
    m_label->setText(QString::number(percent) + QStringLiteral("% ") +
                     QStringLiteral(" Completed"));
    m_bar->setValue(percent);
}

QString PrintProgressDialog::text() const
{
    return m_label->text();
}

// Both the Cancel button and the Escape key land here, and QDialog::reject is not called, so the
// window stays open.
void PrintProgressDialog::reject()
{
    // The window stays until the run has noticed; the printing code closes it.
    m_cancelled = true;
}

} // namespace pensilio::report
