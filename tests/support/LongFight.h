#pragma once

#include "actions/Encounter.h"

namespace testing_support {

// A long fight over a thousand characters of record IDs 1 to 1,000: round 4, half of them
// acted, a few delaying, five effects on each (conditions, texts, ongoing damage, regeneration,
// saves due, what follows a failed save, timed by others), death saves and recharge powers.
actions::Encounter longFight();

// The fight moved on by a large turn, as a round's end with much ending at once: a fifth of the
// effects end, another fifth have a save due, five hundred come, the turn passes, every death
// save counts one more failure, a delaying character acts.
actions::Encounter turnOfTheFight(actions::Encounter fight);

} // namespace testing_support
