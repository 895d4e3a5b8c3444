/*
 * Checks that a CompactValue holds any Value unchanged, including its kind, its content and the
 * sign of a double, through construction, copies, moves and assignment to itself. It also checks
 * that holds and compareValues agree with the Value's own equality and order. Each test loops over
 * the table that everyKind returns and compares through expectSame. CompactRow is checked the same
 * way: every field starts null, a copy keeps its own values, and an index past the end throws
 * out_of_range.
 */
#include "store/CompactValue.h"

#include "store/CompactRow.h"
#include "store/Decimal.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace {

using store::CompactRow;
using store::CompactValue;
using store::Decimal;
using store::Value;
using store::ValueType;

// A labelled value, shared by the tests that loop over every kind.
struct Case {
    const char* label;
    Value value;
};

// Every kind a field can hold, at its edges: texts around the length kept inside the cell.
std::vector<Case> everyKind()
{
    // The edges include the int32 extremes, the int64 extremes taken by Decimal::fromScaled,
    // negative zero, the smallest denormal, an infinity, texts with zero bytes inside, and
    // multibyte UTF-8.
    return {
        {"null", Value()},
        {"zero", Value(std::int32_t{0})},
        {"int max", Value(std::numeric_limits<std::int32_t>::max())},
        {"int min", Value(std::numeric_limits<std::int32_t>::min())},
        {"true", Value(true)},
        {"false", Value(false)},
        {"double", Value(2.75)},
        {"negative zero", Value(-0.0)},
        {"double max", Value(std::numeric_limits<double>::max())},
        {"double denormal", Value(std::numeric_limits<double>::denorm_min())},
        {"infinity", Value(-std::numeric_limits<double>::infinity())},
        {"decimal", Value(Decimal::fromScaled(25000))},
        {"decimal fraction", Value(Decimal::fromScaled(-12345))},
        {"decimal max", Value(Decimal::fromScaled(std::numeric_limits<std::int64_t>::max()))},
        {"decimal min", Value(Decimal::fromScaled(std::numeric_limits<std::int64_t>::min()))},
        {"empty text", Value(std::string())},
        {"short text", Value("Aria")},
        {"15 bytes", Value(std::string(15, 'x'))},
        {"16 bytes", Value(std::string(16, 'y'))},
        {"long text", Value("Goblin skirmisher 1234 of the northern warband")},
        {"very long text", Value(std::string(100000, 'z'))},
        {"zero bytes inside", Value(std::string("a\0b\0c", 5))},
        {"long with zero bytes", Value(std::string("0123456789\0abcdefghij", 21))},
        {"utf-8", Value("Élodie \xE2\x86\x92 Zoë")},
    };
}

void expectSame(const Value& got, const Value& want)
{
    // On a kind mismatch, ASSERT ends only this helper, so the checks that need the right kind are
    // skipped.
    ASSERT_EQ(got.type(), want.type());
    EXPECT_EQ(got, want);
    // Doubles bit for bit: negative zero stays negative.
    if (want.type() == ValueType::Float) {
        // Negative zero equals zero, so only the sign bit tells them apart.
        EXPECT_EQ(std::signbit(got.floating()), std::signbit(want.floating()));
    }
}

TEST(CompactValue, EveryKindRoundTripsExactly)
{
    for (const Case& c : everyKind()) {
        SCOPED_TRACE(c.label);
        const CompactValue cell(c.value);
        EXPECT_EQ(cell.type(), c.value.type());
        EXPECT_EQ(cell.isNull(), c.value.isNull());
        // value() must rebuild the same Value, and holds must accept it.
        expectSame(cell.value(), c.value);
        EXPECT_TRUE(cell.holds(c.value));
        if (c.value.type() == ValueType::String) {
            EXPECT_EQ(cell.text(), c.value.text());
            // ofText, which builds a cell from the text alone, must give the same value as the
            // general constructor.
            expectSame(CompactValue::ofText(c.value.text()).value(), c.value);
        }
    }
}

TEST(CompactValue, NaNIsKeptAndEqualsNothingAsValuesDo)
{
    const Value nan(std::numeric_limits<double>::quiet_NaN());
    const CompactValue cell(nan);
    EXPECT_EQ(cell.type(), ValueType::Float);
    EXPECT_TRUE(std::isnan(cell.value().floating()));
    // NaN equals nothing, itself included, so holds is false even for the value the cell was built
    // from.
    EXPECT_FALSE(cell.holds(nan));
}

TEST(CompactValue, CopiesAndMovesKeepTheirOwnTexts)
{
    for (const Case& c : everyKind()) {
        SCOPED_TRACE(c.label);
        CompactValue original(c.value);
        CompactValue copy(original);
        // Starts as an integer, so the assignment replaces one kind with another.
        CompactValue assigned(Value(7));
        assigned = copy;
        expectSame(copy.value(), c.value);
        expectSame(assigned.value(), c.value);
        // Writing over the original leaves the copies whole.
        original = CompactValue(Value("something else entirely, long enough"));
        expectSame(copy.value(), c.value);
        // The move leaves the source null and the new cell holding the value.
        CompactValue moved(std::move(copy));
        expectSame(moved.value(), c.value);
        EXPECT_TRUE(copy.isNull()); // NOLINT(bugprone-use-after-move): a moved cell is empty
        CompactValue target(Value("another long text that lives on the heap"));
        // Move-assigns over a cell that holds a long text.
        target = std::move(moved);
        expectSame(target.value(), c.value);
        CompactValue& same = target;
        target = same; // a cell assigned to itself keeps what it holds
        expectSame(target.value(), c.value);
    }
}

TEST(CompactValue, HoldsComparesKindAndContent)
{
    struct Pair {
        const char* label;
        Value cell, other;
        bool same;
    };
    const Pair pairs[] = {
        {"same integer", Value(5), Value(5), true},
        {"integer and double", Value(5), Value(5.0), false},
        {"integer and decimal", Value(5), Value(Decimal::fromInteger(5)), false},
        {"true and 1", Value(true), Value(1), false},
        {"texts", Value("Orc.1"), Value("Orc.1"), true},
        {"text prefix", Value("Orc.1"), Value("Orc.10"), false},
        {"long texts", Value(std::string(40, 'a')), Value(std::string(40, 'a')), true},
        {"long texts differ at the end", Value(std::string(40, 'a')),
         Value(std::string(39, 'a') + "b"), false},
        {"null and empty text", Value(), Value(std::string()), false},
        {"nulls", Value(), Value(), true},
    };
    for (const Pair& p : pairs) {
        SCOPED_TRACE(p.label);
        // holds on the cell and == on the values must agree: the same number as integer, double,
        // decimal or boolean counts as different, and null differs from empty text.
        EXPECT_EQ(CompactValue(p.cell).holds(p.other), p.same);
        EXPECT_EQ(p.cell == p.other, p.same);
    }
}

TEST(CompactValue, OrdersAsValuesOrder)
{
    const std::vector<Case> kinds = everyKind();
    for (const Case& a : kinds)
        for (const Case& b : kinds) {
            SCOPED_TRACE(std::string(a.label) + " against " + b.label);
            // Every ordered pair of the 24 kinds, 576 in all: the result for the cells must equal
            // the result for their values.
            EXPECT_EQ(store::compareValues(CompactValue(a.value), CompactValue(b.value)),
                      store::compareValues(a.value, b.value));
        }
}

TEST(CompactRow, HoldsEachFieldAndCopiesDeeply)
{
    const std::vector<Case> kinds = everyKind();
    // One field per kind; every field starts null.
    CompactRow row(kinds.size());
    ASSERT_EQ(row.size(), kinds.size());
    for (std::size_t i = 0; i < kinds.size(); ++i)
        EXPECT_TRUE(row.get(i).isNull());
    for (std::size_t i = 0; i < kinds.size(); ++i)
        row.set(i, kinds[i].value);
    CompactRow copy = row;
    for (std::size_t i = 0; i < kinds.size(); ++i)
        row.set(i, Value("overwritten with a text longer than a cell holds"));
    for (std::size_t i = 0; i < kinds.size(); ++i) {
        SCOPED_TRACE(kinds[i].label);
        expectSame(copy.get(i), kinds[i].value);
    }
    // at and set past the last field throw out_of_range, and get does too on an empty row.
    EXPECT_THROW((void)copy.at(kinds.size()), std::out_of_range);
    EXPECT_THROW(copy.set(kinds.size(), Value(1)), std::out_of_range);
    CompactRow empty;
    EXPECT_EQ(empty.size(), 0u);
    EXPECT_THROW((void)empty.get(0), std::out_of_range);
}

} // namespace
