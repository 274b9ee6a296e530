// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/widgets/MemoEditor.h"

#include "platform/core/Cp1252.h"
#include "platform/widgets/Cp1252Input.h"

#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QScopedValueRollback>
#include <QTextBlock>

#include <utility>
#include <vector>

namespace pensilio::widgets {

namespace {

// This is the length that text takes in value(), where each '\n' becomes CR LF: "ab\ncd" gives 5 +
// 1 = 6.
int valueLength(const QString &text)
{
    return int(text.size() + text.count(QLatin1Char('\n')));
}

// The document and its cursors hold line breaks as one of these two characters, never as '\n'.
bool isBreak(QChar ch)
{
    return ch == QChar::ParagraphSeparator || ch == QChar::LineSeparator;
}

} // namespace

MemoEditor::MemoEditor(QWidget *parent) : QPlainTextEdit(parent)
{
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Tab moves on to the next control, so the editor never traps the keyboard.
    setTabChangesFocus(true);
    setFrameShape(QFrame::StyledPanel);
    setFrameShadow(QFrame::Sunken);
    // The document may change only once its change is complete, so the range is noted here
    // and checked when the change is over.
    connect(document(), &QTextDocument::contentsChange, this, [this](int from, int, int added) {
        if (!m_refusing) {
            m_addedFrom = from;
            m_addedTo = from + added;
        }
    });
    connect(document(), &QTextDocument::contentsChanged, this,
            &MemoEditor::refuseWhatTypingWouldNot);
}

void MemoEditor::refuseWhatTypingWouldNot()
{
    if (m_refusing)
        return;
    QTextDocument *doc = document();
    const int from = m_addedFrom;
    // The end is clamped to characterCount() - 1, because that count includes the separator after
    // the last block, which no edit adds.
    int to = std::min(m_addedTo, doc->characterCount() - 1);
    // The range is used once. Clearing it before any early return keeps a stale range from being
    // checked on a later change.
    m_addedFrom = m_addedTo = 0;
    if (to <= from)
        return;
    std::vector<std::pair<int, int>> refused; // runs, so that no surrogate pair is split
    // Breaks are always kept. Neighbouring refused characters merge into one run: positions 3, 4
    // and 7 give the runs [3,5) and [7,8).
    for (int i = from; i < to; ++i) {
        const QChar ch = doc->characterAt(i);
        if (isBreak(ch) || isAdmitted(ch, LineBreaks::Kept))
            continue;
        if (!refused.empty() && refused.back().second == i)
            refused.back().second = i + 1;
        else
            refused.emplace_back(i, i + 1);
    }
    const int removed = [&] {
        int n = 0;
        for (const auto &[start, end] : refused)
            n += end - start;
        return n;
    }();
    // With a cap of 10, a length of 12 and one refused character, over is 1.
    int over = length() - removed - m_maxLength;
    if (refused.empty() && over <= 0)
        return;

    // For this scope the removals below neither record a range nor re-enter this function through
    // contentsChanged.
    const QScopedValueRollback<bool> guard(m_refusing, true);
    QTextCursor cursor(doc);
    // One step with the change itself, so that undo never brings the refused text back.
    cursor.joinPreviousEditBlock();
    // Runs are removed from last to first, so the positions of the earlier runs stay valid.
    for (auto run = refused.rbegin(); run != refused.rend(); ++run) {
        cursor.setPosition(run->first);
        cursor.setPosition(run->second, QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
    }
    // Every refused run lies inside [from, to), so the end moves left by exactly the number of
    // characters removed.
    to -= removed;
    int cut = to;
    // Only the tail of the added text is cut, never text that was there before. A break frees two:
    // with over 3 and added text ending "a" and a break, both are removed and over reaches 0.
    while (over > 0 && cut > from) {
        --cut;
        over -= isBreak(doc->characterAt(cut)) ? 2 : 1;
    }
    if (cut < to) {
        cursor.setPosition(cut);
        cursor.setPosition(to, QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
    }
    cursor.endEditBlock();
}

void MemoEditor::setMaxLength(int length)
{
    // A negative cap becomes 0, so nothing can be added.
    m_maxLength = std::max(0, length);
}

int MemoEditor::length() const
{
    // For the blocks "ab" and "c", characterCount is 5 and blockCount is 2, giving 5, the size of
    // "ab\r\nc".
    const QTextDocument *doc = document();
    // characterCount() counts one separator after every block, the last one included.
    return doc->characterCount() - 1 + doc->blockCount() - 1;
}

QByteArray MemoEditor::value() const
{
    // toRawText keeps the no-break space that toPlainText would turn into a blank.
    QString text = document()->toRawText();
    // Both separators become '\n' before '\n' becomes CR LF, so each break yields exactly one CR
    // LF.
    text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    text.replace(QChar::LineSeparator, QLatin1Char('\n'));
    text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return cp1252::fromUnicode(text);
}

void MemoEditor::setValue(const QByteArray &value)
{
    // The loop counts each '\n' as two and stops at the first character that does not fit. With a
    // cap of 3, "ab\nc" is shown as "ab".
    QString text = admittedText(cp1252::toUnicode(value), LineBreaks::Kept);
    QString cut;
    int used = 0;
    for (const QChar ch : std::as_const(text)) {
        used += ch == QLatin1Char('\n') ? 2 : 1;
        if (used > m_maxLength)
            break;
        cut.append(ch);
    }
    setPlainText(cut);
}

QString MemoEditor::fitting(const QString &text) const
{
    // room is the cap less the length that remains once the selection is replaced. With a cap of
    // 10, a length of 8 and 2 characters selected, room is 4.
    const QTextCursor cursor = textCursor();
    QString selected = cursor.selectedText();
    // selectedText reports block ends as U+2029. Turning them into '\n' lets valueLength count
    // each one as two.
    selected.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    int room = m_maxLength - (length() - valueLength(selected));
    QString out;
    // The text is cut at the first character that does not fit, so no later character is inserted
    // out of order.
    for (const QChar ch : text) {
        room -= ch == QLatin1Char('\n') ? 2 : 1;
        if (room < 0)
            break;
        out.append(ch);
    }
    return out;
}

void MemoEditor::insertChecked(const QString &text)
{
    const QString admitted = fitting(admittedText(text, LineBreaks::Kept));
    if (!admitted.isEmpty())
        insertPlainText(admitted);
}

void MemoEditor::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();
        return;
    }
    if ((event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab) && tabChangesFocus()) {
        // Moving the focus is the window's business; with nowhere to go, TAB types nothing.
        event->ignore();
        return;
    }
    const QString typed = event->text();
    // Only a key whose first character is printable and not DEL, pressed without Ctrl or Meta,
    // types text. Arrows, deletions and shortcuts go to QPlainTextEdit.
    const bool typesText = !typed.isEmpty() && typed.at(0).unicode() >= 0x20 &&
                           !(event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier)) &&
                           typed.at(0).unicode() != 0x7F;
    if (!typesText || isReadOnly()) {
        QPlainTextEdit::keyPressEvent(event);
        return;
    }
    event->accept();
    insertChecked(typed);
    ensureCursorVisible();
}

void MemoEditor::inputMethodEvent(QInputMethodEvent *event)
{
    if (event->commitString().isEmpty() || isReadOnly()) {
        QPlainTextEdit::inputMethodEvent(event);
        return;
    }
    const QString commit = fitting(admittedText(event->commitString(), LineBreaks::Kept));
    // The preedit text and its attributes pass through unchanged. Only the commit string is
    // filtered, at the same replacement range.
    QInputMethodEvent filtered(event->preeditString(), event->attributes());
    filtered.setCommitString(commit, event->replacementStart(), event->replacementLength());
    QPlainTextEdit::inputMethodEvent(&filtered);
}

bool MemoEditor::canInsertFromMimeData(const QMimeData *source) const
{
    // Any text may be dropped or pasted; what is not admitted, or does not fit, is dropped when it
    // is inserted.
    return source->hasText();
}

void MemoEditor::insertFromMimeData(const QMimeData *source)
{
    // The text is inserted through insertPlainText in place of the selection, so it is one
    // undoable edit.
    if (source->hasText())
        insertChecked(source->text());
    ensureCursorVisible();
}

} // namespace pensilio::widgets
