#include "store/SqliteValues.h"

#include "store/CompactValue.h"
#include "store/FieldDef.h"

#include "tests/support/PartyFixture.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <optional>
#include <string>

namespace {

using store::FieldType;
using store::StoredValue;

// A query of one column on a real party file, stepped to its row.
class OneValue {
public:
    OneValue(const std::string& path, const std::string& literal)
    {
        sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READONLY, nullptr);
        const std::string sql = "SELECT " + literal;
        sqlite3_prepare_v2(db_, sql.c_str(), -1, &stmt_, nullptr);
        EXPECT_EQ(sqlite3_step(stmt_), SQLITE_ROW) << sqlite3_errmsg(db_);
    }
    ~OneValue()
    {
        sqlite3_finalize(stmt_);
        sqlite3_close(db_);
    }
    OneValue(const OneValue&) = delete;
    OneValue& operator=(const OneValue&) = delete;
    sqlite3_stmt* stmt() const { return stmt_; }

private:
    sqlite3* db_ = nullptr;
    sqlite3_stmt* stmt_ = nullptr;
};

void expectSameStored(const std::optional<StoredValue>& got, const std::optional<StoredValue>& want)
{
    ASSERT_EQ(got.has_value(), want.has_value());
    if (!want) return;
    EXPECT_EQ(got->kind, want->kind);
    EXPECT_EQ(got->integer, want->integer);
    EXPECT_EQ(got->real, want->real);
    EXPECT_EQ(got->bytes, want->bytes);
}

// The snapshot reads each column into a cell in one pass, noting what is stored only where the
// cell would not bind back to it. That pass gives exactly what reading the value and then
// comparing it with what is stored gives, for every kind stored in every kind of field.
TEST(SqliteValues, ReadingIntoACellNotesWhatIsStoredExactlyAsReadingAndComparingDoes)
{
    const char* const stored[] = {
        "NULL",
        "0",
        "1",
        "-1",
        "2",
        "2147483647",
        "-2147483648",
        "4294967303",
        "-9223372036854775808",
        "922337203685477",
        "922337203685478",
        "9223372036854775807",
        "2.5",
        "3.0",
        "-0.0",
        "1e300",
        "0.1",
        "''",
        "'Aria'",
        "'Goblin skirmisher 12'",
        "'42'",
        "'2.50'",
        "'True'",
        "'abc'",
        "X''",
        "X'01FF'",
    };
    const FieldType types[] = {FieldType::Integer, FieldType::Boolean, FieldType::Float,
                               FieldType::Decimal, FieldType::String};
    testing_support::PartyFile file;
    for (const char* literal : stored)
        for (FieldType type : types) {
            SCOPED_TRACE(std::string(literal) + " in a " + store::fieldTypeName(type) + " field");
            std::optional<StoredValue> noted;
            store::CompactValue cell;
            {
                const OneValue one(file.path(), literal);
                cell = store::readCell(one.stmt(), 0, type, noted);
            }
            const OneValue two(file.path(), literal);
            const store::Value value = store::readColumn(two.stmt(), 0, type);
            EXPECT_EQ(cell.value(), value);
            expectSameStored(noted, store::storedUnlessSame(two.stmt(), 0, value));
        }
}

} // namespace
