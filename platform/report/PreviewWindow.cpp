// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/report/PreviewWindow.h"

#include "platform/core/Error.h"
#include "platform/core/MessageBoxes.h"
#include "platform/report/PreviewDialogs.h"
#include "platform/report/layout/PageStore.h"
#include "platform/report/layout/ReportFile.h"
#include "platform/widgets/WidgetsAccessibility.h"

#include <QAction>
#include <QActionGroup>
#include <QCloseEvent>
#include <QFileInfo>
#include <QLabel>
#include <QScrollArea>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>

namespace pensilio::report {

namespace {
const QString kFileType = QStringLiteral("Report file");
const QString kPattern = QStringLiteral("(*.QRP)");
} // namespace

PreviewWindow::PreviewWindow(PageStore &store, MessageBoxes *boxes, PreviewDialogs *dialogs,
                             const QString &boxTitle, QWidget *parent)
    : QMainWindow(parent), m_store(store), m_boxes(boxes), m_dialogs(dialogs), m_boxTitle(boxTitle)
{
    widgets::installWidgetsAccessibility();
    setWindowTitle(store.title());
    setAccessibleName(store.title());
    buildPageArea();
    auto *bar = addToolBar(QStringLiteral("Preview"));
    bar->setObjectName(QStringLiteral("PreviewToolBar"));
    bar->setAccessibleName(bar->windowTitle()); // a bar is no window: Qt would leave it nameless
    bar->setMovable(false);
    bar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    addZoomButtons();
    addPageButtons();
    addPrintAndFileButtons();
    addCloseButton();
    for (QAction *a : bar->actions()) {
        addAction(a); // keys work wherever the focus is in the window
        a->setShortcutContext(Qt::WindowShortcut);
    }
    buildStatusBar();
    followTheStore();
    setState(State::Running);
    if (m_store.pageCount() > 0)
        showPage(1);
}

void PreviewWindow::buildPageArea()
{
    m_view = new PageView(m_store);
    m_view->setObjectName(QStringLiteral("Page"));
    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("PageArea"));
    m_scroll->setAccessibleName(QStringLiteral("Page view"));
    m_scroll->viewport()->setAccessibleName(QStringLiteral("Page"));
    // The page takes the focus; the scroll area around it would be a second, empty stop for Tab.
    // Arrow keys the page does not take still reach it and scroll.
    m_scroll->setFocusPolicy(Qt::NoFocus);
    m_scroll->setWidget(m_view);
    m_scroll->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_scroll->setBackgroundRole(QPalette::Dark);
    m_scroll->viewport()->installEventFilter(this);
    setCentralWidget(m_scroll);
}

void PreviewWindow::addZoomButtons()
{
    auto *zooms = new QActionGroup(this);
    zooms->setExclusive(true);
    struct ZoomButton
    {
        QString hint;
        Zoom zoom;
        QList<QKeySequence> keys;
    };
    const ZoomButton zoomButtons[] = {
        {QStringLiteral("Zoom to fit"), Zoom::Fit, {QKeySequence(Qt::CTRL | Qt::Key_Minus)}},
        {QStringLiteral("100%"), Zoom::Full, {QKeySequence(Qt::CTRL | Qt::Key_0)}},
        {QStringLiteral("Zoom to width"),
         Zoom::Width,
         {QKeySequence(Qt::CTRL | Qt::Key_Plus), QKeySequence(Qt::CTRL | Qt::Key_Equal)}}};
    for (const ZoomButton &button : zoomButtons) {
        QAction *a = addButton(button.hint, QStyle::SP_FileDialogContentsView, button.keys);
        a->setCheckable(true);
        a->setChecked(button.zoom == Zoom::Full);
        zooms->addAction(a);
        // Assistive technology toggles a zoom button without clicking it, which ticks or
        // unticks the action without triggering it: the zoom follows the tick, and one zoom
        // stays down.
        connect(a, &QAction::toggled, this, [this, a, zooms, zoom = button.zoom](bool on) {
            if (on) {
                setZoom(zoom);
            } else if (!zooms->checkedAction()) {
                QMetaObject::invokeMethod(
                    a,
                    [a, zooms] {
                        if (!zooms->checkedAction())
                            a->setChecked(true);
                    },
                    Qt::QueuedConnection);
            }
        });
        showWords(a);
    }
}

void PreviewWindow::addPageButtons()
{
    m_first = addButton(QStringLiteral("First page"), QStyle::SP_MediaSkipBackward,
                        {QKeySequence(Qt::Key_Home), QKeySequence(Qt::CTRL | Qt::Key_PageUp)});
    connect(m_first, &QAction::triggered, this, [this] { showPage(1); });
    m_previous = addButton(QStringLiteral("Previous page"), QStyle::SP_MediaSeekBackward,
                           {QKeySequence(Qt::Key_PageUp)});
    connect(m_previous, &QAction::triggered, this, [this] { showPage(currentPage() - 1); });
    m_next = addButton(QStringLiteral("Next page"), QStyle::SP_MediaSeekForward,
                       {QKeySequence(Qt::Key_PageDown)});
    connect(m_next, &QAction::triggered, this, [this] { showPage(currentPage() + 1); });
    m_last = addButton(QStringLiteral("Last page"), QStyle::SP_MediaSkipForward,
                       {QKeySequence(Qt::Key_End), QKeySequence(Qt::CTRL | Qt::Key_PageDown)});
    connect(m_last, &QAction::triggered, this, [this] { showPage(m_store.pageCount()); });
}

void PreviewWindow::addPrintAndFileButtons()
{
    m_setup = addButton(QStringLiteral("Printer setup"), QStyle::SP_FileDialogDetailedView,
                        {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_P)});
    connect(m_setup, &QAction::triggered, this, &PreviewWindow::printSetupRequested);
    m_print = addButton(QStringLiteral("Print"), QStyle::SP_DialogApplyButton,
                        {QKeySequence(Qt::CTRL | Qt::Key_P)});
    connect(m_print, &QAction::triggered, this, &PreviewWindow::printRequested);
    m_save = addButton(QStringLiteral("Save Report"), QStyle::SP_DialogSaveButton,
                       {QKeySequence(Qt::CTRL | Qt::Key_S)});
    connect(m_save, &QAction::triggered, this, &PreviewWindow::saveReport);
    m_load = addButton(QStringLiteral("Load Report"), QStyle::SP_DialogOpenButton,
                       {QKeySequence(Qt::CTRL | Qt::Key_O)});
    connect(m_load, &QAction::triggered, this, &PreviewWindow::loadReport);
}

void PreviewWindow::addCloseButton()
{
    QAction *close = toolBar()->addAction(QStringLiteral("&Close"));
    close->setObjectName(QStringLiteral("Close"));
    close->setShortcut(QKeySequence(Qt::Key_Escape));
    connect(close, &QAction::triggered, this, &QWidget::close);
    showWords(close);
}

void PreviewWindow::buildStatusBar()
{
    // The panels' texts are their accessible names; the descriptions say what they are.
    m_progress = new QLabel(this);
    m_progress->setObjectName(QStringLiteral("Progress"));
    m_progress->setAccessibleDescription(QStringLiteral("Progress"));
    m_progress->setMinimumWidth(60);
    m_pages = new QLabel(this);
    m_pages->setObjectName(QStringLiteral("PageNumber"));
    m_pages->setAccessibleDescription(QStringLiteral("Page number"));
    // Permanent panels fill the bar, so no passing hint ever takes the place of the page count.
    statusBar()->addPermanentWidget(m_progress);
    statusBar()->addPermanentWidget(m_pages, 1);
    // The window's edges size it; the grip would only be a nameless object to a reader.
    statusBar()->setSizeGripEnabled(false);
    statusBar()->setAccessibleName(QStringLiteral("Status"));
}

void PreviewWindow::followTheStore()
{
    // Pages may come by the thousand between two looks at the screen: the panel and buttons are
    // brought up to date once per pass of the event loop.
    connect(&m_store, &PageStore::pageAdded, this, [this](int count) {
        if (count == 1) {
            showPage(1);
            return;
        }
        if (m_statusPending)
            return;
        m_statusPending = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                m_statusPending = false;
                updateStatus();
                updateActions();
            },
            Qt::QueuedConnection);
    });
    connect(&m_store, &PageStore::reset, this, [this] {
        // The caption is the report's: a run names it, a loaded file's stored title does not.
        if (m_state == State::Running && !m_store.title().isEmpty())
            setWindowTitle(m_store.title());
        showPage(m_store.pageCount() > 0 ? 1 : 0);
        m_view->setZoom(m_view->zoom());
    });
}

QToolBar *PreviewWindow::toolBar() const
{
    return findChild<QToolBar *>(QStringLiteral("PreviewToolBar"));
}

// The standard icons tell the page and file buttons apart; the zoom buttons and Close show their
// words.
void PreviewWindow::showWords(QAction *action)
{
    if (auto *button = qobject_cast<QToolButton *>(toolBar()->widgetForAction(action)))
        button->setToolButtonStyle(Qt::ToolButtonTextOnly);
}

QAction *PreviewWindow::addButton(const QString &hint, QStyle::StandardPixmap icon,
                                  const QList<QKeySequence> &keys)
{
    // The desktop theme's print icons where it has them; Qt's standard ones otherwise.
    const QIcon fallback = style()->standardIcon(icon);
    QIcon themed = fallback;
    if (hint == QLatin1String("Print"))
        themed = QIcon::fromTheme(QStringLiteral("document-print"), fallback);
    else if (hint == QLatin1String("Printer setup"))
        themed = QIcon::fromTheme(QStringLiteral("document-properties"), fallback);
    QAction *a = toolBar()->addAction(themed, hint);
    a->setObjectName(hint);
    a->setShortcuts(keys);
    // The hint names the first key, so a user learns it where the button is.
    a->setToolTip(keys.isEmpty()
                      ? hint
                      : QStringLiteral("%1 (%2)").arg(
                            hint, keys.first().toString(QKeySequence::NativeText)));
    return a;
}

void PreviewWindow::setState(State state)
{
    m_state = state;
    if (state != State::Running)
        setProgress(100);
    // The page count the status bar shows waits for the next pass of the event loop while pages
    // come; at the end of a run it is final at once.
    updateStatus();
    updateActions();
}

void PreviewWindow::setPrinting(bool printing)
{
    m_printing = printing;
    updateActions();
}

void PreviewWindow::setProgress(int percent)
{
    if (percent <= 0 || percent >= 100) {
        // Through setText, which tells a screen reader the panel is empty; clear() keeps that
        // to itself and the reader goes on reading the last percentage.
        m_progress->setText(QString());
        m_shownPercent = percent <= 0 ? 0 : 100;
        return;
    }
    if (percent - m_shownPercent >= 5) {
        m_shownPercent = percent;
        m_progress->setText(QString::number(percent) + QLatin1Char('%'));
    }
}

void PreviewWindow::showPage(int number)
{
    const int count = m_store.pageCount();
    if (count == 0) {
        m_view->setPage(-1);
    } else {
        m_view->setPage(qBound(1, number, count) - 1);
        m_scroll->ensureVisible(0, 0);
    }
    updateStatus();
    updateActions();
}

void PreviewWindow::setZoom(Zoom zoom)
{
    m_view->setZoom(zoom);
}

void PreviewWindow::updateStatus()
{
    if (m_store.pageCount() == 0) {
        m_pages->clear();
        return;
    }
    m_pages->setText(QStringLiteral("Page %1 of %2").arg(currentPage()).arg(m_store.pageCount()));
}

void PreviewWindow::updateActions()
{
    const int page = currentPage();
    const int count = m_store.pageCount();
    m_first->setEnabled(page > 1);
    m_previous->setEnabled(page > 1);
    m_next->setEnabled(page < count);
    m_last->setEnabled(page < count);
    // Pages still coming would be saved half, and loaded ones would mix with the run's or pull
    // the pages from under a job that is printing them.
    const bool settled = m_state != State::Running && !m_printing;
    m_setup->setEnabled(m_state == State::Complete && !m_printing);
    m_print->setEnabled(settled);
    m_save->setEnabled(settled && count > 0);
    m_load->setEnabled(settled);
}

void PreviewWindow::saveReport()
{
    // A dialog already over the window (a file dialog, a box) keeps it as it is, whoever asks.
    if (m_state == State::Running || m_printing || widgets::isBehindModalWindow(this))
        return;
    const QString name = m_dialogs->saveFileName(this, QStringLiteral("Save report"),
                                                 kFileType + kPattern, QStringLiteral("QRP"));
    if (name.isEmpty())
        return;
    try {
        reportfile::save(name, m_store);
    } catch (const Error &error) {
        m_boxes->showMessage(m_boxTitle, error.message());
    }
}

void PreviewWindow::loadReport()
{
    if (m_state == State::Running || m_printing || widgets::isBehindModalWindow(this))
        return;
    const QString name = m_dialogs->openFileName(this, QStringLiteral("Load report"),
                                                 kFileType + QLatin1Char(' ') + kPattern);
    if (name.isEmpty())
        return;
    if (!QFileInfo(name).isFile()) {
        m_boxes->showMessage(m_boxTitle, QStringLiteral("File does not exist"));
        return;
    }
    try {
        ReportPages pages = reportfile::load(name);
        m_store.replace(pages.title, pages.paper, std::move(pages.styles), std::move(pages.pages));
    } catch (const Error &error) {
        m_boxes->showMessage(m_boxTitle, error.message());
        return;
    }
    setState(State::Loaded);
    showPage(1);
}

void PreviewWindow::closeEvent(QCloseEvent *event)
{
    QMainWindow::closeEvent(event);
    if (event->isAccepted())
        Q_EMIT closed();
}

bool PreviewWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_scroll->viewport() && event->type() == QEvent::Resize)
        m_view->setViewportSize(m_scroll->viewport()->size());
    return QMainWindow::eventFilter(watched, event);
}

} // namespace pensilio::report
