#include "store/CompactRow.h"

#include <stdexcept>

namespace store {

CompactRow::CompactRow(std::size_t size)
    : cells_(size ? std::make_unique<CompactValue[]>(size) : nullptr),
      size_(static_cast<std::uint32_t>(size))
{
}

CompactRow::CompactRow(const CompactRow& other) : CompactRow(other.size_)
{
    for (std::size_t i = 0; i < size_; ++i)
        cells_[i] = other.cells_[i];
}

CompactRow& CompactRow::operator=(const CompactRow& other)
{
    if (this == &other) return *this;
    // A record copied into a block of its own size (an edit's pending record, again and
    // again) takes no new block.
    if (size_ != other.size_) {
        CompactRow copy(other);
        return *this = std::move(copy);
    }
    for (std::size_t i = 0; i < size_; ++i)
        cells_[i] = other.cells_[i];
    return *this;
}

const CompactValue& CompactRow::at(std::size_t index) const
{
    if (index >= size_) throw std::out_of_range("CompactRow::at");
    return cells_[index];
}

CompactValue& CompactRow::at(std::size_t index)
{
    if (index >= size_) throw std::out_of_range("CompactRow::at");
    return cells_[index];
}

} // namespace store
