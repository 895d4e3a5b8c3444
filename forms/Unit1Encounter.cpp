// The main window's encounter commands: effects and recharge powers added through their
// dialogs, initiative rolled for the NPCs, the players' saving throws answered, the fallen NPCs
// cleared. The turn tracker runs each as a step of its own.

#include "forms/Unit1.h"

#include "actions/EffectWords.h"
#include "forms/AddEffect.h"
#include "forms/AddRechargePower.h"
#include "forms/InitiativeBonuses.h"
#include "forms/SavingThrowsDialog.h"
#include "forms/TurnOrder.h"
#include "forms/TurnTracker.h"
#include "store/Error.h"
#include "ui/ErrorHandler.h"
#include "ui/MessageBoxes.h"

#include <set>

// Whom an encounter command acts on: the roster's current character, a record only begun
// being none.
std::optional<std::int64_t> TForm1::currentCharacterId()
{
    // A record only begun (Insert state) has no stored ID yet, so it counts as no character, as do
    // a closed or empty roster.
    if (!ADOTable1.active() || ADOTable1.isEmpty() ||
        ADOTable1.state() == store::DatasetState::Insert)
        return std::nullopt;
    const store::Value id = ADOTable1.fieldByName("ID").value();
    // An ID that is not an integer, such as an empty field, also gives none.
    if (id.type() != store::ValueType::Integer) return std::nullopt;
    return id.integer();
}

void TForm1::connectTurnOrder(forms::TurnOrder* turns)
{
    // The turn order window names its own target, so the roster's current character is not
    // consulted.
    connect(turns, &forms::TurnOrder::addEffectRequested, this,
            ui::guarded([this](std::int64_t target) { addEffectOn(target); }));
    // These requests reuse the click handlers, so their dialogs and errors come from the main
    // window.
    connect(turns, &forms::TurnOrder::rollInitiativeRequested, this,
            ui::guarded([this] { RollInitiativeClick(); }));
    connect(turns, &forms::TurnOrder::answerSavesRequested, this,
            ui::guarded([this] { AnswerSavesClick(); }));
    connect(turns, &forms::TurnOrder::clearFallenNpcsRequested, this,
            ui::guarded([this] { ClearFallenNpcsClick(); }));
}

void TForm1::AddEffectClick()
{
    const std::optional<std::int64_t> target = currentCharacterId();
    // Thrown before any dialog opens, so nothing is asked and nothing changes.
    if (!target) throw store::Error("Choose the character the effect is on first");
    addEffectOn(*target);
}

void TForm1::addEffectOn(std::int64_t target)
{
    // The effect's source defaults to the first id of the current turn. With no turn taken there
    // is no source.
    const actions::Turn* turn = turnTracker_->currentTurn();
    const std::optional<std::int64_t> source =
        turn ? std::optional<std::int64_t>(turn->ids.front()) : std::nullopt;
    const actions::Characters characters = turnTracker_->characters();
    // Cancelling the dialog gives no effect, and nothing is added.
    if (std::optional<actions::Effect> effect =
            forms::AddEffect::ask(this, characters, target, source))
        turnTracker_->addEffect(std::move(*effect));
}

void TForm1::AddRechargePowerClick()
{
    const std::optional<std::int64_t> owner = currentCharacterId();
    if (!owner) throw store::Error("Choose the NPC the power belongs to first");
    // The owner's name is only shown in the dialog.
    const std::string name = turnTracker_->characters().nameOf(*owner);
    if (const auto power = forms::AddRechargePower::ask(this, QString::fromStdString(name))) {
        turnTracker_->addRechargePower(*owner, power->name, power->rechargeOn);
        // A power not yet used is marked so at once, taking the last power in the encounter's list
        // as the one just added.
        if (!power->used) {
            const auto& powers = turnTracker_->encounter().rechargePowers;
            if (!powers.empty()) turnTracker_->setRechargePowerUsed(powers.back().id, false);
        }
    }
}

void TForm1::RollInitiativeClick()
{
    std::vector<std::string> batches;
    // The set removes duplicates while the vector keeps the order in which batches were first met.
    // NPCs whose batch names agree give one row in the dialog.
    std::set<std::string> seen;
    const actions::Characters characters = turnTracker_->characters();
    for (const actions::Character& c : characters.all())
        if (!c.pc && seen.insert(forms::TurnTracker::batchName(c.name)).second)
            batches.push_back(forms::TurnTracker::batchName(c.name));
    // Player characters are skipped, so a roster of only PCs ends here.
    if (batches.empty()) throw store::Error("The roster holds no NPC to roll initiative for");
    // Cancelling gives no bonuses, and nothing is rolled.
    if (const auto bonuses = forms::InitiativeBonuses::ask(this, batches))
        turnTracker_->rollInitiative(*bonuses);
}

void TForm1::AnswerSavesClick()
{
    const std::vector<forms::TurnTracker::DueSaves> due = turnTracker_->dueSaves();
    if (due.empty()) throw store::Error("No saving throw is waiting for an answer");
    const actions::Characters characters = turnTracker_->characters();
    // One dialog per character with saves due, in the order dueSaves gives them.
    for (const forms::TurnTracker::DueSaves& saves : due) {
        const std::string who = characters.nameOf(saves.character);
        QStringList questions;
        // An effect no longer found in the encounter asks no question.
        for (std::int64_t id : saves.effects)
            if (const actions::Effect* effect = turnTracker_->encounter().effect(id))
                questions << QString::fromStdString(who + ": " +
                                                    actions::turnOrderWords(*effect, characters));
        // The death saving throw is always the last question, which is why its die is read from
        // the end below.
        if (saves.deathSave) questions << QString::fromStdString(who + ": death saving throw");
        const auto dice = forms::SavingThrowsDialog::ask(this, questions, turnTracker_->dice());
        // Characters answered before the cancel stay answered. This one and all later ones stay
        // due.
        if (!dice) return; // put off: the saves stay listed as due
        std::vector<std::pair<std::int64_t, int>> answers;
        // The i-th die answers the i-th effect of this character.
        for (std::size_t i = 0; i < saves.effects.size(); ++i)
            answers.emplace_back(saves.effects[i], (*dice)[i]);
        if (!answers.empty()) turnTracker_->answerSaves(answers);
        // Answered only after the effect saves, with the last die.
        if (saves.deathSave) turnTracker_->answerDeathSave(saves.character, dice->back());
    }
}

void TForm1::ClearFallenNpcsClick()
{
    const std::size_t fallen = turnTracker_->fallenNpcs().size();
    // Refused before asking, so no question offers to delete nothing.
    if (fallen == 0) throw store::Error("No NPC is at 0 hit points or below");
    // The wording follows the count: 1 gives "the 1 NPC ... its items", and 3 gives "the 3 NPCs
    // ... their items".
    const QString question =
        fallen == 1
            ? QStringLiteral("Delete the 1 NPC at 0 hit points or below, with its items?")
            : QStringLiteral("Delete the %1 NPCs at 0 hit points or below, with their items?")
                  .arg(fallen);
    // Declining deletes nothing, and the sums are not reopened.
    if (!ui::confirm(this, question)) return;
    turnTracker_->clearFallenNpcs();
    // The party's sums would otherwise go on counting the deleted characters' coins.
    ADOTable2.reopen();
    ADOTable4.reopen();
}
