/*
 * Maps the encounter onto six keyed tables of the party file and back. encounterOf reads each row
 * through RowReader, which takes every cell as its column's type and range or throws store::Error
 * naming the row, the column and what it held. rowWrites turns a step from one state to the next
 * into row writes, a write with no cells deleting its row: the small tables are rewritten whole
 * through writeTable when their part changed, while effects and recharge powers are walked item by
 * item so only differing items make writes.
 */
#include "actions/EncounterRows.h"

#include "actions/SortedWalk.h"
#include "store/Error.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <limits>
#include <string_view>
#include <utility>

namespace actions {

using store::Cell;
using store::Cells;
using store::KeyedTable;
using store::RowWrite;

namespace {

// The columns of each table, in the order of a row's cells.
enum StateColumn {
    // Each enumerator is its cell's index in a row: the order must match the column names in
    // EncounterTables' constructor and the cells stateCells, effectCells and rechargeCells build.
    Round,
    Begun,
    CurrentID,
    CurrentPlace,
    TurnNumber,
    Grouped,
    PassedFrom,
    PassedTo,
    PassedRound,
};
// Two flags per character: in the acted list now, and in the passed turn's acted list.
enum ActedColumn { ThisRound, BeforePassing };
enum DelayedColumn { Place };
enum EffectColumn {
    TargetID,
    EffectCondition,
    EffectText,
    SourceID,
    OngoingAmount,
    OngoingType,
    Regeneration,
    EffectDuration,
    SaveBonus,
    FailedSaveCondition,
    FailedSaveText,
    AddedInTurn,
    KeepsBox,
    SaveDue,
};
enum DeathSaveColumn { Failures, Dead, Due };
enum RechargeColumn { Owner, PowerName, RechargeOn, Used };

// The only row of the Encounter table.
constexpr std::int64_t stateKey = 1;

// Range bounds for RowReader; the full int64 range as bounds means no range, and the message says
// so.
constexpr std::int64_t int32Max = std::numeric_limits<std::int32_t>::max();
constexpr std::int64_t int64Max = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t int64Min = std::numeric_limits<std::int64_t>::min();

// The words each duration is stored as.
constexpr std::array<std::pair<Duration, std::string_view>, 5> durationWords = {{
    {Duration::StartOfNextTurn, "start of next turn"},
    {Duration::EndOfNextTurn, "end of next turn"},
    {Duration::SaveEnds, "save ends"},
    {Duration::EndOfEncounter, "end of encounter"},
    {Duration::UntilRemoved, "until removed"},
}};

Cell whole(std::int64_t value)
{
    return value;
}

Cell flag(bool value)
{
    // Flags are stored as 0 or 1, and only those read back.
    return std::int64_t{value ? 1 : 0};
}

Cell wholeOrNull(const std::optional<std::int64_t>& value)
{
    return value ? Cell(*value) : Cell();
}

Cell conditionCell(const std::optional<Condition>& condition)
{
    // Conditions are stored by name and read back through conditionNamed.
    return condition ? Cell(std::string(conditionName(*condition))) : Cell();
}

// What a cell holds, as a message shows it.
std::string shown(const Cell& cell)
{
    if (const auto* i = std::get_if<std::int64_t>(&cell)) return std::to_string(*i);
    if (const auto* d = std::get_if<double>(&cell)) {
        char text[32];
        std::snprintf(text, sizeof text, "%g", *d);
        return text;
    }
    // Text is quoted, so an empty text shows as ''.
    if (const auto* s = std::get_if<std::string>(&cell)) return "'" + *s + "'";
    if (std::holds_alternative<store::Blob>(cell)) return "binary data";
    // A null cell, or any alternative not handled above.
    return "nothing";
}

// One row read as the encounter's: each cell taken as what its column holds, or an error that
// names the row, the column and what it holds.
class RowReader {
public:
    // Holds references: the reader must not outlive the table or the cells.
    RowReader(const KeyedTable& table, std::int64_t key, const Cells& cells)
        : table_(table), key_(key), cells_(cells)
    {
    }

    std::int64_t whole(int column, std::int64_t least = int64Min,
                       std::int64_t most = int64Max) const
    {
        const auto* value = std::get_if<std::int64_t>(&cell(column));
        // Example: RechargeOn holding 7 with bounds 1 and 6 is refused as "a whole number from 1
        // to 6"; a text or null cell gives no value and is refused too.
        if (!value || *value < least || *value > most)
            damaged(column, least == int64Min && most == int64Max
                                ? "a whole number"
                                : "a whole number from " + std::to_string(least) + " to " +
                                      std::to_string(most));
        // damaged never returns, so value is not null here.
        return *value;
    }
    std::optional<std::int64_t> wholeOrNone(int column, std::int64_t least = int64Min,
                                            std::int64_t most = int64Max) const
    {
        // Only a null cell gives nothing; any other cell that is not a whole number is still
        // refused.
        if (isNull(column)) return std::nullopt;
        return whole(column, least, most);
    }
    bool flag(int column) const { return whole(column, 0, 1) != 0; }
    std::string text(int column) const
    {
        const auto* value = std::get_if<std::string>(&cell(column));
        if (!value) damaged(column, "a text");
        return *value;
    }
    std::optional<Condition> condition(int column) const
    {
        if (isNull(column)) return std::nullopt;
        const auto* name = std::get_if<std::string>(&cell(column));
        const std::optional<Condition> condition =
            name ? conditionNamed(*name) : std::optional<Condition>();
        // Text naming no condition and cells that are not text are both refused.
        if (!condition) damaged(column, "one of the fifteen conditions");
        return condition;
    }
    Duration duration(int column) const
    {
        const auto* words = std::get_if<std::string>(&cell(column));
        for (const auto& [duration, stored] : durationWords)
            if (words && *words == stored) return duration;
        // Reached only when no stored words matched; damaged never returns, so no value is needed
        // after it.
        damaged(column, "what ends an effect");
    }
    bool isNull(int column) const { return std::holds_alternative<std::monostate>(cell(column)); }

    [[noreturn]] void refused(const std::string& why) const
    {
        throw store::Error(store::formatMessage(
            "The encounter kept in the party file cannot be read: row %s of %s %s",
            {std::to_string(key_), table_.name(), why}));
    }

private:
    const Cell& cell(int column) const
    {
        // A row shorter than its columns reads as null in the missing cells, which the readers
        // refuse unless the column may be null.
        static const Cell none;
        const auto at = static_cast<std::size_t>(column);
        return at < cells_.size() ? cells_[at] : none;
    }
    [[noreturn]] void damaged(int column, const std::string& wanted) const
    {
        refused("holds " + shown(cell(column)) + " in " +
                table_.columns().at(static_cast<std::size_t>(column)) + ", which must be " +
                wanted);
    }

    const KeyedTable& table_;
    std::int64_t key_;
    const Cells& cells_;
};

Cells stateCells(const Encounter& encounter)
{
    const TurnOrder::Position& at = encounter.position;
    const auto& passed = at.passed;
    // With no passed turn its three cells are null; its acted list goes to the acted table
    // instead.
    return {whole(at.round),
            flag(at.begun),
            wholeOrNull(at.current),
            whole(static_cast<std::int64_t>(at.place)),
            whole(encounter.turn),
            flag(encounter.grouping),
            passed ? whole(passed->from) : Cell(),
            passed ? whole(passed->to) : Cell(),
            passed ? whole(passed->round) : Cell()};
}

Cells effectCells(const Effect& e)
{
    const auto& follow = e.afterFailedSave;
    // The duration is stored as its words from the same table that duration() reads back through.
    const auto duration = std::find_if(durationWords.begin(), durationWords.end(),
                                       [&](const auto& d) { return d.first == e.duration; });
    // The effect's ID is not a cell: it is the row's key.
    return {whole(e.target),
            conditionCell(e.condition),
            e.text,
            wholeOrNull(e.source),
            e.ongoing ? whole(e.ongoing->amount) : Cell(),
            e.ongoing ? Cell(e.ongoing->type) : Cell(),
            whole(e.regeneration),
            std::string(duration->second),
            whole(e.saveBonus),
            follow ? conditionCell(follow->condition) : Cell(),
            follow ? Cell(follow->text) : Cell(),
            whole(e.addedInTurn),
            flag(e.keepsBox),
            flag(e.saveDue)};
}

Effect effectOf(const RowReader& row, std::int64_t id)
{
    Effect e;
    e.id = id;
    e.target = row.whole(TargetID);
    e.condition = row.condition(EffectCondition);
    e.text = row.text(EffectText);
    e.source = row.wholeOrNone(SourceID);
    // Either cell set makes the ongoing damage present, and then both must be valid: a row with
    // only its type, or an amount below 1, is refused.
    if (!row.isNull(OngoingAmount) || !row.isNull(OngoingType))
        e.ongoing = OngoingDamage{static_cast<std::int32_t>(row.whole(OngoingAmount, 1, int32Max)),
                                  row.text(OngoingType)};
    e.regeneration = static_cast<std::int32_t>(row.whole(Regeneration, 0, int32Max));
    e.duration = row.duration(EffectDuration);
    e.saveBonus = static_cast<std::int32_t>(row.whole(SaveBonus, -99, 99));
    // The follow-up may have no condition, but its text is then required.
    if (!row.isNull(FailedSaveText) || !row.isNull(FailedSaveCondition))
        e.afterFailedSave = FollowUp{row.condition(FailedSaveCondition), row.text(FailedSaveText)};
    e.addedInTurn = row.whole(AddedInTurn, 0);
    e.keepsBox = row.flag(KeepsBox);
    e.saveDue = row.flag(SaveDue);
    // checkEffect's refusal is thrown again with the row's key and table in the message.
    try {
        checkEffect(e);
    }
    catch (const store::Error& refusal) {
        row.refused("is no effect the program can take: " + std::string(refusal.what()));
    }
    return e;
}

Cells rechargeCells(const RechargePower& p)
{
    return {whole(p.owner), p.name, whole(p.rechargeOn), flag(p.used)};
}

RechargePower rechargeOf(const RowReader& row, std::int64_t id)
{
    RechargePower p;
    p.id = id;
    p.owner = row.whole(Owner);
    p.name = row.text(PowerName);
    // An empty text is refused here, though text() takes it.
    if (p.name.empty()) row.refused("has no name for its power");
    p.rechargeOn = static_cast<int>(row.whole(RechargeOn, 1, 6));
    p.used = row.flag(Used);
    return p;
}

// The rows a table is to hold, by key in key order.
using Wanted = std::vector<std::pair<std::int64_t, Cells>>;

Wanted actedRows(const Encounter& encounter)
{
    // Both acted lists must be in increasing ID order: set_union and binary_search rely on it.
    const std::vector<std::int64_t>& now = encounter.position.acted;
    static const std::vector<std::int64_t> none;
    const std::vector<std::int64_t>& passed =
        encounter.position.passed ? encounter.position.passed->acted : none;
    std::vector<std::int64_t> ids;
    // Example: acted now {2, 5}, before passing {5, 9}: rows 2 (1, 0), 5 (1, 1) and 9 (0, 1).
    std::set_union(now.begin(), now.end(), passed.begin(), passed.end(), std::back_inserter(ids));
    Wanted rows;
    rows.reserve(ids.size());
    for (const std::int64_t id : ids)
        rows.push_back({id,
                        {flag(std::binary_search(now.begin(), now.end(), id)),
                         flag(std::binary_search(passed.begin(), passed.end(), id))}});
    return rows;
}

Wanted delayedRows(const Encounter& encounter)
{
    Wanted rows;
    // The place is 1-based and keeps the order of delaying; the rows are then sorted by ID, as
    // writeTable walks keys in order. Example: delayed [9, 4] gives rows 4 with place 2 and 9 with
    // place 1.
    for (std::size_t place = 0; place < encounter.delayed.size(); ++place)
        rows.push_back({encounter.delayed[place], {whole(static_cast<std::int64_t>(place) + 1)}});
    std::sort(rows.begin(), rows.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    return rows;
}

Wanted deathSaveRows(const Encounter& encounter)
{
    Wanted rows;
    for (const auto& [id, saves] : encounter.deathSaves)
        rows.push_back({id, {whole(saves.failures), flag(saves.dead), flag(saves.due)}});
    return rows;
}

// The writes that make the table hold exactly the rows wanted.
void writeTable(KeyedTable& table, Wanted wanted, std::vector<RowWrite>& writes)
{
    // A merge of the wanted rows with the table's, both taken in increasing key order. Example:
    // table rows 1, 3, 4 and wanted 3, 5: delete 1, write 3 if its cells differ, delete 4, write
    // 5.
    auto held = table.rows().begin();
    const auto end = table.rows().end();
    for (auto& [key, cells] : wanted) {
        for (; held != end && held->first < key; ++held)
            writes.push_back({&table, held->first, std::nullopt});
        if (held != end && held->first == key) {
            // An unchanged row makes no write.
            if (held->second != cells) writes.push_back({&table, key, std::move(cells)});
            ++held;
        }
        else {
            writes.push_back({&table, key, std::move(cells)});
        }
    }
    // Rows above the last wanted key are deleted.
    for (; held != end; ++held)
        writes.push_back({&table, held->first, std::nullopt});
}

// The items in ID order: as the rules keep them, or sorted when they are not.
template <class Item>
std::vector<const Item*> byId(const std::vector<Item>& items, const char* plural)
{
    // Pointers, so sorting never copies the items.
    std::vector<const Item*> sorted;
    sorted.reserve(items.size());
    for (const Item& item : items)
        sorted.push_back(&item);
    const auto lower = [](const Item* a, const Item* b) { return a->id < b->id; };
    // The sort is skipped when the list is already in order, as appending items with an ID above
    // every other keeps it.
    if (!std::is_sorted(sorted.begin(), sorted.end(), lower))
        std::sort(sorted.begin(), sorted.end(), lower);
    const auto same = [](const Item* a, const Item* b) { return a->id == b->id; };
    // Two items with one ID would map to one row, so the whole step is refused before any write is
    // returned.
    if (std::adjacent_find(sorted.begin(), sorted.end(), same) != sorted.end())
        throw store::Error(std::string("Two of the encounter's ") + plural +
                           " have one ID, so the step was not saved");
    return sorted;
}

// The writes for the items that differ between before and after: each row of an item depends
// on that item alone, so the thousands that stay are passed over without making their rows.
template <class Item, class CellsOf>
void writeItems(KeyedTable& table, const char* plural, const std::vector<Item>& before,
                const std::vector<Item>& after, CellsOf cellsOf, std::vector<RowWrite>& writes)
{
    walkSorted(
        byId(before, plural), byId(after, plural), [](const Item* item) { return item->id; },
        [&](const Item* const* was, const Item* const* is) {
            // Gone from after: delete its row; new or changed: write its cells; equal: no write.
            if (!is)
                writes.push_back({&table, (*was)->id, std::nullopt});
            else if (!was || !(**was == **is))
                writes.push_back({&table, (*is)->id, cellsOf(**is)});
        });
}

} // namespace

// The column names in each list follow that table's column enum; the powers' Owner column is named
// CharacterID.
EncounterTables::EncounterTables()
    : state("Encounter",
            {"Round", "Begun", "CurrentID", "CurrentPlace", "Turn", "Grouped", "PassedFrom",
             "PassedTo", "PassedRound"},
            "The round and turn of the encounter"),
      acted("EncounterActed", {"ThisRound", "BeforePassing"}, "Who has acted in the round"),
      delayed("EncounterDelayed", {"Place"}, "A delaying character of the encounter"),
      effects("EncounterEffect",
              {"TargetID", "Condition", "Text", "SourceID", "OngoingAmount", "OngoingType",
               "Regeneration", "Duration", "SaveBonus", "FailedSaveCondition", "FailedSaveText",
               "AddedInTurn", "KeepsBox", "SaveDue"},
              "An effect of the encounter"),
      deathSaves("EncounterDeathSave", {"Failures", "Dead", "Due"},
                 "A death saving throw of the encounter"),
      rechargePowers("EncounterRecharge", {"CharacterID", "Name", "RechargeOn", "Used"},
                     "A recharge power of the encounter")
{
}

std::vector<KeyedTable*> EncounterTables::all()
{
    // The same six tables, in this order, are handed to readTablesApart by the reading thread.
    return {&state, &acted, &delayed, &effects, &deathSaves, &rechargePowers};
}

void EncounterTables::clear()
{
    for (KeyedTable* table : all())
        table->clear();
}

Encounter encounterOf(const EncounterTables& tables)
{
    Encounter encounter;
    TurnOrder::Position& at = encounter.position;
    // A row another program deleted leaves the encounter as a new one has it.
    if (const Cells* state = tables.state.row(stateKey)) {
        const RowReader row(tables.state, stateKey, *state);
        // Rounds start at 1, place and turn count at 0; a round larger than int32 holds is
        // refused.
        at.round = static_cast<int>(row.whole(Round, 1, int32Max));
        at.begun = row.flag(Begun);
        at.current = row.wholeOrNone(CurrentID);
        at.place = static_cast<std::size_t>(row.whole(CurrentPlace, 0));
        encounter.turn = row.whole(TurnNumber, 0);
        encounter.grouping = row.flag(Grouped);
        // A passed turn is present only when PassedFrom is set; then PassedTo and PassedRound are
        // required, and its acted list is filled from the acted table below.
        if (const auto from = row.wholeOrNone(PassedFrom))
            at.passed = TurnOrder::Passed{*from,
                                          row.whole(PassedTo),
                                          static_cast<int>(row.whole(PassedRound, 1, int32Max)),
                                          {}};
    }
    for (const auto& [id, cells] : tables.acted.rows()) {
        const RowReader row(tables.acted, id, cells);
        if (row.flag(ThisRound)) at.acted.push_back(id);
        // A BeforePassing flag with no passed turn is dropped.
        if (row.flag(BeforePassing) && at.passed) at.passed->acted.push_back(id);
    }

    std::vector<std::pair<std::int64_t, std::int64_t>> delaying; // place, ID
    for (const auto& [id, cells] : tables.delayed.rows())
        delaying.push_back({RowReader(tables.delayed, id, cells).whole(Place), id});
    // Sorting the pairs by place, then ID, restores the order in which characters delayed.
    std::sort(delaying.begin(), delaying.end());
    for (const auto& [place, id] : delaying)
        encounter.delayed.push_back(id);

    encounter.effects.reserve(tables.effects.rows().size());
    // Each effect's ID is its row's key, and the effects keep the rows' order.
    for (const auto& [id, cells] : tables.effects.rows())
        encounter.effects.push_back(effectOf(RowReader(tables.effects, id, cells), id));
    for (const auto& [id, cells] : tables.deathSaves.rows()) {
        const RowReader row(tables.deathSaves, id, cells);
        // The hint at the end makes each insert cheap when keys come in increasing order; the map
        // is ordered either way.
        encounter.deathSaves.emplace_hint(
            encounter.deathSaves.end(), id,
            DeathSaves{static_cast<int>(row.whole(Failures, 0, 3)), row.flag(Dead), row.flag(Due)});
    }
    for (const auto& [id, cells] : tables.rechargePowers.rows())
        encounter.rechargePowers.push_back(
            rechargeOf(RowReader(tables.rechargePowers, id, cells), id));
    return encounter;
}

std::vector<RowWrite> rowWrites(EncounterTables& tables, const Encounter& before,
                                const Encounter& after)
{
    std::vector<RowWrite> writes;
    // The state row is always compared, but writeTable writes it only when its cells differ.
    writeTable(tables.state, {{stateKey, stateCells(after)}}, writes);
    const auto& was = before.position;
    const auto& is = after.position;
    // The passed turn is compared whole, its acted list included.
    if (was.acted != is.acted || was.passed != is.passed)
        writeTable(tables.acted, actedRows(after), writes);
    if (before.delayed != after.delayed) writeTable(tables.delayed, delayedRows(after), writes);
    // Effects and powers are always walked; only differing items make writes, and byId may throw
    // here, refusing the step.
    writeItems(tables.effects, "effects", before.effects, after.effects, effectCells, writes);
    if (before.deathSaves != after.deathSaves)
        writeTable(tables.deathSaves, deathSaveRows(after), writes);
    writeItems(tables.rechargePowers, "recharge powers", before.rechargePowers,
               after.rechargePowers, rechargeCells, writes);
    return writes;
}

} // namespace actions
