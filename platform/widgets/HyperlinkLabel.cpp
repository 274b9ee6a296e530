// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/widgets/HyperlinkLabel.h"

#include "platform/core/DesktopShell.h"
#include "platform/widgets/WidgetsAccessibility.h"

#include <QMouseEvent>
#include <QRegularExpression>

namespace pensilio::widgets {

// The label is styled as plain text that cannot be selected or focused, with a pointing-hand
// cursor and a background filled from the Button role. The shared accessibility factory is
// installed, so the label is reported as a link.
HyperlinkLabel::HyperlinkLabel(QWidget *parent) : QLabel(parent)
{
    installWidgetsAccessibility();
    setTextFormat(Qt::PlainText);
    setTextInteractionFlags(Qt::NoTextInteraction);
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::PointingHandCursor);
    setFrameShape(QFrame::NoFrame);
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Button);
    // Else the button-face background would make the text the button-text colour.
    setForegroundRole(QPalette::WindowText);
    // This runs after the roles are set, so the WindowText colour it overrides is the one the
    // label draws with.
    applyLinkLook();
}

QString HyperlinkLabel::addressFor(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return {};
    // A scheme followed by "//" ("https://", "ftp://"), or one of the schemes that have none.
    static const QRegularExpression scheme(
        QStringLiteral("^(?:[a-z][a-z0-9+.-]*://|(?:mailto|news|tel|urn):)"),
        QRegularExpression::CaseInsensitiveOption);
    if (scheme.match(trimmed).hasMatch())
        return trimmed;
    return QStringLiteral("http://") + trimmed;
}

void HyperlinkLabel::setBackgroundColor(const QColor &color)
{
    QPalette pal = palette();
    // This is the Button role chosen in the constructor. The PaletteChange it raises reapplies the
    // link colour.
    pal.setColor(backgroundRole(), color);
    setPalette(pal);
}

void HyperlinkLabel::open()
{
    // The address is worked out again from the current text on every call, so an edit to the text
    // needs no further update.
    const QString target = address();
    if (target.isEmpty() || !m_shell)
        return;
    // opened is emitted only once the request has been handed to the shell, and never for an empty
    // address or a missing shell.
    m_shell->execute(QStringLiteral("open"), target, QString(), QString(), DesktopShell::Maximized);
    Q_EMIT opened(target);
}

void HyperlinkLabel::mousePressEvent(QMouseEvent *event)
{
    // Only a left press arms a click; any other press disarms one already armed.
    m_pressed = event->button() == Qt::LeftButton;
    event->accept();
}

void HyperlinkLabel::mouseReleaseEvent(QMouseEvent *event)
{
    // Releasing outside the label cancels the click, so a press dragged off the link opens
    // nothing.
    const bool click = m_pressed && event->button() == Qt::LeftButton &&
                       rect().contains(event->position().toPoint());
    m_pressed = false;
    event->accept();
    if (click)
        open();
}

void HyperlinkLabel::changeEvent(QEvent *event)
{
    // applyLinkLook's own setFont and setPalette raise these same events, and m_applying keeps
    // them from calling it again.
    QLabel::changeEvent(event);
    // A font or palette set by the form keeps the link's colour and underline.
    if (!m_applying &&
        (event->type() == QEvent::FontChange || event->type() == QEvent::PaletteChange))
        applyLinkLook();
}

void HyperlinkLabel::applyLinkLook()
{
    m_applying = true;
    QFont f = font();
    // Each setter runs only when the value differs, so no change event is raised once the look
    // already holds.
    if (!f.underline()) {
        f.setUnderline(true);
        setFont(f);
    }
    QPalette pal = palette();
    if (pal.color(QPalette::WindowText) != QColor(kLinkColor)) {
        pal.setColor(QPalette::WindowText, QColor(kLinkColor));
        setPalette(pal);
    }
    m_applying = false;
}

} // namespace pensilio::widgets
