// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/widgets/DateTimeEditor.h"

#include "platform/core/Clock.h"
#include "platform/core/Cp1252.h"
#include "platform/core/DateTimeText.h"
#include "platform/core/PlainText.h"
#include "platform/widgets/CalendarPopup.h"
#include "platform/widgets/PopupPlacement.h"

#include <QCalendarWidget>
#include <QKeyEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QToolButton>
#include <utility>

namespace pensilio::widgets {

DateTimeEditor::DateTimeEditor(QWidget *parent) : QLineEdit(parent)
{
    // The patterns must exist before textFor runs; no value is set yet, so this also empties the
    // text.
    setRegionalSettings(RegionalSettings::system());
    // Caps the text fed to the reader.
    setMaxLength(64);

    m_button = new QToolButton(this);
    m_button->setObjectName(QStringLiteral("dropDownButton"));
    m_button->setArrowType(Qt::DownArrow);
    // The button takes no focus, so clicking it leaves focus in the editor and does not commit
    // early.
    m_button->setFocusPolicy(Qt::NoFocus);
    m_button->setCursor(Qt::ArrowCursor);
    m_button->setAutoRaise(true);
    m_button->setAccessibleName(QStringLiteral("Open calendar"));
    connect(m_button, &QToolButton::clicked, this, &DateTimeEditor::openCalendar);

    // Any change of the text but the editor's own showing of a value is an edit, whoever makes
    // it: typing, a drop, or a screen reader or voice control setting the text. Each is read
    // and checked as typed text is.
    connect(this, &QLineEdit::textChanged, this, [this] {
        // setValue raises m_showing while it sets the text, so its own text is not taken for an
        // edit.
        if (m_showing)
            return;
        m_edited = true;
        // Editing clears the red mark and the message until the next commit checks the text again.
        setInvalid(false);
    });
}

DateTimeEditor::~DateTimeEditor() = default;

Clock &DateTimeEditor::clock() const
{
    // Shared by every editor without a clock of its own.
    static SystemClock system;
    return m_clock ? *m_clock : system;
}

void DateTimeEditor::setRegionalSettings(const RegionalSettings &settings)
{
    const WallDateTime shown = value();
    // A text that was typed, or marked as unreadable, stays as it stands; only a value shown by
    // setValue is redrawn in the new formats.
    const bool keepText = m_edited || m_invalid;
    m_settings = settings;
    m_datePattern = std::make_unique<DateTimePattern>(settings.shortDateFormat, settings);
    m_timePattern = std::make_unique<DateTimePattern>(settings.longTimeFormat, settings);
    if (!keepText)
        setValue(shown);
}

QString DateTimeEditor::textFor(WallDateTime value) const
{
    if (value.isNull())
        return {};
    const WallDateTime::Parts parts = value.parts();
    QByteArray out;
    m_datePattern->appendTo(out, parts);
    out.append(' ');
    // Date and time are built as Windows-1252 bytes and converted to Unicode once at the end.
    m_timePattern->appendTo(out, parts);
    return cp1252::toUnicode(out);
}

bool DateTimeEditor::read(const QString &text, WallDateTime &out) const
{
    const QString trimmed = text.trimmed();
    // An empty or blank text reads as the null value and is valid.
    if (trimmed.isEmpty()) {
        out = WallDateTime();
        return true;
    }
    // A character outside the code page becomes '?', which no date reads past.
    const DateTimeReader reader(m_settings, clock().now().parts().year);
    return reader.read(cp1252::fromUnicode(trimmed), out);
}

WallDateTime DateTimeEditor::value() const
{
    // An unedited editor returns the stored value, which is null after an unreadable text was
    // committed.
    if (!m_edited)
        return m_value;
    WallDateTime typed;
    return read(text(), typed) ? typed : WallDateTime();
}

bool DateTimeEditor::hasValidText() const
{
    if (!m_edited)
        return !m_invalid;
    WallDateTime typed;
    return read(text(), typed);
}

void DateTimeEditor::setValue(WallDateTime value)
{
    m_value = value;
    m_edited = false;
    setInvalid(false);
    // Setting the text fires textChanged; the flag hides it from the edit handler and is put back
    // afterwards, not simply cleared.
    const bool wasShowing = std::exchange(m_showing, true);
    setText(textFor(value));
    m_showing = wasShowing;
}

void DateTimeEditor::commit()
{
    // Nothing was typed since the last value was shown, so there is nothing to read.
    if (!m_edited)
        return;
    WallDateTime typed;
    if (!read(text(), typed)) {
        // m_edited is cleared while the text stays, so value() returns the null m_value and
        // hasValidText() reports the mark.
        m_edited = false;
        const bool changed = !m_value.isNull();
        m_value = WallDateTime();
        setInvalid(true);
        // valueChanged fires only when a non-null value was lost; invalidTextEntered fires on
        // every unreadable commit.
        if (changed)
            Q_EMIT valueChanged(m_value);
        Q_EMIT invalidTextEntered(text());
        return;
    }
    const bool changed = typed != m_value;
    setValue(typed);
    if (changed)
        Q_EMIT valueChanged(typed);
}

void DateTimeEditor::applyChosen(WallDateTime value)
{
    // A pending edit or a marked text also counts as a change, since the value reported before
    // differed from the one chosen.
    const bool changed = value != m_value || m_edited || m_invalid;
    setValue(value);
    closeCalendar();
    if (changed)
        Q_EMIT valueChanged(value);
}

void DateTimeEditor::chooseDate(const QDate &date)
{
    // The time of day stays as it was; a date picked for an empty editor starts at midnight.
    const WallDateTime current = value();
    // Default Parts give a time of 00:00:00.000.
    const WallDateTime::Parts time = current.isNull() ? WallDateTime::Parts{} : current.parts();
    applyChosen(WallDateTime::fromParts(date.year(), date.month(), date.day(), time.hour,
                                        time.minute, time.second, time.msec));
}

void DateTimeEditor::setNow()
{
    applyChosen(clock().now());
}

void DateTimeEditor::setInvalid(bool invalid)
{
    // Only a change of state updates the tooltip, the description and the painting.
    if (m_invalid == invalid)
        return;
    m_invalid = invalid;
    // The message is built from the text as it stands when the mark is set.
    const QString message = invalid ? DateTimeReader::invalidMessage(text()) : QString();
    setToolTip(plainToolTip(message));
    setAccessibleDescription(message);
    update();
}

void DateTimeEditor::openCalendar()
{
    // Does nothing while the popup is already open or the editor is read-only or disabled.
    if ((m_popup && m_popup->isVisible()) || isReadOnly() || !isEnabled())
        return;
    if (!m_popup) {
        // Made when first asked for: a calendar costs a program's start more than the rest of
        // a dialog holding an editor, and most runs never open it.
        m_popup = new CalendarPopup(this);
        m_popup->setObjectName(QStringLiteral("calendarPopup"));
        connect(m_popup, &CalendarPopup::dateChosen, this, &DateTimeEditor::chooseDate);
        connect(m_popup, &CalendarPopup::nowRequested, this, &DateTimeEditor::setNow);
    }
    // The typed text is committed first, so the calendar opens on the date it holds; an unreadable
    // one becomes null and the calendar opens on today.
    commit();
    const WallDateTime current = m_value.isNull() ? clock().now() : m_value;
    m_popup->calendar()->setSelectedDate(current.date());
    m_popup->adjustSize();
    // The editor's rectangle in screen coordinates is what the popup is placed against.
    const QRect anchor(mapToGlobal(QPoint(0, 0)), size());
    const QScreen *where = screen();
    // Without a screen, the editor's own rectangle serves as the bounds for the placement.
    const QRect available = where ? where->availableGeometry() : anchor;
    m_popup->move(popupPosition(anchor, m_popup->size(), available, PopupAlignment::Left));
    m_popup->show();
    // This focus reason tells focusOutEvent not to commit again when the popup takes focus.
    m_popup->calendar()->setFocus(Qt::PopupFocusReason);
}

void DateTimeEditor::closeCalendar()
{
    if (m_popup && m_popup->isVisible())
        m_popup->close();
}

void DateTimeEditor::keyPressEvent(QKeyEvent *event)
{
    const bool alt = event->modifiers() & Qt::AltModifier;
    // F4 or Alt+Down opens the calendar, as the popup's own F4 or Alt+Up closes it.
    if (event->key() == Qt::Key_F4 || (alt && event->key() == Qt::Key_Down)) {
        event->accept();
        openCalendar();
        return;
    }
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // Enter confirms the text and goes no further: it presses no button of the form.
        event->accept();
        commit();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void DateTimeEditor::focusOutEvent(QFocusEvent *event)
{
    // Focus lost to the calendar popup is not an end of editing; any other loss commits the text.
    if (event->reason() != Qt::PopupFocusReason)
        commit();
    QLineEdit::focusOutEvent(event);
}

void DateTimeEditor::resizeEvent(QResizeEvent *event)
{
    QLineEdit::resizeEvent(event);
    const int frame = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, this);
    const int h = height() - 2 * frame;
    // The button is square, at most 18 pixels; at a height of 24 with a frame of 2, h is 20, w is
    // 18 and the button starts 20 pixels from the right edge.
    const int w = std::min(h, 18);
    m_button->setGeometry(width() - frame - w, frame, w, h);
    // The right text margin keeps the text from running under the button.
    setTextMargins(0, 0, w, 0);
}

void DateTimeEditor::paintEvent(QPaintEvent *event)
{
    QLineEdit::paintEvent(event);
    if (!m_invalid)
        return;
    // An unreadable text stays as typed, framed in red until it is corrected.
    QPainter p(this);
    p.setPen(QColor(Qt::red));
    // The rectangle is shrunk by one pixel on the right and bottom so the red line stays inside
    // the widget.
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

} // namespace pensilio::widgets
