/*
 * Turns a recorded change set into words for the history: looseName gives a short step name, line
 * a full log line, and rowName the name of a row being undone or redone. All three read the
 * changes through ChangeSetReader and name rows through labelOf, which uses the per-table words
 * set up in the constructor. line orders many rows as the roster shows them, names at most
 * namedRows changed rows, and counts the rest. Each pass over the changes opens a fresh reader
 * over the same bytes.
 */
#include "forms/StepWords.h"

#include "store/ChangeSetReader.h"
#include "store/FieldDef.h"
#include "store/Names.h"
#include "store/NumberFormat.h"
#include "store/PartyStore.h"

#include <algorithm>
#include <cctype>
#include <set>
#include <tuple>
#include <vector>

namespace forms {

using store::ChangeSetReader;
using Operation = ChangeSetReader::Operation;

StepWords::StepWords(store::PartyStore& party) : party_(party)
{
    // Only these two tables have words. Table1's column words replace raw column names in
    // changesOf, so CurHP becomes "HP".
    tables_["Table1"] = {"Name",
                         "character",
                         "characters",
                         {{"CurHP", "HP"},
                          {"TempHP", "temporary"},
                          {"TotalHP", "total HP"},
                          {"HealingSurgesUsed", "surges used"},
                          {"APoints", "action points"},
                          {"UsedAPoints", "action points used"},
                          {"Milestone", "milestones"},
                          {"UsedMilestone", "milestones used"},
                          {"UsedEnc", "encounter powers used"},
                          {"UsedDaily", "daily powers used"},
                          {"UsedDailyItem", "daily item powers used"},
                          {"UsedSecondWind", "second wind used"},
                          {"PC", "player character"}}};
    tables_["Inventory"] = {"Item", "item", "items", {}};
}

const StepWords::TableWords& StepWords::wordsFor(std::string_view table) const
{
    // Any other table gets this default, with no label column and "record"/"records"; because it
    // is static, the returned reference stays valid.
    static const TableWords other;
    // Names are matched with store::sameName rather than plain equality, and the first match wins.
    for (const auto& [name, words] : tables_)
        if (store::sameName(name, table)) return words;
    return other;
}

std::string StepWords::counted(std::string_view table, int count, const char* more) const
{
    const TableWords& words = wordsFor(table);
    // A count of 1 gives "1 character" and 3 gives "3 characters"; 0 takes the plural. With more
    // set to " more ", it reads "2 more characters".
    return std::to_string(count) + more + (count == 1 ? words.singular : words.plural);
}

std::string StepWords::looseName(std::string_view changes)
{
    {
        ChangeSetReader counting(party_.connection, changes);
        int count = 0;
        // Counting stops at two, so a large change set is not walked through just to learn that it
        // has more than one change.
        while (count < 2 && counting.next())
            ++count;
        // No change gives "Change" and two or more give "Edit"; only a single change is named
        // after its row.
        if (count != 1) return count == 0 ? "Change" : "Edit";
    }
    ChangeSetReader change(party_.connection, changes);
    change.next();
    const std::string label = labelOf(change, true);
    if (change.operation() == Operation::Added) return "Add " + label;
    if (change.operation() == Operation::Deleted) return "Delete " + label;
    // A change of conditions alone is named after them: "Prone on Aria".
    const auto& conditions = store::conditionFields();
    std::string named;
    // Every changed column must be a condition field: the first one that is not turns the name
    // into "Edit Aria". Otherwise the fields are joined, as in "Prone, Dazed on Aria".
    for (int c = 0; c < change.columnCount(); ++c) {
        if (!change.changed(c)) continue;
        const std::string& column = change.columnName(c);
        if (std::none_of(conditions.begin(), conditions.end(),
                         [&](const char* condition) { return column == condition; }))
            return "Edit " + label;
        named += (named.empty() ? "" : ", ") + column;
    }
    return named + " on " + label;
}

std::string StepWords::line(const std::string& name, std::string_view changes,
                            const std::optional<std::pair<std::string, int>>& ranOn)
{
    // Each change once: its table (the party's first: the roster, then the items), what was
    // done, and where the roster shows the row, as a group action walks it.
    struct Entry {
        // at is the change's position in the change set. rank puts roster rows (0) before items
        // (1) and other tables (2). table indexes tables. place is 0 unless set below.
        std::size_t at;
        int rank, table;
        Operation operation;
        std::int64_t place, key;
        auto order() const { return std::tuple(rank, table, place, key); }
    };
    std::vector<Entry> entries;
    std::vector<std::string> tables;
    {
        ChangeSetReader change(party_.connection, changes);
        for (std::size_t at = 0; change.next(); ++at) {
            // A table gets a new index each time the table differs from the previous change's,
            // following the change set's order.
            if (tables.empty() || tables.back() != change.table()) tables.push_back(change.table());
            const int rank = store::sameName(change.table(), "Table1")      ? 0
                             : store::sameName(change.table(), "Inventory") ? 1
                                                                            : 2;
            entries.push_back({at, rank, static_cast<int>(tables.size()) - 1, change.operation(), 0,
                               change.key()});
        }
    }
    std::string text = name + ": ";
    // A group action lists its count first, as in "Group Short Rest: 4 characters; ...", or "...:
    // 4 characters (no change)" when nothing changed.
    if (ranOn) {
        text += counted(ranOn->first, ranOn->second);
        if (entries.empty()) return text + " (no change)";
        text += "; ";
    }
    else if (entries.empty()) {
        return text + "(no change)";
    }
    else if (entries.size() == 1) {
        ChangeSetReader change(party_.connection, changes);
        change.next();
        if (change.operation() == Operation::Added) return text + labelOf(change, true) + " added";
        if (change.operation() == Operation::Deleted)
            return text + labelOf(change, true) + " deleted";
        return text + changesOf(change);
    }
    // Roster places matter only when two or more roster rows changed. Subtracting the roster's
    // size makes each found place negative, so position 2 of 5 becomes -3, and rows the roster
    // shows sort before those it does not (place 0).
    if (std::count_if(entries.begin(), entries.end(), [](const Entry& e) { return !e.rank; }) > 1) {
        const std::unordered_map<std::int64_t, int> places = rosterPlaces();
        for (Entry& e : entries)
            if (const auto found = places.find(e.key); !e.rank && found != places.end())
                e.place = found->second - static_cast<std::int64_t>(places.size());
    }
    std::stable_sort(entries.begin(), entries.end(),
                     [](const Entry& a, const Entry& b) { return a.order() < b.order(); });
    std::set<std::size_t> named;
    std::map<std::tuple<int, int, Operation>, int> counts;
    // The first namedRows changed rows in sorted order are named, and the rest are counted per
    // rank, table and operation. A change is counted only once 20 are named, hence "more".
    for (const Entry& e : entries)
        if (e.operation == Operation::Changed && named.size() < namedRows)
            named.insert(e.at);
        else
            ++counts[{e.rank, e.table, e.operation}];
    std::map<std::size_t, std::string> namedText;
    {
        ChangeSetReader change(party_.connection, changes);
        for (std::size_t at = 0; change.next(); ++at)
            if (named.count(at)) namedText[at] = labelOf(change, true) + ": " + changesOf(change);
    }
    std::string parts;
    // Named rows come first, in sorted order; the counts follow in the map's order of rank, table,
    // then operation.
    for (const Entry& e : entries)
        if (named.count(e.at)) parts += (parts.empty() ? "" : "; ") + namedText[e.at];
    for (const auto& [key, count] : counts) {
        const auto& [rank, table, operation] = key;
        parts +=
            (parts.empty() ? "" : "; ") +
            (operation == Operation::Changed
                 ? counted(tables[static_cast<std::size_t>(table)], count, " more ") + " changed"
                 : counted(tables[static_cast<std::size_t>(table)], count) +
                       (operation == Operation::Added ? " added" : " deleted"));
    }
    return text + parts;
}

std::string StepWords::rowName(const ChangeSetReader& change)
{
    // A change being undone or redone: the row is named as the file should hold it now.
    return labelOf(change, false);
}

// The label is taken from the first of these that gives one: the label column if this change
// touched it, then the file's value, then the roster name for Table1, then the capitalised
// singular with the key, as in "Character 3" or "Record 7".
std::string StepWords::labelOf(const ChangeSetReader& change, bool asLeft)
{
    const TableWords& words = wordsFor(change.table());
    const std::optional<int> column =
        words.labelColumn.empty() ? std::nullopt : change.findColumn(words.labelColumn);
    store::Cell label;
    if (column && change.changed(*column)) {
        // As the change leaves the row; for a change being taken back or made again, as the
        // file should hold the row before it.
        const bool left = change.operation() == Operation::Added ||
                          (asLeft && change.operation() == Operation::Changed);
        // Added rows, and changes worded as they leave the row, take the new value; deletions, and
        // changes being undone or redone, take the old one.
        label = left ? change.after(*column) : change.before(*column);
    }
    else if (column) {
        label = change.now(words.labelColumn);
        if (std::holds_alternative<std::monostate>(label) &&
            store::sameName(change.table(), "Table1"))
            label = rosterName(change.key());
    }
    if (const auto* s = std::get_if<std::string>(&label); s && !s->empty()) return *s;
    if (column && !std::holds_alternative<std::monostate>(label) &&
        !std::holds_alternative<std::string>(label))
        return valueText(change, *column, label);
    std::string word = words.singular;
    if (!word.empty())
        word[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(word[0])));
    return word + " " + std::to_string(change.key());
}

store::Cell StepWords::rosterName(std::int64_t id)
{
    // A character another program removed since is named as the roster still shows it.
    store::Dataset& roster = party_.roster;
    // Without an active roster or an ID field, an empty Cell is returned, so labelOf falls back to
    // "Character 3".
    const auto idField = roster.active() ? roster.findField("ID") : std::nullopt;
    for (int recNo = 0; idField && recNo < roster.recordCount(); ++recNo)
        if (roster.withRecord(recNo, [&] { return roster.field(*idField).asInteger() == id; }))
            return roster.withRecord(
                recNo, [&] { return store::Cell(roster.fieldByName("Name").value().toString()); });
    return {};
}

std::string StepWords::valueText(const ChangeSetReader& change, int column,
                                 const store::Cell& value) const
{
    store::FieldType type{};
    const bool boolean = store::fieldTypeOfColumn(change.columnType(column), type) &&
                         type == store::FieldType::Boolean;
    // Null reads "nothing", and a 0 or 1 in a Boolean column reads "no" or "yes"; any other whole
    // number shows its digits. Text is quoted, and a blob gives its size, as in "(12 bytes)".
    if (std::holds_alternative<std::monostate>(value)) return "nothing";
    if (const auto* i = std::get_if<std::int64_t>(&value))
        return boolean && (*i == 0 || *i == 1) ? (*i ? "yes" : "no") : std::to_string(*i);
    if (const auto* d = std::get_if<double>(&value)) return store::formatGeneral(*d);
    if (const auto* s = std::get_if<std::string>(&value)) return "\"" + *s + "\"";
    return "(" + std::to_string(std::get<store::Blob>(value).bytes.size()) + " bytes)";
}

std::string StepWords::changesOf(const ChangeSetReader& change) const
{
    const TableWords& words = wordsFor(change.table());
    std::string text;
    for (int c = 0; c < change.columnCount(); ++c) {
        // An update names the columns it changed; the row's number is never among them.
        if (!change.changed(c) || change.operation() != Operation::Changed) continue;
        const std::string& column = change.columnName(c);
        const auto word = words.columns.find(column);
        // Columns without a word keep their raw name, as in Name "Aria" → "Arya".
        text += (text.empty() ? "" : ", ") + (word != words.columns.end() ? word->second : column) +
                " " + valueText(change, c, change.before(c)) + " → " +
                valueText(change, c, change.after(c));
    }
    return text;
}

std::unordered_map<std::int64_t, int> StepWords::rosterPlaces()
{
    std::unordered_map<std::int64_t, int> places;
    if (!party_.roster.active()) return places;
    // The positions are indexes into rowids(); emplace keeps the first position if an ID repeats.
    const std::vector<std::int64_t> rowids = party_.roster.rowids();
    for (std::size_t i = 0; i < rowids.size(); ++i)
        places.emplace(rowids[i], static_cast<int>(i));
    return places;
}

} // namespace forms
