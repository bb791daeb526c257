/*
 * Inline helpers that create the widgets of the results sub-tabs. Each one builds the widget on
 * the given parent, names it, places it at fixed geometry and applies the shared base colour. It
 * then returns the widget for the caller to keep.
 */
#pragma once

// The look shared by the results sub-tabs: money-green grids and boxes, compact grid rows.

#include "ui/common/Controls.h"
#include "ui/common/DbControls.h"
#include "ui/common/DbGrid.h"

#include <QGroupBox>
#include <QHeaderView>
#include <QPalette>

namespace korva::results {

// Only the Base role is changed, so entry areas turn green while window and button colours stay as
// they were.
inline void moneyGreenBase(QWidget* widget) {
    QPalette p = widget->palette();
    p.setColor(QPalette::Base, look::moneyGreen());
    widget->setPalette(p);
}

inline DBGrid* resultsGrid(QWidget* parent, const QString& name, const QRect& geometry) {
    auto* grid = new DBGrid(parent);
    grid->setObjectName(name);
    grid->setGeometry(geometry);
    // Grids made here accept editing, and their cells are left-aligned.
    grid->setReadOnly(false);
    grid->cursorModel()->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    moneyGreenBase(grid);
    // Row height is the font height plus 6, the compact rule shared with the precision grid.
    grid->verticalHeader()->setDefaultSectionSize(grid->fontMetrics().height() + 6);
    return grid;
}

// A labelled box bound to a column: the label above the box.
inline DBEdit* boxUnderLabel(QWidget* parent, const QString& name, const QString& caption, int left, int top,
                             int width, store::DataSource* source, const QString& column) {
    look::label(parent, caption, left, top);
    auto* box = new DBEdit(parent);
    box->setObjectName(name);
    // The label sits at top and the 21-pixel box at top + 16, directly beneath it.
    box->setGeometry(left, top + 16, width, 21);
    box->bind(source, column);
    moneyGreenBase(box);
    return box;
}

inline QGroupBox* frame(QWidget* parent, const QString& name, const QString& caption, const QRect& geometry) {
    auto* g = new QGroupBox(caption, parent);
    g->setObjectName(name);
    g->setGeometry(geometry);
    return g;
}

} // namespace korva::results
