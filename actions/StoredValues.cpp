#include "actions/StoredValues.h"

#include <exception>

namespace actions {

std::int32_t integerOr(const store::Value& value, std::int32_t otherwise)
{
    if (value.isNull()) return 0;
    try {
        return value.toInteger();
    }
    catch (const std::exception&) {
        return otherwise;
    }
}

bool booleanOr(const store::Value& value, bool otherwise)
{
    if (value.isNull()) return false;
    try {
        return value.toBoolean();
    }
    catch (const std::exception&) {
        return otherwise;
    }
}

} // namespace actions
