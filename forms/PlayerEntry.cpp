/*
 * Turns a roster record and what the encounter adds to it into one player view entry, and folds
 * the entries of a batch taken as one turn into a single entry. playerEntryOf fills the fields
 * once; each text method derives its words from those fields when read, so the spoken sentence and
 * the painted entry say the same. batchEntry works only from the members' finished entries,
 * counting their standing and merging their conditions and effects through counted.
 */
#include "forms/PlayerEntry.h"

#include "store/PartyStore.h"

#include <algorithm>
#include <unordered_map>

namespace forms {

QString PlayerEntry::hitPointsText() const
{
    if (!pc) return {};
    // An unreadable record shows "?" in place of numbers rather than a guess.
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
    // A batch with a member still standing gives counts: 4 members, 1 down, 2 bloodied gives "1
    // down, 2 bloodied". A batch that is wholly down, or has nobody down or bloodied, falls
    // through to the health word.
    if (members > 1 && downMembers < members) {
        QStringList counts;
        if (downMembers > 0) counts << QStringLiteral("%1 down").arg(downMembers);
        if (bloodiedMembers > 0) counts << QStringLiteral("%1 bloodied").arg(bloodiedMembers);
        if (!counts.isEmpty()) return counts.join(QStringLiteral(", "));
    }
    // The word is converted with its size, so it needs no terminating null.
    return QString::fromUtf8(actions::healthWord(health).data(),
                             static_cast<qsizetype>(actions::healthWord(health).size()));
}

QString PlayerEntry::conditionsText() const
{
    return conditions.join(QStringLiteral(", "));
}

QString PlayerEntry::notesText() const
{
    QStringList clauses = effects;
    // All conditions form one clause ahead of the effects: "Prone, Dazed; Ongoing fire (save
    // ends)".
    if (!conditions.isEmpty()) clauses.prepend(conditionsText());
    return clauses.join(QStringLiteral("; "));
}

double PlayerEntry::fill() const
{
    // An unreadable entry or one at 0 or below shows an empty bar; a total of 0 or less, or hit
    // points over the total, shows a full one; 17 of 40 gives 0.425.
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
    if (const QString notes = notesText(); !notes.isEmpty()) text += QStringLiteral("; ") + notes;
    if (currentTurn) text += QStringLiteral("; current turn");
    return text;
}

PlayerEntry playerEntryOf(const actions::Character& character, const PlayerNotes& notes)
{
    PlayerEntry entry;
    entry.id = character.id;
    entry.name = QString::fromStdString(character.name);
    entry.pc = character.pc;
    // A value another program stored that does not fit its field: the entry says it cannot tell
    // rather than guessing, and the other characters are shown as ever.
    entry.readable = character.readable;
    entry.effects = notes.words;
    // Without readable values only the name and the effect words are kept, and health keeps its
    // default of Down.
    if (!entry.readable) return entry;
    entry.current = character.hitPoints.current;
    entry.total = character.hitPoints.total;
    entry.temporary = character.hitPoints.temporary;
    entry.health = actions::standingOf(entry.current, entry.total);
    // The players read a fallen NPC as "Down" and a dead character as "dead", nothing more.
    if (notes.dead || (!entry.pc && entry.health == actions::Health::Down)) return entry;
    // Index c is the same in the record's conditions, notes.named and conditionFields; a box an
    // effect names is skipped, since the effect's words already say it with what ends it.
    for (std::size_t c = 0; c < character.conditions.size(); ++c)
        if (character.conditions[c] && !notes.named[c])
            entry.conditions << QLatin1String(store::conditionFields()[c]);
    return entry;
}

namespace {

// Each word of the members' lists once, in the order first met, with how many bear it when not
// all do ("Prone ×2").
QStringList counted(const std::vector<PlayerEntry>& members, QStringList PlayerEntry::*list,
                    bool inRosterOrder)
{
    // bearers keeps each word's count in first-met order; places finds a word's slot without
    // searching bearers.
    std::vector<std::pair<QString, int>> bearers;
    std::unordered_map<QString, std::size_t> places; // a word's place in bearers
    for (const PlayerEntry& member : members)
        for (const QString& word : member.*list) {
            // try_emplace inserts only for a word not yet met; `first` tells which.
            const auto [at, first] = places.try_emplace(word, bearers.size());
            if (first)
                bearers.emplace_back(word, 1);
            else
                ++bearers[at->second].second;
        }
    // Conditions take the roster's field order; a word not among the fields sorts last, and the
    // stable sort keeps first-met order among equals.
    if (inRosterOrder) {
        const auto place = [](const QString& condition) {
            const auto& fields = store::conditionFields();
            return std::find_if(fields.begin(), fields.end(),
                                [&](const char* f) { return condition == QLatin1String(f); }) -
                   fields.begin();
        };
        std::stable_sort(bearers.begin(), bearers.end(), [&](const auto& a, const auto& b) {
            return place(a.first) < place(b.first);
        });
    }
    QStringList words;
    // A word all members bear stands bare; with 3 members and Prone on 2, it reads "Prone ×2".
    for (const auto& [word, count] : bearers)
        words << (count == static_cast<int>(members.size())
                      ? word
                      : word + QStringLiteral(" \u00D7%1").arg(count));
    return words;
}

} // namespace

PlayerEntry batchEntry(const std::string& name, const std::vector<PlayerEntry>& members)
{
    PlayerEntry batch;
    if (members.empty()) return batch;
    batch.id = members.front().id;
    batch.name = QString::fromStdString(name);
    batch.members = static_cast<int>(members.size());
    // Readable only once some member is; an unreadable member counts toward members but never as
    // down or bloodied.
    batch.readable = false;
    for (const PlayerEntry& member : members) {
        batch.currentTurn = batch.currentTurn || member.currentTurn;
        if (!member.readable) continue;
        batch.readable = true;
        if (member.health == actions::Health::Down) ++batch.downMembers;
        if (member.health == actions::Health::Bloodied) ++batch.bloodiedMembers;
    }
    // All members down gives Down, any down or bloodied gives Bloodied, otherwise Healthy: 5
    // members with 2 down gives Bloodied.
    batch.health = batch.downMembers == batch.members              ? actions::Health::Down
                   : batch.downMembers + batch.bloodiedMembers > 0 ? actions::Health::Bloodied
                                                                   : actions::Health::Healthy;
    // The members' conditions and effects, each once with how many bear it when not all do.
    batch.conditions = counted(members, &PlayerEntry::conditions, true);
    batch.effects = counted(members, &PlayerEntry::effects, false);
    return batch;
}

} // namespace forms
