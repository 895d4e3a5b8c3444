/*
 * Turns values into SQL literals (Stored) and gathers them into records, each an ordered list of
 * field and literal pairs, plus inventory inserts. sql() joins these into one BEGIN…COMMIT script,
 * and writeTo runs it on a PartyFile. Field setters act on the last record, so a record must be
 * started first.
 */
#include "tests/support/PartyBuilder.h"

#include "tests/support/PartyFixture.h"

#include <sstream>
#include <stdexcept>

namespace testing_support {

// Precision 17 lets a double be read back exactly. A whole value such as 40.0 prints as "40", so
// ".0" is added to keep the literal a real rather than an integer.
PartyBuilder::Stored::Stored(double value)
{
    std::ostringstream s;
    s.precision(17);
    s << value;
    sql_ = s.str();
    if (sql_.find_first_of(".e") == std::string::npos) sql_ += ".0";
}

// Quotes are doubled, so O'Brien becomes 'O''Brien'.
PartyBuilder::Stored::Stored(const char* text) : sql_("'")
{
    for (const char* c = text; *c; ++c)
        sql_ += *c == '\'' ? std::string("''") : std::string(1, *c);
    sql_ += '\'';
}

// stod must use the whole text, or "12x" throws. The text is kept as written, so "12" is stored as
// an integer and "2.5" as a real.
PartyBuilder::Stored PartyBuilder::Stored::number(const std::string& written)
{
    std::size_t used = 0;
    (void)std::stod(written, &used);
    if (used != written.size()) throw std::invalid_argument("no number: " + written);
    Stored stored;
    stored.sql_ = written;
    return stored;
}

PartyBuilder& PartyBuilder::character(const Stored& name)
{
    records_.push_back({{"Name", name.sql()}});
    return *this;
}

PartyBuilder& PartyBuilder::pc(const std::string& name)
{
    return character(name).with("PC", true);
}

PartyBuilder& PartyBuilder::npc(const std::string& name)
{
    return character(name).with("PC", false);
}

PartyBuilder& PartyBuilder::hp(const Stored& current, const Stored& total)
{
    return with("CurHP", current).with("TotalHP", total);
}

PartyBuilder& PartyBuilder::temp(const Stored& temporary)
{
    return with("TempHP", temporary);
}

PartyBuilder& PartyBuilder::initiative(const Stored& initiative)
{
    return with("Initiative", initiative);
}

// Naming the same field again replaces its value where it stands; a new field is appended after
// the others.
PartyBuilder& PartyBuilder::with(const std::string& field, const Stored& value)
{
    // A field set before pc, npc or character throws here.
    if (records_.empty()) throw std::logic_error("a field before any record: " + field);
    Fields& fields = records_.back();
    for (auto& [name, sql] : fields)
        if (name == field) {
            sql = value.sql();
            return *this;
        }
    fields.emplace_back(field, value.sql());
    return *this;
}

namespace {

// Splits on commas and trims spaces, so "cp, sp" gives "cp" and "sp"; a blank item becomes "", and
// a trailing comma adds no item.
std::vector<std::string> listed(const std::string& list)
{
    std::vector<std::string> items;
    std::string item;
    std::istringstream in(list);
    while (std::getline(in, item, ',')) {
        const auto first = item.find_first_not_of(' ');
        const auto last = item.find_last_not_of(' ');
        items.push_back(first == std::string::npos ? std::string()
                                                   : item.substr(first, last - first + 1));
    }
    return items;
}

} // namespace

PartyBuilder& PartyBuilder::withNumbers(const std::string& fields, const std::string& numbers)
{
    // For example, "cp, sp, gp" with "10, NULL, 2" stores 10, NULL and 2. Any other non-number
    // throws in Stored::number.
    const std::vector<std::string> names = listed(fields), values = listed(numbers);
    if (names.size() != values.size())
        throw std::invalid_argument(fields + " do not match " + numbers);
    for (std::size_t i = 0; i < names.size(); ++i)
        with(names[i], values[i] == "NULL" ? Stored(nullptr) : Stored::number(values[i]));
    return *this;
}

PartyBuilder& PartyBuilder::item(const std::string& owner, const std::string& item,
                                 const Stored& weight)
{
    items_.push_back("INSERT INTO Inventory (Name, Item, Weight) VALUES (" + Stored(owner).sql() +
                     ", " + Stored(item).sql() + ", " + weight.sql() + ");");
    return *this;
}

// Each INSERT names only the fields set on that record, so the schema fills in defaults for the
// rest. Records are written before items.
std::string PartyBuilder::sql() const
{
    std::string sql = "BEGIN;";
    for (const Fields& fields : records_) {
        std::string names, values;
        for (const auto& [name, value] : fields) {
            names += (names.empty() ? "" : ", ") + name;
            values += (values.empty() ? "" : ", ") + value;
        }
        sql += "INSERT INTO Table1 (" + names + ") VALUES (" + values + ");";
    }
    for (const std::string& item : items_)
        sql += item;
    return sql + "COMMIT;";
}

void PartyBuilder::writeTo(const PartyFile& file) const
{
    // An empty builder runs nothing, not even an empty transaction.
    if (!empty()) file.sql(sql());
}

} // namespace testing_support
