/*
 * Opens a line edit only on cells that editable_ approves. The text typed goes to typed_ rather
 * than to the model, so the cell changes only through the window's own handling of it.
 */
#include "forms/InitiativeDelegate.h"

#include "ui/ErrorHandler.h"

#include <QLineEdit>

namespace forms {

InitiativeDelegate::InitiativeDelegate(
    std::function<bool(const QModelIndex&)> editable,
    std::function<void(const QModelIndex&, const QString&)> typed, QObject* parent)
    : LaidOutTextDelegate(parent), editable_(std::move(editable)), typed_(std::move(typed))
{
}

QWidget* InitiativeDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                          const QModelIndex& index) const
{
    // A null editor makes the view open none for this cell.
    if (!editable_(index)) return nullptr;
    QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
    editor->setAccessibleName(QStringLiteral("Initiative"));
    return editor;
}

void InitiativeDelegate::setModelData(QWidget* editor, QAbstractItemModel*,
                                      const QModelIndex& index) const
{
    const auto* edit = qobject_cast<QLineEdit*>(editor);
    if (!edit) return;
    const QString text = edit->text();
    // Unchanged, there is nothing to write: leaving the cell is no step.
    if (text == index.data(Qt::DisplayRole).toString()) return;
    // The model argument is ignored: the text goes only to typed_, run through ui::guarded like
    // the window's other handlers.
    ui::guarded([&] { typed_(index, text); })();
}

} // namespace forms
