/*
 * Declares the roster's fields and wires the store's four datasets to their tables and queries,
 * with the items and the weight following the roster's Name. openAll attaches the history before
 * any dataset opens. undo and redo both go through move, which settles the roster, moves the
 * history, and passes the moved step's change set to readAgainWhatChanged. That walks the change
 * set with ChangeSetReader and either refreshes only the changed characters and the datasets their
 * tables feed, or falls back to readAgain. readAgain reopens everything and puts the former
 * current character and sort back.
 */
#include "store/PartyStore.h"

#include "store/ChangeSetReader.h"
#include "store/DerivedFields.h"
#include "store/Names.h"

namespace store {

namespace {

FieldDef stored(const char* name, FieldType type, int size = 0)
{
    FieldDef def;
    def.name = name;
    def.type = type;
    def.size = size;
    return def;
}

// The same field as stored, only flagged derived.
FieldDef derived(const char* name, FieldType type, int size = 0)
{
    FieldDef def = stored(name, type, size);
    def.derived = true;
    return def;
}

// A Boolean field carrying an origin, the short tag paired with it in rosterFields.
FieldDef condition(const char* name, const char* origin)
{
    FieldDef def = stored(name, FieldType::Boolean);
    def.origin = origin;
    return def;
}

} // namespace

// A function-local static: built on the first call, then the same vector is returned to every
// caller.
const std::vector<const char*>& conditionFields()
{
    static const std::vector<const char*> names = {
        "Blinded",     "Dazed",   "Dominated", "Dying",       "Helpless",
        "Immobilized", "Marked",  "Petrified", "Prone",       "Restrained",
        "Slowed",      "Stunned", "Surprised", "Unconscious", "Weakened"};
    return names;
}

std::vector<FieldDef> rosterFields()
{
    using T = FieldType;
    std::vector<FieldDef> f = {
        stored("Name", T::String, 255), derived("HP", T::String, 20),
        stored("TotalHP", T::Integer),  stored("CurHP", T::Integer),
        stored("TempHP", T::Integer),   stored("Initiative", T::Decimal),
        stored("AC", T::Integer),       stored("Ref", T::Integer),
        stored("Fort", T::Integer),     stored("Will", T::Integer),
        stored("APoints", T::Integer),
    };
    // Paired with conditionFields by index: both hold fifteen entries, and the loop below counts
    // by conditionFields, so the two lists must keep the same length and order.
    const char* origins[] = {"Bl", "Da", "Do", "Dy", "He", "Im", "Ma", "Pe",
                             "Pr", "Re", "Sl", "St", "Su", "Un", "We"};
    for (std::size_t i = 0; i < conditionFields().size(); ++i)
        f.push_back(condition(conditionFields()[i], origins[i]));
    const std::vector<FieldDef> rest = {
        derived("Effects", T::String, 200),
        stored("HealingSurgesUsed", T::Integer),
        stored("cp", T::Integer),
        stored("sp", T::Integer),
        stored("gp", T::Integer),
        stored("pp", T::Integer),
        stored("ad", T::Integer),
        derived("MoneyWeight", T::Float),
        stored("ID", T::Integer),
        stored("Milestone", T::Integer),
        stored("UsedMilestone", T::Integer),
        stored("UsedAPoints", T::Integer),
        stored("PC", T::Boolean),
        derived("AP", T::String, 20),
        derived("MS", T::String, 20),
        stored("UsedEnc", T::Integer),
        stored("UsedDaily", T::Integer),
        stored("UsedDailyItem", T::Integer),
        stored("UsedSecondWind", T::Boolean),
    };
    f.insert(f.end(), rest.begin(), rest.end());
    // The ID field is found by name once the whole list is built, and it is the only field this
    // function marks read-only.
    f[static_cast<std::size_t>(
          std::find_if(f.begin(), f.end(), [](const FieldDef& d) { return d.name == "ID"; }) -
          f.begin())]
        .readOnly = true;
    return f;
}

PartyStore::PartyStore()
    : connection("ADOConnection1"), roster(connection, "ADOTable1"),
      coinTotals(connection, "ADOTable2"), items(connection, "ADOTable3"),
      itemWeight(connection, "ADOTable4"), history(connection)
{
    // Each dataset is named for the component it stands for, and that name appears in its
    // messages.
    roster.setTable("Table1");
    roster.setIndexName("PrimaryKey");
    roster.setFields(rosterFields());
    roster.setCalcFields(ADOTable1CalcFields);

    using T = FieldType;
    coinTotals.setQuery("SumMoney");
    coinTotals.setFields({stored("Sum-cp", T::Float), stored("Sum-sp", T::Float),
                          stored("Sum-gp", T::Float), stored("Sum-pp", T::Float),
                          stored("Sum-ad", T::Float)});

    items.setTable("Inventory");
    // The items follow the roster, matching the roster's Name to the item's Name.
    items.setMaster(roster, "Name", "Name");

    itemWeight.setQuery("Weight");
    itemWeight.setFields({stored("SumWeight", T::Float), derived("TotalWeight", T::Float),
                          stored("Name", T::String, 50)});
    itemWeight.setMaster(roster, "Name", "Name");
    // The weight reads the roster's coins at the moment its row is read, so it is computed
    // then, not when first shown.
    itemWeight.setCalcFields([this](Dataset& weight) { ADOTable4CalcFields(weight, roster); },
                             true);
}

void PartyStore::openAll()
{
    history.attach();
    roster.open();
    coinTotals.open();
    items.open();
    itemWeight.open();
}

History::Move PartyStore::undo()
{
    return move(true);
}

History::Move PartyStore::redo()
{
    return move(false);
}

// The history moves the step between its two lists, so after an undo the step just undone is the
// next redo, and after a redo it is the next undo; that is how its changes are found here.
History::Move PartyStore::move(bool undoing)
{
    // Settled first, so that a pending roster edit becomes a step of its own before the history
    // moves.
    if (roster.active()) roster.settle();
    const History::Move move = undoing ? history.undo() : history.redo();
    const Step* step = undoing ? history.nextRedo() : history.nextUndo();
    // A step kept in memory, or one that changed nothing, has nothing to read again.
    if (move == History::Move::Done && step) readAgainWhatChanged(step->changes);
    return move;
}

void PartyStore::readAgainWhatChanged(std::string_view changes)
{
    // An empty change set leaves every dataset as it is.
    if (changes.empty()) return;
    // The roster reads Table1; the sums, its coins; the items, Inventory; the weight, both.
    std::vector<std::int64_t> characters;
    bool coins = false, inventory = false;
    ChangeSetReader change(connection, changes);
    while (change.next()) {
        if (sameName(change.table(), "Inventory")) {
            inventory = true;
            continue;
        }
        // A table no dataset reads (the encounter's) may still be what a window follows.
        if (!sameName(change.table(), "Table1") ||
            change.operation() != ChangeSetReader::Operation::Changed || characters.size() >= 64)
            return readAgain();
        characters.push_back(change.key());
        // coins turns true once any changed column of a changed character is one of the five coin
        // columns; the sums and the weight depend on it.
        for (int c = 0; c < change.columnCount(); ++c)
            for (const char* coin : {"cp", "sp", "gp", "pp", "ad"})
                coins = coins || (change.changed(c) && sameName(change.columnName(c), coin));
    }
    // When refreshRecords reports false, the whole roster is read again instead.
    if (!characters.empty() && !roster.refreshRecords(characters)) return readAgain();
    // A dataset that is not open is left closed, even if what it reads has changed.
    const auto readIf = [](bool stale, Dataset& dataset) {
        if (stale && dataset.active()) dataset.reopen();
    };
    readIf(inventory, items);
    readIf(coins, coinTotals);
    // The weight reads both the coins and the inventory, so a change to either one reopens it.
    readIf(coins || inventory, itemWeight);
}

void PartyStore::readAgain()
{
    // When the roster is closed, the other datasets are not reopened either.
    if (!roster.active()) return;
    const bool hadCurrent = !roster.isEmpty();
    // The ID is taken before reopen, because reopening can move the roster's current record.
    const std::int32_t id = hadCurrent ? roster.fieldByName("ID").asInteger() : 0;
    const std::string sort = roster.sort();
    roster.reopen();
    // The sort is put back explicitly after reopening. An empty sort is left unset.
    if (!sort.empty()) roster.setSort(sort);
    // The current character stays current while it still exists.
    for (int recNo = 0; hadCurrent && recNo < roster.recordCount(); ++recNo)
        if (roster.withRecord(recNo, [&] { return roster.fieldByName("ID").asInteger() == id; })) {
            roster.moveTo(recNo);
            break;
        }
    // These reopen only after the roster is positioned, so the items and the weight read against
    // the restored current Name.
    for (Dataset* dataset : {&coinTotals, &items, &itemWeight})
        if (dataset->active()) dataset->reopen();
}

} // namespace store
