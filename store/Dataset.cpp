/*
 * Holds a table's or saved query's rows in memory with a cursor, an edit buffer and master-detail
 * links. open resolves declared or discovered fields against the engine's column list, reads every
 * row, and builds view_, the pointers into rows_ that the cursor walks. Sorting and a master's key
 * reorder or narrow view_ without reading again. Editing copies the current row, or a blank one on
 * insert, into buffer_, and settle posts or cancels before moves. Derived fields are filled by the
 * calc callback, eagerly or on first read, and each change is reported through changed with a
 * DatasetEvent.
 */
#include "store/Dataset.h"

#include "store/Connection.h"
#include "store/Error.h"
#include "store/Names.h"
#include "store/Query.h"
#include "store/RecordSql.h"
#include "store/SortText.h"
#include "store/SqliteValues.h"

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

namespace store {

Dataset::Dataset(Connection& connection, std::string componentName)
    : connection_(connection), name_(std::move(componentName))
{
}

// Unlinks from the master and clears each detail's back-pointer, so neither side keeps a pointer
// to a destroyed dataset.
Dataset::~Dataset()
{
    if (master_) std::erase(master_->details_, this);
    for (Dataset* detail : details_)
        detail->master_ = nullptr;
    changed(DatasetEvent::Destroyed);
}

void Dataset::setTable(std::string tableName)
{
    source_ = std::move(tableName);
    // A table is writable, selects its rowid first and is read in rowid order; a query is
    // read-only.
    isTable_ = true;
}

void Dataset::setQuery(std::string queryName)
{
    source_ = std::move(queryName);
    isTable_ = false;
}

void Dataset::setIndexName(std::string indexName)
{
    indexName_ = std::move(indexName);
}

void Dataset::setFields(std::vector<FieldDef> fields)
{
    declared_ = std::move(fields);
    // fields_ starts as a copy of the declaration; resolveFields replaces it on each open.
    fields_ = declared_;
    indexFieldNames();
}

// Details cache where their master field lies in this dataset; the field list may have changed, so
// they must look it up again.
void Dataset::indexFieldNames()
{
    for (Dataset* detail : details_)
        detail->masterFieldKnown_ = false;
    std::vector<std::string> names;
    names.reserve(fields_.size());
    for (const FieldDef& field : fields_)
        names.push_back(field.name);
    fieldPlaces_.assign(names);
}

void Dataset::setMaster(Dataset& master, std::string masterField, std::string indexField)
{
    master_ = &master;
    masterFieldKnown_ = false;
    master.details_.push_back(this);
    masterField_ = std::move(masterField);
    indexField_ = std::move(indexField);
}

void Dataset::setCalcFields(std::function<void(Dataset&)> calc, bool eager)
{
    calc_ = std::move(calc);
    eagerCalc_ = eager;
}

// ---------------------------------------------------------------- errors and checks

void Dataset::fail(std::string_view message) const
{
    throw Error(prefixed(name_, message));
}

void Dataset::requireActive() const
{
    if (!active()) fail("Cannot perform this operation on a closed dataset");
}

void Dataset::requireEditing() const
{
    if (!editing()) fail("Dataset not in edit or insert mode");
}

void Dataset::requireWritable() const
{
    if (!isTable_) fail("Cannot modify a read-only dataset");
}

std::string Dataset::conflictMessage() const
{
    return prefixed(
        name_,
        "The record was changed or deleted by another program since it was "
        "read, so this change was not saved; press F5 (Reload) or Esc in the roster to drop it and "
        "read the record again");
}

std::string Dataset::rulesRefusedMessage() const
{
    return prefixed(name_, "The party file's own rules (a trigger in it) refused this change, so "
                           "it was not saved");
}

// ---------------------------------------------------------------- opening

void Dataset::setActive(bool on)
{
    if (on)
        open();
    else
        close();
}

void Dataset::resolveFields()
{
    // Preparing a query over the source gives the engine's own message for a missing table
    // or query, or for a saved query that no longer fits its tables.
    Query::once(connection_, "SELECT * FROM " + quotedIdentifier(source_));

    struct ColumnInfo {
        std::string name, type;
        bool rowidAlias;
    };
    std::vector<ColumnInfo> info;
    // pk is above zero for each primary-key column; a two-column key gives a count of 2, so
    // neither column is taken as the rowid.
    Query tableInfo = Query::once(connection_, "SELECT name, type, pk FROM pragma_table_info(?1)");
    tableInfo.bind(1, std::string_view(source_));
    int primaryKeyColumns = 0;
    while (tableInfo.step()) {
        ColumnInfo c{tableInfo.text(0), tableInfo.text(1), tableInfo.integer(2) > 0};
        primaryKeyColumns += c.rowidAlias;
        info.push_back(std::move(c));
    }
    // Only a lone INTEGER PRIMARY KEY of a table is the row's own number.
    for (ColumnInfo& c : info)
        c.rowidAlias =
            c.rowidAlias && isTable_ && primaryKeyColumns == 1 && sameName(c.type, "INTEGER");

    std::vector<FieldDef> fields;
    std::vector<Column> columns;
    // Without declared fields, each column becomes a field in column order, and an unrecognized
    // column type becomes Float.
    if (declared_.empty()) {
        for (const ColumnInfo& c : info) {
            FieldDef def;
            def.name = c.name;
            if (!fieldTypeOfColumn(c.type, def.type)) def.type = FieldType::Float;
            // "VARCHAR(255)": a text column keeps its length, as the edits bound to it do.
            const auto open = c.type.find('('), close = c.type.find(')');
            if (def.type == FieldType::String && open != std::string::npos && close > open)
                def.size = std::atoi(c.type.substr(open + 1, close - open - 1).c_str());
            // The rowid alias is made read-only because the engine assigns it.
            def.readOnly = c.rowidAlias;
            columns.push_back({static_cast<int>(fields.size()), c.name});
            fields.push_back(std::move(def));
        }
    }
    else {
        // Each declared non-derived field must match a column by name regardless of case and have
        // a fitting type. Derived fields get no column, so columns_ can be shorter than fields_.
        fields = declared_;
        for (std::size_t i = 0; i < fields.size(); ++i) {
            FieldDef& def = fields[i];
            if (def.derived) continue;
            const auto it = std::find_if(info.begin(), info.end(), [&](const ColumnInfo& c) {
                return sameName(c.name, def.name);
            });
            if (it == info.end()) fail(formatMessage("Field '%s' not found", {def.name}));
            FieldType columnType;
            if (fieldTypeOfColumn(it->type, columnType) && !columnFitsField(columnType, def.type))
                fail(formatMessage("Type mismatch for field '%s', expecting: %s actual: %s",
                                   {def.name, fieldTypeName(def.type), fieldTypeName(columnType)}));
            def.readOnly = def.readOnly || it->rowidAlias;
            // The column keeps the table's spelling of the name, which may differ in case from the
            // declared one.
            columns.push_back({static_cast<int>(i), it->name});
        }
    }
    fields_ = std::move(fields);
    columns_ = std::move(columns);
    indexFieldNames();
    std::vector<std::string> fieldNames, selected;
    for (const FieldDef& def : fields_)
        fieldNames.push_back(def.name);
    for (const Column& c : columns_)
        selected.push_back(c.name);
    sql_.reset(source_, isTable_, fieldNames, selected);
    // For a query every entry stays empty, and derived fields have none in either case.
    std::vector<std::string> columnOfField(fields_.size());
    if (isTable_)
        for (const Column& c : columns_)
            columnOfField[static_cast<std::size_t>(c.field)] = c.name;
    storedAsBound_.reset(source_, std::move(columnOfField));
}

Dataset::Row Dataset::readRow(sqlite3_stmt* stmt) const
{
    Row row;
    row.values = CompactRow(fields_.size());
    // A table's select puts rowid first, so entry c of columns_ is statement column c + 1.
    const int offset = isTable_ ? 1 : 0;
    if (isTable_) row.rowid = sqlite3_column_int64(stmt, 0);
    for (std::size_t c = 0; c < columns_.size(); ++c) {
        const int f = columns_[c].field;
        const int column = static_cast<int>(c) + offset;
        std::optional<StoredValue> stored;
        row.values[static_cast<std::size_t>(f)] =
            readCell(stmt, column, fields_[static_cast<std::size_t>(f)].type, stored);
        // When readCell reports a stored form of the cell, it is kept in asStored with the field's
        // index.
        if (stored) row.asStored.emplace_back(f, std::move(*stored));
    }
    return row;
}

void Dataset::open()
{
    if (active()) return;
    if (source_.empty()) fail("Missing table or query name");
    resolveFields();

    std::string order;
    if (isTable_ && !indexName_.empty()) {
        // "PrimaryKey" means rowid order. Any other index orders by its columns in seqno order and
        // then by rowid, so equal keys keep a fixed order. An unknown index yields no columns and
        // fails.
        if (sameName(indexName_, "PrimaryKey")) {
            order = " ORDER BY rowid";
        }
        else {
            Query index =
                Query::once(connection_, "SELECT name FROM pragma_index_info(?1) ORDER BY seqno");
            index.bind(1, std::string_view(indexName_));
            while (index.step())
                order += (order.empty() ? " ORDER BY " : ", ") + quotedIdentifier(index.text(0));
            if (order.empty()) fail(formatMessage("Index '%s' not found", {indexName_}));
            order += ", rowid";
        }
    }
    else if (isTable_) {
        order = " ORDER BY rowid";
    }

    const std::string sql = sql_.select() + order;
    // Taken before the rows are read: a change made while they are read counts as made after.
    const Connection::Moment readAt = connection_.moment();
    Query read = Query::once(connection_, sql);
    std::vector<std::unique_ptr<Row>> rows;
    while (read.step())
        rows.push_back(std::make_unique<Row>(readRow(read.statement())));

    // rows_ is replaced only after every row has been read, so a failing read leaves the previous
    // rows in place.
    rows_ = std::move(rows);
    fileAsRead_ = readAt;
    forgetKeyedRows();
    written_.assign(fields_.size(), 0);
    sortText_.clear();
    sortKeys_.clear();
    restrictedFor_.reset();
    state_ = DatasetState::Browse;
    // A detail shows only the rows matching its master's key. Otherwise the view holds every row
    // in read order, with the cursor on the first row or at -1 when empty.
    if (master_) {
        restrict(masterKey());
    }
    else {
        view_.clear();
        view_.reserve(rows_.size());
        for (auto& r : rows_)
            view_.push_back(r.get());
        cursor_ = view_.empty() ? -1 : 0;
        if (eagerCalc_)
            for (Row* r : view_)
                computeDerived(*r);
    }
    changed(DatasetEvent::Opened);
}

void Dataset::close()
{
    if (!active()) return;
    state_ = DatasetState::Inactive;
    view_.clear();
    rows_.clear();
    fileAsRead_.reset();
    keyedRows_.clear();
    forgetKeyedRows();
    buffer_ = Row();
    cursor_ = -1;
    // Sort settings are dropped here and again in open, so a reopened dataset comes back in read
    // order.
    sortText_.clear();
    sortKeys_.clear();
    changed(DatasetEvent::Closed);
}

void Dataset::reopen()
{
    close();
    open();
}

// ---------------------------------------------------------------- fields

std::optional<int> Dataset::findField(std::string_view fieldName) const
{
    // Names are nearly always written as declared: that exact lookup first, as the actions look
    // fields up on every record of a group walk.
    if (const auto place = fieldPlaces_.find(fieldName)) return place;
    // The fallback compares by sameName over every field, and the first match wins.
    for (std::size_t i = 0; i < fields_.size(); ++i)
        if (sameName(fields_[i].name, fieldName)) return static_cast<int>(i);
    return std::nullopt;
}

Field Dataset::fieldByName(std::string_view fieldName)
{
    const auto index = findField(fieldName);
    if (!index) fail(formatMessage("Field '%s' not found", {fieldName}));
    return Field(*this, *index);
}

Dataset::Row* Dataset::presentedRow() const
{
    // Priority order: presenting nothing, then the row being computed, then the buffer while
    // editing, then the cursor row, and otherwise null.
    if (presentingNothing_) return nullptr;
    if (presented_) return presented_;
    if (editing()) return const_cast<Row*>(&buffer_);
    if (cursor_ >= 0 && cursor_ < static_cast<int>(view_.size()))
        return view_[static_cast<std::size_t>(cursor_)];
    return nullptr;
}

Dataset::Row* Dataset::displayRow(int row)
{
    // While inserting, the buffer shows one past the last row: with 3 rows, display rows 0 to 3,
    // where 3 is the buffer. While editing, the buffer takes the cursor row's place.
    if (state_ == DatasetState::Insert && row == static_cast<int>(view_.size())) return &buffer_;
    if (state_ == DatasetState::Edit && row == cursor_) return &buffer_;
    if (row < 0 || row >= static_cast<int>(view_.size())) return nullptr;
    return view_[static_cast<std::size_t>(row)];
}

Value Dataset::valueAt(int fieldIndex) const
{
    Row* row = presentedRow();
    if (!row) return {};
    // Reading a stale derived field computes it first; the const_cast is there because computing
    // fills the cached row.
    if (fields_.at(static_cast<std::size_t>(fieldIndex)).derived && !row->derivedValid)
        const_cast<Dataset*>(this)->computeDerived(*row);
    return row->values.get(static_cast<std::size_t>(fieldIndex));
}

Value Dataset::coerce(const Value& value, const FieldDef& def) const
{
    // Null stays null whatever the type; other values are converted to the field's type, and an
    // unlisted type is returned unchanged.
    if (value.isNull()) return {};
    switch (def.type) {
    case FieldType::Integer:
        return value.toInteger();
    case FieldType::Boolean:
        return value.toBoolean();
    case FieldType::Float:
        return value.toFloat();
    case FieldType::Decimal:
        return value.toDecimal();
    case FieldType::String:
        return value.toString();
    }
    return value;
}

void Dataset::setValueAt(int fieldIndex, const Value& value)
{
    const FieldDef& def = fields_.at(static_cast<std::size_t>(fieldIndex));
    // Derived fields can be written only inside computeDerived, where the presented row is the row
    // being computed.
    if (def.derived) {
        // Derived fields are the calculation's alone; it writes into the record it computes.
        if (!computing_ || !presentedRow())
            throw Error(formatMessage("Field '%s' cannot be modified", {def.name}));
        presentedRow()->values.set(static_cast<std::size_t>(fieldIndex), coerce(value, def));
        return;
    }
    requireEditing();
    if (def.readOnly) throw Error(formatMessage("Field '%s' cannot be modified", {def.name}));
    buffer_.values.set(static_cast<std::size_t>(fieldIndex), coerce(value, def));
    // The mark makes modified() true, so settle posts instead of cancelling.
    written_[static_cast<std::size_t>(fieldIndex)] = 1;
    // Computed again before anything reads them: an action writing a dozen fields computes
    // them once, not a dozen times.
    if (eagerCalc_)
        computeDerived(buffer_);
    else
        buffer_.derivedValid = false;
    changed(DatasetEvent::RecordChanged, fieldIndex);
}

void Dataset::computeDerived(Row& row)
{
    // Marked valid before the calculation runs, so derived fields read inside calc_ do not start
    // another computation. Derived values are emptied first so no stale value survives a calc that
    // skips them.
    row.derivedValid = true;
    if (!calc_) return;
    for (std::size_t i = 0; i < fields_.size(); ++i)
        if (fields_[i].derived) row.values[i] = CompactValue();
    // Field reads during the calculation go to this row; computing_ is restored on both exit
    // paths, so nested computations keep the outer flag.
    PresentGuard guard(*this, &row);
    const bool wasComputing = computing_;
    computing_ = true;
    try {
        calc_(*this);
    }
    catch (...) {
        computing_ = wasComputing;
        throw;
    }
    computing_ = wasComputing;
}

// ---------------------------------------------------------------- editing

bool Dataset::modified() const
{
    // Any write counts, even one that stores the value already there.
    return editing() && std::find(written_.begin(), written_.end(), 1) != written_.end();
}

void Dataset::setState(DatasetState state)
{
    if (state_ == state) return;
    state_ = state;
    changed(DatasetEvent::StateChanged);
}

void Dataset::edit()
{
    requireActive();
    // Calling edit while already editing keeps the buffer and its written marks.
    if (editing()) return;
    written_.assign(fields_.size(), 0);
    if (view_.empty()) {
        // Nothing to edit: a new record instead, which a detail gives its master's key.
        requireWritable();
        buffer_ = Row();
        buffer_.values = CompactRow(fields_.size());
        if (master_)
            if (const auto link = findField(indexField_))
                buffer_.values.set(static_cast<std::size_t>(*link), masterKey());
        computeDerived(buffer_);
        setState(DatasetState::Insert);
        changed(DatasetEvent::RowsChanged);
        changed(DatasetEvent::CursorMoved);
        return;
    }
    requireWritable();
    // The view's row stays untouched while the buffer is edited.
    buffer_ = *view_[static_cast<std::size_t>(cursor_)];
    // A lazy record's derived fields depend on it alone: the copy's are as good as the
    // record's, and are computed when first read if they were not yet.
    if (eagerCalc_) computeDerived(buffer_);
    setState(DatasetState::Edit);
    changed(DatasetEvent::RecordChanged, linksKept); // the record is as it was
}

void Dataset::cancel()
{
    if (!editing()) return;
    // Taken before setState changes the state. A dropped insert removes the extra display row, so
    // rows and cursor events fire; a dropped edit only restores the record.
    const bool inserting = state_ == DatasetState::Insert;
    buffer_ = Row();
    written_.assign(fields_.size(), 0);
    setState(DatasetState::Browse);
    if (inserting) {
        changed(DatasetEvent::RowsChanged);
        changed(DatasetEvent::CursorMoved);
    }
    else {
        changed(DatasetEvent::RecordChanged);
    }
}

void Dataset::settle()
{
    if (!editing()) return;
    // An edit with nothing written is cancelled instead of posted.
    if (modified())
        post();
    else
        cancel();
}

bool Dataset::refreshRecords(const std::vector<std::int64_t>& rowids)
{
    // Works only while browsing a table without a master. Every rowid is read before any row is
    // changed, so a missing rowid returns false with nothing altered.
    if (state_ != DatasetState::Browse || !isTable_ || master_) return false;
    std::vector<std::pair<Row*, Row>> fresh;
    for (const std::int64_t rowid : rowids) {
        const auto held =
            std::find_if(rows_.begin(), rows_.end(),
                         [&](const std::unique_ptr<Row>& r) { return r->rowid == rowid; });
        if (held == rows_.end()) return false;
        Query read(connection_, sql_.selectRow());
        if (!read.bind(1, rowid).step()) return false;
        fresh.emplace_back(held->get(), readRow(read.statement()));
    }
    // The current row is remembered by pointer so the cursor follows it through the new sort
    // order.
    Row* const current = cursor_ >= 0 ? view_[static_cast<std::size_t>(cursor_)] : nullptr;
    forgetKeyedRows();
    for (auto& [row, values] : fresh) {
        *row = std::move(values);
        if (eagerCalc_) computeDerived(*row);
    }
    sortView();
    if (current)
        cursor_ = static_cast<int>(std::find(view_.begin(), view_.end(), current) - view_.begin());
    changed(DatasetEvent::RowsChanged);
    changed(DatasetEvent::RecordChanged);
    return true;
}

// ---------------------------------------------------------------- moving

void Dataset::moveTo(int recNo)
{
    requireActive();
    if (view_.empty()) {
        settle();
        return;
    }
    // With 5 rows, a request for 9 becomes 4. settle can post or drop an insert and so change the
    // view's size, which is why the clamp is repeated after it. Moving to the current position
    // while inserting still settles.
    recNo = std::clamp(recNo, 0, static_cast<int>(view_.size()) - 1);
    if (recNo == cursor_ && state_ != DatasetState::Insert) return;
    settle();
    recNo = std::clamp(recNo, 0, static_cast<int>(view_.size()) - 1);
    if (recNo == cursor_) return;
    cursor_ = recNo;
    changed(DatasetEvent::CursorMoved);
}

void Dataset::first()
{
    requireActive();
    settle();
    // Pending edits are settled even when the cursor does not move.
    if (!view_.empty() && cursor_ != 0) {
        cursor_ = 0;
        changed(DatasetEvent::CursorMoved);
    }
}

void Dataset::last()
{
    requireActive();
    settle();
    const int end = static_cast<int>(view_.size()) - 1;
    if (end >= 0 && cursor_ != end) {
        cursor_ = end;
        changed(DatasetEvent::CursorMoved);
    }
}

void Dataset::next()
{
    requireActive();
    settle();
    if (cursor_ + 1 < static_cast<int>(view_.size())) {
        ++cursor_;
        changed(DatasetEvent::CursorMoved);
    }
}

void Dataset::prior()
{
    requireActive();
    settle();
    if (cursor_ > 0) {
        --cursor_;
        changed(DatasetEvent::CursorMoved);
    }
}

int Dataset::recordCount() const
{
    requireActive();
    return static_cast<int>(view_.size());
}

// Given in view order, so they reflect the current sort and restriction.
std::vector<std::int64_t> Dataset::rowids() const
{
    std::vector<std::int64_t> rowids;
    rowids.reserve(view_.size());
    for (const Row* row : view_)
        rowids.push_back(row->rowid);
    return rowids;
}

int Dataset::displayCount() const
{
    // The row being inserted counts as an extra display row, and displayCurrent points at it.
    return static_cast<int>(view_.size()) + (state_ == DatasetState::Insert ? 1 : 0);
}

int Dataset::displayCurrent() const
{
    return state_ == DatasetState::Insert ? static_cast<int>(view_.size()) : cursor_;
}

// ---------------------------------------------------------------- order and restriction

void Dataset::setSort(std::string_view sortText)
{
    requireActive();
    std::vector<SortKey> keys;
    // Every sort field is resolved before settle, so an unknown name fails with the data and order
    // unchanged.
    for (const SortTerm& term : parseSortText(sortText)) {
        const auto field = findField(term.field);
        if (!field) fail(formatMessage("Field '%s' not found", {term.field}));
        keys.push_back({*field, term.descending});
    }
    settle();
    sortText_ = std::string(sortText);
    sortKeys_ = std::move(keys);
    Row* current = cursor_ >= 0 ? view_[static_cast<std::size_t>(cursor_)] : nullptr;
    sortView();
    if (current)
        cursor_ = static_cast<int>(std::find(view_.begin(), view_.end(), current) - view_.begin());
    changed(DatasetEvent::RowsChanged);
    changed(DatasetEvent::CursorMoved);
}

void Dataset::sortView()
{
    if (sortKeys_.empty()) return;
    // Derived sort keys are computed first for rows not yet valid. The stable sort keeps read
    // order among equal keys, and a descending key reverses the comparison's sign.
    for (const SortKey& key : sortKeys_)
        if (fields_[static_cast<std::size_t>(key.field)].derived)
            for (Row* r : view_)
                if (!r->derivedValid) computeDerived(*r);
    std::stable_sort(view_.begin(), view_.end(), [this](const Row* a, const Row* b) {
        for (const SortKey& key : sortKeys_) {
            const int c = compareValues(a->values[static_cast<std::size_t>(key.field)],
                                        b->values[static_cast<std::size_t>(key.field)]);
            if (c != 0) return key.descending ? c > 0 : c < 0;
        }
        return false;
    });
}

Value Dataset::currentValueOf(std::string_view fieldName) const
{
    const auto index = findField(fieldName);
    if (!index) return {};
    // Reads the buffer while editing, or else the cursor row, without computing derived fields; an
    // unknown field or no row gives null.
    const Row* row =
        editing() ? &buffer_ : (cursor_ >= 0 ? view_[static_cast<std::size_t>(cursor_)] : nullptr);
    return row ? row->values.get(static_cast<std::size_t>(*index)) : Value();
}

bool Dataset::currentHolds(std::optional<int> index, const Value& value) const
{
    // A closed dataset counts as having no such field, so only a null value matches.
    if (!active()) index.reset();
    const Row* row =
        editing() ? &buffer_ : (cursor_ >= 0 ? view_[static_cast<std::size_t>(cursor_)] : nullptr);
    if (!index || !row) return value.isNull();
    return row->values[static_cast<std::size_t>(*index)].holds(value);
}

Value Dataset::masterKey() const
{
    // Null when there is no master or the master is closed.
    return master_ && master_->active() ? master_->currentValueOf(masterField_) : Value();
}

void Dataset::masterChanged(bool masterOpened)
{
    if (!active() || !master_) return;
    // Moving between two records of one name keeps the rows as they are and reads nothing.
    if (!masterFieldKnown_) {
        // Cached until the master's field list changes, when indexFieldNames clears
        // masterFieldKnown_.
        masterFieldIndex_ = master_->findField(masterField_);
        masterFieldKnown_ = true;
    }
    // If the master still holds the key last restricted on, the view stays; an open always
    // restricts again.
    if (!masterOpened && restrictedFor_ &&
        master_->currentHolds(masterFieldIndex_, *restrictedFor_))
        return;
    restrict(masterKey());
}

void Dataset::restrict(const Value& key)
{
    // A pending edit is settled first, because the buffer's place depends on the view about to be
    // rebuilt.
    if (editing()) settle();
    const auto link = findField(indexField_);
    view_.clear();
    // The link is a name: once the master moves on with the records unchanged, the records of
    // each name are found at once, not by a walk over every record for every move. The first
    // look after the records changed (an open) walks them, which costs less than the index.
    if (link && key.type() == ValueType::String && (keyedRowsValid_ || walksSinceChange_++ > 0)) {
        const auto& keyed = keyedRows(*link);
        // A name with no rows gives an empty view.
        if (const auto it = keyed.find(key.text()); it != keyed.end()) view_ = it->second;
    }
    else if (link) {
        // Non-string keys, null included, are matched with holds over every row; without a link
        // field the view stays empty.
        for (auto& r : rows_)
            if (r->values[static_cast<std::size_t>(*link)].holds(key)) view_.push_back(r.get());
    }
    sortView();
    cursor_ = view_.empty() ? -1 : 0;
    // Remembered so that masterChanged can skip a move between records with the same key.
    restrictedFor_ = key;
    if (eagerCalc_)
        for (Row* r : view_)
            computeDerived(*r);
    changed(DatasetEvent::RowsChanged);
    changed(DatasetEvent::CursorMoved);
}

const std::unordered_map<std::string, std::vector<Dataset::Row*>>& Dataset::keyedRows(int link)
{
    // Rebuilt when invalid or built for another link field; only string cells are indexed, and the
    // walk count starts again.
    if (!keyedRowsValid_ || keyedRowsField_ != link) {
        keyedRows_.clear();
        // In the order read, as the records of one name are shown.
        for (auto& r : rows_) {
            const CompactValue& cell = r->values[static_cast<std::size_t>(link)];
            if (cell.type() == ValueType::String)
                keyedRows_[std::string(cell.text())].push_back(r.get());
        }
        keyedRowsValid_ = true;
        keyedRowsField_ = link;
        walksSinceChange_ = 0;
    }
    return keyedRows_;
}

} // namespace store
