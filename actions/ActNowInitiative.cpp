/*
 * Computes the Initiative that places the acting character directly after the turn holding
 * `after`. It first builds the order without the actor and finds that turn and the one after it.
 * It then tries each value from candidates() in turn. actsRightAfter tests each value by
 * rebuilding the full order with the actor at that value and comparing it with the order without
 * the actor. The first value that passes is returned; when none passes, a store::Error names the
 * characters and their Initiatives.
 */
#include "actions/ActNowInitiative.h"

#include "actions/TurnOrder.h"
#include "store/Error.h"

#include <algorithm>
#include <exception>
#include <limits>
#include <optional>

namespace actions {

namespace {

// Gives the stored Initiative as a Decimal. An empty field, or one whose toDecimal throws, gives
// none, so that turn adds no numeric candidate.
std::optional<store::Decimal> decimalOf(const store::Value& value)
{
    if (value.isNull()) return std::nullopt;
    try {
        return value.toDecimal();
    }
    catch (const std::exception&) {
        return std::nullopt;
    }
}

// Moves the value by `steps` units of its scaled integer, the smallest step the Decimal holds: a
// scaled 125000 stepped by 1 becomes 125001.
std::optional<store::Decimal> stepped(store::Decimal value, int steps)
{
    const std::int64_t scaled = value.scaled();
    // Gives none at the int64 limits instead of overflowing the scaled integer.
    if (steps > 0 && scaled == std::numeric_limits<std::int64_t>::max()) return std::nullopt;
    if (steps < 0 && scaled == std::numeric_limits<std::int64_t>::min()) return std::nullopt;
    return store::Decimal::fromScaled(scaled + steps);
}

// The values to try, the wanted one first.
std::vector<store::Value> candidates(const store::Value& before, const store::Value* following)
{
    std::vector<store::Value> out;
    const auto add = [&](std::optional<store::Decimal> value) {
        if (value) out.emplace_back(*value);
    };
    const std::optional<store::Decimal> x = decimalOf(before);
    const std::optional<store::Decimal> y = following ? decimalOf(*following) : std::nullopt;
    // With a numeric following turn, the first try is one step above it, which sorts just before
    // it when descending. If that does not fall between the two turns, ties with the turn before
    // and then with the turn after are tried, and record order breaks the tie. Example: before 15,
    // following 12 tries one step above 12, then 15, then 12.
    if (y) {
        add(stepped(*y, 1));
        add(x);
        add(y);
        return out;
    }
    // After the last turn, or before one that has no Initiative: below the one before.
    if (x) add(stepped(*x, -1));
    add(x);
    // Reached when the turn before has no number, or when a following turn exists but its
    // Initiative is not a number.
    if (!x || following) out.emplace_back(); // a tie among those without a value
    return out;
}

// The roster is taken by value so the candidate can be written into this copy alone.
bool actsRightAfter(std::vector<Combatant> roster, std::int64_t acting, const store::Value& value,
                    const std::vector<Turn>& without, std::size_t place, bool grouping)
{
    for (Combatant& c : roster)
        if (c.id == acting) c.initiative = value;
    TurnOrder order;
    order.setGrouping(grouping);
    order.update(std::move(roster));
    const std::vector<Turn>& with = order.turns();
    // The size check comes first, which keeps place + 1 in range. It also refuses a value that
    // would join the actor to a grouped turn, because then no turn is added. The actor must stand
    // alone right after the unchanged turn at `place`.
    return with.size() == without.size() + 1 && with[place].ids == without[place].ids &&
           with[place + 1].ids == std::vector<std::int64_t>{acting};
}

std::string nameOf(const Combatant& c)
{
    return c.name.empty() ? "Unnamed" : c.name;
}

std::string initiativeText(const store::Value& value)
{
    return value.isNull() ? "none" : value.displayText();
}

} // namespace

store::Value initiativeToActAfter(const std::vector<Combatant>& roster, std::int64_t acting,
                                  std::int64_t after, bool grouping)
{
    // Throws when the ID is no longer in the roster.
    const auto find = [&](std::int64_t id) -> const Combatant& {
        const auto at = std::find_if(roster.begin(), roster.end(),
                                     [&](const Combatant& c) { return c.id == id; });
        if (at == roster.end()) throw store::Error("That character is no longer in the roster");
        return *at;
    };
    const Combatant& actor = find(acting);
    // The order without the actor is the base each candidate's order is compared against.
    std::vector<Combatant> others;
    std::copy_if(roster.begin(), roster.end(), std::back_inserter(others),
                 [&](const Combatant& c) { return c.id != acting; });
    TurnOrder order;
    order.setGrouping(grouping);
    order.update(others);
    const std::vector<Turn>& turns = order.turns();
    const auto turn = std::find_if(turns.begin(), turns.end(), [&](const Turn& t) {
        return std::find(t.ids.begin(), t.ids.end(), after) != t.ids.end();
    });
    if (turn == turns.end()) throw store::Error("That character is no longer in the order");
    const std::size_t place = static_cast<std::size_t>(turn - turns.begin());
    // The last ID of the turn holding `after` is the record a tie must follow, which matters when
    // grouping puts several records in one turn.
    const Combatant& before = find(turn->ids.back());
    const Combatant* following =
        place + 1 < turns.size() ? &find(turns[place + 1].ids.front()) : nullptr;

    // Candidates are tried in order, and the first that passes wins.
    for (const store::Value& value :
         candidates(before.initiative, following ? &following->initiative : nullptr))
        if (actsRightAfter(roster, acting, value, turns, place, grouping)) return value;

    // Two different messages, because with a following turn the tie may lie on either side.
    if (following)
        throw store::Error("No Initiative puts " + nameOf(actor) + " right after " +
                           nameOf(before) + " and before " + nameOf(*following) + " (Initiative " +
                           initiativeText(before.initiative) + " and " +
                           initiativeText(following->initiative) +
                           "): give one of them another Initiative first");
    throw store::Error("No Initiative puts " + nameOf(actor) + " right after " + nameOf(before) +
                       " (Initiative " + initiativeText(before.initiative) + "): give " +
                       nameOf(before) + " another Initiative first");
}

} // namespace actions
