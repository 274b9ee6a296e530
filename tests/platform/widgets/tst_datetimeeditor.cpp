// SPDX-License-Identifier: GPL-3.0-or-later
// The date-and-time editor: "Now" from the injected clock, the calendar, emptying, typed text
// under two regional settings and what becomes of a text that does not read as a date.

#include "Children.h"
#include "platform/widgets/CalendarPopup.h"
#include "platform/widgets/DateTimeEditor.h"
#include "support/ManualClock.h"

#include <QAccessible>
#include <QAbstractItemView>
#include <QApplication>
#include <QCalendarWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTextDocument>
#include <QVBoxLayout>

using pensilio::RegionalSettings;
using pensilio::WallDateTime;
using pensilio::testing::child;
using pensilio::testing::ManualClock;
using pensilio::widgets::CalendarPopup;
using pensilio::widgets::DateTimeEditor;

// Declared so RegionalSettings can be a column of test data.
Q_DECLARE_METATYPE(pensilio::RegionalSettings)

namespace {

// Default settings serve as the Italian ones; every Italian text expected in this file puts the
// day first and uses a 24-hour clock.
RegionalSettings italian()
{
    return {};
} // dd/MM/yyyy HH:mm:ss

// Only three fields differ from the defaults: month first with no leading zeros, a 12-hour clock
// with AM or PM, and a point for decimals.
RegionalSettings american()
{
    RegionalSettings s;
    s.shortDateFormat = QStringLiteral("M/d/yyyy");
    s.longTimeFormat = QStringLiteral("h:mm:ss AP");
    s.decimalSeparator = QLatin1Char('.');
    return s;
}

// Renders every part down to the millisecond so comparisons miss nothing; a null value gives
// "null", which the data rows use as the text for no value.
QString show(WallDateTime v)
{
    if (v.isNull())
        return QStringLiteral("null");
    const auto p = v.parts();
    return QString::asprintf("%04d-%02d-%02d %02d:%02d:%02d.%03d", p.year, p.month, p.day, p.hour,
                             p.minute, p.second, p.msec);
}

// Found by the same object name isCalendarVisible searches for.
CalendarPopup *calendarPopup(const DateTimeEditor *editor)
{
    return child<CalendarPopup>(editor, "calendarPopup");
}

// The drop-down is made when first opened.
bool isCalendarVisible(const DateTimeEditor *editor)
{
    // Before the first opening there is no such child, and a missing popup counts as not visible.
    const auto *popup = editor->findChild<CalendarPopup *>(QStringLiteral("calendarPopup"));
    return popup && popup->isVisible();
}

} // namespace

class tst_DateTimeEditor : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs init before and cleanup after each test function, so each one starts with a new
    // window, editor and default button.
    void init();
    void cleanup();
    void nowButtonSetsClockTime();
    void calendarDateKeepsTimeOfDay();
    void emptyingGivesNull();
    void calendarDayReadsAsADate();
    void typedTextRoundTrips_data();
    void typedTextRoundTrips();
    void unreadableTextIsKeptAndReported();
    void markupInAnUnreadableTextShowsAsWritten();
    void textSetByAScreenReaderWasThrownAway_data();
    void textSetByAScreenReaderWasThrownAway();

private:
    // The fixed clock: "Now" reads it, and two-digit years are placed around its year. Its 250 ms
    // show that Now keeps milliseconds the text cannot show.
    ManualClock m_clock{WallDateTime::fromParts(2025, 12, 9, 19, 7, 33, 250)};
    QWidget *m_window = nullptr;
    DateTimeEditor *m_editor = nullptr;
    // A default button in the same window: tests check that Enter never presses it, and move the
    // focus to it to commit a typed text.
    QPushButton *m_default = nullptr;
};

void tst_DateTimeEditor::init()
{
    m_window = new QWidget;
    m_editor = new DateTimeEditor(m_window);
    // The clock is a member of the test object, so it outlives every editor made in init.
    m_editor->setClock(&m_clock);
    m_editor->setRegionalSettings(italian());
    // Set here so a test can check that reporting an unreadable text leaves this name as it was.
    m_editor->setAccessibleName(QStringLiteral("Data/Ora"));
    m_default = new QPushButton(QStringLiteral("OK"), m_window);
    m_default->setDefault(true);
    auto *layout = new QVBoxLayout(m_window);
    layout->addWidget(m_editor);
    layout->addWidget(m_default);
    m_window->show();
    // The window must be active for key events and focus to reach the editor.
    QVERIFY(QTest::qWaitForWindowActive(m_window));
    m_editor->setFocus();
}

void tst_DateTimeEditor::cleanup()
{
    // The editor and the default button are children of the window and are deleted with it.
    delete m_window;
    m_window = nullptr;
}

void tst_DateTimeEditor::nowButtonSetsClockTime()
{
    // A start value far from the clock's, so the value Now gives cannot match it by chance.
    m_editor->setValue(WallDateTime::fromParts(1899, 12, 30));
    QSignalSpy changed(m_editor, &DateTimeEditor::valueChanged);
    // Alt+Down opens the drop-down; QTRY waits, since it may show only after events are processed.
    QTest::keyClick(m_editor, Qt::Key_Down, Qt::AltModifier);
    QTRY_VERIFY(isCalendarVisible(m_editor));
    QPushButton *now = child<QPushButton>(m_editor, "nowButton");
    QCOMPARE(now->text(), QStringLiteral("Now"));
    // The only button of the drop-down.
    QCOMPARE(calendarPopup(m_editor)->findChildren<QPushButton *>().size(), 1);

    QTest::mouseClick(now, Qt::LeftButton);
    // The value takes the clock's milliseconds, while the text shows whole seconds.
    QCOMPARE(show(m_editor->value()), QStringLiteral("2025-12-09 19:07:33.250"));
    QCOMPARE(m_editor->text(), QStringLiteral("09/12/2025 19:07:33"));
    QCOMPARE(changed.size(), 1);
    QVERIFY(!isCalendarVisible(m_editor));
}

void tst_DateTimeEditor::calendarDateKeepsTimeOfDay()
{
    // A time of day down to 5 ms, to show that picking a day keeps even the milliseconds.
    m_editor->setValue(WallDateTime::fromParts(2025, 3, 10, 8, 30, 0, 5));
    QTest::keyClick(m_editor, Qt::Key_F4);
    QTRY_VERIFY(isCalendarVisible(m_editor));
    QCalendarWidget *calendar = child<QCalendarWidget>(m_editor, "calendar");
    QCOMPARE(calendar->selectedDate(), QDate(2025, 3, 10));
    // The calendar has the keyboard: a day to the right, then Enter.
    QWidget *keys = QApplication::focusWidget();
    QVERIFY(keys && calendar->isAncestorOf(keys));
    QTest::keyClick(keys, Qt::Key_Right);
    QTest::keyClick(keys, Qt::Key_Return);
    // Right moves from 10 to 11 March; the time of day, 08:30:00.005, is left as it was.
    QCOMPARE(show(m_editor->value()), QStringLiteral("2025-03-11 08:30:00.005"));
    QVERIFY(!isCalendarVisible(m_editor));

    // Escape leaves the value alone.
    QTest::keyClick(m_editor, Qt::Key_F4);
    QTRY_VERIFY(isCalendarVisible(m_editor));
    // Escape goes to the popup itself and closes it with no change.
    QTest::keyClick(calendarPopup(m_editor), Qt::Key_Escape);
    QVERIFY(!isCalendarVisible(m_editor));
    QCOMPARE(show(m_editor->value()), QStringLiteral("2025-03-11 08:30:00.005"));
}

// Regression: a day of the calendar read only "13".
void tst_DateTimeEditor::calendarDayReadsAsADate()
{
    m_editor->setValue(WallDateTime::fromParts(2025, 3, 10, 8, 30));
    QTest::keyClick(m_editor, Qt::Key_F4);
    QTRY_VERIFY(isCalendarVisible(m_editor));
    QCalendarWidget *calendar = child<QCalendarWidget>(m_editor, "calendar");
    // Locale and first day of week are set on the calendar directly, so names are Italian and
    // columns start on Monday.
    calendar->setLocale(QLocale(QLocale::Italian, QLocale::Italy));
    calendar->setFirstDayOfWeek(Qt::Monday);
    QWidget *keys = QApplication::focusWidget();
    QVERIFY(keys && calendar->isAncestorOf(keys));
    QTest::keyClick(keys, Qt::Key_Right);
    // The focus event Qt sends names the current cell by its place among the table's children.
    auto *view = qobject_cast<QAbstractItemView *>(keys);
    QVERIFY(view);
    QAccessibleInterface *table = QAccessible::queryAccessibleInterface(keys);
    const QModelIndex current = view->currentIndex();
    const int columns = view->model()->columnCount();
    // The accessible table puts a header row first and a header cell at the start of each row, so
    // model cell (r, c) is child (r + 1) x (columns + 1) + c + 1; with 7 columns, cell (2, 1)
    // would be child 3 x 8 + 2 = 26.
    QAccessibleInterface *focused = table->child((current.row() + 1) * (columns + 1) + current.column() + 1);
    // The name holds weekday, day, month and year: 11 March 2025 is a Tuesday.
    QCOMPARE(focused->text(QAccessible::Name), QStringLiteral(u"marted\u00ec 11 marzo 2025"));
    QCOMPARE(table->focusChild(), focused);
    QVERIFY(focused->state().selected);
    // The days of the months around the one shown read as theirs.
    QAccessibleTableInterface *month = table->tableInterface();
    QVERIFY(month);
    // Row 0 holds the day names; with Monday first, row 1 column 0 is Monday 24 February and row 6
    // column 6 is Sunday 6 April.
    QCOMPARE(month->cellAt(1, 0)->text(QAccessible::Name),
             QStringLiteral(u"luned\u00ec 24 febbraio 2025"));
    QCOMPARE(month->cellAt(6, 6)->text(QAccessible::Name),
             QStringLiteral("domenica 6 aprile 2025"));
    QCOMPARE(month->cellAt(0, 0)->role(), QAccessible::ColumnHeader);
    QTest::keyClick(keys, Qt::Key_Escape);
}

void tst_DateTimeEditor::emptyingGivesNull()
{
    m_editor->setValue(m_clock.now());
    QSignalSpy changed(m_editor, &DateTimeEditor::valueChanged);
    // Ctrl+A selects the whole text, so Delete empties it; an empty text counts as valid and means
    // no value.
    QTest::keyClick(m_editor, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(m_editor, Qt::Key_Delete);
    QCOMPARE(m_editor->text(), QString());
    QVERIFY(m_editor->value().isNull());
    QVERIFY(m_editor->hasValidText());
    m_default->setFocus();
    // By the time the focus has left, valueChanged has come exactly once, carrying a null value.
    QCOMPARE(changed.size(), 1);
    QVERIFY(changed.at(0).at(0).value<WallDateTime>().isNull());

    m_editor->setValue(m_clock.now());
    m_editor->setFocus();
    QTest::keyClick(m_editor, Qt::Key_A, Qt::ControlModifier);
    // Backspace over the whole selection must empty the value the same way.
    QTest::keyClick(m_editor, Qt::Key_Backspace);
    QVERIFY(m_editor->value().isNull());
}

// Value is written in the form show gives, shown is the text the editor ends with after a commit.
void tst_DateTimeEditor::typedTextRoundTrips_data()
{
    QTest::addColumn<RegionalSettings>("settings");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("shown");
    QTest::newRow("it: full") << italian() << QStringLiteral("25/12/2025 08:05:09")
                              << QStringLiteral("2025-12-25 08:05:09.000")
                              << QStringLiteral("25/12/2025 08:05:09");
    // The time is shown at midnight too, so the editor's text always has the same shape.
    QTest::newRow("it: date alone")
        << italian() << QStringLiteral("1/1/2026") << QStringLiteral("2026-01-01 00:00:00.000")
        << QStringLiteral("01/01/2026 00:00:00");
    // Two-digit years fall in the 100 years around the clock's year (2025).
    QTest::newRow("it: short year")
        << italian() << QStringLiteral("3/2/74 7:1") << QStringLiteral("2074-02-03 07:01:00.000")
        << QStringLiteral("03/02/2074 07:01:00");
    // 8 PM reads as 20 h; shown keeps the hour without a leading zero.
    QTest::newRow("us: evening") << american() << QStringLiteral("12/25/2025 8:05:09 PM")
                                 << QStringLiteral("2025-12-25 20:05:09.000")
                                 << QStringLiteral("12/25/2025 8:05:09 PM");
    // Month first: 2/3 is 3 February, and midnight shows as 12:00:00 AM.
    QTest::newRow("us: month first")
        << american() << QStringLiteral("2/3/2026") << QStringLiteral("2026-02-03 00:00:00.000")
        << QStringLiteral("2/3/2026 12:00:00 AM");
}

void tst_DateTimeEditor::typedTextRoundTrips()
{
    QFETCH(RegionalSettings, settings);
    QFETCH(QString, typed);
    QFETCH(QString, value);
    QFETCH(QString, shown);
    QSignalSpy pressed(m_default, &QPushButton::clicked);
    m_editor->setRegionalSettings(settings);
    // A null start, so the typed text is all the editor holds.
    m_editor->setValue(WallDateTime());
    QTest::keyClicks(m_editor, typed);
    QCOMPARE(show(m_editor->value()), value); // read before any commit
    QTest::keyClick(m_editor, Qt::Key_Return);
    QCOMPARE(m_editor->text(), shown);
    QCOMPARE(show(m_editor->value()), value);
    QCOMPARE(pressed.size(), 0); // Enter commits the text and presses no button

    // What the editor shows reads back to the same value.
    m_editor->setValue(WallDateTime());
    // Typing back exactly what was shown, then committing by moving the focus rather than by
    // Enter.
    QTest::keyClicks(m_editor, shown);
    m_default->setFocus();
    QCOMPARE(show(m_editor->value()), value);
    QCOMPARE(m_editor->text(), shown);
}

void tst_DateTimeEditor::unreadableTextIsKeptAndReported()
{
    // Ctrl+A below selects this value, so the typed text replaces it.
    m_editor->setValue(m_clock.now());
    QSignalSpy invalid(m_editor, &DateTimeEditor::invalidTextEntered);
    QTest::keyClick(m_editor, Qt::Key_A, Qt::ControlModifier);
    // 31 February does not exist, so while typed the text is invalid and the value null.
    QTest::keyClicks(m_editor, QStringLiteral("31/02/2025"));
    QVERIFY(!m_editor->hasValidText());
    QVERIFY(m_editor->value().isNull());
    // Tab still lets the focus leave: the text stays as typed, and invalidTextEntered comes once
    // with that text.
    QTest::keyClick(m_editor, Qt::Key_Tab);
    QVERIFY(!m_editor->hasFocus());
    QCOMPARE(m_editor->text(), QStringLiteral("31/02/2025"));
    QCOMPARE(invalid.size(), 1);
    QCOMPARE(invalid.at(0).at(0).toString(), QStringLiteral("31/02/2025"));
    QVERIFY(!m_editor->hasValidText());
    QVERIFY(m_editor->value().isNull());
    QCOMPARE(m_editor->toolTip(), QStringLiteral("'31/02/2025' is not a valid date and time"));

    // Corrected, it is a value again and the report is gone.
    m_editor->setFocus();
    // Home and two Deletes remove "31", so typing "28" gives 28/02/2025.
    QTest::keyClick(m_editor, Qt::Key_Home);
    QTest::keyClick(m_editor, Qt::Key_Delete);
    QTest::keyClick(m_editor, Qt::Key_Delete);
    QTest::keyClicks(m_editor, QStringLiteral("28"));
    QVERIFY(m_editor->hasValidText());
    QTest::keyClick(m_editor, Qt::Key_Return);
    // A date typed alone is shown with the time of midnight.
    QCOMPARE(m_editor->text(), QStringLiteral("28/02/2025 00:00:00"));
    QCOMPARE(show(m_editor->value()), QStringLiteral("2025-02-28 00:00:00.000"));
    QVERIFY(m_editor->toolTip().isEmpty());
    QCOMPARE(m_editor->accessibleName(), QStringLiteral("Data/Ora"));
}

// The tooltip that reports an unreadable text repeated it as rich text: markup ran in it.
void tst_DateTimeEditor::markupInAnUnreadableTextShowsAsWritten()
{
    // The typed text carries tags and a link that would act if read as markup.
    const QString typed =
        QStringLiteral("<b>1</b><img src=x><a href=\"file:///tmp/p.desktop\">2</a>");
    m_editor->setFocus();
    QTest::keyClicks(m_editor, typed);
    QTest::keyClick(m_editor, Qt::Key_Tab);
    const QString tip = m_editor->toolTip();
    // The tip is rich text, yet as a document its plain text is the message with the typed text
    // exactly as typed, so the tags were escaped rather than applied.
    QVERIFY(Qt::mightBeRichText(tip));
    QTextDocument document;
    document.setHtml(tip);
    QCOMPARE(document.toPlainText(),
             QStringLiteral("'%1' is not a valid date and time").arg(typed));
    // The accessible description carries the same message as plain text.
    QCOMPARE(m_editor->accessibleDescription(),
             QStringLiteral("'%1' is not a valid date and time").arg(typed));
}

// Voice control and screen readers set the text through the accessibility interface: the value
// is then what that text reads as, exactly as if it had been typed.
void tst_DateTimeEditor::textSetByAScreenReaderWasThrownAway_data()
{
    // How selects the path: "set" sets the accessible value, "replace" replaces the whole text,
    // any other replaces the first two characters.
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::newRow("set value") << QStringLiteral("set") << QStringLiteral("02/03/2024 10:30:00")
                               << QStringLiteral("2024-03-02 10:30:00.000");
    QTest::newRow("replace the whole text")
        << QStringLiteral("replace") << QStringLiteral("02/03/2024 10:30:00")
        << QStringLiteral("2024-03-02 10:30:00.000");
    // The shown 09/12/2025 19:07:33 with its day replaced.
    QTest::newRow("replace the day") << QStringLiteral("replaceDay") << QStringLiteral("24")
                                     << QStringLiteral("2025-12-24 19:07:33.000");
    QTest::newRow("unreadable text")
        << QStringLiteral("set") << QStringLiteral("domani") << QStringLiteral("null");
    QTest::newRow("emptied") << QStringLiteral("set") << QString() << QStringLiteral("null");
}

void tst_DateTimeEditor::textSetByAScreenReaderWasThrownAway()
{
    QFETCH(QString, how);
    QFETCH(QString, text);
    QFETCH(QString, expected);
    // No milliseconds, so the shown text 09/12/2025 19:07:33 holds the whole value.
    m_editor->setValue(WallDateTime::fromParts(2025, 12, 9, 19, 7, 33));
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(m_editor);
    QVERIFY(iface && iface->editableTextInterface());
    if (how == QLatin1String("set"))
        iface->setText(QAccessible::Value, text);
    else if (how == QLatin1String("replace"))
        iface->editableTextInterface()->replaceText(0, int(m_editor->text().size()), text);
    else
        iface->editableTextInterface()->replaceText(0, 2, text);
    QCOMPARE(show(m_editor->value()), expected);
    // Showing a value afterwards is no edit: the value is the one shown.
    m_editor->setValue(WallDateTime::fromParts(2020, 1, 1, 8));
    QCOMPARE(show(m_editor->value()), QStringLiteral("2020-01-01 08:00:00.000"));
}

QTEST_MAIN(tst_DateTimeEditor)
#include "tst_datetimeeditor.moc"
