#pragma once

// The Roll Initiative dialog: the bonus each batch of NPCs adds to its d20 ("Goblin" for
// Goblin.1 to Goblin.4, "Hobgoblin"), from -20 to +30, 0 at first. Roll (Enter) accepts.

#include "forms/EntryDialog.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QSpinBox;

namespace Ui {
class InitiativeBonuses;
}

namespace forms {

class InitiativeBonuses : public EntryDialog {
    Q_OBJECT

public:
    // The bonus of each batch; nothing when the master cancelled. Without batches nothing is
    // asked and the answer is no bonus at all.
    static std::optional<std::map<std::string, std::int32_t>>
    ask(QWidget* owner, const std::vector<std::string>& batches);

    InitiativeBonuses(QWidget* owner, const std::vector<std::string>& batches);
    ~InitiativeBonuses() override;

    std::map<std::string, std::int32_t> bonuses() const;
    QSpinBox* bonusBox(int row) const;

protected:
    void check() override {}

private:
    std::vector<std::string> batches_;
    std::vector<QSpinBox*> boxes_;
    std::unique_ptr<Ui::InitiativeBonuses> ui_;
};

} // namespace forms
