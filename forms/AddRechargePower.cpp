/*
 * Runs the Add Recharge Power dialog modally and reads its name, recharge number and used box into
 * a Power. Add goes through EntryDialog's accept, which runs check first, so a refused power
 * leaves the dialog open with its fields as typed.
 */
#include "forms/AddRechargePower.h"

#include "ui_AddRechargePower.h"

#include "actions/RechargePowers.h"
#include "ui/ModalDialogs.h"

namespace forms {

std::optional<AddRechargePower::Power> AddRechargePower::ask(QWidget* owner,
                                                             const QString& characterName)
{
    AddRechargePower dialog(owner, characterName);
    // Any close other than an accepted Add gives nothing; the fields are read only after an
    // accepted run.
    if (ui::showModal(dialog) != QDialog::Accepted) return std::nullopt;
    return dialog.power();
}

AddRechargePower::AddRechargePower(QWidget* owner, const QString& characterName)
    : EntryDialog(owner), ui_(std::make_unique<Ui::AddRechargePower>())
{
    ui_->setupUi(this);
    // Shown as typed: a name is never read as markup.
    ui_->OwnerLabel->setTextFormat(Qt::PlainText);
    ui_->OwnerLabel->setText(QStringLiteral("A power of %1").arg(characterName));
    connect(ui_->AddButton, &QPushButton::clicked, this, &AddRechargePower::accept);
    connect(ui_->CancelButton, &QPushButton::clicked, this, &AddRechargePower::reject);
    setUpControls(ui_->AddButton);
    ui_->NameEdit->setFocus();
}

AddRechargePower::~AddRechargePower() = default;

AddRechargePower::Power AddRechargePower::power() const
{
    return {ui_->NameEdit->text().trimmed().toStdString(), ui_->RechargeSpin->value(),
            ui_->UsedCheckBox->isChecked()};
}

void AddRechargePower::check()
{
    const Power p = power();
    // Checks the same trimmed values power() returns, so what passes the check is exactly what the
    // caller gets; whatever checkRechargePower throws is shown by EntryDialog::accept.
    actions::checkRechargePower(p.name, p.rechargeOn);
}

} // namespace forms
