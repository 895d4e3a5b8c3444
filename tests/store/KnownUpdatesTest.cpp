// A post that knows its change in full (the record as the file holds it, the values it writes)
// tells the history that change itself, where the engine would record the row before the
// update and read it again after. What it tells must be what the engine would have recorded,
// and a change whose transaction or savepoint is rolled back must go with it.
#include "store/ChangeSetReader.h"
#include "store/Dataset.h"
#include "store/HistoryStep.h"
#include "store/PartyStore.h"
#include "store/Statement.h"
#include "store/Transaction.h"
#include "tests/support/ErrorOf.h"
#include "tests/support/PartyBuilder.h"
#include "tests/support/PartyFixture.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace {

using store::ChangeSetReader;
using store::Value;
using testing_support::PartyBuilder;
using testing_support::PartyFile;

// A cell as the engine holds it, its kind with it: 13 and '13' differ.
std::string shown(const store::Cell& cell)
{
    return std::visit(
        [](const auto& v) -> std::string {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, std::monostate>)
                return "null";
            else if constexpr (std::is_same_v<T, std::int64_t>)
                return "i" + std::to_string(v);
            else if constexpr (std::is_same_v<T, double>)
                return "r" + std::to_string(v);
            else if constexpr (std::is_same_v<T, std::string>)
                return "'" + v + "'";
            else
                return "blob";
        },
        cell);
}

// Each change of a change set: its table, what was done, the row's number, and each column
// the change holds with what it held and holds. The engine's order of changes is its own.
using Change = std::tuple<std::string, int, std::int64_t, std::string>;
std::set<Change> changesOf(store::Connection& connection, const std::string& changes)
{
    std::set<Change> out;
    ChangeSetReader change(connection, changes);
    while (change.next()) {
        std::string columns;
        for (int c = 0; c < change.columnCount(); ++c)
            if (change.changed(c))
                columns += change.columnName(c) + " " + shown(change.before(c)) + "→" +
                           shown(change.after(c)) + "; ";
        out.insert({change.table(), static_cast<int>(change.operation()), change.key(), columns});
    }
    return out;
}

// What the engine records of the statements run on a file: a session of its own, on a
// connection of its own.
std::string enginesChanges(const std::string& path, const std::vector<std::string>& statements)
{
    sqlite3* db = nullptr;
    sqlite3_session* session = nullptr;
    EXPECT_EQ(sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    EXPECT_EQ(sqlite3session_create(db, "main", &session), SQLITE_OK);
    sqlite3session_attach(session, nullptr);
    for (const std::string& sql : statements)
        EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sql;
    int size = 0;
    void* data = nullptr;
    EXPECT_EQ(sqlite3session_changeset(session, &size, &data), SQLITE_OK);
    std::string changes(static_cast<const char*>(data), static_cast<std::size_t>(size));
    sqlite3_free(data);
    sqlite3session_delete(session);
    sqlite3_close(db);
    return changes;
}

// A party opened in a store whose history records, and a copy of its file as it starts.
struct Party {
    explicit Party(const PartyBuilder& builder)
    {
        builder.writeTo(file);
        std::filesystem::copy_file(file.path(), copy.path() / "copy.mdb");
        file.open(store);
    }
    void post(const char* name, const char* field, const Value& value)
    {
        auto& roster = store.roster;
        roster.first();
        for (int i = 1;
             i < roster.recordCount() && roster.fieldByName("Name").value().toString() != name; ++i)
            roster.next();
        ASSERT_EQ(roster.fieldByName("Name").value().toString(), name);
        roster.edit();
        roster.fieldByName(field).setValue(value);
        roster.post();
    }
    void run(const std::string& sql)
    {
        store::Statement statement(store.connection, "ADOQuery1");
        statement.setSql(sql);
        statement.execute();
    }
    std::string copyPath() const { return (copy.path() / "copy.mdb").string(); }
    const std::string& lastChanges() const { return store.history.steps().back().changes; }

    PartyFile file;
    testing_support::TempFolder copy;
    store::PartyStore store;
};

PartyBuilder threeCharacters()
{
    return PartyBuilder{}
        .pc("Aldric")
        .hp(30, 40)
        .temp(5)
        .pc("Brynn")
        .hp(31, 31)
        .temp(nullptr)
        .npc("Goblin.1")
        .hp(8, 20)
        .with("Marked", "oddly"); // what a condition's box cannot hold, as another program may
}

// One action of the master, as the store makes it (a post of one field, or a statement) and as
// the same change is written in SQL.
struct Action {
    const char* name = nullptr; // a post on this character, or, without one, the statement
    const char* field = nullptr;
    Value value;
    std::string sql;
};

TEST(KnownUpdates, APostTellsTheChangeTheEngineWouldRecord)
{
    const struct {
        const char* what;
        std::vector<Action> actions;
    } cases[] = {
        {"a number", {{"Aldric", "CurHP", Value(28), "UPDATE Table1 SET CurHP = 28 WHERE ID = 1"}}},
        {"a text",
         {{"Brynn", "Name", Value("Bryn"), "UPDATE Table1 SET Name = 'Bryn' WHERE ID = 2"}}},
        {"nothing, then a number",
         {{"Brynn", "TempHP", Value(4), "UPDATE Table1 SET TempHP = 4 WHERE ID = 2"}}},
        {"a number, then nothing",
         {{"Aldric", "TempHP", Value(), "UPDATE Table1 SET TempHP = NULL WHERE ID = 1"}}},
        {"a box ticked",
         {{"Aldric", "Dazed", Value(true), "UPDATE Table1 SET Dazed = 1 WHERE ID = 1"}}},
        {"a box holding a text, ticked",
         {{"Goblin.1", "Marked", Value(true), "UPDATE Table1 SET Marked = 1 WHERE ID = 3"}}},
        {"two fields of one record",
         {{"Aldric", "CurHP", Value(25), "UPDATE Table1 SET CurHP = 25 WHERE ID = 1"},
          {"Aldric", "TempHP", Value(0), "UPDATE Table1 SET TempHP = 0 WHERE ID = 1"}}},
        {"one field twice",
         {{"Aldric", "CurHP", Value(25), "UPDATE Table1 SET CurHP = 25 WHERE ID = 1"},
          {"Aldric", "CurHP", Value(20), "UPDATE Table1 SET CurHP = 20 WHERE ID = 1"}}},
        {"a field given back what it held",
         {{"Aldric", "CurHP", Value(25), "UPDATE Table1 SET CurHP = 25 WHERE ID = 1"},
          {"Aldric", "CurHP", Value(30), "UPDATE Table1 SET CurHP = 30 WHERE ID = 1"}}},
        {"a field given what it holds",
         {{"Aldric", "CurHP", Value(30), "UPDATE Table1 SET CurHP = 30 WHERE ID = 1"}}},
        {"two records",
         {{"Aldric", "gp", Value(7), "UPDATE Table1 SET gp = 7 WHERE ID = 1"},
          {"Goblin.1", "CurHP", Value(0), "UPDATE Table1 SET CurHP = 0 WHERE ID = 3"}}},
        {"a post, then a statement on its record",
         {{"Aldric", "CurHP", Value(25), "UPDATE Table1 SET CurHP = 25 WHERE ID = 1"},
          {nullptr, nullptr, Value(),
           "UPDATE Table1 SET CurHP = CurHP - 5, AC = 17 WHERE ID = 1"}}},
        {"a statement, then a post on its record",
         {{nullptr, nullptr, Value(), "UPDATE Table1 SET CurHP = CurHP - 5 WHERE ID = 1"},
          {"Aldric", "TempHP", Value(1), "UPDATE Table1 SET TempHP = 1 WHERE ID = 1"}}},
        {"a post, then a record added and one deleted",
         {{"Brynn", "CurHP", Value(11), "UPDATE Table1 SET CurHP = 11 WHERE ID = 2"},
          {nullptr, nullptr, Value(), "INSERT INTO Table1 (ID, Name) VALUES (9, 'Cael')"},
          {nullptr, nullptr, Value(), "DELETE FROM Table1 WHERE ID = 3"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Party party(threeCharacters());
        const std::string before = party.file.contents();
        std::vector<std::string> statements;
        {
            store::HistoryStep step(party.store.history, c.what);
            for (const Action& a : c.actions) {
                if (a.name)
                    party.post(a.name, a.field, a.value);
                else
                    party.run(a.sql);
                statements.push_back(a.sql);
            }
        }
        const std::string after = party.file.contents();
        const auto told = changesOf(party.store.connection, party.lastChanges());
        EXPECT_EQ(told,
                  changesOf(party.store.connection, enginesChanges(party.copyPath(), statements)));
        // Undone, the file is as it was; redone, as the step left it.
        if (told.empty()) continue;
        ASSERT_EQ(party.store.undo(), store::History::Move::Done);
        EXPECT_EQ(party.file.contents(), before);
        ASSERT_EQ(party.store.redo(), store::History::Move::Done);
        EXPECT_EQ(party.file.contents(), after);
    }
}

// An update that makes the engine replace another row (a column whose uniqueness is kept by
// replacing) changes more than the post knows: the engine records it all, and an undo gives
// back both rows.
TEST(KnownUpdates, ARowTheUpdateReplacesIsUndoneWithIt)
{
    PartyFile file;
    file.sql("CREATE TABLE Tags (ID INTEGER PRIMARY KEY, Tag TEXT UNIQUE ON CONFLICT REPLACE, "
             "Amount INTEGER);"
             "INSERT INTO Tags VALUES (1, 'a', 1), (2, 'b', 2);");
    store::PartyStore store;
    file.open(store);
    store::Dataset tags(store.connection, "Tags");
    tags.setTable("Tags");
    tags.open();
    const auto rows = [&] { return file.rows("SELECT ID, Tag, Amount FROM Tags ORDER BY ID"); };
    const auto before = rows();
    {
        store::HistoryStep step(store.history, "Retag");
        tags.edit();
        tags.fieldByName("Tag").setValue(Value("b"));
        tags.post();
    }
    ASSERT_EQ(rows().size(), 1u);
    ASSERT_EQ(store.history.undo(), store::History::Move::Done);
    EXPECT_EQ(rows(), before);
}

// A post whose change is rolled back, by the engine or by the program, leaves nothing in the
// step: an undo would otherwise find the file not holding what the step left, or a redo write
// a change that was never made.
TEST(KnownUpdates, AChangeRolledBackGoesWithItsTransaction)
{
    const auto damageAldric = [](Party& party) { party.post("Aldric", "CurHP", Value(12)); };
    const struct {
        const char* what;
        std::function<void(Party&)> action;
    } cases[] = {
        {"the engine ends the step's transaction",
         [&](Party& party) {
             const std::string error = testing_support::errorOf([&] {
                 store::runStep(
                     party.store.connection,
                     [&] {
                         damageAldric(party);
                         // As the engine does itself on a full disk or a failing drive.
                         sqlite3_exec(party.store.connection.handle(), "ROLLBACK", nullptr, nullptr,
                                      nullptr);
                     },
                     [] {});
             });
             EXPECT_NE(error.find("Nothing of this step was saved"), std::string::npos) << error;
         }},
        {"a savepoint of the step rolled back",
         [&](Party& party) {
             store::runStep(
                 party.store.connection,
                 [&] {
                     store::Transaction unit(party.store.connection);
                     damageAldric(party);
                     // The unit goes uncommitted: back to its savepoint.
                 },
                 [] {});
         }},
        {"a transaction of the program's rolled back",
         [&](Party& party) {
             store::Transaction unit(party.store.connection);
             damageAldric(party);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Party party(threeCharacters());
        const std::string before = party.file.contents();
        {
            store::HistoryStep step(party.store.history, c.what);
            c.action(party);
        }
        EXPECT_EQ(party.file.contents(), before);
        EXPECT_TRUE(party.store.history.steps().back().noChange);
        EXPECT_TRUE(changesOf(party.store.connection, party.lastChanges()).empty());
        // The next step is recorded in full and undone alone.
        {
            store::HistoryStep step(party.store.history, "Heal");
            party.store.roster.reopen();
            party.post("Aldric", "CurHP", Value(40));
        }
        ASSERT_EQ(party.store.undo(), store::History::Move::Done);
        EXPECT_EQ(party.file.contents(), before);
    }
}

} // namespace
