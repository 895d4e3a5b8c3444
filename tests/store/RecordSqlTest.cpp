/*
 * Checks the SQL texts RecordSql builds from a table name, a flag for whether rows carry a rowid,
 * the table's columns and the fields read. It also checks that the texts are cached per set of
 * fields and rebuilt on reset.
 */
#include "store/RecordSql.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using store::RecordSql;

// The texts a dataset writes a table's records with: only the fields given, each compared with
// what was read, names quoted as the engine wants them.
TEST(RecordSql, TextsForATable)
{
    RecordSql sql;
    // Indexes given to update, remove, holds and insert count in the first list, so 2 is "CurHP";
    // select reads only the second list.
    sql.reset("Table1", true, {"Name", "HP", "CurHP", "Sum-cp"}, {"Name", "CurHP", "Sum-cp"});
    EXPECT_EQ(sql.select(), R"(SELECT rowid, "Name", "CurHP", "Sum-cp" FROM "Table1")");
    EXPECT_EQ(sql.selectRow(),
              R"(SELECT rowid, "Name", "CurHP", "Sum-cp" FROM "Table1" WHERE rowid = ?1)");
    EXPECT_EQ(sql.rowExists(), R"(SELECT 1 FROM "Table1" WHERE rowid = ?1)");
    // Each written column is also compared with IS, which matches NULL to NULL, so a row changed
    // since it was read matches nothing.
    EXPECT_EQ(sql.update({2}),
              R"(UPDATE "Table1" SET "CurHP" = ? WHERE rowid = ? AND "CurHP" IS ?)");
    EXPECT_EQ(sql.update({0, 3}), R"(UPDATE "Table1" SET "Name" = ?, "Sum-cp" = ? )"
                                  R"(WHERE rowid = ? AND "Name" IS ? AND "Sum-cp" IS ?)");
    EXPECT_EQ(sql.remove({0, 2}),
              R"(DELETE FROM "Table1" WHERE rowid = ? AND "Name" IS ? AND "CurHP" IS ?)");
    EXPECT_EQ(sql.holds({3}), R"(SELECT 1 FROM "Table1" WHERE rowid = ? AND "Sum-cp" IS ?)");
    EXPECT_EQ(sql.insert({0, 2}), R"(INSERT INTO "Table1" ("Name", "CurHP") VALUES (?, ?))");
    // With no fields, insert falls back to DEFAULT VALUES.
    EXPECT_EQ(sql.insert({}), R"(INSERT INTO "Table1" DEFAULT VALUES)");
}

TEST(RecordSql, TextsAreMadeOnceAndForgottenWithTheFields)
{
    RecordSql sql;
    sql.reset("T", true, {"a", "b"}, {"a", "b"});
    const std::string& first = sql.update({1});
    sql.update({0});
    sql.update({0, 1});
    // A repeated field set returns the cached string itself, so the reference taken first still
    // names it.
    EXPECT_EQ(&sql.update({1}), &first) << "the same set of fields gives the same text";
    // Opened again on other columns, the texts follow them.
    sql.reset("U", true, {"x", "y"}, {"y"});
    EXPECT_EQ(sql.update({1}), R"(UPDATE "U" SET "y" = ? WHERE rowid = ? AND "y" IS ?)");
    EXPECT_EQ(sql.select(), R"(SELECT rowid, "y" FROM "U")");
}

TEST(RecordSql, ASavedQueryIsReadWithoutRowNumbers)
{
    RecordSql sql;
    // The false flag leaves rowid out, as a saved query has none.
    sql.reset("SumMoney", false, {"Sum-cp", "Sum-sp"}, {"Sum-cp", "Sum-sp"});
    EXPECT_EQ(sql.select(), R"(SELECT "Sum-cp", "Sum-sp" FROM "SumMoney")");
    sql.reset("Odd", false, {}, {});
    // With no fields, select still needs a column and reads the constant 1.
    EXPECT_EQ(sql.select(), R"(SELECT 1 FROM "Odd")");
}

} // namespace
