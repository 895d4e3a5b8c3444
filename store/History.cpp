#include "store/History.h"

#include "store/Connection.h"
#include "store/Error.h"
#include "store/FieldDef.h"
#include "store/Names.h"
#include "store/NumberFormat.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstring>
#include <string_view>

namespace store {

namespace {

Cell cellOf(sqlite3_value* v)
{
    switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER:
        return std::int64_t{sqlite3_value_int64(v)};
    case SQLITE_FLOAT:
        return sqlite3_value_double(v);
    case SQLITE_TEXT:
        return std::string(reinterpret_cast<const char*>(sqlite3_value_text(v)),
                           static_cast<std::size_t>(sqlite3_value_bytes(v)));
    case SQLITE_BLOB: {
        const auto* data = static_cast<const char*>(sqlite3_value_blob(v));
        return Blob{std::string(data, data + sqlite3_value_bytes(v))};
    }
    default:
        return std::monostate{};
    }
}

void bindCell(sqlite3_stmt* stmt, int index, const Cell& cell)
{
    if (const auto* i = std::get_if<std::int64_t>(&cell))
        sqlite3_bind_int64(stmt, index, *i);
    else if (const auto* d = std::get_if<double>(&cell))
        sqlite3_bind_double(stmt, index, *d);
    else if (const auto* s = std::get_if<std::string>(&cell))
        sqlite3_bind_text(stmt, index, s->data(), static_cast<int>(s->size()), SQLITE_TRANSIENT);
    else if (const auto* b = std::get_if<Blob>(&cell))
        sqlite3_bind_blob(stmt, index, b->bytes.data(), static_cast<int>(b->bytes.size()),
                          SQLITE_TRANSIENT);
    else
        sqlite3_bind_null(stmt, index);
}

std::size_t cellBytes(const Cell& cell)
{
    std::size_t n = sizeof(Cell);
    if (const auto* s = std::get_if<std::string>(&cell))
        n += s->capacity() > 15 ? s->capacity() : 0;
    if (const auto* b = std::get_if<Blob>(&cell))
        n += b->bytes.capacity() > 15 ? b->bytes.capacity() : 0;
    return n;
}

// Undoing or redoing a step writes as the program's own writes do, but is no step itself.
class Suspension {
public:
    explicit Suspension(bool& flag) : flag_(flag) { flag_ = true; }
    ~Suspension() { flag_ = false; }
    Suspension(const Suspension&) = delete;
    Suspension& operator=(const Suspension&) = delete;

private:
    bool& flag_;
};

} // namespace

History::History(Connection& connection) : connection_(connection) {}

History::~History()
{
    detach();
}

void History::describeTable(std::string table, std::string labelColumn, std::string singular,
                            std::string plural, std::map<std::string, std::string> columnWords)
{
    Table& t = tables_[static_cast<std::size_t>(tableIndex(table))];
    t.labelColumn = std::move(labelColumn);
    t.singular = std::move(singular);
    t.plural = std::move(plural);
    t.words = std::move(columnWords);
    t.read = false;
}

int History::tableIndex(std::string_view name)
{
    // Nearly always named as the file names it: that before the case-blind look.
    for (std::size_t i = 0; i < tables_.size(); ++i)
        if (tables_[i].name == name) return static_cast<int>(i);
    for (std::size_t i = 0; i < tables_.size(); ++i)
        if (sameName(tables_[i].name, name)) return static_cast<int>(i);
    Table t;
    t.name = std::string(name);
    tables_.push_back(std::move(t));
    return static_cast<int>(tables_.size()) - 1;
}

History::Table& History::tableInfo(int index)
{
    Table& t = tables_[static_cast<std::size_t>(index)];
    if (t.read || !connection_.connected()) return t;
    sqlite3_stmt* stmt = nullptr;
    // Every column the engine reports a row with, those it computes included (in the same
    // order), and which those are: a computed column follows its inputs and is never written.
    const std::string sql = "PRAGMA table_xinfo(" + quotedIdentifier(t.name) + ")";
    if (sqlite3_prepare_v2(connection_.handle(), sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK)
        connection_.fail();
    std::vector<std::string> columns;
    std::vector<bool> booleans, computed;
    int pkCount = 0, integerKey = -1;
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        const auto* name = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1));
        const auto* type = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 2));
        columns.emplace_back(name ? name : "");
        computed.push_back(sqlite3_column_int(stmt, 6) != 0);
        FieldType fieldType{};
        booleans.push_back(fieldTypeOfColumn(type ? type : "", fieldType) &&
                           fieldType == FieldType::Boolean);
        if (sqlite3_column_int(stmt, 5) > 0) {
            ++pkCount;
            if (type && sameName(type, "INTEGER"))
                integerKey = static_cast<int>(columns.size()) - 1;
        }
    }
    sqlite3_finalize(stmt);
    t.columns = std::move(columns);
    t.booleans = std::move(booleans);
    t.computed = std::move(computed);
    t.alias = pkCount == 1 ? integerKey : -1;
    t.label = -1;
    t.columnsQueries.clear();
    for (std::size_t c = 0; c < t.columns.size(); ++c)
        if (!t.labelColumn.empty() && sameName(t.columns[c], t.labelColumn))
            t.label = static_cast<int>(c);
    t.read = true;
    return t;
}

// ---------------------------------------------------------------- recording

void History::attach()
{
    if (!connection_.connected()) return;
    sqlite3* db = connection_.handle();
    if (db == attached_) return;
    detach();
    sqlite3_preupdate_hook(db, &History::preupdate, this);
    sqlite3_commit_hook(db, &History::committed, this);
    sqlite3_rollback_hook(db, &History::rolledBack, this);
    connection_.watch(this);
    attached_ = db;
    // A new file has other tables; what was read of the old one no longer holds.
    for (Table& t : tables_)
        t.read = false;
}

void History::detach()
{
    if (!attached_) return;
    if (connection_.connected() && connection_.handle() == attached_) {
        sqlite3_preupdate_hook(attached_, nullptr, nullptr);
        sqlite3_commit_hook(attached_, nullptr, nullptr);
        sqlite3_rollback_hook(attached_, nullptr, nullptr);
    }
    if (connection_.watcher() == this) connection_.watch(nullptr);
    attached_ = nullptr;
}

void History::preupdate(void* self, sqlite3* db, int op, const char* database, const char* table,
                        long long key1, long long key2)
{
    auto& h = *static_cast<History*>(self);
    if (h.suspended_ || std::strcmp(database, "main") != 0 ||
        sqlite3_strnicmp(table, "sqlite_", 7) == 0)
        return;
    const int t = h.tableIndex(table);
    if (op == SQLITE_INSERT) {
        h.touch(t, key2, true);
        return;
    }
    // The program's own update of a row, which its writer tells whole once it succeeded
    // (knownChange); a trigger's statements run deeper and are taken here.
    const Connection::KnownUpdate* known = h.connection_.knownUpdate();
    if (op == SQLITE_UPDATE && key2 == key1 && known && known->rowid == key1 &&
        sqlite3_preupdate_depth(db) == 0 &&
        (known->table == table || sameName(known->table, table)))
        return;
    Touch& row = h.touch(t, key1, false);
    row.afterKnown = false;
    h.takeWhole(row, db);
    // A row given another number is the old one gone and a new one come.
    if (op == SQLITE_UPDATE && key2 != key1) h.touch(t, key2, true);
}

void History::knownChange(const KnownChange& change)
{
    if (suspended_ || !attached_ || !connection_.connected() || connection_.handle() != attached_)
        return;
    const int t = tableIndex(change.table);
    Touch& row = touch(t, change.rowid, false);
    if (row.added || row.whole) return; // read whole when the step ends
    const bool fresh = row.columns.empty();
    // Room at once for a second change of as many columns (a rest writes a record twice).
    if (fresh) row.columns.reserve(2 * change.columns.size());
    for (std::size_t k = 0; k < change.columns.size(); ++k) {
        const int column = change.columns[k];
        const auto at =
            std::find_if(row.columns.begin(), row.columns.end(),
                         [column](const TouchedColumn& c) { return c.column == column; });
        if (at != row.columns.end())
            // Changed earlier in the step: what it held before the step is kept.
            at->after = std::move(change.after[k]);
        else
            row.columns.push_back(
                {column, std::move(change.before[k]), std::move(change.after[k])});
    }
    if (fresh) row.afterKnown = true;
    const int label = tableInfo(t).label;
    if (label >= 0) row.label = change.valueOf(label);
}

void History::partUndone()
{
    forgetWhatWasTold();
}

void History::forgetWhatWasTold()
{
    // What a row holds now is read when the step ends; what it held before still holds.
    for (Touch& t : touches_)
        t.afterKnown = false;
}

History::Touch& History::touch(int table, std::int64_t rowid, bool added)
{
    const auto [it, fresh] = touched_.try_emplace({table, rowid}, touches_.size());
    if (fresh) {
        Touch t;
        t.table = table;
        t.rowid = rowid;
        t.transaction = transaction_;
        t.added = added;
        touches_.push_back(std::move(t));
    }
    return touches_[it->second];
}

void History::takeWhole(Touch& touch, sqlite3* db)
{
    if (touch.added || touch.whole) return;
    const int n = sqlite3_preupdate_count(db);
    Cells old;
    old.reserve(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        sqlite3_value* v = nullptr;
        sqlite3_preupdate_old(db, i, &v);
        old.push_back(v ? cellOf(v) : Cell{});
    }
    // The columns taken before hold what the row held when the step began; the others have
    // not changed since.
    for (TouchedColumn& c : touch.columns)
        if (static_cast<std::size_t>(c.column) < old.size())
            old[static_cast<std::size_t>(c.column)] = std::move(c.before);
    touch.before = std::move(old);
    touch.columns.clear();
    touch.whole = true;
}

int History::committed(void* self)
{
    ++static_cast<History*>(self)->transaction_;
    return 0;
}

void History::rolledBack(void* self)
{
    // Rows first touched in the transaction rolled back are as they were before it.
    auto& h = *static_cast<History*>(self);
    h.forgetWhatWasTold();
    if (h.touches_.empty() || h.touches_.back().transaction != h.transaction_) {
        ++h.transaction_;
        return;
    }
    std::erase_if(h.touches_, [&](const Touch& t) { return t.transaction == h.transaction_; });
    h.touched_.clear();
    for (std::size_t i = 0; i < h.touches_.size(); ++i)
        h.touched_[{h.touches_[i].table, h.touches_[i].rowid}] = i;
    ++h.transaction_;
}

std::optional<Cells> History::readRow(int table, std::int64_t rowid)
{
    const Table& t = tableInfo(table);
    sqlite3_stmt* stmt = connection_.cachedStatement("SELECT * FROM " + quotedIdentifier(t.name) +
                                                     " WHERE rowid = ?1");
    sqlite3_bind_int64(stmt, 1, rowid);
    const int rc = sqlite3_step(stmt);
    if (rc != SQLITE_ROW) {
        sqlite3_reset(stmt);
        if (rc != SQLITE_DONE) connection_.fail();
        return std::nullopt;
    }
    Cells row;
    const int n = sqlite3_column_count(stmt);
    row.reserve(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i)
        row.push_back(cellOf(sqlite3_column_value(stmt, i)));
    sqlite3_reset(stmt);
    return row;
}

// ---------------------------------------------------------------- steps

void History::begin(std::string name)
{
    attach();
    if (depth_ == 0) {
        settle();
        name_ = std::move(name);
        dropIfUnchanged_ = false;
        ranOn_.reset();
    }
    ++depth_;
}

void History::dropIfUnchanged()
{
    if (depth_ > 0) dropIfUnchanged_ = true;
}

void History::ranOn(std::string_view table, int records)
{
    if (depth_ > 0) ranOn_.emplace(tableIndex(table), records);
}

void History::rename(std::string name)
{
    if (depth_ > 0) name_ = std::move(name);
}

void History::end()
{
    if (depth_ == 0) return;
    if (--depth_ == 0) finish(std::move(name_));
}

void History::settle()
{
    if (depth_ > 0 || touches_.empty()) return;
    finish(std::string());
}

void History::record(std::string name, std::string text, MemoryChange change)
{
    if (depth_ > 0) throw Error("An action is still being recorded; " + name + " was not recorded");
    settle();
    Step step;
    step.id = nextId_++;
    step.time = std::time(nullptr);
    step.name = std::move(name);
    step.text = std::move(text);
    step.memory = std::move(change);
    keep(std::move(step));
}

void History::setLooseStepNamer(std::function<std::string(const Step&)> namer)
{
    looseNamer_ = std::move(namer);
}

void History::finish(std::string name)
{
    std::vector<Touch> touches = std::move(touches_);
    touches_.clear();
    touched_.clear();
    // Every action of the master is a step, one that changed nothing too, so that an undo
    // never passes over it to an older step. Loose changes that came to nothing are none.
    const bool named = !name.empty(); // loose changes have no name yet
    const bool action = named && !dropIfUnchanged_;
    if ((touches.empty() && !action) || (!touches.empty() && !connection_.connected())) return;

    Step step;
    step.rows.reserve(touches.size());
    for (Touch& touch : touches)
        if (std::optional<RowChange> change = changeOf(touch))
            step.rows.push_back(std::move(*change));
    if (step.rows.empty() && !action) return;
    step.rows.shrink_to_fit();
    step.noChange = step.rows.empty();
    step.id = nextId_++;
    step.time = std::time(nullptr);
    step.name = named ? std::move(name) : (looseNamer_ ? looseNamer_(step) : "Change");
    step.text = describe(step, named ? ranOn_ : std::nullopt);
    keep(std::move(step));
}

// What the step did to the row: its state now, as the file holds it, beside the one before.
std::optional<RowChange> History::changeOf(Touch& touch)
{
    if (!touch.added && !touch.whole && touch.afterKnown) return toldChange(touch);
    const Table& t = tableInfo(touch.table);
    if (!touch.added && !touch.whole) {
        std::vector<int> columns;
        for (const TouchedColumn& c : touch.columns)
            columns.push_back(c.column);
        const std::string& query = columnsQuery(touch.table, columns);
        if (!query.empty()) {
            // Only the columns that may have changed are read again, with the row's name.
            sqlite3_stmt* stmt = connection_.cachedStatement(query);
            sqlite3_bind_int64(stmt, 1, touch.rowid);
            const int rc = sqlite3_step(stmt);
            if (rc != SQLITE_ROW) {
                sqlite3_reset(stmt);
                if (rc != SQLITE_DONE) connection_.fail();
                return std::nullopt;
            }
            for (std::size_t k = 0; k < touch.columns.size(); ++k)
                touch.columns[k].after = cellOf(sqlite3_column_value(stmt, static_cast<int>(k)));
            touch.label =
                t.label >= 0
                    ? cellOf(sqlite3_column_value(stmt, static_cast<int>(touch.columns.size())))
                    : Cell{};
            sqlite3_reset(stmt);
            return toldChange(touch);
        }
    }

    RowChange change;
    change.table = touch.table;
    change.rowid = touch.rowid;
    std::optional<Cells> after = readRow(touch.table, touch.rowid);
    const bool existed = !touch.added;
    if (!existed && !after) return std::nullopt;
    const auto labelIn = [&t](const Cells& row) {
        return t.label >= 0 && static_cast<std::size_t>(t.label) < row.size()
                   ? &row[static_cast<std::size_t>(t.label)]
                   : nullptr;
    };
    const auto written = [&t](std::size_t c) { return c < t.columns.size() && !t.computed[c]; };
    if (existed && after) {
        change.kind = RowChange::Kind::Changed;
        const std::size_t n = std::min(touch.before.size(), after->size());
        for (std::size_t c = 0; c < n; ++c)
            if (written(c) && touch.before[c] != (*after)[c]) {
                change.columns.push_back(static_cast<int>(c));
                change.before.push_back(std::move(touch.before[c]));
                change.after.push_back((*after)[c]);
            }
        if (change.columns.empty()) return std::nullopt;
        change.label = labelOf(touch.table, touch.rowid, labelIn(*after));
    }
    else {
        Cells& whole = existed ? touch.before : *after;
        change.kind = existed ? RowChange::Kind::Deleted : RowChange::Kind::Added;
        change.label = labelOf(touch.table, touch.rowid, labelIn(whole));
        Cells cells;
        for (std::size_t c = 0; c < whole.size(); ++c)
            if (written(c)) {
                change.columns.push_back(static_cast<int>(c));
                cells.push_back(std::move(whole[c]));
            }
        (existed ? change.before : change.after) = std::move(cells);
    }
    change.columns.shrink_to_fit();
    return change;
}

// The change as the writers told it, or as read again: the columns that hold another value
// now.
std::optional<RowChange> History::toldChange(Touch& touch)
{
    std::vector<std::size_t> changed;
    changed.reserve(touch.columns.size());
    for (std::size_t k = 0; k < touch.columns.size(); ++k)
        if (touch.columns[k].before != touch.columns[k].after) changed.push_back(k);
    if (changed.empty()) return std::nullopt;
    // In the table's order, as a whole row's are.
    std::sort(changed.begin(), changed.end(), [&touch](std::size_t a, std::size_t b) {
        return touch.columns[a].column < touch.columns[b].column;
    });
    RowChange change;
    change.table = touch.table;
    change.rowid = touch.rowid;
    change.kind = RowChange::Kind::Changed;
    change.columns.reserve(changed.size());
    change.before.reserve(changed.size());
    change.after.reserve(changed.size());
    for (std::size_t k : changed) {
        TouchedColumn& c = touch.columns[k];
        change.columns.push_back(c.column);
        change.before.push_back(std::move(c.before));
        change.after.push_back(std::move(c.after));
    }
    change.label = labelOf(touch.table, touch.rowid,
                           tableInfo(touch.table).label >= 0 ? &touch.label : nullptr);
    return change;
}

// "SELECT a, b, Name FROM t WHERE rowid = ?1": the columns given, then the row's name; empty
// when a column is not among those the table is known to have.
const std::string& History::columnsQuery(int table, const std::vector<int>& columns)
{
    static const std::string none;
    Table& t = tableInfo(table);
    auto [it, fresh] = t.columnsQueries.try_emplace(columns);
    if (fresh) {
        std::string list;
        for (int c : columns) {
            if (c < 0 || static_cast<std::size_t>(c) >= t.columns.size()) {
                t.columnsQueries.erase(it);
                return none;
            }
            list += (list.empty() ? "" : ", ") +
                    quotedIdentifier(t.columns[static_cast<std::size_t>(c)]);
        }
        if (t.label >= 0)
            list += ", " + quotedIdentifier(t.columns[static_cast<std::size_t>(t.label)]);
        it->second = "SELECT " + list + " FROM " + quotedIdentifier(t.name) + " WHERE rowid = ?1";
    }
    return it->second;
}

void History::keep(Step step)
{
    account(step);
    // A step that alone changed more than the budget holds is forgotten at once, with every
    // step before it, which an undo could no longer reach.
    step.tooLarge = step.bytes > budget_;
    status_.clear();
    // A new step takes the place of the steps undone before it: they can no longer be redone.
    redo_.clear();
    bytes_ += step.bytes;
    steps_.push_back(std::move(step));
    keepWithinBudget();
    notify();
}

std::string History::labelOf(int table, std::int64_t rowid, const Cell* label)
{
    if (label) {
        if (const auto* s = std::get_if<std::string>(label); s && !s->empty()) return *s;
        if (!std::holds_alternative<std::monostate>(*label))
            return valueText(table, tableInfo(table).label, *label);
    }
    const Table& t = tableInfo(table);
    std::string word = t.singular;
    if (!word.empty())
        word[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(word[0])));
    return word + " " + std::to_string(rowid);
}

std::string History::columnName(int table, int column) const
{
    const Table& t = tables_.at(static_cast<std::size_t>(table));
    return static_cast<std::size_t>(column) < t.columns.size()
               ? t.columns[static_cast<std::size_t>(column)]
               : std::to_string(column);
}

std::string History::valueText(int table, int column, const Cell& value) const
{
    const Table& t = tables_[static_cast<std::size_t>(table)];
    const bool boolean = static_cast<std::size_t>(column) < t.booleans.size() &&
                         t.booleans[static_cast<std::size_t>(column)];
    if (std::holds_alternative<std::monostate>(value)) return "nothing";
    if (const auto* i = std::get_if<std::int64_t>(&value))
        return boolean && (*i == 0 || *i == 1) ? (*i ? "yes" : "no") : std::to_string(*i);
    if (const auto* d = std::get_if<double>(&value)) return formatGeneral(*d);
    if (const auto* s = std::get_if<std::string>(&value)) return "\"" + *s + "\"";
    return "(" + std::to_string(std::get<Blob>(value).bytes.size()) + " bytes)";
}

// "HP 20 → 13, temporary 5 → 0": what one row's change did to its columns.
std::string History::changesOf(const RowChange& row)
{
    const Table& t = tableInfo(row.table);
    std::string text;
    for (std::size_t i = 0; i < row.columns.size(); ++i) {
        const auto c = static_cast<std::size_t>(row.columns[i]);
        const std::string& column = c < t.columns.size() ? t.columns[c] : std::to_string(c);
        const auto word = t.words.find(column);
        text += (text.empty() ? "" : ", ") + (word != t.words.end() ? word->second : column) + " " +
                valueText(row.table, row.columns[i], row.before[i]) + " → " +
                valueText(row.table, row.columns[i], row.after[i]);
    }
    return text;
}

// The log's line: the step's name, then what it did. One row: "Damage 7 on Aria: HP 20 → 13",
// "Add Char: Aria added". Several: each row changed by its name ("Aria: HP 20 → 13; Bram:
// temporary 5 → 0"), rows added or deleted counted ("3 characters added"). A group action
// first says how many records it ran on ("Group Short Rest: 4 characters; Aria: ...").
std::string History::describe(const Step& step, const std::optional<std::pair<int, int>>& ranOn)
{
    const auto counted = [this](int table, int count, const char* more = " ") {
        const Table& t = tableInfo(table);
        return std::to_string(count) + more + (count == 1 ? t.singular : t.plural);
    };
    std::string text = step.name + ": ";
    if (ranOn) {
        text += counted(ranOn->first, ranOn->second);
        if (step.rows.empty()) return text + " (no change)";
        text += "; ";
    }
    else if (step.rows.empty()) {
        return text + "(no change)";
    }
    else if (step.rows.size() == 1) {
        const RowChange& r = step.rows.front();
        if (r.kind == RowChange::Kind::Added) return text + r.label + " added";
        if (r.kind == RowChange::Kind::Deleted) return text + r.label + " deleted";
        return text + changesOf(r);
    }
    std::string parts;
    std::size_t named = 0;
    std::map<std::pair<int, int>, int> counts;
    for (const RowChange& r : step.rows) {
        if (r.kind == RowChange::Kind::Changed && named < namedRows) {
            parts += (parts.empty() ? "" : "; ") + r.label + ": " + changesOf(r);
            ++named;
        }
        else {
            ++counts[{r.table, static_cast<int>(r.kind)}];
        }
    }
    for (const auto& [key, count] : counts) {
        const auto kind = static_cast<RowChange::Kind>(key.second);
        parts += (parts.empty() ? "" : "; ") +
                 (kind == RowChange::Kind::Changed
                      ? counted(key.first, count, " more ") + " changed"
                      : counted(key.first, count) +
                            (kind == RowChange::Kind::Added ? " added" : " deleted"));
    }
    return text + parts;
}

// ---------------------------------------------------------------- undo and redo

const Step* History::nextUndo() const
{
    for (auto it = steps_.rbegin(); it != steps_.rend(); ++it)
        if (!it->undone) return it->forgotten ? nullptr : &*it;
    return nullptr;
}

const Step* History::nextRedo() const
{
    if (redo_.empty()) return nullptr;
    for (const Step& s : steps_)
        if (s.id == redo_.back()) return s.forgotten ? nullptr : &s;
    return nullptr;
}

bool History::canUndo() const
{
    return nextUndo() != nullptr;
}

bool History::canRedo() const
{
    return nextRedo() != nullptr;
}

Step* History::findStep(std::uint64_t id)
{
    for (Step& s : steps_)
        if (s.id == id) return &s;
    return nullptr;
}

History::Move History::undo()
{
    return takeStep(true);
}

History::Move History::redo()
{
    return takeStep(false);
}

History::Move History::takeStep(bool undoing)
{
    const std::string done = undoing ? "undone" : "redone";
    if (depth_ > 0) throw Error("An action is still being recorded; nothing was " + done);
    attach();
    settle();
    const Step* step = undoing ? nextUndo() : nextRedo();
    if (!step) {
        // The step that would come next, if the history still kept what it changed.
        const Step* gone = nullptr;
        if (undoing) {
            const auto last = std::find_if(steps_.rbegin(), steps_.rend(),
                                           [](const Step& s) { return !s.undone; });
            if (last != steps_.rend()) gone = &*last;
        }
        else if (!redo_.empty()) {
            gone = findStep(redo_.back());
        }
        if (gone && gone->tooLarge)
            status_ =
                gone->name + " cannot be " + done + ": it changed more than the history keeps";
        else if (gone)
            status_ = gone->name + " can no longer be " + done +
                      ": the history keeps only the latest steps";
        else
            status_ = undoing ? "Nothing to undo" : "Nothing to redo";
        notify();
        return gone ? Move::NotKept : Move::Nothing;
    }
    Step& s = *findStep(step->id);
    move(s, undoing);
    s.undone = undoing;
    if (undoing)
        redo_.push_back(s.id);
    else
        redo_.pop_back();
    status_ =
        (undoing ? "Undone: " : "Redone: ") + s.name +
        (s.noChange ? (undoing ? ", which had changed nothing" : ", which changes nothing") : "");
    notify();
    return Move::Done;
}

// Puts every row the step touched back to its state before the step (undoing) or after it,
// in one transaction, after checking that each row still holds what it is moved from.
void History::move(Step& step, bool undoing)
{
    if (step.memory) {
        (undoing ? step.memory.undo : step.memory.redo)();
        return;
    }
    const Suspension suspension(suspended_);
    Transaction transaction(connection_);
    for (const RowChange& r : step.rows) {
        const Cells& expected = undoing ? r.after : r.before;
        const bool present =
            undoing ? r.kind != RowChange::Kind::Deleted : r.kind != RowChange::Kind::Added;
        const std::optional<Cells> now = readRow(r.table, r.rowid);
        bool holds = now.has_value() == present;
        if (holds && now)
            for (std::size_t i = 0; i < r.columns.size() && holds; ++i) {
                const auto c = static_cast<std::size_t>(r.columns[i]);
                holds = c < now->size() && (*now)[c] == expected[i];
            }
        if (!holds)
            throw Error(r.label + " was changed by another program since; nothing was " +
                        (undoing ? "undone" : "redone"));
    }
    const auto apply = [&](const RowChange& r) {
        const Table& t = tableInfo(r.table);
        const std::string table = quotedIdentifier(t.name);
        const bool removing =
            r.kind == (undoing ? RowChange::Kind::Added : RowChange::Kind::Deleted);
        const bool restoring =
            r.kind == (undoing ? RowChange::Kind::Deleted : RowChange::Kind::Added);
        const Cells& target = undoing ? r.before : r.after;
        std::string sql;
        if (removing)
            sql = "DELETE FROM " + table + " WHERE rowid = ?1";
        else if (restoring) {
            // The whole record comes back under its own number.
            std::string names = t.alias < 0 ? "rowid" : "", marks = t.alias < 0 ? "?" : "";
            for (int c : r.columns) {
                names += (names.empty() ? "" : ", ") +
                         quotedIdentifier(t.columns[static_cast<std::size_t>(c)]);
                marks += marks.empty() ? "?" : ", ?";
            }
            sql = "INSERT INTO " + table + " (" + names + ") VALUES (" + marks + ")";
        }
        else {
            std::string set;
            for (int c : r.columns)
                set += (set.empty() ? "" : ", ") +
                       quotedIdentifier(t.columns[static_cast<std::size_t>(c)]) + " = ?";
            sql = "UPDATE " + table + " SET " + set + " WHERE rowid = ?";
        }
        sqlite3_stmt* stmt = connection_.cachedStatement(sql);
        int index = 1;
        if (removing)
            sqlite3_bind_int64(stmt, index++, r.rowid);
        else {
            if (restoring && t.alias < 0) sqlite3_bind_int64(stmt, index++, r.rowid);
            for (const Cell& cell : target)
                bindCell(stmt, index++, cell);
            if (!restoring) sqlite3_bind_int64(stmt, index++, r.rowid);
        }
        const int rc = sqlite3_step(stmt);
        sqlite3_reset(stmt);
        if (rc != SQLITE_DONE) connection_.fail();
    };
    // Undone last first, redone in the order done.
    if (undoing)
        for (auto it = step.rows.rbegin(); it != step.rows.rend(); ++it)
            apply(*it);
    else
        for (const RowChange& r : step.rows)
            apply(r);
    transaction.commit();
}

// ---------------------------------------------------------------- memory

void History::account(Step& step)
{
    std::size_t n = step.rows.capacity() * sizeof(RowChange) +
                    (step.memory ? sizeof(MemoryChange) + step.text.capacity() : 0);
    for (const RowChange& r : step.rows) {
        n += r.label.capacity() + r.columns.capacity() * sizeof(int);
        for (const Cell& c : r.before)
            n += cellBytes(c);
        for (const Cell& c : r.after)
            n += cellBytes(c);
    }
    step.bytes = n;
}

void History::setBudget(std::size_t bytes)
{
    budget_ = bytes;
    keepWithinBudget();
}

void History::keepWithinBudget()
{
    for (Step& s : steps_) {
        if (bytes_ <= budget_) break;
        if (s.forgotten) continue;
        // The oldest steps forget what they changed; their line stays in the log.
        bytes_ -= s.bytes;
        s.bytes = 0;
        std::vector<RowChange>().swap(s.rows);
        s.memory = {};
        s.forgotten = true;
        if (std::find(redo_.begin(), redo_.end(), s.id) != redo_.end()) redo_.clear();
    }
    while (steps_.size() > maxSteps) {
        bytes_ -= steps_.front().bytes;
        if (!redo_.empty() && redo_.front() == steps_.front().id) redo_.clear();
        steps_.pop_front();
    }
}

// ---------------------------------------------------------------- listeners

int History::subscribe(std::function<void()> listener)
{
    listeners_.emplace(nextListener_, std::move(listener));
    return nextListener_++;
}

void History::unsubscribe(int id)
{
    listeners_.erase(id);
}

void History::notify()
{
    const auto listeners = listeners_;
    for (const auto& [id, listener] : listeners)
        listener();
}

} // namespace store
