#pragma once

#include "actions/Combatant.h"
#include "store/Value.h"

#include <cstdint>
#include <vector>

namespace actions {

// The Initiative that puts a delaying character who acts now directly after the turn of
// `after` and before the turn that followed it, in the order Initiative descending with ties
// in the roster's record order (a batch of numbered NPCs one turn when grouping): one step of
// the column's 4 decimals above the Initiative of the turn that followed ("just above" it);
// when that is not between the two, a tie with the one before or the one after that the
// record order settles the right way; after the last turn, one step below it. `roster` is the
// order's characters in record order with the acting one among them.
//
// Refuses, with the message the master reads, when no value can: the two turns tie and the
// acting character's record does not stand between theirs.
store::Value initiativeToActAfter(const std::vector<Combatant>& roster, std::int64_t acting,
                                  std::int64_t after, bool grouping);

} // namespace actions
