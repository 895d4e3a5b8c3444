/*
 * Checks that readCharacters turns each roster record into a Character with its name, initiative,
 * player flag, hit points and condition boxes, and that the Characters wrapper finds records by id
 * and names them. The three-record party covers a full player record, an NPC with null initiative
 * and negative hit points, and a record whose fields are all null. The second test puts text where
 * numbers belong. The third checks that conditionName and conditionNamed give back each other's
 * results for every condition.
 */
#include "actions/Character.h"

#include "actions/Characters.h"
#include "tests/actions/Party.h"

#include <gtest/gtest.h>

namespace {

using actions::Condition;
using actions_testing::Party;
using actions_testing::PartyBuilder;

TEST(Character, TheRulesReadEachRecordOfTheRoster)
{
    // clang-format off
    Party party(PartyBuilder{}
                    .pc("Brynn").initiative(15.5).hp(20, 40).temp(3).with("Dazed", true)
                    .npc("Goblin.2").initiative(nullptr).hp(-4, 25).with("Marked", true)
                    .character("").initiative(3).with("PC", nullptr).hp(nullptr, nullptr)
                        .temp(nullptr).with("Dazed", nullptr).with("Marked", nullptr));
    // clang-format on
    const actions::Characters all(actions::readCharacters(party.roster()));
    // Three records were built, so three Characters come back, in roster order.
    ASSERT_EQ(all.all().size(), 3u);
    const actions::Character& brynn = all.all()[0];
    EXPECT_EQ(brynn.name, "Brynn");
    EXPECT_EQ(brynn.initiative.displayText(), "15.5");
    EXPECT_TRUE(brynn.pc);
    // The braces follow current 20, temporary 3 and maximum 40, as hp(20, 40) and temp(3) set
    // them.
    EXPECT_EQ(brynn.hitPoints, (actions::HitPoints{20, 3, 40}));
    EXPECT_TRUE(brynn.ticked(Condition::Dazed));
    EXPECT_FALSE(brynn.ticked(Condition::Marked));

    // find looks a character up by id and returns a pointer, so the goblin is reached here by its
    // id rather than by position.
    const actions::Character& goblin = *all.find(all.all()[1].id);
    EXPECT_FALSE(goblin.pc);
    EXPECT_TRUE(goblin.initiative.isNull());
    EXPECT_TRUE(goblin.ticked(Condition::Marked));
    // Current hit points of -4 mark the goblin as down in its combatant view.
    EXPECT_TRUE(goblin.combatant().down);
    EXPECT_TRUE(goblin.combatant().npc);

    // Values without a value read as Apply reads them; a name of nothing is "Unnamed".
    const actions::Character& nameless = all.all()[2];
    EXPECT_FALSE(nameless.pc);
    EXPECT_EQ(nameless.hitPoints, (actions::HitPoints{0, 0, 0}));
    EXPECT_EQ(all.nameOf(nameless.id), "Unnamed");
    // No record has id 999, so nameOf falls back to a fixed phrase and find returns nullptr.
    EXPECT_EQ(all.nameOf(999), "a deleted character");
    EXPECT_EQ(all.find(999), nullptr);

    // The current record with its pending change.
    party.roster().edit();
    // readCharacter reads the record's edit buffer, so the 7 shows before any post; the cancel
    // afterwards leaves the party as it was built.
    party.roster().fieldByName("CurHP").setAsInteger(7);
    EXPECT_EQ(actions::readCharacter(party.roster()).hitPoints.current, 7);
    party.roster().cancel();
}

TEST(Character, ATextWhereANumberBelongsReadsAsNothing)
{
    // clang-format off
    Party party(PartyBuilder{}
                    .character("Odd").with("PC", "yes").with("CurHP", "many").with("Slowed", "x"));
    // clang-format on
    const std::vector<actions::Character> all = actions::readCharacters(party.roster());
    ASSERT_EQ(all.size(), 1u);
    // PC "yes", CurHP "many" and Slowed "x" each read as false or 0, just as a null would.
    EXPECT_FALSE(all[0].pc);
    EXPECT_EQ(all[0].hitPoints.current, 0);
    EXPECT_FALSE(all[0].ticked(Condition::Slowed));
}

TEST(Condition, NamesAreTheFieldsNames)
{
    EXPECT_EQ(actions::conditionName(Condition::Blinded), "Blinded");
    EXPECT_EQ(actions::conditionName(Condition::Weakened), "Weakened");
    EXPECT_EQ(actions::conditionNamed("immobilized"), Condition::Immobilized);
    EXPECT_EQ(actions::conditionNamed("Sleepy"), std::nullopt);
    for (std::size_t i = 0; i < actions::conditionCount; ++i)
        EXPECT_EQ(actions::conditionNamed(actions::conditionName(static_cast<Condition>(i))),
                  static_cast<Condition>(i));
}

} // namespace
