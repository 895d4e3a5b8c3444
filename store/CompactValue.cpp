/*
 * Packs a Value into a 16-byte cell and gives it back. Numbers are copied into bytes_ with memcpy.
 * Texts of up to 15 bytes sit in the cell, with their length in meta_'s upper bits, and longer
 * texts go to a heap block the cell owns. setText alone chooses between short and long text.
 * Copies make a new block for a long text rather than share one, and releaseText frees the block
 * and marks the cell Null. Readers go by kind(), taken from meta_'s low three bits.
 */
#include "store/CompactValue.h"

#include <cstring>
#include <new>
#include <string>
#include <utility>

namespace store {

namespace {

// A long text's block: its length, then its bytes.
struct TextBlock {
    std::size_t size;
    // The text's bytes follow the header directly, which setText's allocation of sizeof(TextBlock)
    // plus the length makes room for.
    char* bytes() { return reinterpret_cast<char*>(this + 1); }
};

// Copies through memcpy, so a T is written into the raw bytes without needing a T object or
// alignment there; T must fit in the 15 bytes.
template <class T> void put(unsigned char* bytes, T value)
{
    std::memcpy(bytes, &value, sizeof value);
}

// Reads back what put wrote, again by copying, so it never reads through a misaligned or wrongly
// typed pointer.
template <class T> T get(const unsigned char* bytes)
{
    T value;
    std::memcpy(&value, bytes, sizeof value);
    return value;
}

} // namespace

void CompactValue::releaseText() noexcept
{
    ::operator delete(get<TextBlock*>(bytes_));
    // A zero meta_ makes the kind Null, so the destructor does not free the block a second time.
    meta_ = 0;
}

void CompactValue::setText(std::string_view text)
{
    // A 15-byte text stays in place with meta_ = 5 | 15 << 3 = 125. A 16-byte one goes to the
    // heap.
    if (text.size() <= shortTextMax) {
        // An empty view may have a null data(), so nothing is copied from it.
        if (!text.empty()) std::memcpy(bytes_, text.data(), text.size());
        setKind(Kind::ShortText, text.size());
        return;
    }
    // If the allocation throws, meta_ is still unset and the cell keeps its old kind.
    auto* block = static_cast<TextBlock*>(::operator new(sizeof(TextBlock) + text.size()));
    block->size = text.size();
    std::memcpy(block->bytes(), text.data(), text.size());
    put(bytes_, block);
    setKind(Kind::LongText);
}

CompactValue::CompactValue(const Value& value)
{
    // The bytes are zeroed first, so a Null value leaves an all-zero cell.
    clearBytes();
    switch (value.type()) {
    case ValueType::Null:
        break;
    case ValueType::Integer:
        put(bytes_, value.integer());
        setKind(Kind::Integer);
        break;
    case ValueType::Boolean:
        put(bytes_, value.boolean());
        setKind(Kind::Boolean);
        break;
    case ValueType::Float:
        put(bytes_, value.floating());
        setKind(Kind::Float);
        break;
    case ValueType::Decimal:
        // A decimal is kept as its scaled 64-bit integer, and decimal() rebuilds it with
        // fromScaled.
        put(bytes_, value.decimal().scaled());
        setKind(Kind::Decimal);
        break;
    case ValueType::String:
        setText(value.text());
        break;
    }
}

CompactValue CompactValue::ofText(std::string_view text)
{
    CompactValue v;
    v.setText(text);
    return v;
}

void CompactValue::copyFrom(const CompactValue& other)
{
    // The cell must hold no long text here, or its block would be lost. The copy constructor
    // clears the cell before calling this.
    if (other.kind() == Kind::LongText) {
        setText(other.text());
        return;
    }
    std::memcpy(bytes_, other.bytes_, sizeof bytes_);
    meta_ = other.meta_;
}

CompactValue::CompactValue(const CompactValue& other)
{
    clearBytes();
    copyFrom(other);
}

CompactValue& CompactValue::assignLongText(const CompactValue& other)
{
    CompactValue copy(other); // made first: a failed allocation leaves this cell as it was
    *this = std::move(copy);
    return *this;
}

ValueType CompactValue::type() const
{
    switch (kind()) {
    case Kind::Null:
        return ValueType::Null;
    case Kind::Integer:
        return ValueType::Integer;
    case Kind::Boolean:
        return ValueType::Boolean;
    case Kind::Float:
        return ValueType::Float;
    case Kind::Decimal:
        return ValueType::Decimal;
    // Both text kinds answer as String, so callers never see where the text lives.
    case Kind::ShortText:
    case Kind::LongText:
        break;
    }
    return ValueType::String;
}

std::int32_t CompactValue::integer() const
{
    return get<std::int32_t>(bytes_);
}

bool CompactValue::boolean() const
{
    return get<bool>(bytes_);
}

double CompactValue::floating() const
{
    return get<double>(bytes_);
}

Decimal CompactValue::decimal() const
{
    return Decimal::fromScaled(get<std::int64_t>(bytes_));
}

std::string_view CompactValue::text() const
{
    // For a short text, the length is meta_'s upper five bits.
    if (kind() == Kind::ShortText)
        return {reinterpret_cast<const char*>(bytes_), static_cast<std::size_t>(meta_ >> 3)};
    if (kind() == Kind::LongText) {
        auto* block = get<TextBlock*>(bytes_);
        return {block->bytes(), block->size};
    }
    // Any kind that is not text gives an empty view.
    return {};
}

Value CompactValue::value() const
{
    switch (type()) {
    case ValueType::Null:
        return {};
    case ValueType::Integer:
        return integer();
    case ValueType::Boolean:
        return boolean();
    case ValueType::Float:
        return floating();
    case ValueType::Decimal:
        return decimal();
    case ValueType::String:
        break;
    }
    // The text is copied into a std::string, so the Value does not point into this cell.
    return std::string(text());
}

namespace {

// Whether a cell holds what a value or another cell holds: the same kind, the same content.
template <class V> bool holdsAlike(const CompactValue& cell, const V& other)
{
    // Types are checked first, so each case below reads content of the kind it expects.
    if (other.type() != cell.type()) return false;
    switch (cell.type()) {
    case ValueType::Null:
        return true;
    case ValueType::Integer:
        return cell.integer() == other.integer();
    case ValueType::Boolean:
        return cell.boolean() == other.boolean();
    case ValueType::Float:
        return cell.floating() == other.floating();
    case ValueType::Decimal:
        return cell.decimal() == other.decimal();
    case ValueType::String:
        break;
    }
    return cell.text() == other.text();
}

} // namespace

bool CompactValue::holds(const Value& value) const
{
    return holdsAlike(*this, value);
}

bool CompactValue::holds(const CompactValue& other) const
{
    return holdsAlike(*this, other);
}

int compareValues(const CompactValue& a, const CompactValue& b)
{
    // Two texts, the common case of a sort by name, compare by their bytes without a copy.
    if (a.type() == ValueType::String && b.type() == ValueType::String) {
        const int c = a.text().compare(b.text());
        // The byte comparison is brought down to -1, 0 or 1. For example, "abc" against "abd"
        // gives -1.
        return c < 0 ? -1 : (c > 0 ? 1 : 0);
    }
    // Any other pair is turned into Values and ordered by the Value overload.
    return compareValues(a.value(), b.value());
}

} // namespace store
