// What the player view and the players' devices show of a character in a fight: its effects in
// words with what ends them, a ticked condition an effect names read once, an NPC's effects
// without numbers, an NPC that is down shown "Down" alone, a dead character "dead", and a
// batch's effects counted as its conditions are. The encounter here is built by hand; the
// window's own tests add effects through the main window's tracker.
#include "forms/PlayerEntry.h"
#include "forms/PlayerEntries.h"
#include "forms/PlayerNotes.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

#include <algorithm>
#include <functional>
#include <initializer_list>
#include <string>
#include <unordered_set>
#include <vector>

namespace {

using actions::Condition;
using actions::Duration;

actions::Character character(std::int64_t id, const char* name, bool pc, std::int32_t current,
                             std::initializer_list<Condition> ticked = {})
{
    actions::Character c;
    c.id = id;
    c.name = name;
    c.pc = pc;
    c.hitPoints.current = current;
    c.hitPoints.total = 30;
    c.down = current <= 0;
    for (Condition condition : ticked)
        c.conditions[static_cast<std::size_t>(condition)] = true;
    return c;
}

enum : std::int64_t { brynn = 1, aria, bram, goblin1, goblin2, goblin3, ogre };

class PlayerEntries : public testing::Test {
protected:
    PlayerEntries()
        : characters({
              character(brynn, "Brynn", true, 25),
              character(aria, "Aria", true, 12, {Condition::Dazed, Condition::Prone}),
              character(bram, "Bram", true, -12, {Condition::Dying, Condition::Unconscious}),
              character(goblin1, "Goblin.1", false, 20, {Condition::Marked, Condition::Slowed}),
              character(goblin2, "Goblin.2", false, 9),
              character(goblin3, "Goblin.3", false, 0, {Condition::Prone}),
              character(ogre, "Ogre", false, 30),
          })
    {
        add(aria, [](actions::Effect& e) {
            e.condition = Condition::Dazed;
            e.source = brynn;
            e.duration = Duration::EndOfNextTurn;
        });
        add(aria, [](actions::Effect& e) {
            e.ongoing = actions::OngoingDamage{5, "poison"};
            e.duration = Duration::SaveEnds;
            e.saveBonus = 2;
        });
        add(goblin1, [](actions::Effect& e) {
            e.condition = Condition::Marked;
            e.source = brynn;
        });
        add(goblin1, [](actions::Effect& e) {
            e.ongoing = actions::OngoingDamage{7, "fire"};
            e.duration = Duration::SaveEnds;
            e.saveBonus = 3;
            e.afterFailedSave = actions::FollowUp{Condition::Immobilized, {}};
        });
        add(goblin2, [](actions::Effect& e) {
            e.ongoing = actions::OngoingDamage{7, "fire"};
            e.duration = Duration::SaveEnds;
        });
        add(goblin3, [](actions::Effect& e) {
            e.ongoing = actions::OngoingDamage{7, "fire"};
            e.duration = Duration::SaveEnds;
        });
        add(ogre, [](actions::Effect& e) {
            e.regeneration = 10;
            e.text = "grants combat advantage";
            e.duration = Duration::EndOfEncounter;
        });
        add(bram, [](actions::Effect& e) { e.condition = Condition::Weakened; });
        encounter.deathSaves[bram] = {3, true, false};
    }

    template <typename Fill> void add(std::int64_t target, Fill fill)
    {
        actions::Effect e;
        e.id = encounter.newEffectId();
        e.target = target;
        fill(e);
        encounter.effects.push_back(e);
    }

    // The entry as the view reads the whole roster, checked against one read alone.
    forms::PlayerEntry entryOf(std::int64_t id)
    {
        const actions::Character& c = *characters.find(id);
        const auto all = forms::PlayerEntries().of(characters.all(), encounter,
                                                   encounter.effectsByTarget(), characters, {});
        const auto at = std::find_if(all.begin(), all.end(),
                                     [&](const forms::PlayerEntry& e) { return e.id == id; });
        EXPECT_NE(at, all.end());
        if (at == all.end()) return {};
        EXPECT_EQ(*at, forms::playerEntryOf(c, forms::playerNotesOf(encounter, id, characters)));
        return *at;
    }

    actions::Characters characters;
    actions::Encounter encounter;
};

TEST_F(PlayerEntries, EachCharacterShowsItsEffectsWithWhatEndsThem)
{
    const struct {
        std::int64_t id;
        const char* spoken;
    } cases[] = {
        // The ticked Dazed is read once, with what ends it; Prone no effect holds stays bare.
        {aria, "Aria: 12/30 hit points; Prone; Dazed, until the end of Brynn's next turn; "
               "Ongoing 5 poison (save ends, +2)"},
        // An NPC's: no amount, no save bonus, nothing of what follows a failed save.
        {goblin1, "Goblin.1: Healthy; Slowed; Marked by Brynn; Ongoing fire (save ends)"},
        {goblin2, "Goblin.2: Bloodied; Ongoing fire (save ends)"},
        {ogre, "Ogre: Healthy; grants combat advantage and regeneration, until the end of the "
               "encounter"},
        // Down: that word alone, its boxes and effects not shown.
        {goblin3, "Goblin.3: Down"},
        // Three failed death saves: "dead", its boxes and effects not shown.
        {bram, "Bram: -12/30 hit points; dead"},
        {brynn, "Brynn: 25/30 hit points"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.spoken);
        EXPECT_EQ(entryOf(c.id).spokenText(), c.spoken);
    }
    const forms::PlayerEntry goblin = entryOf(goblin1);
    EXPECT_EQ(goblin.conditionsText(), "Slowed");
    EXPECT_EQ(goblin.notesText(), "Slowed; Marked by Brynn; Ongoing fire (save ends)");
    for (std::int64_t npc : {goblin1, goblin2, goblin3, ogre}) {
        const forms::PlayerEntry e = entryOf(npc);
        SCOPED_TRACE(e.name.toStdString());
        EXPECT_FALSE(e.spokenText().mid(e.name.size()).contains(QRegularExpression("\\d")));
    }
}

TEST_F(PlayerEntries, WithoutAnEncounterTheBoxesAreShownAsTicked)
{
    encounter = {};
    EXPECT_EQ(entryOf(aria).spokenText(), "Aria: 12/30 hit points; Dazed, Prone");
    EXPECT_EQ(entryOf(bram).spokenText(), "Bram: -12/30 hit points; Dying, Unconscious");
    EXPECT_EQ(entryOf(goblin1).spokenText(), "Goblin.1: Healthy; Marked, Slowed");
    EXPECT_EQ(entryOf(goblin3).spokenText(), "Goblin.3: Down");
}

TEST_F(PlayerEntries, ABatchCountsItsEffectsAsItsConditions)
{
    const std::vector<forms::PlayerEntry> members = {entryOf(goblin1), entryOf(goblin2),
                                                     entryOf(goblin3)};
    // The fallen Goblin.3's Prone and burning are not counted: it shows "Down" alone.
    EXPECT_EQ(forms::batchEntry("Goblin \u00D73", members).spokenText(),
              "Goblin \u00D73: 1 down, 1 bloodied; Slowed \u00D71; Marked by Brynn \u00D71; "
              "Ongoing fire (save ends) \u00D72");
    std::vector<forms::PlayerEntry> burning = {entryOf(goblin2), entryOf(goblin2)};
    EXPECT_EQ(forms::batchEntry("Goblin \u00D72", burning).notesText(), "Ongoing fire (save ends)");
}

// The entries kept from one reading to the next are those read afresh, whatever changed in
// between: a record, a name an effect's words hold, an effect, the death saves, the roster. Told
// which characters a step touched, the entries still follow every record changed, touched or
// not, and every name.
TEST_F(PlayerEntries, KeptEntriesAreMadeAgainWhenWhatTheyAreMadeOfChanges)
{
    const actions::Characters startCharacters = characters;
    const actions::Encounter startEncounter = encounter;
    for (const bool told : {false, true}) {
        SCOPED_TRACE(told ? "told what each change touched" : "told nothing");
        characters = startCharacters;
        encounter = startEncounter;
        std::vector<actions::Character> records = characters.all();
        const auto rename = [&](std::int64_t id, const char* name) {
            for (actions::Character& c : records)
                if (c.id == id) c.name = name;
        };
        const auto effectOn = [&](std::int64_t id) -> actions::Effect& {
            return *std::find_if(encounter.effects.begin(), encounter.effects.end(),
                                 [&](const actions::Effect& e) { return e.target == id; });
        };
        const struct {
            const char* change;
            std::function<void()> make;
            std::unordered_set<std::int64_t> touched; // whose part of the encounter changed
        } changes[] = {
            {"nothing", [] {}, {}},
            {"an effect's duration",
             [&] { effectOn(aria).duration = Duration::StartOfNextTurn; },
             {aria}},
            {"the name of a source", [&] { rename(brynn, "Brynnhild"); }, {}},
            {"an effect ended",
             [&] {
                 std::erase_if(encounter.effects,
                               [&](const auto& e) { return e.target == goblin2; });
             },
             {goblin2}},
            {"an effect added",
             [&] { add(brynn, [](actions::Effect& e) { e.condition = Condition::Blinded; }); },
             {brynn}},
            {"a dead character brought back", [&] { encounter.deathSaves.erase(bram); }, {bram}},
            {"a fallen NPC healed",
             [&] {
                 for (actions::Character& c : records)
                     if (c.id == goblin3) c.hitPoints.current = 12, c.down = false;
             },
             {}},
            {"a record deleted",
             [&] { std::erase_if(records, [&](const auto& c) { return c.id == ogre; }); },
             {}},
            {"a record added",
             [&] { records.push_back(character(ogre + 1, "Wolf", false, 11)); },
             {}},
        };
        forms::PlayerEntries kept;
        std::uint64_t changesTold = 1;
        std::vector<forms::PlayerEntry> before =
            kept.of(records, encounter, encounter.effectsByTarget(), characters, {changesTold});
        for (const auto& c : changes) {
            SCOPED_TRACE(c.change);
            c.make();
            characters = actions::Characters(records);
            ++changesTold;
            const auto now = kept.of(records, encounter, encounter.effectsByTarget(), characters,
                                     {changesTold, told ? &c.touched : nullptr});
            EXPECT_EQ(now, forms::PlayerEntries().of(records, encounter,
                                                     encounter.effectsByTarget(), characters, {}));
            EXPECT_EQ(now != before, std::string(c.change) != "nothing");
            before = now;
        }
        EXPECT_EQ(before[static_cast<std::size_t>(aria - 1)].effects.front(),
                  "Dazed, until the start of Brynnhild's next turn");
        // What a change touched is of no use to entries that missed the one before it.
        effectOn(aria).duration = Duration::EndOfNextTurn;
        const std::unordered_set<std::int64_t> nobody;
        EXPECT_EQ(kept.of(records, encounter, encounter.effectsByTarget(), characters,
                          {changesTold + 2, &nobody}),
                  forms::PlayerEntries().of(records, encounter, encounter.effectsByTarget(),
                                            characters, {}));
    }
}

} // namespace
