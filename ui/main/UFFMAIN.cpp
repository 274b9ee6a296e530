// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/main/UFFMAIN.h"

#include "platform/core/MessageBoxes.h"
#include "platform/grid/filter/GridFilterController.h"
#include "platform/grid/filter/ui/FilterPanel.h"
#include "platform/grid/filter/ui/GridFilterUi.h"
#include "platform/grid/model/GridViewModel.h"
#include "platform/grid/view/BandedGridView.h"
#include "platform/widgets/BevelPanel.h"
#include "platform/widgets/HyperlinkLabel.h"
#include "platform/widgets/PixelFont.h"
#include "platform/widgets/SplitDropDownButton.h"
#include "store/UDM1.h"
#include "ui/editor/UFMFSCAD.h"
#include "ui/main/MemoGrid.h"

#include <QAccessibleWidget>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QShowEvent>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

// Q_INIT_RESOURCE must be used outside any namespace, so it is wrapped in this global function,
// which the constructor calls first.
static void initMainWindowResources()
{
    Q_INIT_RESOURCE(UFFMAIN);
}

namespace pensilio {

using widgets::BevelPanel;

namespace {

using widgets::pixelFont;

// Two bevels, each with its own style and width, around a background of the given palette role.
BevelPanel *makePanel(QWidget *parent, const char *name, BevelPanel::Bevel outer, int outerWidth,
                      BevelPanel::Bevel inner, int innerWidth, QPalette::ColorRole color)
{
    auto *panel = new BevelPanel(parent);
    panel->setObjectName(QLatin1String(name));
    panel->setOuterBevel(outer, outerWidth);
    panel->setInnerBevel(inner, innerWidth);
    panel->setColorRole(color);
    return panel;
}

// Passing the panel to the layout's constructor installs the layout on it; callers only add
// widgets.
QBoxLayout *fill(QWidget *panel, QBoxLayout::Direction direction)
{
    // The panel's contents margins already keep the layout inside its bevels.
    auto *layout = new QBoxLayout(direction, panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    return layout;
}

// The main window is a plain widget, which assistive technology would read as a nameless filler;
// it is the program's frame, named by its caption.
QAccessibleInterface *mainWindowFactory(const QString &, QObject *object)
{
    if (auto *window = qobject_cast<TFFMAIN *>(object))
        return new QAccessibleWidget(window, QAccessible::Window);
    // Any other object gets nullptr, which leaves it to Qt's other factories and built-in
    // interfaces.
    return nullptr;
}

void installMainWindowAccessibility()
{
    // The static local's initializer runs once per process, however many main windows are built,
    // so the factory is installed only once.
    static const bool installed = [] {
        QAccessible::installFactory(mainWindowFactory);
        return true;
    }();
    Q_UNUSED(installed)
}

// Buttons are placed by fixed geometry inside their panel, not by a layout, and their text is
// forced black whatever palette the panel has.
QPushButton *makeButton(QWidget *parent, const char *name, const QString &caption,
                        const QRect &geometry, int pixels, bool bold = false)
{
    auto *button = new QPushButton(caption, parent);
    button->setObjectName(QLatin1String(name));
    button->setGeometry(geometry);
    button->setFont(pixelFont(QStringLiteral("Tahoma"), pixels, bold));
    QPalette p = button->palette();
    p.setColor(QPalette::ButtonText, Qt::black);
    button->setPalette(p);
    return button;
}

} // namespace

TFFMAIN::TFFMAIN(TDM1 &dm1, const Services &services, QWidget *parent)
    : QWidget(parent), m_dm1(dm1), m_services(services)
{
    // Runs before the build steps, which load images from ":/" paths.
    initMainWindowResources();
    installMainWindowAccessibility();
    setObjectName(QStringLiteral("FFMAIN"));
    setWindowTitle(QStringLiteral("  PENSILIO - Memo (Versione freeware 1.0)   "));
    // The caption's padding blanks are for the eye only.
    setAccessibleName(windowTitle().trimmed());
    setFont(pixelFont(QStringLiteral("MS Sans Serif"), 11));
    setBackgroundRole(QPalette::Button);
    setAutoFillBackground(true);
    resize(950, 548);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The three build steps create every widget; the layout, the tab order and the connections
    // below use what they made, so they must run first.
    buildBanner();
    buildCentre();
    buildBottomBar();
    layout->addWidget(Panel1);
    // Only the centre panel stretches (factor 1); the banner and the bottom bar have fixed
    // heights, 89 and 49 pixels, and keep them when the window is resized.
    layout->addWidget(Panel3, 1);
    layout->addWidget(Panel2);

    // Tab goes from the grid through the filter panel under its rows (while it shows) and then
    // the five buttons; labels and the link take no focus.
    const grid::FilterPanel *filterPanel = cxGrid1FilterUi->panel(cxGrid1);
    // The filter panel is the one attached to cxGrid1 in buildCentre.
    const QList<QWidget *> tabOrder{cxGrid1,
                                    filterPanel->removeButton(),
                                    filterPanel->activeBox(),
                                    filterPanel->historyButton(),
                                    filterPanel->customizeButton(),
                                    BBInserisci,
                                    BBModifica,
                                    BBCancella,
                                    BBStampa,
                                    BBEsci};
    // Each widget is chained to the one before it: ten widgets give nine setTabOrder calls.
    for (qsizetype i = 1; i < tabOrder.size(); ++i)
        setTabOrder(tabOrder[i - 1], tabOrder[i]);

    connect(BBInserisci, &QPushButton::clicked, this, &TFFMAIN::BBInserisciClick);
    connect(BBModifica, &QPushButton::clicked, this, &TFFMAIN::BBModificaClick);
    connect(BBCancella, &QPushButton::clicked, this, &TFFMAIN::BBCancellaClick);
    connect(BBEsci, &QPushButton::clicked, this, &TFFMAIN::BBEsciClick);
    // The two print actions live in PopupMenu1, the Stampa button's drop-down.
    connect(StampaTOTALE1, &QAction::triggered, this, &TFFMAIN::StampaTOTALE1Click);
    connect(StampaHTMLselezione1, &QAction::triggered, this, &TFFMAIN::StampaHTMLselezione1Click);
    connect(BBHelp, &QPushButton::clicked, this, &TFFMAIN::BBHelpClick);
    connect(BBInforma, &QPushButton::clicked, this, &TFFMAIN::BBInformaClick);
}

TFFMAIN::~TFFMAIN()
{
    // The filter goes first, then the grid's view stops listening to the table, which outlives
    // the window and is written after it.
    delete cxGrid1FilterUi;
    delete cxGrid1Filter;
    cxGrid1DBTableView1->setTable(nullptr);
}

void TFFMAIN::buildBanner()
{
    // Raised outer and lowered inner bevels, 3 pixels each; the banner is fixed at 89 pixels high.
    Panel1 = makePanel(this, "Panel1", BevelPanel::Bevel::Raised, 3, BevelPanel::Bevel::Lowered, 3,
                       QPalette::Light);
    Panel1->setFixedHeight(89);
    Image1 = new QLabel(Panel1);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setPixmap(QPixmap(QStringLiteral(":/pensilio/banner.jpg")));
    Image1->setAlignment(Qt::AlignCenter);
    // The picture has no text of its own, so screen readers are given the program's name for it.
    Image1->setAccessibleName(QStringLiteral("PENSILIO Memo"));

    Panel8 = makePanel(Panel1, "Panel8", BevelPanel::Bevel::Raised, 1, BevelPanel::Bevel::Lowered,
                       1, QPalette::Light);
    // A fixed 168-pixel column to the right of the picture, holding the two caption panels
    // stacked.
    Panel8->setFixedWidth(168);
    auto makeCaptionPanel = [this](const char *name, const QString &caption, int pixels,
                                   bool bold) {
        BevelPanel *panel = makePanel(Panel8, name, BevelPanel::Bevel::Raised, 2,
                                      BevelPanel::Bevel::Lowered, 2, QPalette::Button);
        panel->setSingleBorder(true);
        panel->setCaption(caption);
        panel->setCaptionFont(pixelFont(QStringLiteral("Tahoma"), pixels, bold));
        panel->setCaptionColorRole(QPalette::Highlight);
        // The caption doubles as the accessible name, so screen readers read the same text the eye
        // sees.
        panel->setAccessibleName(caption);
        return panel;
    };
    Panel9 = makeCaptionPanel("Panel9", QStringLiteral("MEMO"), 16, true);
    // Panel9 is fixed at 39 pixels; Panel10 takes the rest of Panel8's height through its stretch
    // factor 1.
    Panel9->setFixedHeight(39);
    Panel10 = makeCaptionPanel("Panel10", QStringLiteral("Versione free 1.0"), 15, false);

    QBoxLayout *product = fill(Panel8, QBoxLayout::TopToBottom);
    product->addWidget(Panel9);
    product->addWidget(Panel10, 1);
    QBoxLayout *bar = fill(Panel1, QBoxLayout::LeftToRight);
    // The picture takes whatever width Panel8's 168 pixels leave, centred in it.
    bar->addWidget(Image1, 1);
    bar->addWidget(Panel8);
}

void TFFMAIN::buildCentre()
{
    Panel3 = makePanel(this, "Panel3", BevelPanel::Bevel::Raised, 3, BevelPanel::Bevel::Lowered, 3,
                       QPalette::Light);
    Panel3->setBorderWidth(1);
    Panel6 = makePanel(Panel3, "Panel6", BevelPanel::Bevel::Lowered, 1, BevelPanel::Bevel::Lowered,
                       1, QPalette::Light);
    fill(Panel3, QBoxLayout::LeftToRight)->addWidget(Panel6);

    // The view model belongs to the window, not to the grid widget; the destructor can still reach
    // it to unbind the table, since Qt deletes children only after the destructor body has run.
    cxGrid1DBTableView1 = new grid::GridViewModel(this);
    cxGrid1DBTableView1->setObjectName(QStringLiteral("cxGrid1DBTableView1"));
    configureMemoGrid(*cxGrid1DBTableView1);
    cxGrid1DBTableView1->setTable(m_dm1.DSScad.DataSet);
    cxGrid1 = new grid::BandedGridView(Panel6);
    cxGrid1->setObjectName(QStringLiteral("cxGrid1"));
    cxGrid1->setAccessibleName(QStringLiteral("Memo"));
    cxGrid1->setModel(cxGrid1DBTableView1);
    // The filter controller works on the view model; attachTo gives cxGrid1 the filter panel whose
    // controls the constructor's tab order runs through.
    cxGrid1Filter = new grid::GridFilterController(cxGrid1DBTableView1, this);
    cxGrid1FilterUi = new grid::GridFilterUi(cxGrid1Filter, this, this);
    cxGrid1FilterUi->setMessageBoxes(m_services.boxes, m_services.title);
    cxGrid1FilterUi->attachTo(cxGrid1);

    Panel5 = makePanel(Panel6, "Panel5", BevelPanel::Bevel::Raised, 2, BevelPanel::Bevel::Lowered,
                       2, QPalette::Light);
    Panel5->setSingleBorder(true);
    // Panel5 is a fixed 142-pixel column at the right of the grid; the buttons inside are placed
    // by geometry, not by a layout.
    Panel5->setFixedWidth(142);
    // The first four overlap by a pixel; "Esci" stands apart.
    BBInserisci =
        makeButton(Panel5, "BBInserisci", QStringLiteral("Inserisci"), {8, 8, 121, 33}, 15);
    BBModifica = makeButton(Panel5, "BBModifica", QStringLiteral("Modifica"), {8, 40, 121, 33}, 15);
    BBCancella = makeButton(Panel5, "BBCancella", QStringLiteral("Cancella"), {8, 72, 121, 33}, 15);
    // Stampa is a split button: its drop-down is PopupMenu1, to which MemoCalendarMenu later adds
    // the calendar items.
    BBStampa = new widgets::SplitDropDownButton(QStringLiteral("Stampa"), Panel5);
    BBStampa->setObjectName(QStringLiteral("BBStampa"));
    BBStampa->setGeometry(8, 104, 121, 33);
    BBStampa->setFont(pixelFont(QStringLiteral("Tahoma"), 15));
    // Stampa spans y 104 to 137 and Esci starts at 160, a 23-pixel gap.
    BBEsci = makeButton(Panel5, "BBEsci", QStringLiteral("Esci"), {8, 160, 121, 33}, 15);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    StampaTOTALE1 = PopupMenu1->addAction(QStringLiteral("Stampa TOTALE"));
    StampaTOTALE1->setObjectName(QStringLiteral("StampaTOTALE1"));
    StampaHTMLselezione1 = PopupMenu1->addAction(QStringLiteral("Stampa HTML (selezione)"));
    StampaHTMLselezione1->setObjectName(QStringLiteral("StampaHTMLselezione1"));
    BBStampa->setDropDownMenu(PopupMenu1);

    QBoxLayout *centre = fill(Panel6, QBoxLayout::LeftToRight);
    centre->addWidget(cxGrid1, 1);
    centre->addWidget(Panel5);
}

void TFFMAIN::buildBottomBar()
{
    Panel2 = makePanel(this, "Panel2", BevelPanel::Bevel::Raised, 3, BevelPanel::Bevel::Lowered, 3,
                       QPalette::Light);
    Panel2->setFixedHeight(49);

    StaticText1 =
        new QLabel(QStringLiteral("  \u00a9 2026 PENSILIO - Tutti i diritti riservati"), Panel2);
    StaticText1->setObjectName(QStringLiteral("StaticText1"));
    StaticText1->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);

    Panel4 = makePanel(Panel2, "Panel4", BevelPanel::Bevel::Space, 1, BevelPanel::Bevel::Lowered, 1,
                       QPalette::Button);
    // Panel4 is fixed at 226 pixels; the link inside is placed at x 33 and is 176 wide, which
    // leaves 17 pixels at its right.
    Panel4->setFixedWidth(226);
    cxHyperLinkEdit3 = new widgets::HyperlinkLabel(Panel4);
    cxHyperLinkEdit3->setObjectName(QStringLiteral("cxHyperLinkEdit3"));
    cxHyperLinkEdit3->setText(QStringLiteral("pensilio.example"));
    cxHyperLinkEdit3->setFont(pixelFont(QStringLiteral("MS Sans Serif"), 16));
    cxHyperLinkEdit3->setGeometry(33, 4, 176, 28);
    cxHyperLinkEdit3->setDesktopShell(m_services.shell);

    // A plain 4-pixel strip in the button colour, separating the two right-hand panels.
    StaticText2 = new QWidget(Panel2);
    StaticText2->setObjectName(QStringLiteral("StaticText2"));
    StaticText2->setFixedWidth(4);
    StaticText2->setBackgroundRole(QPalette::Button);
    StaticText2->setAutoFillBackground(true);

    Panel7 = makePanel(Panel2, "Panel7", BevelPanel::Bevel::Space, 1, BevelPanel::Bevel::Lowered, 1,
                       QPalette::Button);
    // Panel7 keeps its 170-pixel slot in the bar even though both of its buttons are hidden.
    Panel7->setFixedWidth(170);
    BBHelp = makeButton(Panel7, "BBHelp", QStringLiteral("?"), {8, 8, 73, 21}, 15, true);
    BBInforma = makeButton(Panel7, "BBInforma", QStringLiteral("i"), {96, 8, 65, 21}, 16, true);
    // Accessible names, since "?" and "i" alone say nothing to a screen reader.
    BBHelp->setAccessibleName(QStringLiteral("Guida"));
    BBInforma->setAccessibleName(QStringLiteral("Informazioni"));
    // Created hidden, and nothing shows them.
    BBHelp->setVisible(false);
    BBInforma->setVisible(false);

    QBoxLayout *bar = fill(Panel2, QBoxLayout::LeftToRight);
    // StaticText1 takes whatever width the three fixed parts leave: 226 + 4 + 170 = 400 pixels go
    // to them.
    bar->addWidget(StaticText1, 1);
    bar->addWidget(Panel4);
    bar->addWidget(StaticText2);
    bar->addWidget(Panel7);
}

void TFFMAIN::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Spontaneous show events come from the window system, such as a restore from minimized; only
    // Qt's own show runs FormShow, so restoring the window does not pull the focus back to
    // Inserisci.
    if (!event->spontaneous())
        FormShow();
    // m_iconSet limits this to the first show; later shows would only schedule the same icon
    // again.
    if (!m_iconSet) {
        m_iconSet = true;
        // Decoding the icon would hold up the window's first appearance for nothing the user
        // reads: the window manager takes it once the window is on screen.
        QTimer::singleShot(0, this,
                           [this] { setWindowIcon(QIcon(QStringLiteral(":/pensilio/icon.png"))); });
    }
}

void TFFMAIN::FormShow()
{
    BBInserisci->setFocus();
}

bool TFFMAIN::showCurrentMemo()
{
    // The memo the commands act on is the table's current record. A collapsed group's row stands
    // for all its memos, and which of them is current was decided by whatever happened before:
    // the group is opened and that memo focused first, so the question or the dialog that
    // follows is about a memo the user sees. With nothing focused (a filter hides every memo)
    // nothing is done.
    const memdata::Table &table = m_dm1.ScadData;
    grid::GridViewModel *view = cxGrid1DBTableView1;
    const int focus = view->focusedRow();
    const memdata::RowId memo = table.currentRow();
    if (table.recordCount() == 0 || memo == memdata::kNoRow || focus < 0)
        return false;
    if (view->rowAt(focus).kind == grid::RowKind::Group) {
        // Once the group is open, the current memo is looked up among the shown rows; a negative
        // index means the grid still does not show it.
        view->expandGroup(focus);
        const int shown = view->indexOfRow(memo);
        if (shown < 0)
            return false;
        // For example, with a collapsed group at row 3 holding the current memo, expanding it may
        // put the memo at row 5, and row 5 gets the focus.
        view->setFocusedRow(shown);
    }
    const int now = view->focusedRow();
    // Moving the focus may also move the table's current record; if that record is no longer the
    // same memo, the command is dropped rather than run on another one.
    if (now < 0 || table.currentRow() != memo)
        return false;
    const grid::GridRow row = view->rowAt(now);
    // True only when the focused row is a data row for that very memo, not a group row.
    return row.kind == grid::RowKind::Data && row.row == memo;
}

void TFFMAIN::BBInserisciClick()
{
    memdata::Table &table = m_dm1.ScadData;
    // The position is noted before the dialog, which may move the current record, and restored
    // after the dialog has closed.
    const std::optional<memdata::Bookmark> mark = table.bookmark();
    m_editDialog->ApriInserimento();
    table.gotoBookmark(mark);
}

void TFFMAIN::BBModificaClick()
{
    // Nothing is edited unless showCurrentMemo has put the current memo in view.
    if (!showCurrentMemo())
        return;
    memdata::Table &table = m_dm1.ScadData;
    const std::optional<memdata::Bookmark> mark = table.bookmark();
    m_editDialog->ApriModifica();
    table.gotoBookmark(mark);
}

void TFFMAIN::BBCancellaClick()
{
    if (!showCurrentMemo())
        return;
    // Through the grid, so that the focus goes to the row that takes the memo's place on
    // screen, not to the table's next memo wherever the grid shows it.
    if (m_services.boxes->askYesNo(QStringLiteral("Confirm"),
                                   QStringLiteral("Confermi cancellazione nominativo ?")))
        cxGrid1DBTableView1->deleteCurrent();
}

void TFFMAIN::BBEsciClick()
{
    close();
}

void TFFMAIN::StampaTOTALE1Click()
{
    // An empty table prints nothing, and an open preview is not even raised.
    if (m_dm1.ScadData.recordCount() == 0)
        return;
    // An open preview is brought to the front instead of starting a second print run.
    if (m_raisePreview && m_raisePreview())
        return;
    // The print, help and info commands are handlers set from outside; while one is unset, its
    // button or item does nothing.
    if (m_printAll)
        m_printAll();
}

void TFFMAIN::StampaHTMLselezione1Click()
{
    // The list opens no preview: it is written whatever preview is open.
    if (m_dm1.ScadData.recordCount() == 0)
        return;
    if (m_printHtml)
        m_printHtml();
}

void TFFMAIN::BBHelpClick()
{
    if (m_help)
        m_help();
}

void TFFMAIN::BBInformaClick()
{
    if (m_info)
        m_info();
}

} // namespace pensilio
