#include "actions/Character.h"

#include "store/Dataset.h"
#include "store/PartyStore.h"

#include <exception>

namespace actions {

namespace {

// A value another program stored that cannot be read as a number or a truth reads as the
// given one: the rules never fail on what a record holds.
std::int32_t integerOr(const store::Field& field, std::int32_t otherwise)
{
    try {
        return field.asInteger();
    }
    catch (const std::exception&) {
        return otherwise;
    }
}

bool booleanOr(const store::Field& field, bool otherwise)
{
    try {
        return field.asBoolean();
    }
    catch (const std::exception&) {
        return otherwise;
    }
}

// The fields read, looked up once for a whole roster.
struct Fields {
    explicit Fields(store::Dataset& roster)
        : id(roster.fieldByName("ID")), name(roster.fieldByName("Name")),
          initiative(roster.fieldByName("Initiative")), pc(roster.fieldByName("PC")),
          current(roster.fieldByName("CurHP")), temporary(roster.fieldByName("TempHP")),
          total(roster.fieldByName("TotalHP"))
    {
        for (const char* condition : store::conditionFields())
            conditions.push_back(roster.fieldByName(condition));
    }
    Character read() const
    {
        Character c;
        c.id = integerOr(id, 0);
        c.name = name.value().displayText();
        c.initiative = initiative.value();
        c.pc = booleanOr(pc, false);
        c.hitPoints = {integerOr(current, 0), integerOr(temporary, 0), integerOr(total, 0)};
        for (std::size_t i = 0; i < conditions.size() && i < conditionCount; ++i)
            c.conditions[i] = booleanOr(conditions[i], false);
        return c;
    }
    store::Field id, name, initiative, pc, current, temporary, total;
    std::vector<store::Field> conditions;
};

} // namespace

Combatant Character::combatant() const
{
    return {id, name, initiative, !pc, hitPoints.current <= 0};
}

std::vector<Character> readCharacters(store::Dataset& roster)
{
    if (!roster.active()) return {};
    const Fields fields(roster);
    return roster.readEachRecord([&] { return fields.read(); });
}

Character readCharacter(store::Dataset& roster)
{
    return Fields(roster).read();
}

} // namespace actions
