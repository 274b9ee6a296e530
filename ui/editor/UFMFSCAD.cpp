// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/editor/UFMFSCAD.h"

#include "platform/core/Clock.h"
#include "platform/core/Error.h"
#include "platform/core/MessageBoxes.h"
#include "platform/widgets/BevelPanel.h"
#include "platform/widgets/DateTimeEditor.h"
#include "platform/widgets/MemoEditor.h"
#include "platform/widgets/PixelFont.h"
#include "platform/widgets/UpperCaseLineEdit.h"
#include "store/UDM1.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace pensilio {

using widgets::BevelPanel;

namespace {

using widgets::pixelFont;

// Both text roles get the colour, so labels (WindowText) and editors (Text) use it alike. A
// background is set, and auto-fill turned on, only when a valid colour is passed, so the default
// invalid QColor leaves the widget drawing over its parent.
void setColors(QWidget *w, const QColor &text, const QColor &background = QColor())
{
    QPalette p = w->palette();
    p.setColor(QPalette::WindowText, text);
    p.setColor(QPalette::Text, text);
    if (background.isValid()) {
        p.setColor(QPalette::Window, background);
        w->setAutoFillBackground(true);
    }
    w->setPalette(p);
}

// Places a label at a fixed position inside the parent, which owns and deletes it through Qt's
// parent chain.
QLabel *makeLabel(QWidget *parent, const char *name, const QString &caption, const QRect &geometry)
{
    auto *label = new QLabel(caption, parent);
    label->setObjectName(QLatin1String(name));
    label->setGeometry(geometry);
    label->setFont(pixelFont(QStringLiteral("HE_TERMINAL"), 12));
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Opaque: the box shows behind the text on the panel. A widget without roles of its own
    // takes its parent's background role (the dialog's button face here), and with it the
    // matching text role, so the label names the roles its colours are set on.
    setColors(label, QColor(0x00, 0x80, 0x00), QColor(0xF4, 0xF3, 0xEA));
    label->setBackgroundRole(QPalette::Window);
    label->setForegroundRole(QPalette::WindowText);
    return label;
}

// Auto-default is turned off together with default, because QDialog would otherwise make a focused
// push button the target of Enter.
QPushButton *makeButton(QWidget *parent, const char *name, const QString &caption,
                        const QRect &geometry)
{
    auto *button = new QPushButton(caption, parent);
    button->setObjectName(QLatin1String(name));
    button->setGeometry(geometry);
    button->setFont(pixelFont(QStringLiteral("Tahoma"), 15));
    setColors(button, Qt::black);
    // Neither button is default or cancel: Enter and Escape press neither.
    button->setAutoDefault(false);
    button->setDefault(false);
    return button;
}

} // namespace

// The runner defaults to a modal exec(). open() calls it and then FormClose, so the table is not
// left in insert or edit state, however the run ends.
TFMFSCAD::TFMFSCAD(TDM1 &dm1, const Services &services, QWidget *parent)
    : QDialog(parent), m_dm1(dm1), m_services(services),
      m_runner([](QDialog &dialog) { return dialog.exec(); })
{
    setObjectName(QStringLiteral("FMFSCAD"));
    setWindowTitle(QStringLiteral("INSERIMENTO/MODIFICA MEMO"));
    setModal(true);
    resize(659, 322);
    setBackgroundRole(QPalette::Button);
    setFont(pixelFont(QStringLiteral("MS Sans Serif"), 11));

    Panel2 = new BevelPanel(this);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    Panel2->setOuterBevel(BevelPanel::Bevel::Raised, 1);
    Panel2->setInnerBevel(BevelPanel::Bevel::Lowered, 1);
    Panel2->setBorderWidth(2);
    Panel2->setColorRole(QPalette::Light);
    // A zero-margin layout makes Panel2 fill the dialog. Every other widget sits on Panel2 at
    // absolute coordinates.
    auto *client = new QVBoxLayout(this);
    client->setContentsMargins(0, 0, 0, 0);
    client->addWidget(Panel2);

    LCognome = makeLabel(Panel2, "LCognome", QStringLiteral("Data/Ora"), QRect(8, 20, 56, 15));
    Label4 = makeLabel(Panel2, "Label4", QStringLiteral("Oggetto"), QRect(8, 54, 49, 15));
    Label17 = makeLabel(Panel2, "Label17", QStringLiteral("Note"), QRect(8, 84, 28, 15));
    Label17->setWordWrap(true);

    cxDateEdit1 = new widgets::DateTimeEditor(Panel2);
    cxDateEdit1->setObjectName(QStringLiteral("cxDateEdit1"));
    cxDateEdit1->setGeometry(128, 16, 169, 23);
    cxDateEdit1->setFont(pixelFont(QStringLiteral("HE_TERMINAL"), 12));
    setColors(cxDateEdit1, QColor(0x00, 0x00, 0x80));
    cxDateEdit1->setClock(m_services.clock);
    cxDateEdit1->setRegionalSettings(m_services.settings);
    cxDateEdit1->setValue(WallDateTime::fromParts(1899, 12, 30));
    LCognome->setBuddy(cxDateEdit1);
    cxDateEdit1->setAccessibleName(QStringLiteral("Data/Ora"));

    EDITOggetto = new widgets::UpperCaseLineEdit(Panel2);
    EDITOggetto->setObjectName(QStringLiteral("EDITOggetto"));
    EDITOggetto->setGeometry(128, 48, 521, 23);
    EDITOggetto->setFont(pixelFont(QStringLiteral("HE_TERMINAL"), 12));
    setColors(EDITOggetto, QColor(0x00, 0x00, 0x8A));
    // The subject's length limit is read from the declared size of the Oggetto field, so typing
    // stops at what that column holds.
    EDITOggetto->setMaxLength(m_dm1.ScadData.field(m_dm1.ScadDataOggetto).size);
    Label4->setBuddy(EDITOggetto);
    EDITOggetto->setAccessibleName(QStringLiteral("Oggetto"));

    MENote = new widgets::MemoEditor(Panel2);
    MENote->setObjectName(QStringLiteral("MENote"));
    MENote->setGeometry(8, 104, 641, 153);
    MENote->setFont(pixelFont(QStringLiteral("HE_TERMINAL"), 12));
    setColors(MENote, QColor(0x00, 0x00, 0x80));
    MENote->setMaxLength(2000);
    MENote->setValue(QByteArray("MENote"));
    Label17->setBuddy(MENote);
    MENote->setAccessibleName(QStringLiteral("Note"));

    Panel4 = new BevelPanel(Panel2);
    Panel4->setObjectName(QStringLiteral("Panel4"));
    Panel4->setOuterBevel(BevelPanel::Bevel::Lowered, 1);
    Panel4->setInnerBevel(BevelPanel::Bevel::Lowered, 1);
    Panel4->setColorRole(QPalette::Highlight);
    // The strip starts left of Panel2 and is wider than it, so its side edges fall outside the
    // panel and only a horizontal rule shows above the buttons.
    Panel4->setGeometry(-8, 264, 681, 9);

    BBInserisci =
        makeButton(Panel2, "BBInserisci", QStringLiteral("Conferma"), QRect(392, 280, 121, 33));
    BBEsci = makeButton(Panel2, "BBEsci", QStringLiteral("Esci"), QRect(528, 280, 121, 33));
    connect(BBInserisci, &QPushButton::clicked, this, &TFMFSCAD::Button1Click);
    connect(BBEsci, &QPushButton::clicked, this, &TFMFSCAD::Button2Click);

    // Tab runs date, subject, note, Conferma, Esci. The memo is set to hand Tab on to focus
    // movement, so the chain does not stop inside it.
    setTabOrder(cxDateEdit1, EDITOggetto);
    setTabOrder(EDITOggetto, MENote);
    setTabOrder(MENote, BBInserisci);
    setTabOrder(BBInserisci, BBEsci);
    MENote->setTabChangesFocus(true);

    // The table holds this dialog as an observer until the destructor removes it, so the dialog
    // must not outlive m_dm1.
    m_dm1.ScadData.addObserver(this);
}

TFMFSCAD::~TFMFSCAD()
{
    m_dm1.ScadData.removeObserver(this);
}

void TFMFSCAD::ApriInserimento()
{
    open(Inserimento);
}

void TFMFSCAD::ApriModifica()
{
    open(Modifica);
}

// Modify mode is chosen only when the draft asks for it, names a record, the table is open and
// findKey finds that key; otherwise the draft reopens as a new insert. For example, a modify draft
// whose numScad is no longer found comes back as an insert. m_resume is reset after the run, so a
// show that never applies it cannot carry it into a later open.
void TFMFSCAD::ApriBozza(const MemoDraft &draft)
{
    memdata::Table &table = m_dm1.ScadData;
    Mode mode = Inserimento;
    if (draft.mode == MemoDraft::Mode::Modify && !draft.numScad.isEmpty() && table.isOpen() &&
        table.findKey(draft.numScad))
        mode = Modifica;
    m_resume = draft;
    open(mode);
    m_resume.reset();
}

// Editor contents are returned only while the dialog is visible, the table is in insert or edit,
// and some value differs from what noteShownValues last recorded. The key is copied only in modify
// mode, so an insert draft has an empty numScad, which ApriBozza treats as an insert.
std::optional<MemoDraft> TFMFSCAD::unconfirmedTyping() const
{
    const memdata::Table &table = m_dm1.ScadData;
    if (!isVisible() || (table.state() != memdata::TableState::Insert &&
                         table.state() != memdata::TableState::Edit))
        return std::nullopt;
    MemoDraft draft;
    draft.mode = m_mode == Modifica ? MemoDraft::Mode::Modify : MemoDraft::Mode::Insert;
    draft.dataOra = cxDateEdit1->value();
    draft.oggetto = EDITOggetto->value();
    draft.note = MENote->value();
    if (draft.dataOra == m_shownDate && draft.oggetto == m_shownSubject &&
        draft.note == m_shownNote)
        return std::nullopt;
    if (m_mode == Modifica)
        draft.numScad = table.fieldText(m_dm1.ScadDataNumScad);
    return draft;
}

void TFMFSCAD::noteShownValues()
{
    m_shownDate = cxDateEdit1->value();
    m_shownSubject = EDITOggetto->value();
    m_shownNote = MENote->value();
}

void TFMFSCAD::open(Mode mode)
{
    // m_mode is set before running because FormShow reads it during the show event.
    m_mode = mode;
    m_runner(*this);
    // Whatever ended the run, nothing may stay pending.
    FormClose();
}

void TFMFSCAD::showEvent(QShowEvent *event)
{
    // Spontaneous shows come from the window system, such as a restore after minimising. Only the
    // program's own show recentres and reloads the record, so a restore does not append another
    // record.
    if (!event->spontaneous())
        centreOnScreen();
    QDialog::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

void TFMFSCAD::centreOnScreen()
{
    // Every showing opens in the middle of the screen, wherever the main window stands; a
    // dialog with a parent would otherwise be placed over its parent.
    const QWidget *anchor = parentWidget() ? parentWidget()->window() : this;
    // The screen is taken from the top-level window of the parent. If there is none, the position
    // is left unchanged.
    const QScreen *screen = anchor->screen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    // A window's position is that of its frame, so the frame is what is centred.
    const QSize outer = frameGeometry().size();
    // For example, an available area of 1920x1040 at 0,0 and a 661x350 frame give move(629, 345),
    // since integer division drops the half pixel.
    move(area.x() + (area.width() - outer.width()) / 2,
         area.y() + (area.height() - outer.height()) / 2);
}

void TFMFSCAD::FormShow()
{
    memdata::Table &table = m_dm1.ScadData;
    // In insert mode the table is refreshed and a new record appended, and its default date and
    // note are shown. Shown values are recorded before kept typing is applied, so resumed text
    // counts as unconfirmed.
    if (m_mode == Inserimento) {
        table.refresh();
        table.append();
        cxDateEdit1->setValue(table.fieldDateTime(m_dm1.ScadDataDataOra));
        MENote->setValue(table.fieldText(m_dm1.ScadDatanote));
        noteShownValues();
        resumeKeptTyping();
        cxDateEdit1->setFocus();
        return;
    }
    try {
        table.edit();
        cxDateEdit1->setValue(table.fieldDateTime(m_dm1.ScadDataDataOra));
        MENote->setValue(table.fieldText(m_dm1.ScadDatanote));
        noteShownValues();
        resumeKeptTyping();
        cxDateEdit1->setFocus();
    } catch (const Error &) {
        m_services.boxes->showMessage(m_services.title, QStringLiteral("Riga non disponibile !"));
    }
}

void TFMFSCAD::resumeKeptTyping()
{
    if (!m_resume)
        return;
    // The kept values stand in the editors as typing: "Conferma" posts them, "Esci" drops them.
    if (!m_resume->dataOra.isNull())
        cxDateEdit1->setValue(m_resume->dataOra);
    EDITOggetto->setValue(m_resume->oggetto);
    // Marking the subject as modified makes Button1Click write it even if the user never touches
    // it.
    EDITOggetto->setModified(true);
    MENote->setValue(m_resume->note);
    m_resume.reset();
}

// Note, date and subject are written in that order and then posted. An Error from any step shows
// "errore post", and the dialog stays open.
void TFMFSCAD::Button1Click()
{
    memdata::Table &table = m_dm1.ScadData;
    try {
        table.setFieldText(m_dm1.ScadDatanote, MENote->value());
        const WallDateTime when = cxDateEdit1->value();
        // An emptied or unreadable date is a value the date field cannot store.
        if (when.isNull())
            throw Error(
                QStringLiteral("'%1' is not a valid date and time").arg(cxDateEdit1->text()));
        table.setFieldDateTime(m_dm1.ScadDataDataOra, when);
        // An unmodified subject is not written back, so the value the record already holds stays
        // in place.
        if (EDITOggetto->isModified())
            table.setFieldText(m_dm1.ScadDataOggetto, EDITOggetto->value());
        table.post();
    } catch (const Error &) {
        m_services.boxes->showMessage(m_services.title, QStringLiteral("errore post"));
        return;
    }
    // After an insert, a fresh record is appended and stamped with the clock's current time, so
    // the next memo can be entered without closing. The baseline for unconfirmedTyping is taken
    // again. A modify closes with accept.
    if (m_mode == Inserimento) {
        table.append();
        table.setFieldDateTime(m_dm1.ScadDataDataOra, m_services.clock->now());
        noteShownValues();
        cxDateEdit1->setFocus();
    } else {
        accept();
    }
}

void TFMFSCAD::Button2Click()
{
    try {
        // An Error from cancel is swallowed, so Esci always reaches reject.
        m_dm1.ScadData.cancel();
    } catch (const Error &) {
    }
    reject();
}

void TFMFSCAD::FormClose()
{
    // Only a pending insert or edit is cancelled; a browsing table is left alone. Both done() and
    // open() call this, and the second call finds nothing pending.
    memdata::Table &table = m_dm1.ScadData;
    if (table.state() == memdata::TableState::Insert || table.state() == memdata::TableState::Edit)
        table.cancel();
}

void TFMFSCAD::done(int result)
{
    // Every close through accept, reject or done passes here, so the pending record is cancelled
    // before the dialog hides.
    FormClose();
    QDialog::done(result);
}

void TFMFSCAD::keyPressEvent(QKeyEvent *event)
{
    // Escape closes nothing here, and Enter presses no button.
    if (event->key() == Qt::Key_Escape || event->key() == Qt::Key_Return ||
        event->key() == Qt::Key_Enter) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TFMFSCAD::showRecordSubject()
{
    EDITOggetto->setValue(m_dm1.ScadData.fieldText(m_dm1.ScadDataOggetto));
}

void TFMFSCAD::stateChanged(memdata::TableState state)
{
    // Whenever the table reports insert or edit, the subject editor is reloaded from the current
    // record, so a newly appended or edited record shows its stored subject.
    if (state == memdata::TableState::Insert || state == memdata::TableState::Edit)
        showRecordSubject();
}

} // namespace pensilio
