#include "forms/PlayerEntry.h"

#include "store/PartyStore.h"

#include <algorithm>

namespace forms {

QString PlayerEntry::hitPointsText() const
{
    if (!pc) return {};
    if (!readable) return QStringLiteral("?");
    return QStringLiteral("%1/%2").arg(current).arg(total);
}

QString PlayerEntry::temporaryText() const
{
    if (!pc || !readable || temporary <= 0) return {};
    return QStringLiteral("+%1 temp").arg(temporary);
}

QString PlayerEntry::statusText() const
{
    if (pc) return {};
    if (!readable) return QStringLiteral("?");
    if (members > 1 && downMembers < members) {
        QStringList counts;
        if (downMembers > 0) counts << QStringLiteral("%1 down").arg(downMembers);
        if (bloodiedMembers > 0) counts << QStringLiteral("%1 bloodied").arg(bloodiedMembers);
        if (!counts.isEmpty()) return counts.join(QStringLiteral(", "));
    }
    return QString::fromUtf8(actions::healthWord(health).data(),
                             static_cast<qsizetype>(actions::healthWord(health).size()));
}

QString PlayerEntry::conditionsText() const
{
    return conditions.join(QStringLiteral(", "));
}

double PlayerEntry::fill() const
{
    if (!readable || current <= 0) return 0.0;
    if (total <= 0 || current >= total) return 1.0;
    return static_cast<double>(current) / static_cast<double>(total);
}

QString PlayerEntry::spokenText() const
{
    QString text = name.isEmpty() ? QStringLiteral("Unnamed") : name;
    if (pc) {
        text += QStringLiteral(": ") + hitPointsText() + QStringLiteral(" hit points");
        if (!temporaryText().isEmpty()) text += QStringLiteral(", ") + temporaryText();
    }
    else {
        text += QStringLiteral(": ") + statusText();
    }
    if (!conditions.isEmpty()) text += QStringLiteral("; ") + conditionsText();
    if (currentTurn) text += QStringLiteral("; current turn");
    return text;
}

PlayerEntry playerEntryOf(const actions::Character& character)
{
    PlayerEntry entry;
    entry.id = character.id;
    entry.name = QString::fromStdString(character.name);
    entry.pc = character.pc;
    // A value another program stored that does not fit its field: the entry says it cannot tell
    // rather than guessing, and the other characters are shown as ever.
    entry.readable = character.readable;
    if (!entry.readable) return entry;
    entry.current = character.hitPoints.current;
    entry.total = character.hitPoints.total;
    entry.temporary = character.hitPoints.temporary;
    entry.health = actions::standingOf(entry.current, entry.total);
    for (std::size_t c = 0; c < character.conditions.size(); ++c)
        if (character.conditions[c]) entry.conditions << QLatin1String(store::conditionFields()[c]);
    return entry;
}

PlayerEntry batchEntry(const std::string& name, const std::vector<PlayerEntry>& members)
{
    PlayerEntry batch;
    if (members.empty()) return batch;
    batch.id = members.front().id;
    batch.name = QString::fromStdString(name);
    batch.members = static_cast<int>(members.size());
    batch.readable = false;
    // Each condition once, in the roster's order, with how many bear it when not all do.
    std::vector<int> bearers(store::conditionFields().size(), 0);
    for (const PlayerEntry& member : members) {
        batch.currentTurn = batch.currentTurn || member.currentTurn;
        for (std::size_t c = 0; c < bearers.size(); ++c)
            if (member.conditions.contains(QLatin1String(store::conditionFields()[c])))
                ++bearers[c];
        if (!member.readable) continue;
        batch.readable = true;
        if (member.health == actions::Health::Down) ++batch.downMembers;
        if (member.health == actions::Health::Bloodied) ++batch.bloodiedMembers;
    }
    batch.health = batch.downMembers == batch.members              ? actions::Health::Down
                   : batch.downMembers + batch.bloodiedMembers > 0 ? actions::Health::Bloodied
                                                                   : actions::Health::Healthy;
    for (std::size_t c = 0; c < bearers.size(); ++c) {
        if (bearers[c] == 0) continue;
        const QString condition = QLatin1String(store::conditionFields()[c]);
        batch.conditions << (bearers[c] == batch.members
                                 ? condition
                                 : condition + QStringLiteral(" \u00D7%1").arg(bearers[c]));
    }
    return batch;
}

} // namespace forms
