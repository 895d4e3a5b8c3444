#pragma once

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace store {

// One stored value exactly as the engine holds it, so that a row is recognised only when it
// holds the very value it held (13 and 13.0, '7' and 7 differ).
struct Blob {
    std::string bytes;
    friend bool operator==(const Blob&, const Blob&) = default;
};
using Cell = std::variant<std::monostate, std::int64_t, double, std::string, Blob>;
using Cells = std::vector<Cell>;

} // namespace store
