// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The painted parts of the banded grid that are no cells, for assistive technology: the
// group-by box with its hint or its column buttons, and the text an empty grid shows. Like the
// cells they read the view whenever asked.

#include <QAccessible>
#include <QPointer>

namespace pensilio::grid {

class BandedGridView;

class GridAccessiblePart : public QAccessibleInterface
{
public:
    enum class Kind
    {
        GroupBox,
        GroupButton, // a grouped column's button in the box
        EmptyText
    };

    GridAccessiblePart(BandedGridView *view, Kind kind, int column = -1);

    Kind kind() const { return m_kind; }
    int column() const { return m_column; }

    bool isValid() const override;
    QObject *object() const override { return nullptr; }
    QWindow *window() const override;
    QAccessibleInterface *parent() const override;
    QAccessibleInterface *child(int index) const override;
    int childCount() const override;
    int indexOfChild(const QAccessibleInterface *child) const override;
    QAccessibleInterface *childAt(int x, int y) const override;
    QString text(QAccessible::Text type) const override;
    void setText(QAccessible::Text, const QString &) override {}
    QRect rect() const override;
    QAccessible::Role role() const override;
    QAccessible::State state() const override;

private:
    QRect viewRect() const; // in the viewport's coordinates

    QPointer<BandedGridView> m_view;
    Kind m_kind;
    int m_column;
};

} // namespace pensilio::grid
