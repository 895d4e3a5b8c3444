#pragma once

#include "store/History.h"
#include "store/PartyStore.h"
#include "store/Statement.h"
#include "tests/support/PartyFixture.h"

#include <gtest/gtest.h>

#include <string>

namespace testing_support {

// A party of three characters (Aldric with two items, Brynn, Goblin.1) opened in a store whose
// history records, with the means to act on it as the master does. The cases' actions take the
// fixture, so what they use of it is public.
class HistoryFixture : public ::testing::Test {
public:
    void SetUp() override
    {
        file.sql("INSERT INTO Table1 (Name, TotalHP, CurHP, TempHP, Initiative, PC, cp, gp) "
                 "VALUES ('Aldric', 40, 30, 5, 3, 1, 10, 5), ('Brynn', 31, 31, 0, 7.5, 1, 4, 0), "
                 "('Goblin.1', 20, 8, 0, 5, 0, 0, 0);"
                 "INSERT INTO Inventory (Name, Item, Weight) VALUES ('Aldric', 'Sword', 4), "
                 "('Aldric', 'Shield', 6);");
        file.open(party);
    }
    std::string contents() const { return file.contents(); }
    void moveTo(const char* name)
    {
        auto& roster = party.roster;
        roster.first();
        for (int i = 0; i < roster.recordCount(); ++i, roster.next())
            if (roster.fieldByName("Name").value().toString() == name) return;
        FAIL() << name << " is not in the roster";
    }
    void post(const char* name, const char* field, store::Value value)
    {
        moveTo(name);
        party.roster.edit();
        party.roster.fieldByName(field).setValue(value);
        party.roster.post();
    }
    void runStatement(const std::string& sql)
    {
        store::Statement s(party.connection, "ADOQuery1");
        s.setSql(sql);
        s.execute();
    }

    PartyFile file;
    store::PartyStore party;
    store::History& history = party.history;
};

} // namespace testing_support
