/*
 * Reads roster records into Characters. Fields looks up each field once per Dataset, and read()
 * turns the record the Dataset presents into a Character. readCharacters runs read() over every
 * record through readEachRecord; readCharacter runs it over the current record. A value that is
 * not a number or truth reads as 0 or false and clears `readable`. combatant() and combatantsOf()
 * give the turn order's view.
 */
#include "actions/Character.h"

#include "actions/Health.h"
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
        // An ID that does not read as an integer becomes 0.
        c.id = integerOr(id.value(), 0);
        c.name = name.value().displayText();
        c.initiative = initiative.value();
        const auto integer = [&c](const store::Field& field) {
            const std::optional<std::int32_t> read = integerOf(field.value());
            // Once one read fails, `readable` stays false for the rest of the record.
            c.readable = c.readable && read;
            return read.value_or(0);
        };
        const auto boolean = [&c](const store::Field& field) {
            const std::optional<bool> read = booleanOf(field.value());
            c.readable = c.readable && read;
            return read.value_or(false);
        };
        c.pc = boolean(pc);
        c.hitPoints = {integer(current), integer(temporary), integer(total)};
        // Judged from the stored CurHP value itself, not from the integer read above.
        c.down = isDown(current.value());
        // Both bounds are checked, so extra condition fields are ignored and boxes without a field
        // stay false.
        for (std::size_t i = 0; i < conditions.size() && i < conditionCount; ++i)
            c.conditions[i] = boolean(conditions[i]);
        return c;
    }
    store::Field id, name, initiative, pc, current, temporary, total;
    std::vector<store::Field> conditions;
};

} // namespace

Combatant Character::combatant() const
{
    // npc is the opposite of pc, so an unreadable PC field, read as false, makes an NPC.
    return {id, name, initiative, !pc, down};
}

std::vector<Character> readCharacters(store::Dataset& roster)
{
    // A roster that is not open returns empty before any field is looked up.
    if (!roster.active()) return {};
    const Fields fields(roster);
    return roster.readEachRecord([&] { return fields.read(); });
}

Character readCharacter(store::Dataset& roster)
{
    return Fields(roster).read();
}

std::vector<Combatant> combatantsOf(const std::vector<Character>& characters)
{
    std::vector<Combatant> combatants;
    combatants.reserve(characters.size());
    for (const Character& c : characters)
        combatants.push_back(c.combatant());
    return combatants;
}

} // namespace actions
