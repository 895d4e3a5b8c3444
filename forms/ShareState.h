#pragma once

// What the players' devices are sent: the round and the characters as the player view shows
// them, as one small JSON document. A player character's hit points go with it; of an NPC only
// the word for how it stands and its effects without their amounts, never a number of its own:
// the devices are on a network of their own.

#include "forms/PlayerEntry.h"

#include <QByteArray>
#include <QString>

#include <vector>

namespace forms {

QByteArray shareState(const QString& roundText, const std::vector<PlayerEntry>& entries);

} // namespace forms
