// SPDX-License-Identifier: GPL-3.0-or-later
// The note editor: its cap, the swallowed Enter, line breaks kept as CR LF and the characters
// the code page refuses.

#include "platform/widgets/MemoEditor.h"

#include "support_typing.h"

#include <QAccessible>
#include <QClipboard>
#include <QDialog>
#include <QGuiApplication>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

using pensilio::widgets::MemoEditor;

// Each test makes its own editor; values are bytes, one per character, with line breaks as CR LF.
class tst_MemoEditor : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void typingStopsAtCap();
    void pasteIsCutAtCap();
    void enterIsSwallowed();
    void pastedLineBreaksKeptAsCrLf();
    void refusedCharacters_data();
    void refusedCharacters();
    void valueRoundTrips();
    void textSetByAScreenReaderIsRefusedLikeTyping_data();
    void textSetByAScreenReaderIsRefusedLikeTyping();
};

namespace {

// Goes through the system clipboard and Ctrl+V so the editor's own paste path runs; it overwrites
// whatever the clipboard held.
void paste(MemoEditor &editor, const QString &text)
{
    QGuiApplication::clipboard()->setText(text);
    QTest::keyClick(&editor, Qt::Key_V, Qt::ControlModifier);
}

} // namespace

void tst_MemoEditor::typingStopsAtCap()
{
    MemoEditor editor;
    // The default cap is 2000: after 1998 bytes only "bc" of "bcde" fits.
    QCOMPARE(editor.maxLength(), 2000);
    editor.setValue(QByteArray(1998, 'a'));
    editor.moveCursor(QTextCursor::End);
    QTest::keyClicks(&editor, QStringLiteral("bcde"));
    QCOMPARE(editor.value(), QByteArray(1998, 'a') + "bc");
    // Typing over a selection frees its room first.
    QTest::keyClick(&editor, Qt::Key_Left, Qt::ShiftModifier);
    QTest::keyClick(&editor, Qt::Key_Left, Qt::ShiftModifier);
    QTest::keyClicks(&editor, QStringLiteral("xyz"));
    // Two selected characters free two places, so only "xy" of "xyz" fits.
    QCOMPARE(editor.value(), QByteArray(1998, 'a') + "xy");
}

void tst_MemoEditor::pasteIsCutAtCap()
{
    MemoEditor editor;
    editor.setMaxLength(10);
    editor.setValue("abc");
    editor.moveCursor(QTextCursor::End);
    // A line break counts two, as CR LF in the value: "abc" + "12" + CR LF + "345" is 10.
    paste(editor, QStringLiteral("12\n34567"));
    QCOMPARE(editor.value(), QByteArray("abc12\r\n345"));
    // Length counts bytes of the value, the line break as two.
    QCOMPARE(editor.length(), 10);
}

void tst_MemoEditor::enterIsSwallowed()
{
    QDialog dialog;
    auto *editor = new MemoEditor(&dialog);
    auto *button = new QPushButton(QStringLiteral("OK"), &dialog);
    button->setDefault(true);
    auto *layout = new QVBoxLayout(&dialog);
    layout->addWidget(editor);
    layout->addWidget(button);
    QSignalSpy pressed(button, &QPushButton::clicked);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    editor->setFocus();
    QTest::keyClicks(editor, QStringLiteral("ab"));
    // Return, keypad Enter and Shift+Return must each insert nothing and press no button.
    QTest::keyClick(editor, Qt::Key_Return);
    QTest::keyClick(editor, Qt::Key_Enter, Qt::KeypadModifier);
    QTest::keyClick(editor, Qt::Key_Return, Qt::ShiftModifier);
    QTest::keyClicks(editor, QStringLiteral("c"));
    QCOMPARE(editor->value(), QByteArray("abc"));
    QCOMPARE(pressed.size(), 0);
    QVERIFY(dialog.isVisible());
}

void tst_MemoEditor::pastedLineBreaksKeptAsCrLf()
{
    MemoEditor editor;
    // Windows, old Mac and Unix line ends alike; no break added at the end, blank lines kept.
    paste(editor, QStringLiteral("uno\r\ndue\rtre\n\nquattro"));
    QCOMPARE(editor.value(), QByteArray("uno\r\ndue\r\ntre\r\n\r\nquattro"));
    // The visible text keeps single line feeds; only the value carries CR LF.
    QCOMPARE(editor.toPlainText(), QStringLiteral("uno\ndue\ntre\n\nquattro"));
}

void tst_MemoEditor::refusedCharacters_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("euro and accents kept")
        << QStringLiteral(u"€ è ÿ") << QByteArray("\x80 \xE8 \xFF");
    QTest::newRow("no-break space kept") << QStringLiteral(u"a\u00A0b")
                                         << QByteArray("a\xA0"
                                                       "b");
    QTest::newRow("cyrillic refused") << QStringLiteral(u"aЖb") << QByteArray("ab");
    QTest::newRow("emoji refused") << QStringLiteral(u"a😀b") << QByteArray("ab");
    // Controls are refused, U+0085 among them; only the tab is kept.
    QTest::newRow("controls refused, tab kept")
        << QStringLiteral(u"a\u0001\u001B\u0085\tb") << QByteArray("a\tb");
}

void tst_MemoEditor::refusedCharacters()
{
    QFETCH(QString, typed);
    QFETCH(QByteArray, expected);
    MemoEditor typing;
    pensilio::testing::typeText(&typing, typed);
    // A typed TAB moves the focus and types nothing; a paste carries it.
    QByteArray typedExpected = expected;
    // Expected bytes for typing are the pasted ones with every tab removed.
    typedExpected.replace('\t', "");
    QCOMPARE(typing.value(), typedExpected);

    MemoEditor pasting;
    paste(pasting, typed);
    QCOMPARE(pasting.value(), expected);
}

void tst_MemoEditor::valueRoundTrips()
{
    MemoEditor editor;
    // Bytes above 127, a no-break space and a tab must all come back unchanged.
    const QByteArray value("PRIMA RIGA\r\n\x80 seconda\xA0riga\r\n\tterza");
    editor.setValue(value);
    QCOMPARE(editor.value(), value);
    QCOMPARE(editor.length(), value.size());
    editor.setMaxLength(12);
    editor.setValue(value);
    // With a cap of 12 the value is cut to its first 12 bytes: "PRIMA RIGA" is 10, CR LF makes 12.
    QCOMPARE(editor.value(), QByteArray("PRIMA RIGA\r\n"));
}

// Text that a screen reader or another assistive tool inserted went straight into the document,
// so characters the code page cannot hold were shown and then stored as "?".
void tst_MemoEditor::textSetByAScreenReaderIsRefusedLikeTyping_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("insert") << QStringLiteral("insert");
    QTest::newRow("replace") << QStringLiteral("replace");
    QTest::newRow("value") << QStringLiteral("value");
}

void tst_MemoEditor::textSetByAScreenReaderIsRefusedLikeTyping()
{
    QFETCH(QString, how);
    MemoEditor editor;
    editor.setValue("ab");
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(&editor);
    QVERIFY(iface);
    // Cyrillic, euro, a control, x, a line separator, y and an emoji, mixing kept and refused
    // characters.
    const QString text = QStringLiteral(u"Ж€\u0001x\u2028y😀");
    if (how == QLatin1String("insert")) {
        QVERIFY(iface->editableTextInterface());
        iface->editableTextInterface()->insertText(1, text);
        // Inserted at 1 into "ab": Ж, U+0001 and the emoji go, the euro becomes 0x80, and U+2028
        // becomes CR LF.
        QCOMPARE(editor.value(), QByteArray("a\x80x\r\nyb"));
    } else if (how == QLatin1String("replace")) {
        QVERIFY(iface->editableTextInterface());
        iface->editableTextInterface()->replaceText(0, 2, text);
        QCOMPARE(editor.value(), QByteArray("\x80x\r\ny"));
    } else {
        // The value path is checked only for having stored no "?" in place of a refused character.
        iface->setText(QAccessible::Value, text);
        QVERIFY2(!editor.value().contains('?'), editor.value().constData());
    }
    // Refused characters never reach the document, so they are not shown either.
    QVERIFY(!editor.document()->toRawText().contains(QChar(u'Ж')));
    // Nor does such a path pass the cap that typing keeps.
    QVERIFY(iface->editableTextInterface());
    // 3000 characters through the accessible path: the length must stop at the default cap.
    iface->editableTextInterface()->insertText(0, QString(3000, QLatin1Char('z')));
    QCOMPARE(editor.length(), MemoEditor::kDefaultMaxLength);
}

QTEST_MAIN(tst_MemoEditor)
#include "tst_memoeditor.moc"
