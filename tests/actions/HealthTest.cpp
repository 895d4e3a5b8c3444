#include "actions/Health.h"

#include "actions/Character.h"
#include "tests/actions/Party.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace {

using actions::Health;
using actions_testing::Party;
using actions_testing::PartyBuilder;

constexpr std::int32_t intMin = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t intMax = std::numeric_limits<std::int32_t>::max();

struct Case {
    std::int32_t current;
    std::int32_t total;
    Health health;
    const char* word;
};
const Case cases[] = {
    {11, 20, Health::Healthy, "Healthy"},
    {10, 20, Health::Bloodied, "Bloodied"},
    {1, 20, Health::Bloodied, "Bloodied"},
    {0, 20, Health::Down, "Down"},
    {-3, 20, Health::Down, "Down"},
    {4, 7, Health::Healthy, "Healthy"},
    {3, 7, Health::Bloodied, "Bloodied"},
    {-1, -5, Health::Healthy, "Healthy"}, // half is -2, and the first test wins
    {-2, -5, Health::Down, "Down"},
    {-2, -7, Health::Healthy, "Healthy"}, // half of -7 is -3, not -4
    {-3, -7, Health::Down, "Down"},
    {0, 0, Health::Down, "Down"},
    {1, 0, Health::Healthy, "Healthy"},
    {1, 1, Health::Healthy, "Healthy"},
    {1, 2, Health::Bloodied, "Bloodied"},
    {intMax, intMax, Health::Healthy, "Healthy"},
    {intMin, intMin, Health::Down, "Down"},
    {intMax, intMin, Health::Healthy, "Healthy"},
};

TEST(Health, TableOfCases)
{
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.current) + " of " + std::to_string(c.total));
        EXPECT_EQ(actions::healthOf(c.current, c.total), c.health);
        EXPECT_EQ(actions::healthWord(actions::healthOf(c.current, c.total)), c.word);
    }
}

// The game's rule for down, which the turn order and the player view share: 0 or below, whatever
// the maximum; above 0 a character stands as the row colours tell.
TEST(Health, DownIsZeroOrBelowWhateverTheMaximum)
{
    const struct {
        std::int32_t current, total;
        bool down;
        Health standing;
    } cases[] = {
        {-1, -5, true, Health::Down}, // healthy by the row colours
        {0, -7, true, Health::Down},
        {-2, -7, true, Health::Down},
        {0, 20, true, Health::Down},
        {intMin, intMax, true, Health::Down},
        {1, -5, false, Health::Healthy},
        {1, 20, false, Health::Bloodied},
        {10, 20, false, Health::Bloodied},
        {11, 20, false, Health::Healthy},
        {intMax, intMax, false, Health::Healthy},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.current) + " of " + std::to_string(c.total));
        EXPECT_EQ(actions::isDown(c.current), c.down);
        EXPECT_EQ(actions::standingOf(c.current, c.total), c.standing);
    }
}

TEST(Health, TheRosterRecordsValuesWithoutAValueReadAsZero)
{
    // clang-format off
    Party party(PartyBuilder{}
                    .character("Empty").hp(nullptr, nullptr)
                    .character("NoMax").hp(1, nullptr)
                    .character("NoCurrent").hp(nullptr, -5)
                    .character("Wounded").hp(10, 20)
                    .character("Fine").hp(11, 20));
    // clang-format on
    const std::pair<const char*, Health> expected[] = {
        {"Empty", Health::Down},       {"NoMax", Health::Healthy}, {"NoCurrent", Health::Healthy},
        {"Wounded", Health::Bloodied}, {"Fine", Health::Healthy},
    };
    store::Dataset& roster = party.roster();
    ASSERT_EQ(roster.recordCount(), 5);
    for (int row = 0; row < roster.recordCount(); ++row) {
        const auto& [name, health] = expected[row];
        SCOPED_TRACE(name);
        roster.withRecord(row, [&] {
            EXPECT_EQ(roster.fieldByName("Name").asString(), name);
            EXPECT_EQ(actions::healthOf(roster), health);
        });
    }
    EXPECT_EQ(roster.recNo(), 0); // reading a row leaves the cursor where it was
}

} // namespace

namespace {

// The turn order, the player view and the encounter's rules read a record once, through the one
// rule for down: no hit points count as 0, and a CurHP another program stored that is no whole
// number cannot be told and counts as standing, wherever it is read.
TEST(Health, EveryReaderOfARecordTellsDownAlike)
{
    // clang-format off
    actions_testing::Party party(actions_testing::PartyBuilder{}
                                     .pc("Fallen").hp(0, 20)
                                     .pc("Empty").hp(nullptr, 20)
                                     .npc("Odd").hp("x", 20)
                                     .npc("Up").hp(1, 20)
                                     .npc("Far").hp(-30, 20));
    // clang-format on
    const std::pair<const char*, bool> expected[] = {
        {"Fallen", true}, {"Empty", true}, {"Odd", false}, {"Up", false}, {"Far", true}};
    const std::vector<actions::Character> read = actions::readCharacters(party.roster());
    ASSERT_EQ(read.size(), std::size(expected));
    for (std::size_t i = 0; i < read.size(); ++i) {
        const auto& [name, down] = expected[i];
        SCOPED_TRACE(name);
        EXPECT_EQ(read[i].name, name);
        EXPECT_EQ(read[i].down, down);
        EXPECT_EQ(read[i].combatant().down, down);
        EXPECT_EQ(read[i].readable, std::string_view(name) != "Odd");
        party.roster().moveTo(static_cast<int>(i));
        EXPECT_EQ(actions::readCharacter(party.roster()).down, down);
    }
}

} // namespace
