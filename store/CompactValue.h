#pragma once

#include "store/Decimal.h"
#include "store/Value.h"

#include <cstdint>
#include <cstring>
#include <string_view>

namespace store {

// A Value packed into 16 bytes, as a dataset's snapshot keeps each field of each record: a
// roster of a hundred thousand records holds millions of them. Numbers and texts of up to 15
// bytes live in the cell itself; a longer text lives on the heap, owned by the cell. It holds
// exactly what the Value held and gives it back unchanged.
class CompactValue {
public:
    CompactValue() noexcept { clearBytes(); }
    explicit CompactValue(const Value& value);
    ~CompactValue()
    {
        if (kind() == Kind::LongText) releaseText();
    }
    CompactValue(const CompactValue& other);
    CompactValue(CompactValue&& other) noexcept { take(other); }
    CompactValue& operator=(const CompactValue& other)
    {
        if (this == &other) return *this;
        if (other.kind() == Kind::LongText) return assignLongText(other);
        if (kind() == Kind::LongText) releaseText();
        std::memcpy(bytes_, other.bytes_, sizeof bytes_);
        meta_ = other.meta_;
        return *this;
    }
    CompactValue& operator=(CompactValue&& other) noexcept
    {
        if (this != &other) {
            if (kind() == Kind::LongText) releaseText();
            take(other);
        }
        return *this;
    }

    static CompactValue ofText(std::string_view text);

    ValueType type() const;
    bool isNull() const { return kind() == Kind::Null; }
    Value value() const;

    // The content, for code that has checked type() first.
    std::int32_t integer() const;
    bool boolean() const;
    double floating() const;
    Decimal decimal() const;
    std::string_view text() const;

    // Whether the value held equals `value`, as Values compare.
    bool holds(const Value& value) const;
    // The same for another cell, without making a Value of either.
    bool holds(const CompactValue& other) const;

private:
    enum class Kind : unsigned char { Null, Integer, Boolean, Float, Decimal, ShortText, LongText };
    static constexpr std::size_t shortTextMax = 15;

    Kind kind() const { return static_cast<Kind>(meta_ & 7u); }
    void setKind(Kind kind, std::size_t shortLength = 0)
    {
        meta_ = static_cast<unsigned char>(static_cast<unsigned>(kind) | shortLength << 3);
    }
    void clearBytes() noexcept
    {
        for (unsigned char& b : bytes_)
            b = 0;
        meta_ = 0;
    }
    // Takes the other cell's content (a long text's block included), leaving it empty.
    void take(CompactValue& other) noexcept
    {
        std::memcpy(bytes_, other.bytes_, sizeof bytes_);
        meta_ = other.meta_;
        other.meta_ = 0;
    }
    void releaseText() noexcept;
    CompactValue& assignLongText(const CompactValue& other);
    void copyFrom(const CompactValue& other);
    void setText(std::string_view text);

    // The payload: a number, the short text's bytes, or the long text's block. The last byte
    // holds the kind (low three bits) and the short text's length.
    alignas(8) unsigned char bytes_[15];
    unsigned char meta_;
};

static_assert(sizeof(CompactValue) == 16);

// Orders cells as compareValues orders the values they hold.
int compareValues(const CompactValue& a, const CompactValue& b);

} // namespace store
