#pragma once

// The turn order's editor of a character's initiative in place: a line edit over the cell,
// opened by typing a number, F2 or a double click; Enter hands what was typed to the window,
// which writes it (the order then follows) or refuses it. Nothing is written into the cell
// itself: the cell shows the roster's value once written. Other cells take no editor. Every
// cell's text is drawn from glyphs laid out once: each turn of a long fight repaints thousands
// of words.

#include "ui/LaidOutTextDelegate.h"

#include <functional>

namespace forms {

class InitiativeDelegate : public ui::LaidOutTextDelegate {
public:
    // `editable`: whether the cell at this index is an initiative to type; `typed`: what the
    // master typed there, handed over at Enter or when the editor loses the focus.
    InitiativeDelegate(std::function<bool(const QModelIndex&)> editable,
                       std::function<void(const QModelIndex&, const QString&)> typed,
                       QObject* parent);

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model,
                      const QModelIndex& index) const override;

private:
    std::function<bool(const QModelIndex&)> editable_;
    std::function<void(const QModelIndex&, const QString&)> typed_;
};

} // namespace forms
