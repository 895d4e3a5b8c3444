/*
 * Reads store::Value fields without letting a conversion throw: a conversion that throws
 * std::exception gives nullopt, and the Or forms put the given value in its place.
 */
#include "actions/StoredValues.h"

#include <exception>

namespace actions {

std::optional<std::int32_t> integerOf(const store::Value& value)
{
    // Null is 0 and not the fallback, so integerOr on a null value with 5 gives 0.
    if (value.isNull()) return 0;
    try {
        return value.toInteger();
    }
    catch (const std::exception&) {
        return std::nullopt;
    }
}

std::optional<bool> booleanOf(const store::Value& value)
{
    if (value.isNull()) return false;
    try {
        return value.toBoolean();
    }
    catch (const std::exception&) {
        return std::nullopt;
    }
}

std::int32_t integerOr(const store::Value& value, std::int32_t otherwise)
{
    return integerOf(value).value_or(otherwise);
}

bool booleanOr(const store::Value& value, bool otherwise)
{
    return booleanOf(value).value_or(otherwise);
}

} // namespace actions
