// The encounter kept in the party file: read whole, written row by row in the caller's step,
// never over another program's change, and nothing of it on a file without its tables.
#include "actions/KeptEncounter.h"

#include "actions/EncounterReading.h"
#include "store/EncounterSchema.h"
#include "store/HistoryStep.h"
#include "store/PartyStore.h"
#include "store/Transaction.h"
#include "tests/actions/Fight.h"
#include "tests/support/BoundByPermissions.h"
#include "tests/support/ErrorOf.h"
#include "tests/support/PartyFixture.h"

#include <gtest/gtest.h>
#include <iostream>

#include <filesystem>
#include <functional>

namespace {

using actions::Condition;
using actions::DeathSaves;
using actions::Duration;
using actions::Effect;
using actions::Encounter;
using actions::EncounterReading;
using actions::FollowUp;
using actions::KeptEncounter;
using actions::OngoingDamage;
using actions::RechargePower;
using actions::TurnOrder;
using testing_support::errorOf;
using testing_support::PartyFile;

// The roster of every case: record IDs 1 to 5.
const char* const roster =
    "INSERT INTO Table1 (Name, TotalHP, CurHP, PC, Initiative) VALUES ('Aria', 30, 30, 1, 20), "
    "('Brynn', 31, 31, 1, 15), ('Goblin.1', 20, 20, 0, 10), ('Goblin.2', 20, 20, 0, 10), "
    "('Hobgoblin', 40, 40, 0, 5)";

// These are the record IDs the roster insert gives, in insert order. They appear below as effect
// targets and sources, and as members of turn orders.
constexpr std::int64_t aria = 1, brynn = 2, goblin1 = 3, goblin2 = 4, hobgoblin = 5;

// Builds a text of exactly 255 characters holding quotes, a semicolon, a newline and many two-byte
// UTF-8 characters, all of which must pass through the file's text columns unchanged.
std::string longText()
{
    std::string text = "Ærøskøbing ☀ \"quoted\", 'single'; new\nline ";
    // Padded well past 255 bytes, so the cut below falls among two-byte characters.
    while (text.size() < 600)
        text += "ö";
    // 255 characters, most of them two bytes each.
    std::size_t characters = 0, end = 0;
    // Counts UTF-8 lead bytes, which are the bytes whose top two bits are not 10. The loop stops
    // once the 255th lead byte has been passed, with end just after it.
    for (; end < text.size() && characters < 255; ++end)
        if ((static_cast<unsigned char>(text[end]) & 0xC0) != 0x80 && ++characters > 255) break;
    // Then takes in the continuation bytes of that last character, so the cut never splits a
    // character.
    while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        ++end;
    return text.substr(0, end);
}

// An effect with this ID on the target: a condition it holds until removed, or what `more`
// makes of it.
Effect effect(std::int64_t id, std::int64_t target, std::optional<Condition> condition,
              const std::function<void(Effect&)>& more = {})
{
    Effect e;
    e.id = id;
    e.target = target;
    e.condition = condition;
    // more fills in the other fields. Without it, the effect has only its condition and the
    // defaults of Effect.
    if (more) more(e);
    return e;
}

// Effects of every kind the rules make.
std::vector<Effect> everyKindOfEffect()
{
    // IDs run 1 to 7 and then 9. The entries differ in which of text, condition, ongoing damage
    // and regeneration they carry, and in their duration.
    return {
        effect(1, goblin1, Condition::Dazed),
        effect(2, brynn, std::nullopt,
               [](Effect& e) {
                   e.text = "-2 to attack rolls";
                   e.source = goblin2;
                   e.duration = Duration::StartOfNextTurn;
                   e.addedInTurn = 3;
               }),
        effect(3, hobgoblin, Condition::Slowed,
               [](Effect& e) {
                   // Ongoing damage with a kind of damage, next to effect 4's ongoing damage with
                   // an empty kind.
                   e.ongoing = OngoingDamage{5, "fire"};
                   e.duration = Duration::SaveEnds;
                   e.saveBonus = -2;
                   e.afterFailedSave = FollowUp{Condition::Immobilized, ""};
                   e.addedInTurn = 4;
                   e.saveDue = true;
               }),
        effect(4, goblin2, std::nullopt,
               [](Effect& e) {
                   e.ongoing = OngoingDamage{7, ""};
                   e.duration = Duration::SaveEnds;
               }),
        effect(5, aria, std::nullopt,
               [](Effect& e) {
                   e.regeneration = 5;
                   e.duration = Duration::EndOfEncounter;
                   e.keepsBox = true;
               }),
        effect(6, goblin1, Condition::Marked,
               [](Effect& e) {
                   e.source = aria;
                   e.duration = Duration::EndOfNextTurn;
                   // A turn number past 32 bits, which must come back whole.
                   e.addedInTurn = 1'000'000'000'000;
               }),
        effect(7, brynn, Condition::Weakened,
               [](Effect& e) {
                   e.duration = Duration::SaveEnds;
                   // 99 is the top of the range the file takes for SaveBonus, as the message in
                   // the damaged-file case says.
                   e.saveBonus = 99;
                   e.afterFailedSave = FollowUp{std::nullopt, "knocked prone and dazed"};
               }),
        effect(9, brynn, Condition::Blinded,
               [](Effect& e) {
                   // The long text is used both as the effect's text and as its follow-up's text.
                   e.text = longText();
                   e.duration = Duration::SaveEnds;
                   e.afterFailedSave = FollowUp{Condition::Unconscious, longText()};
                   e.keepsBox = true;
                   e.saveDue = true;
               }),
    };
}

// A state of the encounter, as the rules leave one.
struct State {
    const char* label;
    std::function<void(Encounter&)> make;
};

// Each state is written over a new encounter and then over the state before it in this order, so
// the order decides which rows each step adds, changes and deletes.
const State states[] = {
    {"a new encounter", [](Encounter&) {}},
    {"round 3, a turn running",
     [](Encounter& e) {
         // Round, current character and who has acted are among these fields. The last field, the
         // optional Passed turn, is absent here.
         e.position = {3, true, brynn, 1, {aria, brynn}, std::nullopt};
         e.turn = 12;
     }},
    {"grouped monsters acting together",
     [](Encounter& e) {
         e.position = {2, true, goblin1, 2, {aria, brynn, goblin1, goblin2}, std::nullopt};
         e.grouping = true;
         e.turn = 7;
     }},
    {"a turn passed on from a deleted character",
     [](Encounter& e) {
         // The Passed turn names record 9, which is not in the roster, so IDs of characters no
         // longer there must survive the round trip.
         e.position = {4,
                       true,
                       hobgoblin,
                       3,
                       {aria, brynn, hobgoblin},
                       TurnOrder::Passed{9, hobgoblin, 4, {aria, brynn, 9}}};
         e.turn = 20;
     }},
    {"the current character gone, its place kept",
     [](Encounter& e) {
         // The current character 77 is not a record of the roster, and the encounter keeps it as
         // it stands.
         e.position = {2, true, 77, 4, {aria, 77}, std::nullopt};
     }},
    {"delaying, in the order they delayed",
     [](Encounter& e) {
         e.position = {1, true, aria, 0, {aria}, std::nullopt};
         // The delayed IDs must come back in this order, not sorted.
         e.delayed = {hobgoblin, brynn, goblin2};
     }},
    {"effects of every kind", [](Encounter& e) { e.effects = everyKindOfEffect(); }},
    {"death saves",
     [](Encounter& e) {
         e.deathSaves = {{aria, DeathSaves{2, false, true}},
                         {brynn, DeathSaves{3, true, false}},
                         {goblin1, DeathSaves{0, false, true}}};
     }},
    {"recharge powers",
     [](Encounter& e) {
         e.rechargePowers = {{1, hobgoblin, "Fire breath", 5, true},
                             {2, hobgoblin, "Bite", 6, false},
                             {4, goblin1, "Éclair ⚡", 1, true}};
     }},
    {"record IDs beyond 32 bits",
     [](Encounter& e) {
         // The value is 2 to the 40th, which needs more than 32 bits in every ID it fills:
         // current, acted, delayed, effect ID, target, source, death save and recharge keys.
         const std::int64_t far = std::int64_t{1} << 40;
         e.position = {2, true, far, 0, {far}, std::nullopt};
         e.delayed = {far + 1};
         e.effects = {
             effect(far + 2, far, Condition::Prone, [&](Effect& x) { x.source = far + 1; })};
         e.deathSaves = {{far, DeathSaves{1, false, false}}};
         e.rechargePowers = {{far + 3, far, "Claw", 4, false}};
     }},
    {"everything at once",
     [](Encounter& e) {
         e.position = {5,
                       true,
                       goblin2,
                       3,
                       {aria, brynn, goblin1, goblin2},
                       TurnOrder::Passed{goblin1, goblin2, 5, {aria, brynn, goblin1}}};
         e.grouping = true;
         e.turn = 31;
         e.delayed = {hobgoblin};
         e.effects = everyKindOfEffect();
         // effects[1] is the effect with ID 2. Erasing index 3 drops the effect with ID 4, leaving
         // IDs 1, 2, 3, 5, 6, 7 and 9.
         e.effects[1].saveDue = true;
         e.effects.erase(e.effects.begin() + 3);
         e.deathSaves = {{brynn, DeathSaves{1, false, true}}};
         e.rechargePowers = {{3, hobgoblin, "Fire breath", 5, false}};
     }},
};

// Starts from a default Encounter, so each state only sets what differs from a new one.
Encounter stateOf(const State& state)
{
    Encounter e;
    state.make(e);
    return e;
}

// The roster of every case in the file, and the encounter written over a new one, as another
// start of the program on it writes it.
void keepIn(const PartyFile& file, const Encounter& encounter)
{
    file.sql(roster);
    store::PartyStore party;
    file.open(party);
    KeptEncounter kept(party.connection);
    // The encounter is read before it is written. As the test of four changes shows, write then
    // changes only the rows that differ from what the KeptEncounter last read or wrote.
    kept.read();
    kept.write(encounter);
    // encounter() is the copy held in memory, which write updates.
    EXPECT_EQ(kept.encounter(), encounter);
}

class KeptEncounterTest : public testing::Test {
protected:
    void SetUp() override
    {
        // Every test starts with the five roster records in the file and the encounter read from
        // it.
        file.sql(roster);
        file.open(party);
        kept.read();
    }
    // The encounter as the next start of the program reads it from the file.
    Encounter readAnew() const
    {
        store::Connection connection;
        connection.open(file.path());
        KeptEncounter another(connection);
        return another.read();
    }
    // One step of the master: a roster post (the Damage edit's) and the encounter's change,
    // in one transaction.
    void step(const Encounter& next, std::int32_t curHP = 11)
    {
        store::Transaction transaction(party.connection);
        auto& table = party.roster;
        table.first();
        table.edit();
        // curHP defaults to 11. Other values let a refused step be seen to have left CurHP as it
        // was.
        table.fieldByName("CurHP").setValue(curHP);
        table.post();
        kept.write(next);
        transaction.commit();
    }

    PartyFile file;
    store::PartyStore party;
    // Built on the fixture's connection, so its writes join the transaction that step opens.
    KeptEncounter kept{party.connection};
};

TEST_F(KeptEncounterTest, EveryKindOfStateComesBackAsItWasWritten)
{
    // A file made with the encounter tables is kept, and on a new file it holds an empty
    // Encounter.
    EXPECT_TRUE(kept.kept());
    EXPECT_EQ(kept.encounter(), Encounter());
    // Each state written over a new encounter, and over the state before it, so that rows are
    // added, changed and deleted between any two.
    for (const State& state : states) {
        SCOPED_TRACE(state.label);
        const Encounter wanted = stateOf(state);
        const PartyFile fresh;
        // The state is written through one store on a fresh file and read by another, so nothing
        // held in memory can stand in for the file.
        keepIn(fresh, wanted);
        store::PartyStore other;
        fresh.open(other);
        EXPECT_EQ(KeptEncounter(other.connection).read(), wanted);
        // SQLite's integrity check must pass after the write.
        EXPECT_EQ(fresh.scalar("PRAGMA integrity_check"), "ok");

        // Then the same state is written over the one before it in the fixture's file, through
        // step.
        step(wanted);
        EXPECT_EQ(kept.encounter(), wanted);
        EXPECT_EQ(readAnew(), wanted);
    }
    // And back to nothing: every row but the round's goes.
    step(Encounter());
    EXPECT_EQ(readAnew(), Encounter());
    // encounterTableNames gives every encounter table. Encounter is skipped because its row
    // remains.
    for (const std::string& table : store::encounterTableNames()) {
        if (table == "Encounter") continue;
        EXPECT_EQ(file.scalar("SELECT count(*) FROM " + table), "0") << table;
    }
}

TEST_F(KeptEncounterTest, AStepWritesOnlyTheRowsItChanged)
{
    Encounter fight;
    fight.position = {1, true, aria, 0, {aria}, std::nullopt};
    // The 1000 effects are spread over the five targets by id % 5, so a write that rewrote every
    // row would show far more than four changes.
    for (std::int64_t id = 1; id <= 1000; ++id)
        fight.effects.push_back(effect(id, 1 + id % 5, Condition::Dazed,
                                       [](Effect& e) { e.duration = Duration::SaveEnds; }));
    step(fight);

    // ownChanges of the connection's moment is read as a running count of the rows this connection
    // changed, so its difference over a write is the rows that write touched.
    const auto changes = [&] { return party.connection.moment().ownChanges; };
    Encounter next = fight;
    next.position = {1, true, brynn, 1, {aria, brynn}, std::nullopt};
    next.turn = 2;
    next.effects[499].saveDue = true;
    // Index 10 is the effect with ID 11. Together with the change at index 499, it accounts for
    // two of the four rows.
    next.effects.erase(next.effects.begin() + 10);
    const auto before = changes();
    kept.write(next);
    // The round's row, one effect changed, one gone, and Brynn's turn taken.
    EXPECT_EQ(changes() - before, 4);
    EXPECT_EQ(readAnew(), next);

    // Writing what the file holds writes nothing and takes no lock.
    const std::string bytes = file.bytes();
    // Writing the same encounter again moves no count, leaves no transaction open and keeps the
    // file's bytes identical.
    kept.write(next);
    EXPECT_EQ(changes() - before, 4);
    EXPECT_FALSE(party.connection.inTransaction());
    EXPECT_EQ(file.bytes(), bytes);
}

TEST_F(KeptEncounterTest, AnotherProgramsChangeToARowTheStepWritesRefusesTheWholeStep)
{
    // The last state, "everything at once", is written with CurHP 20, so a refused step's CurHP 9
    // would show if it got through.
    Encounter fight = stateOf(states[std::size(states) - 1]);
    step(fight, 20);

    const struct {
        const char* label;
        const char* otherProgram; // through its own connection, as the sqlite3 shell would
        std::function<void(Encounter&)> ours;
        const char* error;
    } cases[] = {
        {"an effect changed", "UPDATE EncounterEffect SET Text = 'shaken' WHERE ID = 1",
         [](Encounter& e) { e.effects[0].saveDue = true; }, "An effect of the encounter"},
        {"an effect ended", "DELETE FROM EncounterEffect WHERE ID = 2",
         [](Encounter& e) { e.effects.erase(e.effects.begin() + 1); },
         "An effect of the encounter"},
        {"an effect added with the ID the step gives one",
         "INSERT INTO EncounterEffect (ID, TargetID, Condition, Duration) VALUES "
         "(10, 1, 'Prone', 'until removed')",
         [](Encounter& e) {
             // The other program has already inserted ID 10, the ID the step gives its new effect,
             // so the step's insert meets a row it did not read.
             e.effects.push_back(effect(e.newEffectId(), aria, Condition::Stunned));
         },
         "An effect of the encounter"},
        {"the round moved on", "UPDATE Encounter SET Round = 6",
         [](Encounter& e) { e.position.current = hobgoblin; },
         "The round and turn of the encounter"},
        {"a death save forgotten", "DELETE FROM EncounterDeathSave",
         [](Encounter& e) { e.deathSaves[brynn].failures = 2; },
         "A death saving throw of the encounter"},
        {"a power recharged", "UPDATE EncounterRecharge SET Used = 1",
         [](Encounter& e) { e.rechargePowers[0].name = "Fiery breath"; },
         "A recharge power of the encounter"},
        {"a delaying character moved", "UPDATE EncounterDelayed SET Place = 9",
         [](Encounter& e) { e.delayed.clear(); }, "A delaying character of the encounter"},
        {"who acted changed", "DELETE FROM EncounterActed WHERE CharacterID = 1",
         [](Encounter& e) { e.position.acted = {brynn}; }, "Who has acted in the round"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // The other program's change is committed to the file after the kept encounter was read
        // and before the step.
        file.sql(c.otherProgram);
        const std::string bytes = file.bytes();
        Encounter next = kept.encounter();
        c.ours(next);
        // Each step touches the row the other program changed, so the whole step is refused, with
        // a message naming that part of the encounter.
        EXPECT_EQ(errorOf([&] { step(next, 9); }),
                  std::string(c.error) +
                      " was changed by another program since it was read, so nothing of this "
                      "step was saved");
        EXPECT_EQ(file.bytes(), bytes) << "neither the post nor any row of the step was saved";
        // The encounter in memory also stays as it was, not as the refused write would have made
        // it.
        EXPECT_NE(kept.encounter(), next);

        // Read again, the other program's change is there, and the step goes ahead on it.
        party.roster.reopen();
        const Encounter theirs = kept.read();
        EXPECT_EQ(theirs, readAnew());
        Encounter again = theirs;
        c.ours(again);
        // The same change, made on top of theirs, now goes through, and CurHP 9 reaches the file.
        step(again, 9);
        EXPECT_EQ(readAnew(), again);
        EXPECT_EQ(file.scalar("SELECT CurHP FROM Table1 WHERE ID = 1"), "9");
        // Back to the fight with CurHP 20, so the next case starts where this one did.
        step(fight, 20);
    }
}

// The fight read on a thread of its own while the program starts, begun before the program's
// connection opened the file or once it had, is the fight a read of its own gives, rows held
// for the next step included; another program's change before or after the reading began is
// in what the read gives.
TEST_F(KeptEncounterTest, AReadAheadGivesWhatAReadOfItsOwnGives)
{
    const Encounter fight = stateOf(states[std::size(states) - 1]);
    step(fight);
    const struct {
        const char* label;
        const char* otherProgram; // after the reading ahead began
        std::function<void(Encounter&)> theirs;
    } cases[] = {
        {"nothing changed", "", [](Encounter&) {}},
        {"an effect changed", "UPDATE EncounterEffect SET Text = 'shaken' WHERE ID = 1",
         [](Encounter& e) { e.effects[0].text = "shaken"; }},
        {"the round moved on", "UPDATE Encounter SET Round = 6",
         [](Encounter& e) { e.position.round = 6; }},
    };
    for (const auto& c : cases)
        for (const bool beforeOpen : {false, true}) {
            SCOPED_TRACE(c.label);
            SCOPED_TRACE(beforeOpen ? "begun before the file was opened"
                                    : "begun once it was open");
            // Each pass first writes the fight again through the fixture, putting back what the
            // previous pass changed in the file.
            step(fight);
            store::PartyStore other;
            KeptEncounter ahead(other.connection);
            if (beforeOpen) {
                // The reading begins from the path before any connection of the store has the
                // file, and is given one minute. ASSERT ends this pass if the reading could not
                // begin.
                auto reading = EncounterReading::beforeOpen(file.path(), std::chrono::minutes(1));
                ASSERT_TRUE(reading);
                ahead.readAhead(std::move(reading));
                // The other program's change lands after the reading began and before the store
                // opens the file.
                file.sql(c.otherProgram);
                file.open(other);
            }
            else {
                file.open(other);
                ahead.readAhead();
                file.sql(c.otherProgram);
            }
            Encounter wanted = fight;
            c.theirs(wanted);
            // Whichever way the reading began, read() gives the fight with the other program's
            // change in it.
            EXPECT_EQ(ahead.read(), wanted);
            EXPECT_TRUE(ahead.kept());

            // What it holds as read is what the file holds: its step goes ahead, and another
            // program's change to a row it writes is refused.
            Encounter next = wanted;
            // Flipping saveDue on effect ID 2 is a change the file must take, which shows the rows
            // held by ahead match the file.
            next.effects[1].saveDue = !next.effects[1].saveDue;
            ahead.write(next);
            EXPECT_EQ(readAnew(), next);
            // The other program changes effect ID 1, and the refused encounter touches that same
            // row by flipping effects[0].
            file.sql("UPDATE EncounterEffect SET SaveBonus = 3 WHERE ID = 1");
            Encounter refused = next;
            refused.effects[0].saveDue = !refused.effects[0].saveDue;
            EXPECT_EQ(errorOf([&] { ahead.write(refused); }),
                      "An effect of the encounter was changed by another program since it was "
                      "read, so nothing of this step was saved");
            // The fixture's kept has seen neither the write made by ahead nor the SaveBonus
            // change. Reading again lets the next pass's step(fight) go through instead of being
            // refused.
            kept.read();
        }
}

// A reading ahead that is never taken ends with the encounter, and leaves nothing open on the
// file.
TEST_F(KeptEncounterTest, AReadAheadNotTakenEndsWithIt)
{
    Encounter fight;
    // 2000 effects give each reading many rows to go through.
    for (std::int64_t id = 1; id <= 2000; ++id)
        fight.effects.push_back(effect(id, 1 + id % 5, Condition::Dazed));
    step(fight);
    for (int i = 0; i < 20; ++i) {
        // Each KeptEncounter starts a reading and is destroyed at the end of its iteration without
        // read() ever being called.
        KeptEncounter ahead(party.connection);
        ahead.readAhead();
    }
    // Nobody holds the file: the program's own step takes its lock at once.
    fight.effects.pop_back();
    step(fight);
    EXPECT_EQ(readAnew(), fight);
}

TEST_F(KeptEncounterTest, AnotherProgramsChangeToOtherRowsStays)
{
    // The other program adds effect 50 and changes the SaveBonus of effect 3. The step then
    // changes only effect ID 1 and the turn, rows it does not share with them.
    step(stateOf(states[std::size(states) - 1]));
    file.sql("INSERT INTO EncounterEffect (ID, TargetID, Condition, Duration) VALUES "
             "(50, 1, 'Prone', 'until removed');"
             "UPDATE EncounterEffect SET SaveBonus = 4 WHERE ID = 3");
    Encounter next = kept.encounter();
    next.effects[0].saveDue = true;
    next.turn += 1;
    step(next);
    const Encounter read = readAnew();
    // All four changes survive: the inserted row, the changed bonus, and the step's own two.
    ASSERT_NE(read.effect(50), nullptr);
    EXPECT_EQ(read.effect(3)->saveBonus, 4);
    EXPECT_TRUE(read.effect(1)->saveDue);
    EXPECT_EQ(read.turn, next.turn);
}

TEST_F(KeptEncounterTest, ADeletedCharactersRowsGoWithItAndWhatItCausedEnds)
{
    // The Fight's encounter is written through step into the file, whose roster holds these names
    // as IDs 1 to 5.
    actions_testing::Fight fight({{"Aria", "20"},
                                  {"Brynn", "15"},
                                  {"Goblin.1", "10", false},
                                  {"Goblin.2", "10", false},
                                  {"Hobgoblin", "5", false}});
    fight.add(actions_testing::effectOn(brynn, Condition::Dazed));
    auto marked = actions_testing::effectOn(goblin1, Condition::Marked);
    marked.source = brynn;
    // Brynn (ID 2) is the target of the Dazed effect and the source of the Marked one, so both
    // rows name ID 2.
    fight.add(marked);
    fight.add(actions_testing::effectOn(hobgoblin, Condition::Slowed, Duration::SaveEnds));
    fight.encounter.deathSaves[brynn] = DeathSaves{2, false, false};
    fight.encounter.rechargePowers.push_back({1, hobgoblin, "Fire breath", 5, true});
    fight.next(); // Brynn's turn
    fight.delay();
    // Delaying on its own turn puts Brynn alone in delayed.
    ASSERT_EQ(fight.encounter.delayed, std::vector<std::int64_t>{brynn});
    step(fight.encounter);
    ASSERT_EQ(file.scalar("SELECT count(*) FROM EncounterEffect WHERE TargetID = 2 OR "
                          "SourceID = 2"),
              "2");

    // After the erase and the step, no effect, delayed row, death save or current ID in the file
    // names 2.
    fight.erase("Brynn");
    step(fight.encounter);
    for (const char* query :
         {"SELECT count(*) FROM EncounterEffect WHERE TargetID = 2 OR SourceID = 2",
          "SELECT count(*) FROM EncounterDelayed WHERE CharacterID = 2",
          "SELECT count(*) FROM EncounterDeathSave WHERE CharacterID = 2",
          "SELECT count(*) FROM Encounter WHERE CurrentID = 2"}) {
        SCOPED_TRACE(query);
        EXPECT_EQ(file.scalar(query), "0");
    }
    EXPECT_EQ(file.scalar("SELECT count(*) FROM EncounterEffect"), "1"); // the Hobgoblin's
    // The recharge power belonged to the Hobgoblin, so it stays.
    EXPECT_EQ(file.scalar("SELECT count(*) FROM EncounterRecharge"), "1");
    EXPECT_EQ(readAnew(), fight.encounter);
}

TEST_F(KeptEncounterTest, AFileWithoutTheTablesKeepsTheEncounterForTheRunOnly)
{
    // A file of the older version, which has none of the encounter tables.
    const PartyFile older(testing_support::olderVersion, true);
    store::PartyStore oldParty;
    older.open(oldParty);
    KeptEncounter forTheRun(oldParty.connection);
    // Reading it gives an empty Encounter, and kept() is false.
    EXPECT_EQ(forTheRun.read(), Encounter());
    EXPECT_FALSE(forTheRun.kept());

    const std::string bytes = older.bytes();
    const Encounter next = stateOf(states[std::size(states) - 1]);
    store::Transaction step(oldParty.connection);
    // A write inside a committed transaction changes encounter() but not one byte of the file.
    forTheRun.write(next);
    step.commit();
    EXPECT_EQ(forTheRun.encounter(), next);
    EXPECT_EQ(older.bytes(), bytes);
    EXPECT_EQ(forTheRun.read(), Encounter()) << "nothing in the file to read back";
}

TEST_F(KeptEncounterTest, AFileThatCannotBeTakenAsItStandsSaysWhy)
{
    // Each damage is made with SQL after a good encounter has been written. Each is tried both
    // with a reading ahead and with a plain read, and the same message must come either way.
    const struct {
        const char* label;
        const char* otherProgram;
        const char* error;
    } cases[] = {
        {"some of the tables gone", "DROP TABLE EncounterRecharge",
         "The party file holds some of the encounter's tables but not all (another program "
         "changed them), so the encounter is not kept in it and lasts only while Tavrix runs"},
        {"a column renamed", "ALTER TABLE EncounterEffect RENAME COLUMN SaveBonus TO Bonus",
         "The party file's table EncounterEffect has no column SaveBonus (another program "
         "changed it), so its rows cannot be read"},
        {"a row past the checks",
         "PRAGMA ignore_check_constraints = 1; UPDATE EncounterEffect SET SaveBonus = 2.5 WHERE "
         "ID = 3",
         "The encounter kept in the party file cannot be read: row 3 of EncounterEffect holds "
         "2.5 in SaveBonus, which must be a whole number from -99 to 99"},
        {"an effect that is nothing",
         "PRAGMA ignore_check_constraints = 1; UPDATE EncounterEffect SET Condition = NULL "
         "WHERE ID = 1",
         "The encounter kept in the party file cannot be read: row 1 of EncounterEffect is no "
         "effect the program can take: An effect needs a condition, a text, ongoing damage or "
         "regeneration"},
        {"a condition of no name",
         "PRAGMA ignore_check_constraints = 1; UPDATE EncounterEffect "
         "SET Condition = 'Sleepy' WHERE ID = 1",
         "The encounter kept in the party file cannot be read: row 1 of EncounterEffect holds "
         "'Sleepy' in Condition, which must be one of the fifteen conditions"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const PartyFile damaged;
        keepIn(damaged, stateOf(states[std::size(states) - 1]));
        // ignore_check_constraints lets the UPDATE store values that the table's CHECK constraints
        // would refuse.
        damaged.sql(c.otherProgram);
        for (const bool readAhead : {false, true}) {
            SCOPED_TRACE(readAhead ? "read ahead" : "read at once");
            store::PartyStore reader;
            damaged.open(reader);
            KeptEncounter kept(reader.connection);
            if (readAhead) kept.readAhead();
            // read throws, the file is not taken as kept, and the encounter in memory stays empty.
            EXPECT_EQ(errorOf([&] { kept.read(); }), c.error);
            EXPECT_FALSE(kept.kept());
            EXPECT_EQ(kept.encounter(), Encounter());
        }
    }
}

TEST_F(KeptEncounterTest, AStepUndoneAndRedoneIsReadAgain)
{
    const Encounter before = stateOf(states[std::size(states) - 1]);
    step(before);
    Encounter after = before;
    after.position = {5,           true, hobgoblin, 4, {aria, brynn, goblin1, goblin2, hobgoblin},
                      std::nullopt};
    after.turn += 1;
    after.effects.erase(after.effects.begin());
    after.effects.push_back(effect(20, hobgoblin, Condition::Prone));
    after.deathSaves[brynn].failures = 2;
    {
        // The step runs inside a HistoryStep, which history.undo and redo then move over as one.
        store::HistoryStep historyStep(party.history, "Next Turn");
        step(after);
    }
    ASSERT_EQ(party.history.undo(), store::History::Move::Done);
    // After undo, read() gives the earlier state, so what it returns comes from the rows the undo
    // restored, not from the encounter in memory.
    EXPECT_EQ(kept.read(), before);
    ASSERT_EQ(party.history.redo(), store::History::Move::Done);
    EXPECT_EQ(kept.read(), after);
}

TEST_F(KeptEncounterTest, AStepNotCommittedIsReadAgainAsTheFileHoldsIt)
{
    // states[6] is "effects of every kind".
    const Encounter before = stateOf(states[6]);
    step(before);
    Encounter after = before;
    after.effects.clear();
    {
        // The transaction ends without commit, so the write is rolled back with it.
        store::Transaction transaction(party.connection);
        kept.write(after);
        // The caller's next write fails: the step goes uncommitted.
    }
    EXPECT_EQ(readAnew(), before);
    // read() gives before again, even though write had already set the encounter in memory to
    // after.
    EXPECT_EQ(kept.read(), before);
    // Written again, outside any transaction, the cleared effects now reach the file.
    kept.write(after);
    EXPECT_EQ(readAnew(), after);
}

TEST_F(KeptEncounterTest, AReadOnlyFileIsReadAndRefusesAChange)
{
    const Encounter fight = stateOf(states[std::size(states) - 1]);
    step(fight);
    namespace fs = std::filesystem;
    // From here until the permissions are restored, the owner may only read the file.
    fs::permissions(file.path(), fs::perms::owner_read);
    std::string error;
    {
        // BoundByPermissions is held while the file is opened and written through a new store.
        testing_support::BoundByPermissions asAnyUser;
        store::PartyStore readOnly;
        file.open(readOnly);
        KeptEncounter there(readOnly.connection);
        EXPECT_EQ(there.read(), fight);
        EXPECT_TRUE(there.kept());
        there.write(fight); // no change: nothing to refuse
        Encounter next = fight;
        next.turn += 1;
        // The error is kept in a string, so the permissions are restored before it is checked.
        error = errorOf([&] { there.write(next); });
        // The refused change leaves the encounter in memory at fight.
        EXPECT_EQ(there.encounter(), fight);
    }
    fs::permissions(file.path(), fs::perms::owner_read | fs::perms::owner_write);
    // The message names the file's path in quotes.
    EXPECT_EQ(error, "'" + file.path() + "' is read-only, so the change was not saved");
    EXPECT_EQ(readAnew(), fight);
}

} // namespace
