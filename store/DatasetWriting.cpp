#include "store/Dataset.h"

#include "store/ChangeRecorder.h"
#include "store/Connection.h"
#include "store/EngineMessage.h"
#include "store/Error.h"
#include "store/Names.h"
#include "store/Query.h"
#include "store/SqliteValues.h"
#include "store/Transaction.h"

#include <sqlite3.h>

#include <algorithm>
#include <utility>

namespace store {

// How a dataset writes its records: posts of a pending change or a new record, deletes and
// appended records, each in a unit of writing of its own.

Dataset::Row Dataset::readBack(std::int64_t rowid)
{
    Query query(connection_, sql_.selectRow());
    if (!query.bind(1, rowid).step()) throw Error(conflictMessage());
    return readRow(query.statement());
}

void Dataset::post()
{
    requireEditing();
    try {
        if (state_ == DatasetState::Edit)
            postEdit();
        else
            postInsert();
    }
    catch (const Error& e) {
        // The change stays pending, as for every refused post: a lock says so.
        const int primary = e.engineCode() & 0xff;
        if (primary == SQLITE_BUSY || primary == SQLITE_LOCKED)
            throw Error(pendingChangeLockedMessage(), e.engineCode());
        throw;
    }
}

void Dataset::postInsert()
{
    std::vector<int> toWrite;
    for (std::size_t i = 0; i < fields_.size(); ++i)
        if (written_[i]) toWrite.push_back(static_cast<int>(i));
    if (master_)
        if (const auto link = findField(indexField_))
            if (!written_[static_cast<std::size_t>(*link)] &&
                !buffer_.values[static_cast<std::size_t>(*link)].isNull())
                toWrite.push_back(*link);
    Transaction transaction(connection_);
    const std::int64_t rowid = insertRow(buffer_, toWrite);
    Row fresh = readBack(rowid);
    transaction.commit();
    buffer_ = Row();
    written_.assign(fields_.size(), 0);
    addRow(std::move(fresh));
}

std::int64_t Dataset::insertRow(const Row& row, const std::vector<int>& fieldsToWrite)
{
    Query insert(connection_, sql_.insert(fieldsToWrite));
    for (std::size_t i = 0; i < fieldsToWrite.size(); ++i)
        bindValue(insert.statement(), static_cast<int>(i) + 1,
                  row.values[static_cast<std::size_t>(fieldsToWrite[i])]);
    insert.run();
    // A trigger of the file's own may drop the row without an error.
    if (sqlite3_changes(connection_.handle()) == 0) throw Error(rulesRefusedMessage());
    return sqlite3_last_insert_rowid(connection_.handle());
}

void Dataset::addRow(Row row)
{
    rows_.push_back(std::make_unique<Row>(std::move(row)));
    forgetKeyedRows();
    view_.push_back(rows_.back().get());
    cursor_ = static_cast<int>(view_.size()) - 1;
    if (eagerCalc_) computeDerived(*view_.back());
    state_ = DatasetState::Browse;
    changed(DatasetEvent::StateChanged);
    changed(DatasetEvent::RowsChanged);
    changed(DatasetEvent::CursorMoved);
}

void Dataset::postEdit()
{
    Row& current = *view_[static_cast<std::size_t>(cursor_)];
    std::vector<int>& toWrite = toWrite_;
    toWrite.clear();
    for (std::size_t i = 0; i < fields_.size(); ++i)
        if (written_[i]) toWrite.push_back(static_cast<int>(i));
    const bool readBack = !toWrite.empty() && writeRecord(current, toWrite);
    // The pending record's block of cells stays, for the next edit to copy the record into.
    buffer_.asStored.clear();
    written_.assign(fields_.size(), 0);
    setState(DatasetState::Browse);
    // A record read back may hold anything new; one known to hold what was written changed
    // only the fields written.
    changed(DatasetEvent::RecordChanged, readBack || mayChangeLinks(toWrite) ? -1 : linksKept);
}

bool Dataset::writeRecord(Row& current, const std::vector<int>& toWrite)
{
    Transaction transaction(connection_, Transaction::Extent::OneStatement);
    // The schema the post relies on is the one it writes under: read once the transaction
    // holds the file.
    storedAsBound_.refresh(connection_);
    bool plain = storedAsBound_.plainTable();
    for (int f : toWrite)
        plain = plain && storedAsBound_.tableColumn(f) >= 0;
    // While nothing but this dataset wrote to the file since it was read, the file holds the
    // record as the snapshot does: the update needs no check that it still does, and the
    // record read back would be the snapshot's with the fields written.
    const bool asRead = fileAsRead_ && *fileAsRead_ == connection_.moment();
    bool echoed = plain && asRead;
    for (int f : toWrite)
        echoed = echoed && storedAsBound_.keeps(f, fields_[static_cast<std::size_t>(f)].type,
                                                buffer_.values[static_cast<std::size_t>(f)]);
    // Otherwise the record is read back, in the same unit as the update.
    if (!echoed) transaction.widen();

    // A change the update's values say in full is told to the history by the post itself: the
    // engine would record the row before it and read it again after.
    std::optional<ChangeRecorder::Paused> told;
    const TableColumns::Table* table = nullptr;
    if (echoed)
        if (ChangeRecorder* recorder = connection_.recorder();
            recorder && recorder->takesKnownUpdate()) {
            table = &connection_.tableColumns().of(source_);
            if (table->keyed && !table->computed && table->rowidColumn >= 0)
                told.emplace(*recorder);
        }

    // Only the fields written, and, unless the file is as read, only while each still holds
    // what was read.
    {
        Query update(connection_, asRead ? sql_.overwrite(toWrite) : sql_.update(toWrite));
        int index = 1;
        boundWritten_.clear();
        for (int f : toWrite)
            boundWritten_.push_back(boundOf(buffer_.values[static_cast<std::size_t>(f)]));
        for (const Bound& value : boundWritten_)
            bindValue(update.statement(), index++, value);
        if (asRead)
            update.bind(index, current.rowid);
        else
            bindHeldAsRead(update.statement(), index, current, toWrite);
        update.run();
    }
    if (sqlite3_changes(connection_.handle()) != 1) refuseUnwritten(current, toWrite);
    if (told) {
        std::vector<KnownUpdates::Column> columns;
        columns.reserve(toWrite.size());
        for (std::size_t i = 0; i < toWrite.size(); ++i)
            columns.push_back({storedAsBound_.tableColumn(toWrite[i]),
                               heldAsRead(current, toWrite[i]),
                               KnownUpdates::written(boundWritten_[i])});
        connection_.recorder()->knownUpdate(*table, current.rowid, std::move(columns));
        told.reset();
    }

    std::optional<Row> fresh;
    if (echoed)
        // The fields written hold what was bound now, as their values bind it.
        std::erase_if(buffer_.asStored, [this](const std::pair<int, StoredValue>& s) {
            return written_[static_cast<std::size_t>(s.first)];
        });
    else
        fresh = readBack(current.rowid);
    // One row changed by this dataset alone: the snapshot still holds the file.
    if (plain && asRead)
        fileAsRead_ = connection_.moment();
    else
        fileAsRead_.reset();
    transaction.commit();

    if (fresh) {
        current = std::move(*fresh);
    }
    else {
        // The pending change becomes the record (whose old block of cells is the next edit's
        // to copy into).
        std::swap(current.values, buffer_.values);
        std::swap(current.asStored, buffer_.asStored);
        current.derivedValid = false;
    }
    forgetKeyedRows();
    if (eagerCalc_) computeDerived(current);
    return fresh.has_value();
}

void Dataset::deleteRecord()
{
    requireActive();
    if (state_ == DatasetState::Insert) {
        cancel();
        return;
    }
    if (view_.empty()) fail("Cannot perform this operation on an empty dataset");
    requireWritable();
    Row* row = view_[static_cast<std::size_t>(cursor_)];
    {
        std::vector<int> stored;
        for (const Column& c : columns_)
            stored.push_back(c.field);
        Transaction transaction(connection_);
        Query remove(connection_, sql_.remove(stored));
        bindHeldAsRead(remove.statement(), 1, *row, stored);
        remove.run();
        if (sqlite3_changes(connection_.handle()) == 0 && rowExists(row->rowid))
            refuseUnwritten(*row, stored);
        transaction.commit();
    }
    // A row another program deleted first is gone all the same: the snapshot follows.
    view_.erase(view_.begin() + cursor_);
    std::erase_if(rows_, [row](const std::unique_ptr<Row>& r) { return r.get() == row; });
    forgetKeyedRows();
    if (cursor_ >= static_cast<int>(view_.size())) cursor_ = static_cast<int>(view_.size()) - 1;
    buffer_ = Row();
    written_.assign(fields_.size(), 0);
    state_ = DatasetState::Browse;
    changed(DatasetEvent::StateChanged);
    changed(DatasetEvent::RowsChanged);
    changed(DatasetEvent::CursorMoved);
}

bool Dataset::rowExists(std::int64_t rowid)
{
    return Query(connection_, sql_.rowExists()).bind(1, rowid).step();
}

void Dataset::requireUnchanged(const std::vector<std::string>& fieldNames)
{
    requireActive();
    if (view_.empty()) fail("Cannot perform this operation on an empty dataset");
    std::vector<int> fieldsToCompare;
    for (const std::string& name : fieldNames)
        fieldsToCompare.push_back(fieldByName(name).index());
    if (!holdsAsRead(*view_[static_cast<std::size_t>(cursor_)], fieldsToCompare))
        throw Error(conflictMessage());
}

bool Dataset::holdsAsRead(const Row& row, const std::vector<int>& fieldsToCompare)
{
    Query holds(connection_, sql_.holds(fieldsToCompare));
    bindHeldAsRead(holds.statement(), 1, row, fieldsToCompare);
    return holds.step();
}

void Dataset::refuseUnwritten(const Row& row, const std::vector<int>& fields)
{
    // A row that still holds what was read was not changed by anyone: a trigger of the file's
    // own ignored the change.
    if (holdsAsRead(row, fields)) throw Error(rulesRefusedMessage());
    throw Error(conflictMessage());
}

bool Dataset::currentStored()
{
    requireActive();
    return cursor_ >= 0 && rowExists(view_[static_cast<std::size_t>(cursor_)]->rowid);
}

void Dataset::bindHeldAsRead(sqlite3_stmt* stmt, int first, const Row& row,
                             const std::vector<int>& fieldsToCompare) const
{
    sqlite3_bind_int64(stmt, first++, row.rowid);
    for (int f : fieldsToCompare)
        bindAsRead(stmt, first++, row, f);
}

std::string Dataset::heldAsRead(const Row& row, int f) const
{
    for (const auto& [field, stored] : row.asStored)
        if (field == f) return KnownUpdates::written(stored);
    return KnownUpdates::written(boundOf(row.values[static_cast<std::size_t>(f)]));
}

void Dataset::bindAsRead(sqlite3_stmt* stmt, int index, const Row& row, int f) const
{
    for (const auto& [field, stored] : row.asStored)
        if (field == f) {
            bindStored(stmt, index, stored);
            return;
        }
    bindValue(stmt, index, row.values[static_cast<std::size_t>(f)]);
}

void Dataset::appendValues(const std::vector<Value>& values)
{
    requireActive();
    settle();
    requireWritable();
    if (values.size() > fields_.size()) fail("Too many values for the record");
    Row row;
    row.values = CompactRow(fields_.size());
    std::vector<bool> toWrite(fields_.size(), false);
    if (master_)
        if (const auto link = findField(indexField_)) {
            row.values.set(static_cast<std::size_t>(*link), masterKey());
            toWrite[static_cast<std::size_t>(*link)] = true;
        }
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (fields_[i].derived || fields_[i].readOnly)
            throw Error(formatMessage("Field '%s' cannot be modified", {fields_[i].name}));
        row.values.set(i, coerce(values[i], fields_[i]));
        toWrite[i] = true;
    }
    std::vector<int> fieldsToWrite;
    for (std::size_t i = 0; i < toWrite.size(); ++i)
        if (toWrite[i]) fieldsToWrite.push_back(static_cast<int>(i));
    Transaction transaction(connection_);
    const std::int64_t rowid = insertRow(row, fieldsToWrite);
    Row fresh = readBack(rowid);
    transaction.commit();
    addRow(std::move(fresh));
}

} // namespace store
