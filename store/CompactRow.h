#pragma once

#include "store/CompactValue.h"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace store {

// The fields of one record of a snapshot, one compact cell each, in a single block: what a
// record costs is its cells and its long texts, nothing more.
class CompactRow {
public:
    CompactRow() = default;
    explicit CompactRow(std::size_t size);
    CompactRow(const CompactRow& other);
    CompactRow(CompactRow&& other) noexcept = default;
    CompactRow& operator=(const CompactRow& other);
    CompactRow& operator=(CompactRow&& other) noexcept = default;

    std::size_t size() const { return size_; }
    const CompactValue& operator[](std::size_t index) const { return cells_[index]; }
    CompactValue& operator[](std::size_t index) { return cells_[index]; }
    // The same, checked: an index past the record's fields raises std::out_of_range.
    const CompactValue& at(std::size_t index) const;
    CompactValue& at(std::size_t index);

    Value get(std::size_t index) const { return at(index).value(); }
    void set(std::size_t index, const Value& value) { at(index) = CompactValue(value); }

private:
    std::unique_ptr<CompactValue[]> cells_;
    std::uint32_t size_ = 0;
};

} // namespace store
