// SPDX-License-Identifier: GPL-3.0-or-later
// The memo edit dialog driven as a user would: continuous insert, modify, the failures it reports
// and every way of leaving it.

#include "ManualClock.h"
#include "RecordingMessageBoxes.h"
#include "platform/widgets/BevelPanel.h"
#include "platform/widgets/DateTimeEditor.h"
#include "platform/widgets/MemoEditor.h"
#include "platform/widgets/UpperCaseLineEdit.h"
#include "store/UDM1.h"
#include "ui/editor/UFMFSCAD.h"

#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

using namespace pensilio;
using pensilio::testing::ManualClock;
using pensilio::testing::RecordingMessageBoxes;

// Each slot runs against a fresh data module and dialog made in init, with the temporary folder
// and the recorders shared by all tests.
class tst_UFMFSCAD : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Rebuilds the data module and dialog for each test. Every test opens at the same clock time
    // because the clock is reset here.
    void init();
    void cleanup();
    void continuousInsertKeepsDateAndNote();
    void insertOpensWithCurrentTimeAndEmptyTexts();
    void longNoteIsCutAndLineBreaksKept();
    void emptiedDateFailsWithErrorPost();
    void modifyMovesTheMemoToItsNewPlace();
    void modifyLeftByEsciChangesNothing();
    void enterAndEscapePressNothing_data();
    void enterAndEscapePressNothing();
    void closeBoxActsAsEsci();
    void labelsPaintedBlackOnGreyNowGreenOnCream();
    void dialogOpensCentredAndItsPanelFillsItWhenResized();

private:
    // Opens the dialog in a mode and runs the script while it is shown, instead of a modal loop.
    void run(TFMFSCAD::Mode mode, const std::function<void()> &script);
    // The records in table order, each as "date|subject|note", joined with ';'.
    QString memos() const;
    // Appends and posts a memo on 9 December 2025 at the given hour, with an empty note.
    void addMemo(const QByteArray &subject, int hour);

    // Lives as long as the test object, so every test's data module works in the same folder.
    QTemporaryDir m_dir;
    ManualClock m_clock;
    RecordingMessageBoxes m_boxes;
    // The dialog is made over *m_dm1, so it must be destroyed before the data module, as cleanup
    // does.
    std::unique_ptr<TDM1> m_dm1;
    std::unique_ptr<TFMFSCAD> m_dialog;
};

void tst_UFMFSCAD::init()
{
    // The clock's step is never set, so it stays zero and every reading in a test returns this
    // same moment.
    m_clock.set(WallDateTime::fromParts(2025, 12, 9, 19, 7, 33, 250));
    m_boxes.log.clear();
    Services s;
    s.clock = &m_clock;
    s.boxes = &m_boxes;
    s.title = QStringLiteral("Pensilio");
    // With the executable path inside the temporary folder, the data module's files land there;
    // cleanup removes its journal from that same folder.
    s.executablePath = m_dir.filePath(QStringLiteral("pensilio"));
    m_dm1 = std::make_unique<TDM1>(s);
    m_dialog = std::make_unique<TFMFSCAD>(*m_dm1, s);
}

void tst_UFMFSCAD::cleanup()
{
    // The dialog goes first because it refers to the data module, which is reset just after.
    m_dialog.reset();
    m_dm1->ScadData.close(); // nothing to write in the test folder
    m_dm1.reset();
    // The run's changes were not saved, so their journal stays: the next test starts afresh.
    QFile::remove(m_dir.filePath(QStringLiteral("Memodata.dat.giornale")));
}

// The runner stands in for the dialog's modal loop. It shows the dialog, runs the script on the
// spot, closes the dialog if the script left it open, and returns the result that exec would have
// given.
void tst_UFMFSCAD::run(TFMFSCAD::Mode mode, const std::function<void()> &script)
{
    m_dialog->setModalRunner([&](QDialog &dialog) {
        dialog.show();
        script();
        // A script that ends with the dialog still open leaves it through the close box, the same
        // path closeBoxActsAsEsci checks.
        if (dialog.isVisible())
            dialog.close();
        return dialog.result();
    });
    if (mode == TFMFSCAD::Inserimento)
        m_dialog->ApriInserimento();
    else
        m_dialog->ApriModifica();
    // However the dialog was left, the table must be out of Insert or Edit: a pending record was
    // either posted or dropped.
    QCOMPARE(m_dm1->ScadData.state(), memdata::TableState::Browse);
}

QString tst_UFMFSCAD::memos() const
{
    const memdata::Table &t = m_dm1->ScadData;
    QStringList out;
    for (int i = 0; i < t.recordCount(); ++i) {
        const memdata::RowId r = t.rowAt(i);
        // The display texts are bytes and are read as Latin-1 to build the compared string.
        out << QString::fromLatin1(t.displayText(r, m_dm1->ScadDataDataOra) + '|' +
                                   t.displayText(r, m_dm1->ScadDataOggetto) + '|' +
                                   t.displayText(r, m_dm1->ScadDatanote));
    }
    return out.join(QLatin1Char(';'));
}

void tst_UFMFSCAD::addMemo(const QByteArray &subject, int hour)
{
    memdata::Table &t = m_dm1->ScadData;
    t.append();
    t.setFieldDateTime(m_dm1->ScadDataDataOra, WallDateTime::fromParts(2025, 12, 9, hour));
    t.setFieldText(m_dm1->ScadDataOggetto, subject);
    t.post();
}

// The first click posts RIUNIONE with the note and opens a new record that keeps the date and
// note. The second click posts that record with an empty subject. Both get the clock's time.
void tst_UFMFSCAD::continuousInsertKeepsDateAndNote()
{
    run(TFMFSCAD::Inserimento, [this] {
        // Typed in lower case but stored as RIUNIONE, as the expected memos show.
        QTest::keyClicks(m_dialog->EDITOggetto, QStringLiteral("riunione"));
        QTest::keyClicks(m_dialog->MENote, QStringLiteral("portare"));
        QTest::mouseClick(m_dialog->BBInserisci, Qt::LeftButton);
        QVERIFY(m_dialog->isVisible());
        QCOMPARE(m_dialog->EDITOggetto->text(), QString()); // the new record's empty subject
        // The note is carried into the next record, unlike the subject.
        QCOMPARE(m_dialog->MENote->value(), QByteArray("portare"));
        QCOMPARE(m_dm1->ScadData.state(), memdata::TableState::Insert);
        // An empty subject is accepted: this click adds the second memo.
        QTest::mouseClick(m_dialog->BBInserisci, Qt::LeftButton);
        QTest::mouseClick(m_dialog->BBEsci, Qt::LeftButton); // drops the pending empty record
        QVERIFY(!m_dialog->isVisible());
    });
    QCOMPARE(memos(),
             QStringLiteral("09/12/2025 19:07:33||portare;09/12/2025 19:07:33|RIUNIONE|portare"));
    // No box appears along the whole path.
    QVERIFY(m_boxes.log.isEmpty());
}

void tst_UFMFSCAD::insertOpensWithCurrentTimeAndEmptyTexts()
{
    // Values left over from earlier use; opening for insert must replace them.
    m_dialog->MENote->setValue("vecchio");
    m_dialog->cxDateEdit1->setValue(WallDateTime::fromParts(2000, 1, 1));
    run(TFMFSCAD::Inserimento, [this] {
        // The milliseconds of the clock reading are kept in the editor, although the memo list
        // shows whole seconds.
        QCOMPARE(m_dialog->cxDateEdit1->value(),
                 WallDateTime::fromParts(2025, 12, 9, 19, 7, 33, 250));
        QCOMPARE(m_dialog->MENote->value(), QByteArray());
        QCOMPARE(m_dialog->EDITOggetto->text(), QString());
        // Typing starts in the date field.
        QCOMPARE(m_dialog->focusWidget(), static_cast<QWidget *>(m_dialog->cxDateEdit1));
    });
    // Opening and leaving without pressing Inserisci adds nothing.
    QCOMPARE(m_dm1->ScadData.recordCount(), 0);
}

void tst_UFMFSCAD::longNoteIsCutAndLineBreaksKept()
{
    run(TFMFSCAD::Inserimento, [this] {
        // 3 + 1500 = 1503 bytes of note and a 60-character subject. They are stored as the first
        // 1000 bytes, with the CR LF kept, and as 50 capital letters.
        m_dialog->MENote->setValue("a\r\nb" + QByteArray(1500, 'x'));
        QTest::keyClicks(m_dialog->EDITOggetto, QString(60, QLatin1Char('s')));
        // The script ends in the next insert record; run's close drops it, so the posted memo is
        // the only row.
        QTest::mouseClick(m_dialog->BBInserisci, Qt::LeftButton);
    });
    const memdata::RowId r = m_dm1->ScadData.rowAt(0);
    const QByteArray note = m_dm1->ScadData.text(r, m_dm1->ScadDatanote).toByteArray();
    QCOMPARE(note.size(), 1000);
    QVERIFY(note.startsWith("a\r\nbxxx"));
    QCOMPARE(m_dm1->ScadData.text(r, m_dm1->ScadDataOggetto).toByteArray(), QByteArray(50, 'S'));
}

void tst_UFMFSCAD::emptiedDateFailsWithErrorPost()
{
    run(TFMFSCAD::Inserimento, [this] {
        // Select-all then Delete leaves the date editor empty.
        m_dialog->cxDateEdit1->setFocus();
        QTest::keyClick(m_dialog->cxDateEdit1, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(m_dialog->cxDateEdit1, Qt::Key_Delete);
        // The post fails: the dialog stays open and the record stays in Insert with nothing added.
        QTest::mouseClick(m_dialog->BBInserisci, Qt::LeftButton);
        QVERIFY(m_dialog->isVisible());
        QCOMPARE(m_dm1->ScadData.state(), memdata::TableState::Insert);
        QCOMPARE(m_dm1->ScadData.recordCount(), 0);
    });
    // The failure shows only this message. The later close drops the failed record, so the table
    // stays empty.
    QCOMPARE(m_boxes.log, QStringList{QStringLiteral("message[Pensilio]: errore post")});
    QCOMPARE(m_dm1->ScadData.recordCount(), 0);
}

void tst_UFMFSCAD::modifyMovesTheMemoToItsNewPlace()
{
    addMemo("A", 9);
    addMemo("B", 10);
    // Memo A, at 9:00, is the current record when the dialog opens for modify.
    m_dm1->ScadData.first();
    run(TFMFSCAD::Modifica, [this] {
        QCOMPARE(m_dialog->EDITOggetto->text(), QStringLiteral("A"));
        // Moving A to 11:00 places it after B at 10:00.
        m_dialog->cxDateEdit1->setValue(WallDateTime::fromParts(2025, 12, 9, 11));
        QTest::mouseClick(m_dialog->BBInserisci, Qt::LeftButton);
        QVERIFY(!m_dialog->isVisible());
        // In modify mode, Inserisci posts and also accepts and closes the dialog.
        QCOMPARE(m_dialog->result(), int(QDialog::Accepted));
    });
    QCOMPARE(memos(), QStringLiteral("09/12/2025 10:00:00|B|;09/12/2025 11:00:00|A|"));
    // The current position follows the edited memo to its new index 1.
    QCOMPARE(m_dm1->ScadData.currentPosition(), 1);
}

void tst_UFMFSCAD::modifyLeftByEsciChangesNothing()
{
    addMemo("a minuscolo", 9);
    run(TFMFSCAD::Modifica, [this] {
        // The typed text is thrown away when the dialog is left with Esci.
        QTest::keyClicks(m_dialog->EDITOggetto, QStringLiteral("xyz"));
        QTest::mouseClick(m_dialog->BBEsci, Qt::LeftButton);
    });
    QCOMPARE(memos(), QStringLiteral("09/12/2025 09:00:00|a minuscolo|"));
    // A subject shown in capitals is not written back unless the user changed it.
    run(TFMFSCAD::Modifica, [this] { QTest::mouseClick(m_dialog->BBInserisci, Qt::LeftButton); });
    QCOMPARE(memos(), QStringLiteral("09/12/2025 09:00:00|a minuscolo|"));
}

void tst_UFMFSCAD::enterAndEscapePressNothing_data()
{
    // The same check runs once for each key.
    QTest::addColumn<int>("key");
    QTest::newRow("Escape") << int(Qt::Key_Escape);
    QTest::newRow("Enter") << int(Qt::Key_Return);
}

void tst_UFMFSCAD::enterAndEscapePressNothing()
{
    QFETCH(int, key);
    run(TFMFSCAD::Inserimento, [&] {
        // Each of the three editors in turn, with focus set as a user would.
        for (QWidget *w : {static_cast<QWidget *>(m_dialog->cxDateEdit1),
                           static_cast<QWidget *>(m_dialog->EDITOggetto),
                           static_cast<QWidget *>(m_dialog->MENote)}) {
            w->setFocus();
            // The key must neither post the record nor close the dialog.
            QTest::keyClick(w, Qt::Key(key));
            QVERIFY(m_dialog->isVisible());
        }
        QCOMPARE(m_dm1->ScadData.recordCount(), 0);
        // Return in the memo editor adds no line break either: the note stays empty.
        QCOMPARE(m_dialog->MENote->value(), QByteArray());
    });
}

void tst_UFMFSCAD::closeBoxActsAsEsci()
{
    run(TFMFSCAD::Inserimento, [this] {
        // Posts an empty record and opens another. The close box then drops only that pending one,
        // leaving a single memo.
        QTest::mouseClick(m_dialog->BBInserisci, Qt::LeftButton);
        m_dialog->close();
    });
    QCOMPARE(m_dm1->ScadData.recordCount(), 1);
}

void tst_UFMFSCAD::labelsPaintedBlackOnGreyNowGreenOnCream()
{
    run(TFMFSCAD::Inserimento, [this] {
        // Each label is grabbed as it is painted, not read from its palette.
        for (QLabel *label : {m_dialog->LCognome, m_dialog->Label4, m_dialog->Label17}) {
            const QImage image = label->grab().toImage();
            // The bottom-right pixel is taken as background and must be the cream colour.
            QCOMPARE(image.pixelColor(image.width() - 1, image.height() - 1),
                     QColor(0xF4, 0xF3, 0xEA));
            // The text's pixels are green or green blended into the cream, never dark grey.
            int green = 0;
            for (int y = 0; y < image.height(); ++y) {
                for (int x = 0; x < image.width(); ++x) {
                    const QColor c = image.pixelColor(x, y);
                    // A pixel passes if it is light (red above 0xC0, which the background and its
                    // blends are) or if its green beats its red by more than 16.
                    QVERIFY2(c.red() > 0xC0 || c.green() > c.red() + 16,
                             qPrintable(label->text() + QLatin1Char(' ') + c.name()));
                    // Counts clearly green pixels, meaning text was really drawn and not only
                    // background.
                    green += c.green() > c.red() + 64;
                }
            }
            QVERIFY2(green > 0, qPrintable(label->text()));
        }
    });
}

void tst_UFMFSCAD::dialogOpensCentredAndItsPanelFillsItWhenResized()
{
    // A small main window in the screen's corner: the dialog still opens in the screen's middle.
    QWidget main;
    // Parked in the top-left corner, so centring on the parent would put the dialog away from the
    // screen's middle.
    main.setGeometry(0, 0, 300, 200);
    main.show();
    // Passing the dialog's own flags keeps it a separate window while it gets the main window as
    // its parent.
    m_dialog->setParent(&main, m_dialog->windowFlags());
    run(TFMFSCAD::Inserimento, [this] {
        const QRect area = m_dialog->screen()->availableGeometry();
        const QRect frame = m_dialog->frameGeometry();
        // A tolerance of one pixel allows for rounding when a size is odd.
        QVERIFY2(qAbs(frame.center().x() - area.center().x()) <= 1 &&
                     qAbs(frame.center().y() - area.center().y()) <= 1,
                 qPrintable(QStringLiteral("frame centre %1,%2")
                                .arg(frame.center().x())
                                .arg(frame.center().y())));
        // Before resizing, the panel covers the dialog's 659 by 322 client area.
        QCOMPARE(m_dialog->Panel2->geometry(), QRect(0, 0, 659, 322));
        m_dialog->resize(800, 450);
        // Retried, since the panel may follow the new size only once the resize events are
        // handled.
        QTRY_COMPARE(m_dialog->Panel2->geometry(), QRect(0, 0, 800, 450));
        // The controls keep their places on the panel.
        QCOMPARE(m_dialog->BBEsci->geometry(), QRect(528, 280, 121, 33));
    });
    // Detached before main goes out of scope, because main would delete its child dialog while
    // m_dialog still owns it.
    m_dialog->setParent(nullptr, m_dialog->windowFlags());
}

QTEST_MAIN(tst_UFMFSCAD)
#include "tst_ufmfscad.moc"
