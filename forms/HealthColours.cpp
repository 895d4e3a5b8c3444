/*
 * Maps each Health value to fixed RGB colours for the roster's rows and for the player view's
 * words and bars.
 */
#include "forms/HealthColours.h"

namespace forms {

QColor rosterRowColour(actions::Health health)
{
    switch (health) {
    case actions::Health::Healthy:
        return QColor(0xF0, 0xFB, 0xFF);
    case actions::Health::Bloodied:
        return QColor(0xFF, 0x00, 0x00);
    case actions::Health::Down:
        // Down breaks out of the switch, so the colour after it serves Down and any value outside
        // the listed cases.
        break;
    }
    return QColor(0x00, 0xFF, 0xFF);
}

QColor playerViewWordColour(actions::Health health)
{
    switch (health) {
    case actions::Health::Healthy:
        return QColor(0x6f, 0xd4, 0x83);
    case actions::Health::Bloodied:
        return QColor(0xff, 0x73, 0x69);
    case actions::Health::Down:
        break;
    }
    return QColor(0xb4, 0xb9, 0xc2);
}

QColor playerViewBarColour(actions::Health health)
{
    // Down takes the same colour as Bloodied here.
    return health == actions::Health::Healthy ? QColor(0x23, 0x7a, 0x45) : QColor(0xb0, 0x32, 0x28);
}

} // namespace forms
