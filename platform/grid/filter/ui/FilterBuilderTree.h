// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The filter builder's rows as assistive technology walks them: the tree holds one row widget
// per group and condition, and each row, named by the line it reads as, holds its controls.
// A plain tree view would hide the controls inside its items.

#include <QTreeWidget>

namespace pensilio::grid {

class FilterBuilderTree final : public QTreeWidget
{
    Q_OBJECT
public:
    explicit FilterBuilderTree(QWidget *parent = nullptr);
    // The widgets of the rows, from the top; the line that adds a condition last.
    QList<QWidget *> rowWidgets() const;
};

class FilterBuilderRow final : public QWidget
{
    Q_OBJECT
public:
    explicit FilterBuilderRow(QWidget *parent = nullptr);
    // What the row reads as, such as "Oggetto uguale a AUTO".
    void setRowText(const QString &text);
    const QString &rowText() const { return m_text; }

private:
    QString m_text;
};

} // namespace pensilio::grid
