// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The print preview window over a page store: zoom, page by page browsing, the run's progress,
// saving and loading report files, and the buttons that ask for printer setup and printing.

#include "platform/report/PageView.h"

#include <QKeySequence>
#include <QList>
#include <QMainWindow>
#include <QStyle>

class QAction;
class QLabel;
class QScrollArea;
class QToolBar;

namespace pensilio {
class MessageBoxes;
}

namespace pensilio::report {

class PageStore;
class PreviewDialogs;

class PreviewWindow final : public QMainWindow
{
    Q_OBJECT
public:
    // Running: the pages are still coming; Complete: the run is over; Loaded: the pages came
    // from a report file.
    enum class State
    {
        Running,
        Complete,
        Loaded
    };

    PreviewWindow(PageStore &store, MessageBoxes *boxes, PreviewDialogs *dialogs,
                  const QString &boxTitle, QWidget *parent = nullptr);

    State state() const { return m_state; }
    void setState(State state);
    // While the pages go to the printer they must stay as they are: nothing saves, loads or
    // starts another job.
    void setPrinting(bool printing);
    bool isPrinting() const { return m_printing; }
    // The run's progress; the panel moves in steps of at least five and is empty at 0 and 100.
    void setProgress(int percent);
    // From 1; 0 while there is no page.
    int currentPage() const { return m_view->page() + 1; }
    void showPage(int number);
    Zoom zoom() const { return m_view->zoom(); }

    void saveReport();
    void loadReport();

Q_SIGNALS:
    void printSetupRequested();
    void printRequested();
    void closed();

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildPageArea();
    void addZoomButtons();
    void addPageButtons();
    void addPrintAndFileButtons();
    void addCloseButton();
    void buildStatusBar();
    void followTheStore();
    QToolBar *toolBar() const;
    void showWords(QAction *action);
    QAction *addButton(const QString &hint, QStyle::StandardPixmap icon,
                       const QList<QKeySequence> &keys);
    void setZoom(Zoom zoom);
    void updateStatus();
    void updateActions();

    PageStore &m_store;
    MessageBoxes *m_boxes;
    PreviewDialogs *m_dialogs;
    QString m_boxTitle;
    State m_state = State::Running;
    bool m_printing = false;
    PageView *m_view = nullptr;
    QScrollArea *m_scroll = nullptr;
    QLabel *m_progress = nullptr;
    QLabel *m_pages = nullptr;
    int m_shownPercent = 0;
    bool m_statusPending = false;
    QAction *m_first = nullptr, *m_previous = nullptr, *m_next = nullptr, *m_last = nullptr;
    QAction *m_setup = nullptr, *m_print = nullptr, *m_save = nullptr, *m_load = nullptr;
};

} // namespace pensilio::report
