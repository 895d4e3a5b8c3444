#include "actions/Character.h"

#include "actions/StoredValues.h"
#include "store/Dataset.h"
#include "store/PartyStore.h"

namespace actions {

namespace {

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
        c.id = integerOr(id.value(), 0);
        c.name = name.value().displayText();
        c.initiative = initiative.value();
        c.pc = booleanOr(pc.value(), false);
        c.hitPoints = {integerOr(current.value(), 0), integerOr(temporary.value(), 0),
                       integerOr(total.value(), 0)};
        for (std::size_t i = 0; i < conditions.size() && i < conditionCount; ++i)
            c.conditions[i] = booleanOr(conditions[i].value(), false);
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
