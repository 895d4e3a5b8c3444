#pragma once

// The Add Recharge Power dialog: a power of an NPC that comes back on a d6 ("Fire breath,
// recharge 5"), ticked as used by default, since the master adds a power when it is used.
// Add (Enter) refuses what the rules of recharge powers refuse, keeping the dialog open.

#include "forms/EntryDialog.h"

#include <memory>
#include <optional>
#include <string>

namespace Ui {
class AddRechargePower;
}

namespace forms {

class AddRechargePower : public EntryDialog {
    Q_OBJECT

public:
    struct Power {
        std::string name; // trimmed
        int rechargeOn = 5;
        bool used = true;

        friend bool operator==(const Power&, const Power&) = default;
    };

    // The power the master added to the character of that name; nothing when he cancelled.
    static std::optional<Power> ask(QWidget* owner, const QString& characterName);

    AddRechargePower(QWidget* owner, const QString& characterName);
    ~AddRechargePower() override;

    // The power as the fields describe it now (not checked).
    Power power() const;

protected:
    void check() override;

private:
    std::unique_ptr<Ui::AddRechargePower> ui_;
};

} // namespace forms
