/*
 * Checks the hit point rules twice over one table of cases. computeHitPoints gets each row's
 * values before and the three typed texts (damage, heal, temporary), and its numbers, dying change
 * and list of bad entries are compared with the row. applyHitPoints then runs the same table on a
 * party file built by PartyBuilder, and each stored row is read back through Party::row. The later
 * tests pin down how applyHitPoints edits and posts the roster record: when the callback for each
 * typed text runs, which fields are written, and what a pending edit, an empty roster, a refused
 * post or a closed roster do.
 */
#include "actions/HitPoints.h"

#include "actions/NumericCheck.h"
#include "tests/actions/Party.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

namespace {

using actions::DyingChange;
using actions::HitPointEntry;
using actions::HitPoints;
using actions_testing::errorOf;
using actions_testing::Party;
using actions_testing::PartyBuilder;
using actions_testing::Row;

// Bounds for the extreme cases, where the table expects sums past 32 bits to wrap around, not stop
// at the bound or fail.
constexpr std::int32_t intMin = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t intMax = std::numeric_limits<std::int32_t>::max();

// Short names for the bad-entry lists in the rows. A list always keeps the order damage, heal,
// temporary.
constexpr auto D = HitPointEntry::Damage;
constexpr auto H = HitPointEntry::Heal;
constexpr auto T = HitPointEntry::Temporary;

// An empty text means nothing was entered and never counts as a bad entry. change is what the
// computation reports, while dyingAfter is the flag a record ends with once that change is applied
// to dyingBefore.
struct Case {
    const char* label;
    HitPoints before;
    bool dyingBefore;
    const char* damage;
    const char* heal;
    const char* temporary;
    HitPoints after;
    bool dyingAfter;
    DyingChange change;
    std::vector<HitPointEntry> bad;
};

// clang-format off
const Case cases[] = {
    // The master's everyday cases.
    {"temporary hit points absorb part",  {20, 5, 40},  false, "8",  "",   "",   {17, 0, 40},  false, DyingChange::Unchanged, {}},
    {"temporary hit points absorb all",   {20, 10, 40}, false, "8",  "",   "",   {20, 2, 40},  false, DyingChange::Unchanged, {}},
    {"damage equal to temporary",         {20, 5, 40},  false, "5",  "",   "",   {20, 0, 40},  false, DyingChange::Unchanged, {}},
    {"damage below zero marks dying",     {5, 0, 40},   false, "12", "",   "",   {-7, 0, 40},  true,  DyingChange::Set,       {}},
    {"absorbed damage keeps dying",       {-3, 4, 40},  true,  "2",  "",   "",   {-3, 2, 40},  true,  DyingChange::Set,       {}},
    {"no damage at zero marks dying",     {0, 0, 40},   false, "0",  "",   "",   {0, 0, 40},   true,  DyingChange::Set,       {}},
    {"negative damage adds temporary",    {20, 2, 40},  false, "-3", "",   "",   {20, 5, 40},  false, DyingChange::Unchanged, {}},
    {"heal from below zero starts at 0",  {-7, 0, 40},  true,  "",   "10", "",   {10, 0, 40},  false, DyingChange::Cleared,   {}},
    {"heal from below zero is capped",    {-7, 0, 40},  true,  "",   "50", "",   {40, 0, 40},  false, DyingChange::Cleared,   {}},
    {"heal 0 at zero clears dying",       {0, 0, 40},   true,  "",   "0",  "",   {0, 0, 40},   false, DyingChange::Cleared,   {}},
    {"heal is capped at the total",       {35, 0, 40},  false, "",   "10", "",   {40, 0, 40},  false, DyingChange::Unchanged, {}},
    {"heal 0 caps a current above total", {45, 0, 40},  false, "",   "0",  "",   {40, 0, 40},  false, DyingChange::Unchanged, {}},
    {"negative heal lowers current",      {20, 0, 40},  false, "",   "-25", "",  {-5, 0, 40},  false, DyingChange::Unchanged, {}},
    {"damage then heal in one apply",     {10, 0, 40},  false, "15", "8",  "",   {8, 0, 40},   false, DyingChange::Cleared,   {}},
    {"new temporary does not absorb",     {20, 3, 40},  false, "8",  "",   "5",  {15, 5, 40},  false, DyingChange::Unchanged, {}},
    {"lower temporary is ignored",        {20, 8, 40},  false, "",   "",   "5",  {20, 8, 40},  false, DyingChange::Unchanged, {}},
    {"higher temporary replaces",         {20, 3, 40},  false, "",   "",   "5",  {20, 5, 40},  false, DyingChange::Unchanged, {}},
    {"negative temporary is ignored",     {20, 3, 40},  false, "",   "",   "-2", {20, 3, 40},  false, DyingChange::Unchanged, {}},
    {"bad damage, heal still applied",    {20, 0, 40},  false, "abc", "5", "",   {25, 0, 40},  false, DyingChange::Unchanged, {D}},
    {"nothing entered",                   {20, 3, 40},  true,  "",   "",   "",   {20, 3, 40},  true,  DyingChange::Unchanged, {}},

    // Negative entries.
    {"negative damage on a dying one",    {-3, 0, 40},  true,  "-4", "",   "",   {-3, 4, 40},  true,  DyingChange::Set,       {}},
    {"negative damage past negative temp",    {20, -5, 40}, false, "-3", "",   "",   {18, 0, 40},  false, DyingChange::Unchanged, {}},
    {"negative heal from below zero",     {0, 0, 40},   true,  "",   "-5", "",   {-5, 0, 40},  false, DyingChange::Cleared,   {}},
    {"negative heal never marks dying",   {3, 0, 40},   false, "",   "-9", "",   {-6, 0, 40},  false, DyingChange::Unchanged, {}},
    {"negative temporary over negative",  {20, -5, 40}, false, "",   "",   "-2", {20, -2, 40}, false, DyingChange::Unchanged, {}},

    // The whole-number rule decides what a number is.
    {"leading blanks and sign",           {20, 0, 40},  false, "  +4", "",  "",   {16, 0, 40},  false, DyingChange::Unchanged, {}},
    {"hexadecimal damage",                {20, 0, 40},  false, "$A",  "",   "",   {10, 0, 40},  false, DyingChange::Unchanged, {}},
    {"hexadecimal heal",                  {10, 0, 40},  false, "",    "0x10", "", {26, 0, 40},  false, DyingChange::Unchanged, {}},
    {"trailing blank is bad",             {20, 0, 40},  false, "4 ",  "",   "",   {20, 0, 40},  false, DyingChange::Unchanged, {D}},
    {"decimal point is bad",              {20, 0, 40},  false, "",    "1.5", "",  {20, 0, 40},  false, DyingChange::Unchanged, {H}},
    {"lone sign is bad",                  {20, 0, 40},  false, "",    "",   "-",  {20, 0, 40},  false, DyingChange::Unchanged, {T}},
    {"beyond 32 bits is bad",             {20, 0, 40},  false, "2147483648", "", "", {20, 0, 40}, false, DyingChange::Unchanged, {D}},
    {"blanks only are bad",               {20, 0, 40},  false, "",    "   ", "",  {20, 0, 40},  false, DyingChange::Unchanged, {H}},
    {"all three bad, in order",           {20, 3, 40},  false, "x",   "y",  "z",  {20, 3, 40},  false, DyingChange::Unchanged, {D, H, T}},
    {"bad heal between good entries",     {20, 0, 40},  false, "5",   "q",  "7",  {15, 7, 40},  false, DyingChange::Unchanged, {H}},

    // Extreme values wrap as 32-bit integers do.
    {"most negative damage",              {20, 0, 40},  false, "-2147483648", "", "", {20, intMin, 40}, false, DyingChange::Unchanged, {}},
    {"most negative damage, temporary 5", {20, 5, 40},  false, "-2147483648", "", "", {20, intMin + 5, 40}, false, DyingChange::Unchanged, {}},
    {"largest damage",                    {20, 5, 40},  false, "2147483647", "", "", {25 - intMax, 0, 40}, true, DyingChange::Set, {}},
    {"largest damage past the bottom",    {-10, 0, 40}, true,  "2147483647", "", "", {intMax - 8, 0, 40}, true, DyingChange::Unchanged, {}},
    {"damage past a most negative temp",  {20, intMin, 40}, false, "1", "", "",  {intMin + 19, 0, 40}, true, DyingChange::Set, {}},
    {"largest heal of a dying one",       {-7, 0, 40},  true,  "",   "2147483647", "", {40, 0, 40}, false, DyingChange::Cleared, {}},
    {"largest heal with no total",        {-7, 0, intMax}, true, "", "2147483647", "", {intMax, 0, intMax}, false, DyingChange::Cleared, {}},
    {"largest heal past the top",         {20, 0, 40},  false, "",   "2147483647", "", {intMin + 19, 0, 40}, false, DyingChange::Unchanged, {}},
    {"most negative heal",                {20, 0, 40},  false, "",   "-2147483648", "", {intMin + 20, 0, 40}, false, DyingChange::Unchanged, {}},
    {"extreme temporary",                 {20, 0, 40},  false, "",   "",   "2147483647", {20, intMax, 40}, false, DyingChange::Unchanged, {}},
};
// clang-format on

TEST(HitPoints, TableOfCases)
{
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // computeHitPoints works on values only. Traced from the rows: damage comes off temporary
        // hit points first, so 8 against {20, 5} leaves 17 and 0. A negative temporary adds to the
        // damage, so -3 against {20, -5} takes 2 from current, giving 18. Sums wrap at 32 bits, so
        // damage 2147483647 on a current of -10 gives intMax - 8.
        const auto result = actions::computeHitPoints(c.before, {c.damage, c.heal, c.temporary});
        EXPECT_EQ(result.hitPoints.current, c.after.current);
        EXPECT_EQ(result.hitPoints.temporary, c.after.temporary);
        EXPECT_EQ(result.hitPoints.total, c.after.total);
        EXPECT_EQ(result.dying, c.change);
        // Set gives true, Cleared gives false, and Unchanged keeps the flag from before. In
        // "largest damage past the bottom" the current wraps from -10 to intMax - 8, so the change
        // is Unchanged, and the character stays dying only because it was dying before.
        const bool dying = result.dying == DyingChange::Set       ? true
                           : result.dying == DyingChange::Cleared ? false
                                                                  : c.dyingBefore;
        EXPECT_EQ(dying, c.dyingAfter);
        // Only typed texts that are no whole number are listed. In "bad heal between good entries"
        // the damage 5 and the temporary 7 still apply around the bad heal.
        EXPECT_EQ(result.badEntries, c.bad);
    }
}

// The same table through Apply on a real party file: what the file holds afterwards.
TEST(HitPoints, ApplyWritesTheTableToTheFile)
{
    // One character per case, named C0, C1 and so on in table order, with the values and Dying
    // flag its row has before.
    PartyBuilder setup;
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        setup.character("C" + std::to_string(i))
            .hp(c.before.current, c.before.total)
            .temp(c.before.temporary)
            .with("Dying", c.dyingBefore);
    }
    Party party(setup);
    // The cursor starts on the first record, and next() moves one record per case. So record i is
    // case i only while the roster keeps the order the builder added them in.
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.label);
        if (i > 0) party.roster().next();
        // Each apply edits and posts the current record. The state check shows the post happened
        // and no edit is left open.
        actions::applyHitPoints(party.roster(), {c.damage, c.heal, c.temporary});
        EXPECT_EQ(party.roster().state(), store::DatasetState::Browse);
        // The file's row is compared as text, so Dying is expected as 1 or 0 and wrapped values as
        // their decimal form.
        EXPECT_EQ(party.row("C" + std::to_string(i), "CurHP, TempHP, TotalHP, Dying"),
                  (Row{std::to_string(c.after.current), std::to_string(c.after.temporary),
                       std::to_string(c.after.total), c.dyingAfter ? "1" : "0"}));
    }
    // Exactly one post per apply, including rows where nothing was entered or every entry was bad.
    EXPECT_EQ(party.posts(), static_cast<int>(std::size(cases)));
}

TEST(HitPoints, NothingEnteredStillPostsAndWritesMissingValuesAsZero)
{
    // Every field starts as NULL, so the expected row shows which fields applyHitPoints writes.
    Party party(
        PartyBuilder{}.character("Ash").hp(nullptr, nullptr).temp(nullptr).with("Dying", nullptr));
    bool told = false;
    // The callback would be told each entered text, but all three are empty here.
    actions::applyHitPoints(party.roster(), {"", "", ""},
                            [&](const actions::EnteredText&) { told = true; });
    EXPECT_FALSE(told); // an empty edit is left as it is
    // Even with nothing to change, the record is posted once, and the missing CurHP, TempHP and
    // TotalHP are written as 0.
    EXPECT_EQ(party.posts(), 1);
    // Dying was neither set nor cleared, so it is not written either.
    EXPECT_EQ(party.row("Ash", "CurHP, TempHP, TotalHP, Dying"), (Row{"0", "0", "0", "NULL"}));
}

TEST(HitPoints, DyingIsWrittenOnlyWhenAnEntryChangesIt)
{
    Party party(PartyBuilder{}.character("Ash").hp(20, 40));
    // Another program marks the character dying after the roster was read. A heal that does
    // not touch Dying is posted without it, so the other program's mark stays.
    party.file.sql("UPDATE Table1 SET Dying = 1 WHERE Name = 'Ash'");
    actions::applyHitPoints(party.roster(), {"", "5", ""});
    // A heal of 5 on 20 gives 25. Dying in the file is still the other program's 1, because the
    // roster still held the value it read before the UPDATE and the post leaves that field out.
    EXPECT_EQ(party.row("Ash", "CurHP, Dying"), (Row{"25", "1"}));
}

TEST(HitPoints, EveryEnteredTextIsToldInOrderWhileTheRecordIsEdited)
{
    Party party(PartyBuilder{}.character("Ash").hp(20, 40));
    // What the callback sees at the moment it is called: the entry and its text, whether the text
    // was taken as a number, the roster's state, and the file's row.
    struct Told {
        HitPointEntry entry;
        std::string text;
        bool numeric;
        store::DatasetState state;
        Row stored;
    };
    std::vector<Told> told;
    // Damage 5 and temporary 7 are whole numbers. The heal text zz is not.
    const auto result = actions::applyHitPoints(
        party.roster(), {"5", "zz", "7"}, [&](const actions::EnteredText& e) {
            told.push_back({e.entry, std::string(e.text), e.numeric, party.roster().state(),
                            party.row("Ash", "CurHP, TempHP")});
        });
    ASSERT_EQ(told.size(), 3u);
    const Told expected[] = {
        {D, "5", true, {}, {}}, {H, "zz", false, {}, {}}, {T, "7", true, {}, {}}};
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(told[i].entry, expected[i].entry);
        EXPECT_EQ(told[i].text, expected[i].text);
        EXPECT_EQ(told[i].numeric, expected[i].numeric);
        // After the edit, before anything reaches the file.
        EXPECT_EQ(told[i].state, store::DatasetState::Edit);
        // The file still holds 20 and 0 at every call, so all three callbacks run before the post.
        EXPECT_EQ(told[i].stored, (Row{"20", "0"}));
    }
    // The message is built from the text as it was typed.
    EXPECT_EQ(actions::notNumericMessage(told[1].text), "zz is not numeric value");
    EXPECT_EQ(result.badEntries, std::vector<HitPointEntry>{H});
    // After the post, 20 less 5 is 15, and the typed 7 replaces the old temporary 0 because it is
    // higher.
    EXPECT_EQ(party.row("Ash", "CurHP, TempHP"), (Row{"15", "7"}));
}

TEST(HitPoints, PendingChangeIsReadAndPostedWithIt)
{
    // A pending change of the record (a condition ticked and not yet posted) is part of what
    // Apply reads and posts.
    Party party(PartyBuilder{}.character("Ash").hp(20, 40));
    party.roster().edit();
    party.roster().fieldByName("Stunned").setAsBoolean(true);
    // applyHitPoints reads the pending CurHP of 12, not the stored 20, so damage 2 leaves 10. The
    // Stunned tick goes into the same single post.
    party.roster().fieldByName("CurHP").setAsInteger(12);
    actions::applyHitPoints(party.roster(), {"2", "", ""});
    EXPECT_EQ(party.row("Ash", "CurHP, Stunned"), (Row{"10", "1"}));
    EXPECT_EQ(party.posts(), 1);
}

TEST(HitPoints, EmptyRosterStoresANewRecordWithTheComputedFields)
{
    Party party;
    // With no record to edit, a new one is stored. Damage 5 from a missing current of 0 gives -5
    // and sets dying, and the temporary 3 replaces 0.
    actions::applyHitPoints(party.roster(), {"5", "", "3"});
    ASSERT_EQ(party.recordCount(), 1);
    EXPECT_EQ(
        party.file.rows("SELECT Name, CurHP, TempHP, TotalHP, Dying, PC, APoints FROM Table1"),
        (std::vector<Row>{{"NULL", "-5", "3", "0", "1", "0", "0"}}));
    // The roster itself holds the new record after the post, not only the file.
    EXPECT_EQ(party.roster().recordCount(), 1);
}

TEST(HitPoints, EmptyRosterWithoutDyingLeavesItToTheDefault)
{
    Party party;
    // Nothing entered leaves dying unchanged, so Dying is not written. The 0 read back is what the
    // table stores for an insert without it.
    actions::applyHitPoints(party.roster(), {"", "", ""});
    EXPECT_EQ(party.file.rows("SELECT CurHP, TempHP, TotalHP, Dying FROM Table1"),
              (std::vector<Row>{{"0", "0", "0", "0"}}));
}

TEST(HitPoints, RefusedPostLeavesTheChangePendingWithTheEditsAlreadyTold)
{
    // The trigger aborts every UPDATE of Table1, so the post fails after the edit has already been
    // made.
    Party party(PartyBuilder{}.character("Ash").hp(20, 40),
                "CREATE TRIGGER Refuse BEFORE UPDATE ON Table1 BEGIN SELECT RAISE(ABORT, 'locked "
                "by the referee'); END;");
    int told = 0;
    EXPECT_EQ(errorOf([&] {
                  actions::applyHitPoints(party.roster(), {"8", "", ""},
                                          [&](const actions::EnteredText&) { ++told; });
              }),
              "locked by the referee");
    // Only the damage text was typed, so the callback ran once, before the post was refused.
    EXPECT_EQ(told, 1);
    // The record stays in Edit with CurHP 12 (20 less 8) pending, while the file still holds 20.
    EXPECT_EQ(party.roster().state(), store::DatasetState::Edit);
    EXPECT_EQ(party.roster().fieldByName("CurHP").asInteger(), 12);
    EXPECT_EQ(party.row("Ash", "CurHP"), Row{"20"});
}

TEST(HitPoints, ClosedRosterRaisesBeforeTellingAnyEdit)
{
    Party party;
    // The roster is closed before applyHitPoints is called. The error names the table and is
    // raised before any callback, so the caller's edit texts are left as typed.
    party.roster().close();
    bool told = false;
    EXPECT_EQ(errorOf([&] {
                  actions::applyHitPoints(party.roster(), {"8", "", ""},
                                          [&](const actions::EnteredText&) { told = true; });
              }),
              "ADOTable1: Cannot perform this operation on a closed dataset");
    EXPECT_FALSE(told); // the edit keeps its text
}

} // namespace
