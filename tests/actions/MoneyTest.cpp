/*
 * Tests the money action. amountOf turns the text of one coin edit into a signed 32-bit amount or
 * throws. applyMoney adds five such amounts to the current roster record, puts the record into
 * edit, calls an optional reset callback, then posts. Each test builds a Party on a fresh file and
 * checks the rows read back from that file, the number of logged writes and the roster's dataset
 * state. The cases cover amounts that would push a coin out of range, a post that a file trigger
 * refuses, an empty roster and a closed one.
 */
#include "actions/Money.h"

#include "tests/actions/Party.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string>

namespace {

using actions_testing::errorOf;
using actions_testing::Party;
using actions_testing::PartyBuilder;
using actions_testing::Row;

// The amounts in actions::Coins pair with these columns in this order: cp first, ad last. Passing
// the same list to Party::row reads the results back in that order.
const std::string coinColumns = "cp, sp, gp, pp, ad";

// Empty text counts as zero. Leading spaces and a plus sign are accepted, but a trailing space or
// a lone space is not. "$10" yields 16, so a leading $ is read as a hexadecimal prefix. The whole
// int32 range is accepted, down to its minimum, and one past the maximum is rejected.
TEST(Money, AmountOfAnEdit)
{
    const struct {
        const char* text;
        std::optional<std::int32_t> amount;
    } cases[] = {
        {"", 0}, // nothing entered adds nothing
        {"0", 0},
        {"5", 5},
        {"-2", -2},
        {"  +12", 12},
        {"$10", 16},
        {"-2147483648", std::numeric_limits<std::int32_t>::min()},
        {"abc", std::nullopt},
        {"3 ", std::nullopt},
        {" ", std::nullopt},
        {"2147483648", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("'") + c.text + "'");
        // An invalid text throws a message that quotes the text exactly as entered, spaces
        // included.
        if (c.amount)
            EXPECT_EQ(actions::amountOf(c.text), *c.amount);
        else
            EXPECT_EQ(errorOf([&] { actions::amountOf(c.text); }),
                      std::string("'") + c.text + "' is not a valid integer value");
    }
}

// Each amount is added to the coin in the same position. A coin holding NULL stays NULL whatever
// its amount, for example 7 and -3 here. Sums that land exactly on the int32 limits are accepted:
// 2147483640 + 7 = 2147483647 and -2147483640 - 8 = -2147483648.
TEST(Money, AmountsAreAddedToEachCoinAsStored)
{
    const struct {
        const char* label;
        const char* before;
        actions::Coins amounts;
        Row after;
    } cases[] = {
        {"several coins", "10, 20, 30, 40, 50", {5, 0, -2, 0, 0}, {"15", "20", "28", "40", "50"}},
        {"all five at once", "1, 1, 1, 1, 1", {1, 2, 3, 4, 5}, {"2", "3", "4", "5", "6"}},
        {"below zero", "3, 0, 0, 0, 0", {-10, -1, 0, 0, 0}, {"-7", "-1", "0", "0", "0"}},
        {"a coin without a value stays so",
         "1, NULL, 1, 1, NULL",
         {1, 7, 1, 1, -3},
         {"2", "NULL", "2", "2", "NULL"}},
        {"up to the top and down to the bottom",
         "2147483640, -2147483640, 0, 0, 0",
         {7, -8, 0, 0, 0},
         {"2147483647", "-2147483648", "0", "0", "0"}},
        {"zero changes nothing", "4, 5, 6, 7, 8", {0, 0, 0, 0, 0}, {"4", "5", "6", "7", "8"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        Party party(PartyBuilder{}.character("Ash").withNumbers(coinColumns, c.before));
        EXPECT_TRUE(actions::applyMoney(party.roster(), c.amounts));
        EXPECT_EQ(party.row("Ash", coinColumns), c.after);
        // Every apply writes exactly one update, even when all amounts are zero, and leaves the
        // roster browsing.
        EXPECT_EQ(party.posts(), 1);
        EXPECT_EQ(party.roster().state(), store::DatasetState::Browse);
    }
}

// Every coin is checked before any is written, so one coin out of range leaves all five untouched.
// The message names the first coin that fails and the value it would reach: 22 + 2147483647 =
// 2147483669 for cp. In the second case cp through pp fit, but ad would reach -5 - 2147483647 =
// -2147483652.
TEST(Money, ACoinLeavingItsRangeRefusesTheWholeApply)
{
    const struct {
        const char* label;
        const char* before;
        actions::Coins amounts;
        const char* message;
    } cases[] = {
        {"past the top",
         "22, 5, 0, 0, 0",
         {2147483647, 1, 0, 0, 0},
         "The cp would become 2147483669, beyond what a coin can hold (-2147483648 to "
         "2147483647), so no coin was changed"},
        {"below the bottom, after coins that fit",
         "1, 1, 1, 1, -5",
         {1, 1, 1, 1, -2147483647},
         "The ad would become -2147483652, beyond what a coin can hold (-2147483648 to "
         "2147483647), so no coin was changed"},
        {"one past the top",
         "0, 0, 2147483647, 0, 0",
         {0, 0, 1, 0, 0},
         "The gp would become 2147483648, beyond what a coin can hold (-2147483648 to "
         "2147483647), so no coin was changed"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        Party party(PartyBuilder{}.character("Ash").withNumbers(coinColumns, c.before));
        const Row before = party.row("Ash", coinColumns);
        bool reset = false;
        EXPECT_EQ(errorOf([&] {
                      (void)actions::applyMoney(party.roster(), c.amounts, [&] { reset = true; });
                  }),
                  c.message);
        EXPECT_FALSE(reset); // the amounts stay in their edits, to be put right
        EXPECT_EQ(party.row("Ash", coinColumns), before);
        // No update is logged and the roster is back in Browse, so the refusal comes before the
        // record goes into edit.
        EXPECT_EQ(party.posts(), 0);
        EXPECT_EQ(party.roster().state(), store::DatasetState::Browse);
    }
}

// Fixes the order of steps. The callback runs while the record is in edit and its fields already
// hold the sums (10 + 5 = 15, 30 - 2 = 28), yet the file still holds the old values. The post only
// comes after the callback returns.
TEST(Money, EditsAreResetAfterTheCoinsAreWrittenAndBeforeThePost)
{
    Party party(PartyBuilder{}.character("Ash").with("cp", 10).with("gp", 30));
    bool reset = false;
    EXPECT_TRUE(actions::applyMoney(party.roster(), {5, 0, -2, 0, 0}, [&] {
        reset = true;
        EXPECT_EQ(party.roster().state(), store::DatasetState::Edit);
        EXPECT_EQ(party.roster().fieldByName("cp").asInteger(), 15);
        EXPECT_EQ(party.roster().fieldByName("gp").asInteger(), 28);
        EXPECT_EQ(party.row("Ash", "cp, gp"), (Row{"10", "30"}));
    }));
    EXPECT_TRUE(reset);
    EXPECT_EQ(party.row("Ash", "cp, gp"), (Row{"15", "28"}));
}

// coinTotals is a separate dataset and does not follow the roster by itself. Reopening it after a
// successful apply gives the new sum, 15 + 1 = 16.
TEST(Money, TotalsReadAfterThePostShowTheNewCoins)
{
    Party party(PartyBuilder{}.character("Ash").with("cp", 10).character("Bo").with("cp", 1));
    if (actions::applyMoney(party.roster(), {5, 0, 0, 0, 0})) party.store.coinTotals.reopen();
    EXPECT_EQ(party.store.coinTotals.fieldByName("Sum-cp").asFloat(), 16.0);
}

// The trigger aborts the update, and its message comes out of applyMoney unchanged. By then the
// reset callback has run, and the record stays in edit with cp 15 pending while the file still
// says 10.
TEST(Money, RefusedPostLeavesTheCoinsPending)
{
    Party party(PartyBuilder{}.character("Ash").with("cp", 10),
                "CREATE TRIGGER Refuse BEFORE UPDATE ON Table1 BEGIN SELECT RAISE(ABORT, 'purse is "
                "sealed'); END;");
    bool reset = false;
    bool posted = false;
    EXPECT_EQ(
        errorOf([&] {
            posted = actions::applyMoney(party.roster(), {5, 0, 0, 0, 0}, [&] { reset = true; });
        }),
        "purse is sealed");
    EXPECT_FALSE(posted);
    EXPECT_TRUE(reset);
    EXPECT_EQ(party.roster().state(), store::DatasetState::Edit);
    EXPECT_EQ(party.roster().fieldByName("cp").asInteger(), 15);
    EXPECT_EQ(party.row("Ash", "cp"), Row{"10"});

    // Applying again with the reset amounts posts the pending coins once, not twice.
    party.file.sql("DROP TRIGGER Refuse");
    // Empty Coins are all zeros. Applying them adds nothing to the pending 15, so the post writes
    // 15 and not 20.
    EXPECT_TRUE(actions::applyMoney(party.roster(), {}));
    EXPECT_EQ(party.row("Ash", "cp"), Row{"15"});
}

// With no record the apply returns false. It calls no reset, leaves Browse, inserts nothing and
// leaves the file byte for byte the same.
TEST(Money, EmptyRosterChangesNothing)
{
    Party party;
    const std::string before = party.file.bytes();
    bool reset = false;
    EXPECT_FALSE(actions::applyMoney(party.roster(), {5, 0, 0, 0, 0}, [&] { reset = true; }));
    EXPECT_FALSE(reset);
    EXPECT_EQ(party.roster().state(), store::DatasetState::Browse);
    EXPECT_EQ(party.recordCount(), 0);
    EXPECT_EQ(party.file.bytes(), before);
}

// The dataset's own error for a closed table propagates as is, and the file keeps its old value.
TEST(Money, ClosedRosterRaisesTheDatasetError)
{
    Party party(PartyBuilder{}.character("Ash").with("cp", 10));
    party.roster().close();
    EXPECT_EQ(errorOf([&] {
                  (void)actions::applyMoney(party.roster(), {5, 0, 0, 0, 0});
              }),
              "ADOTable1: Cannot perform this operation on a closed dataset");
    EXPECT_EQ(party.row("Ash", "cp"), Row{"10"});
}

} // namespace
