/*
 * Builds one label and spin box per batch name at run time into RowsLayout and keeps the boxes in
 * the batches' order, so bonuses() can pair them by index. ask skips the dialog entirely when
 * there are no batches. check accepts anything, since each box's range already bounds its value.
 */
#include "forms/InitiativeBonuses.h"

#include "ui_InitiativeBonuses.h"

#include "ui/ModalDialogs.h"

#include <QLabel>
#include <QSpinBox>

namespace forms {

std::optional<std::map<std::string, std::int32_t>>
InitiativeBonuses::ask(QWidget* owner, const std::vector<std::string>& batches)
{
    // Returns an empty map, not nullopt, so having no batches is not taken as a cancel.
    if (batches.empty()) return std::map<std::string, std::int32_t>{};
    InitiativeBonuses dialog(owner, batches);
    if (ui::showModal(dialog) != QDialog::Accepted) return std::nullopt;
    return dialog.bonuses();
}

InitiativeBonuses::InitiativeBonuses(QWidget* owner, const std::vector<std::string>& batches)
    : EntryDialog(owner), batches_(batches), ui_(std::make_unique<Ui::InitiativeBonuses>())
{
    ui_->setupUi(this);
    QWidget* previous = nullptr;
    for (int row = 0; row < static_cast<int>(batches.size()); ++row) {
        const QString batch = QString::fromStdString(batches[static_cast<std::size_t>(row)]);
        auto* label = new QLabel(batch, this);
        label->setTextFormat(Qt::PlainText);
        auto* box = new QSpinBox(this);
        // Named BonusBox1, BonusBox2, … from the first row, so each box can be found by its name.
        box->setObjectName(QStringLiteral("BonusBox%1").arg(row + 1));
        box->setRange(-20, 30);
        box->setValue(0);
        box->setAccessibleDescription(QStringLiteral("Initiative bonus of ") + batch);
        label->setBuddy(box);
        ui_->RowsLayout->addWidget(label, row, 0);
        ui_->RowsLayout->addWidget(box, row, 1);
        // Tab runs down the boxes in row order, then to Roll and Cancel. Without this, boxes made
        // after setupUi would come after the buttons in creation order.
        if (previous) setTabOrder(previous, box);
        previous = box;
        boxes_.push_back(box);
    }
    if (previous) setTabOrder(previous, ui_->RollButton);
    setTabOrder(ui_->RollButton, ui_->CancelButton);
    connect(ui_->RollButton, &QPushButton::clicked, this, &InitiativeBonuses::accept);
    connect(ui_->CancelButton, &QPushButton::clicked, this, &InitiativeBonuses::reject);
    setUpControls(ui_->RollButton);
    if (!boxes_.empty()) {
        boxes_.front()->setFocus();
        // Selected, so the first digits typed replace the 0.
        boxes_.front()->selectAll();
    }
}

InitiativeBonuses::~InitiativeBonuses() = default;

QSpinBox* InitiativeBonuses::bonusBox(int row) const
{
    // at() throws std::out_of_range for a row outside the batches.
    return boxes_.at(static_cast<std::size_t>(row));
}

std::map<std::string, std::int32_t> InitiativeBonuses::bonuses() const
{
    std::map<std::string, std::int32_t> out;
    // A batch name given twice keeps the value of its later box.
    for (std::size_t i = 0; i < batches_.size(); ++i)
        out[batches_[i]] = boxes_[i]->value();
    return out;
}

} // namespace forms
