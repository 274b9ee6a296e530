// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/report/PageAccessible.h"

#include "platform/report/PageView.h"

#include <QAccessibleWidget>

namespace pensilio::report {

namespace {

// One object serves both as the page widget's accessible object and as its text interface.
class AccessiblePage final : public QAccessibleWidget, public QAccessibleTextInterface
{
public:
    explicit AccessiblePage(PageView *view) : QAccessibleWidget(view, QAccessible::Document) {}

    // Only the text interface is answered with this object; every other interface is left to the
    // widget base.
    void *interface_cast(QAccessible::InterfaceType t) override
    {
        if (t == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface *>(this);
        return QAccessibleWidget::interface_cast(t);
    }

    QString text(QAccessible::Text t) const override
    {
        switch (t) {
        case QAccessible::Name:
            // A name set on the view wins; without one, the reader hears the view's page name.
            return view()->accessibleName().isEmpty() ? view()->pageName()
                                                      : view()->accessibleName();
        // The value is empty: the page's text is reached through the text interface instead.
        case QAccessible::Value:
            return QString();
        default:
            return QAccessibleWidget::text(t);
        }
    }
    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.readOnly = true;
        s.multiLine = true;
        return s;
    }

    // QAccessibleTextInterface: the page cannot be selected, only read with a caret.
    void selection(int, int *startOffset, int *endOffset) const override
    {
        *startOffset = *endOffset = 0;
    }
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    // The caret lives in the view, which keeps it within the text and announces each move.
    int cursorPosition() const override { return view()->readingCaret(); }
    void setCursorPosition(int position) override { view()->setReadingCaret(position); }
    // A negative start, or an end before the start, gives the empty text. mid clips an end past
    // the text, so 5 to 100 on a text of 10 characters returns 5 characters.
    QString text(int startOffset, int endOffset) const override
    {
        const QString &all = view()->readingText();
        if (startOffset < 0 || endOffset < startOffset)
            return QString();
        return all.mid(startOffset, endOffset - startOffset);
    }
    int characterCount() const override { return int(view()->readingText().size()); }
    QRect characterRect(int) const override { return QRect(); }
    int offsetAtPoint(const QPoint &) const override { return -1; }
    void scrollToSubstring(int, int) override {}
    // Every offset reports an empty run with no attributes.
    QString attributes(int offset, int *startOffset, int *endOffset) const override
    {
        *startOffset = *endOffset = offset;
        return QString();
    }

private:
    PageView *view() const { return static_cast<PageView *>(widget()); }
};

// The key is the class name. Any other object gets null, so Qt asks its other factories.
QAccessibleInterface *factory(const QString &key, QObject *object)
{
    if (object && object->isWidgetType() && key == QLatin1String("pensilio::report::PageView"))
        return new AccessiblePage(static_cast<PageView *>(object));
    return nullptr;
}

} // namespace

void installPageAccessibility()
{
    // A static local is initialised only once, so building many views still installs the factory a
    // single time.
    static const bool installed = [] {
        QAccessible::installFactory(factory);
        return true;
    }();
    Q_UNUSED(installed)
}

} // namespace pensilio::report
