/*
 * Turns the player view's entries into one compact JSON object for the devices at the table: the
 * round text and an array of entries in the order given.
 */
#include "forms/ShareState.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace forms {

namespace {

QString healthName(const PlayerEntry& entry)
{
    // An unreadable entry is "unknown" whatever its health field holds.
    if (!entry.readable) return QStringLiteral("unknown");
    switch (entry.health) {
    case actions::Health::Healthy:
        return QStringLiteral("healthy");
    case actions::Health::Bloodied:
        return QStringLiteral("bloodied");
    case actions::Health::Down:
        // Down leaves the switch for the return below, which also serves any value not listed.
        break;
    }
    return QStringLiteral("down");
}

QJsonObject entryObject(const PlayerEntry& entry)
{
    QJsonObject object{
        {QStringLiteral("name"), entry.name},
        {QStringLiteral("pc"), entry.pc},
        {QStringLiteral("health"), healthName(entry)},
        {QStringLiteral("conditions"), QJsonArray::fromStringList(entry.conditions)},
        {QStringLiteral("effects"), QJsonArray::fromStringList(entry.effects)},
        {QStringLiteral("currentTurn"), entry.currentTurn},
        {QStringLiteral("sentence"), entry.spokenText()},
    };
    // Only the texts the player view draws, and for an NPC no number at all.
    if (entry.pc) {
        // Keys a player character alone gets: "temporary" only when that text is not empty, and
        // "fill" only when the entry is readable.
        object.insert(QStringLiteral("hitPoints"), entry.hitPointsText());
        if (!entry.temporaryText().isEmpty())
            object.insert(QStringLiteral("temporary"), entry.temporaryText());
        if (entry.readable) object.insert(QStringLiteral("fill"), entry.fill());
    }
    else {
        // An NPC gets only its status word, never a number of hit points.
        object.insert(QStringLiteral("status"), entry.statusText());
    }
    return object;
}

} // namespace

QByteArray shareState(const QString& roundText, const std::vector<PlayerEntry>& entries)
{
    QJsonArray list;
    for (const PlayerEntry& entry : entries)
        list.append(entryObject(entry));
    return QJsonDocument(
               QJsonObject{{QStringLiteral("round"), roundText}, {QStringLiteral("entries"), list}})
        .toJson(QJsonDocument::Compact);
}

} // namespace forms
