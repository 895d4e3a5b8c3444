#pragma once

#include "store/Cell.h"
#include "store/CompactRow.h"
#include "store/Connection.h"
#include "store/Field.h"
#include "store/FieldDef.h"
#include "store/Listeners.h"
#include "store/NamePlaces.h"
#include "store/RecordSql.h"
#include "store/SqliteValues.h"
#include "store/StoredAsBound.h"
#include "store/Subscription.h"
#include "store/Value.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

struct sqlite3_stmt;

namespace store {

class Connection;

enum class DatasetState { Inactive, Browse, Edit, Insert };

// What a dataset tells the controls that show it.
enum class DatasetEvent {
    Opened,
    Closed,
    RowsChanged,   // the set or the order of the records changed
    CursorMoved,   // another record became current
    RecordChanged, // the values of the current record (or its pending change) changed
    StateChanged,  // browse, edit or insert
    Destroyed,
};

// A snapshot of a table or saved query with one current record. It reads its rows when it
// opens and afterwards sees only its own changes until it is opened again. A post writes at
// once, in a transaction of its own, only the fields written since the edit, and only while
// the row still holds what was read: a row another program changed meanwhile is reported,
// never overwritten. While nothing but the dataset itself wrote to the file since it read it,
// the row is known to hold what was read, and the post needs neither that check nor to read
// the record back.
class Dataset {
public:
    Dataset(Connection& connection, std::string componentName);
    ~Dataset();
    Dataset(const Dataset&) = delete;
    Dataset& operator=(const Dataset&) = delete;

    // --- set-up, before the first open
    void setTable(std::string tableName);     // a table, opened directly, writable
    void setQuery(std::string queryName);     // a saved query opened by name, read-only
    void setIndexName(std::string indexName); // "PrimaryKey" or an index of the table
    // Declared fields in their order; without any, the dataset takes every column.
    void setFields(std::vector<FieldDef> fields);
    // Holds only the rows whose indexField equals the master's current masterField.
    void setMaster(Dataset& master, std::string masterField, std::string indexField);
    // Computes the derived fields of the presented record. A lazy dataset computes a record's
    // fields when they are first read after the record was read or changed (the rule depends
    // on the record alone); an eager one computes every row as soon as it is read.
    void setCalcFields(std::function<void(Dataset&)> calc, bool eager = false);

    const std::string& name() const { return name_; }
    Connection& connection() const { return connection_; }
    DatasetState state() const { return state_; }
    bool active() const { return state_ != DatasetState::Inactive; }
    bool editing() const { return state_ == DatasetState::Edit || state_ == DatasetState::Insert; }

    // --- opening and closing
    void setActive(bool on);
    void open();
    void close();  // a pending change is dropped
    void reopen(); // close, then open: reads the database again
    // Reads these records again, as the file holds them now, keeping the others, the order and
    // the current record; false, with nothing changed, when the dataset is not a browsing
    // table of its own or one of them is not among its records or in the file.
    bool refreshRecords(const std::vector<std::int64_t>& rowids);

    // --- fields
    int fieldCount() const { return static_cast<int>(fields_.size()); }
    const FieldDef& fieldDef(int index) const
    {
        return fields_.at(static_cast<std::size_t>(index));
    }
    std::optional<int> findField(std::string_view fieldName) const;
    Field fieldByName(std::string_view fieldName); // raises "Field '%s' not found"
    Field field(int index) { return Field(*this, index); }
    Value fieldValue(std::string_view fieldName) { return fieldByName(fieldName).value(); }

    // --- editing
    void edit();
    void post();
    void cancel();
    bool modified() const;
    // Posts a pending change when a field was written, else drops it, as a move does.
    void settle();
    // Deletes the current record, only while its row still holds what was read: a row
    // another program changed meanwhile (or a row number now used by another record) is
    // refused with the conflict message; a row already deleted is gone all the same.
    void deleteRecord();
    // Raises the conflict message unless the current record's row still holds, in these
    // fields, what was read. Run inside the transaction of the write it guards.
    void requireUnchanged(const std::vector<std::string>& fieldNames);
    // Whether the current record's row is still in the file, or another program deleted it.
    bool currentStored();
    void appendValues(const std::vector<Value>& values);

    // --- moving; each settles a pending change first
    void first();
    void next();
    void prior();
    void last();
    void moveTo(int recNo); // as a click on a grid row: settles only when the row changes

    int recordCount() const;                  // raises on a closed dataset
    int recNo() const { return cursor_; }     // the current record's place, -1 when there is none
    std::vector<std::int64_t> rowids() const; // the records' row numbers, in the dataset's order
    bool isEmpty() const { return view_.empty(); }

    // The rows a grid shows: the records, and a new record while one is being inserted.
    int displayCount() const;
    int displayCurrent() const;

    // Orders the records by "Field[ DESC][, Field2 ...]" until the dataset is closed.
    void setSort(std::string_view sortText);
    const std::string& sort() const { return sortText_; }

    // Presents display row `row` while fn runs, as a grid does while it paints that row.
    template <class F> decltype(auto) withRecord(int row, F&& fn)
    {
        PresentGuard guard(*this, displayRow(row));
        return fn();
    }
    // What fn gives for each record in the dataset's order, each presented while fn runs; the
    // cursor stays where it is.
    template <class F> auto readEachRecord(F&& fn)
    {
        std::vector<std::decay_t<decltype(fn())>> results;
        const int count = recordCount();
        results.reserve(static_cast<std::size_t>(count));
        for (int row = 0; row < count; ++row)
            results.push_back(withRecord(row, fn));
        return results;
    }

    // --- listeners
    using Listener = std::function<void(DatasetEvent)>;
    // The listener is told of every change until the handle goes.
    Subscription subscribe(Listener listener) { return listeners_.add(std::move(listener)); }

    // While a hold lives, the controls showing this dataset and its details are not told of
    // each change (the details still follow); when the last hold ends they are told once, so
    // that a step over many records is shown when it ends.
    class ControlsHeld {
    public:
        explicit ControlsHeld(Dataset& dataset);
        ~ControlsHeld();
        ControlsHeld(const ControlsHeld&) = delete;
        ControlsHeld& operator=(const ControlsHeld&) = delete;

    private:
        Dataset& dataset_;
    };

    // --- used by Field
    Value valueAt(int fieldIndex) const;
    void setValueAt(int fieldIndex, const Value& value);

private:
    struct Row {
        CompactRow values;
        std::int64_t rowid = 0;
        bool derivedValid = false;
        // Fields whose stored content their value would not bind back to (a value that does
        // not fit its field), with that content: the checks compare what is stored.
        std::vector<std::pair<int, StoredValue>> asStored;
    };
    struct Column {
        int field; // index into fields_
        std::string name;
    };
    class PresentGuard {
    public:
        // A row the dataset does not have presents no record at all, not the current one.
        PresentGuard(Dataset& d, Row* row)
            : d_(d), saved_(d.presented_), savedNothing_(d.presentingNothing_)
        {
            d_.presented_ = row;
            d_.presentingNothing_ = row == nullptr;
        }
        ~PresentGuard()
        {
            d_.presented_ = saved_;
            d_.presentingNothing_ = savedNothing_;
        }
        PresentGuard(const PresentGuard&) = delete;
        PresentGuard& operator=(const PresentGuard&) = delete;

    private:
        Dataset& d_;
        Row* saved_;
        bool savedNothing_;
    };

    [[noreturn]] void fail(std::string_view message) const;
    void requireActive() const;
    void requireEditing() const;
    void requireWritable() const;
    void resolveFields();
    void indexFieldNames();
    Row readRow(sqlite3_stmt* stmt) const;
    Row readBack(std::int64_t rowid);
    bool rowExists(std::int64_t rowid);
    Value coerce(const Value& value, const FieldDef& def) const;
    Row* presentedRow() const;
    Row* displayRow(int row);
    void computeDerived(Row& row);
    void setState(DatasetState state);
    void postEdit();
    void postInsert();
    // Writes the pending change of the record being edited; true when the record was read
    // back whole.
    bool writeRecord(Row& current, const std::vector<int>& toWrite);
    std::int64_t insertRow(const Row& row, const std::vector<int>& fieldsToWrite);
    void addRow(Row row);
    Value currentValueOf(std::string_view fieldName) const;
    Value masterKey() const;
    // Whether the current record (its pending change while editing) holds `value` in the field;
    // a dataset with no such field or record holds only null.
    bool currentHolds(std::optional<int> fieldIndex, const Value& value) const;
    void masterChanged(bool masterOpened);
    void restrict(const Value& key);
    // The records whose field `link` holds a text, by that text.
    const std::unordered_map<std::string, std::vector<Row*>>& keyedRows(int link);
    // The records changed: the index of them by name is made again when next needed.
    void forgetKeyedRows()
    {
        keyedRowsValid_ = false;
        walksSinceChange_ = 0;
    }
    void sortView();
    // `writtenField`: the field whose writing this tells, -1 for anything else, linksKept
    // for a change known to leave every detail's link as it was.
    static constexpr int linksKept = -2;
    void changed(DatasetEvent event, int writtenField = -1);
    // Whether writing these fields may change what a detail is linked by.
    bool mayChangeLinks(const std::vector<int>& written) const;
    bool controlsHeld() const;
    void tellHeld(); // tells the listeners, once each, what they were not told while held
    std::string conflictMessage() const;
    // A change that the file's own rules (a trigger that ignores it) dropped without an error.
    std::string rulesRefusedMessage() const;
    // Whether the row still holds, in these fields, what was read.
    bool holdsAsRead(const Row& row, const std::vector<int>& fieldsToCompare);
    // Raises why a write changed no row: another program's change, or the file's own rules.
    [[noreturn]] void refuseUnwritten(const Row& row, const std::vector<int>& fields);
    // Binds what the row held in field f when it was read, as stored.
    // What the file holds in the field's column of a row read as it holds it, as a change set
    // writes it.
    std::string heldAsRead(const Row& row, int field) const;
    void bindAsRead(sqlite3_stmt* stmt, int index, const Row& row, int f) const;
    void bindHeldAsRead(sqlite3_stmt* stmt, int first, const Row& row,
                        const std::vector<int>& fieldsToCompare) const;

    Connection& connection_;
    std::string name_;
    std::string source_;
    bool isTable_ = true;
    std::string indexName_;
    std::vector<FieldDef> declared_;
    std::vector<FieldDef> fields_;
    std::vector<Column> columns_; // stored fields, in the order they are selected
    NamePlaces fieldPlaces_;      // by the names as declared
    RecordSql sql_;
    StoredAsBound storedAsBound_;
    // Where the file stood when the snapshot was read, moved on by the dataset's own posts;
    // nothing once another write may have changed what the snapshot holds.
    std::optional<Connection::Moment> fileAsRead_;
    std::function<void(Dataset&)> calc_;
    bool eagerCalc_ = false;
    bool computing_ = false;

    Dataset* master_ = nullptr;
    std::string masterField_, indexField_;
    std::optional<int> masterFieldIndex_; // the master's field masterField_, once looked up
    bool masterFieldKnown_ = false;
    std::vector<Dataset*> details_;
    std::optional<Value> restrictedFor_;

    DatasetState state_ = DatasetState::Inactive;
    std::vector<std::unique_ptr<Row>> rows_; // everything read, in the order read
    std::vector<Row*> view_;                 // the records as restricted and ordered
    std::unordered_map<std::string, std::vector<Row*>> keyedRows_;
    bool keyedRowsValid_ = false;
    int walksSinceChange_ = 0; // restrictions made by a walk since the records last changed
    int keyedRowsField_ = -1;
    int cursor_ = -1;
    Row buffer_;                      // the pending change in edit or insert state
    std::vector<char> written_;       // by field: written since the edit began
    std::vector<int> toWrite_;        // a post's written fields, kept to spare its allocations
    std::vector<Bound> boundWritten_; // the values of those fields, as they bind
    Row* presented_ = nullptr;
    bool presentingNothing_ = false;

    struct SortKey {
        int field;
        bool descending;
    };
    std::string sortText_;
    std::vector<SortKey> sortKeys_;

    Listeners<DatasetEvent> listeners_;
    int holds_ = 0;
    unsigned heldEvents_ = 0; // a bit per DatasetEvent not yet told
};

} // namespace store
