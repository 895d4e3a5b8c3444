#pragma once

// The Add Effect dialog: an effect on one character of the roster, with what it is (a
// condition and/or a text), who caused it, what ends it, its ongoing damage and regeneration,
// and for an effect a save ends its save bonus and what follows a failed save. Add (Enter)
// checks it by the rules of effects and refuses, keeping the dialog open, what they refuse.
// The caller adds the effect it gives.

#include "actions/Characters.h"
#include "actions/Effect.h"
#include "forms/EntryDialog.h"

#include <cstdint>
#include <memory>
#include <optional>

class QComboBox;

namespace Ui {
class AddEffect;
}

namespace forms {

class AddEffect : public EntryDialog {
    Q_OBJECT

public:
    // The effect the master added on `target` (preselected among the roster's characters),
    // with `source` (whose turn it is, or none) preselected; nothing when he cancelled.
    static std::optional<actions::Effect> ask(QWidget* owner, const actions::Characters& characters,
                                              std::int64_t target,
                                              std::optional<std::int64_t> source);

    AddEffect(QWidget* owner, const actions::Characters& characters, std::int64_t target,
              std::optional<std::int64_t> source);
    ~AddEffect() override;

    // The effect as the fields describe it now (not checked).
    actions::Effect effect() const;

protected:
    void check() override;

private:
    void nameDurations(); // "until the end of Brynn's next turn" for the source chosen
    void enableSaveFields();

    const actions::Characters& characters_;
    std::unique_ptr<Ui::AddEffect> ui_;
};

} // namespace forms
