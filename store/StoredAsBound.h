#pragma once

#include "store/CompactValue.h"
#include "store/FieldDef.h"

#include <optional>
#include <string>
#include <vector>

namespace store {

class Connection;

// How a table keeps what a dataset writes into it: whether a row updated holds afterwards
// exactly what was bound, so that the post need not read it back, and where each field's
// column lies in the table. The rules are read inside a transaction, while no other program
// can change the schema, and read again whenever the schema's version moves.
class StoredAsBound {
public:
    // The table and the column of each field by the field's index (empty: stored nowhere).
    // Forgets the rules read.
    void reset(std::string table, std::vector<std::string> columnOfField);
    // Reads the rules, unless the file's schema is still the one they were read from. Called
    // inside a transaction.
    void refresh(Connection& connection);

    // Whether nothing but the statement itself changes a row of the table: an ordinary table
    // with no trigger, no column the engine computes, no foreign-key action and no constraint
    // kept by replacing.
    bool plainTable() const { return plain_; }
    // Whether `value`, held by a field of `type` and bound into the field's column, is stored
    // exactly as bound and so reads back as the same value.
    bool keeps(int field, FieldType type, const CompactValue& value) const;
    // The place of the field's column in the table, -1 when it has none, and the field whose
    // column lies at a place, -1 when none does.
    int tableColumn(int field) const;
    int fieldAt(int column) const;

private:
    // How the engine converts a value stored into a column, by its declared type.
    enum class Affinity { Text, Numeric, Integer, Real, Blob };
    static Affinity affinityOf(std::string declaredType);
    void read(Connection& connection);

    std::string table_;
    std::vector<std::string> columnOfField_;
    std::optional<int> version_; // of the schema the rules were read from
    bool plain_ = false;
    bool utf8_ = false;
    std::vector<Affinity> affinities_; // by field
    std::vector<int> places_;          // by field
    std::vector<int> fieldsAt_;        // by place
};

} // namespace store
