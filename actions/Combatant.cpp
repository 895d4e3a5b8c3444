/*
 * Reads only the fields the turn order needs from roster records into Combatants. Fields looks up
 * ID, Name, Initiative, PC and CurHP once per Dataset, and read() converts the current record.
 * readCombatants maps read() over every record, and readCombatant reads the current one.
 */
#include "actions/Combatant.h"

#include "actions/Health.h"
#include "actions/StoredValues.h"
#include "store/Dataset.h"

namespace actions {

namespace {

// The fields read, looked up once for a whole roster.
struct Fields {
    explicit Fields(store::Dataset& roster)
        : id(roster.fieldByName("ID")), name(roster.fieldByName("Name")),
          initiative(roster.fieldByName("Initiative")), pc(roster.fieldByName("PC")),
          curHP(roster.fieldByName("CurHP"))
    {
    }
    Combatant read() const
    {
        Combatant c;
        const store::Value hp = curHP.value();
        c.id = integerOr(id.value(), 0);
        c.name = name.value().displayText();
        c.initiative = initiative.value();
        // An NPC unless PC reads as true, so an empty or unreadable PC gives an NPC.
        c.npc = !booleanOr(pc.value(), false);
        // An empty CurHP counts as down. A CurHP that does not read as an integer is judged as 1.
        c.down = hp.isNull() || isDown(integerOr(hp, 1));
        return c;
    }
    store::Field id, name, initiative, pc, curHP;
};

} // namespace

std::vector<Combatant> readCombatants(store::Dataset& roster)
{
    if (!roster.active()) return {};
    const Fields fields(roster);
    return roster.readEachRecord([&] { return fields.read(); });
}

Combatant readCombatant(store::Dataset& roster)
{
    return Fields(roster).read();
}

} // namespace actions
