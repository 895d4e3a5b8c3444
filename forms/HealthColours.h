#pragma once

// The colours a character's health takes in the program's windows, in one place: the roster's
// rows, whose aqua marks the fallen in the turn order too, and the player view's words and bars
// on its dark ground.

#include "actions/Health.h"

#include <QColor>

namespace forms {

// Pale blue above half the maximum, red at half or below, aqua at 0 or below.
QColor rosterRowColour(actions::Health health);
// How an NPC stands, in words the players read across a table.
QColor playerViewWordColour(actions::Health health);
// A player character's hit point bar: green while healthy, red once bloodied.
QColor playerViewBarColour(actions::Health health);

} // namespace forms
