/*
 * Builds the plain-value rows the turn order window shows, reading the tracker's encounter,
 * characters and effects by target once, in the constructor. turn() makes a character row, or a
 * batch row with a character row per member, and setApart() tells which turns go below the order
 * instead, into the sections that delaying() and dead() build. inputsOf() records what a turn's
 * row is built from, and sameInputs() checks such a record against the present state without
 * copying it, so a caller can skip rebuilding rows whose inputs are unchanged. powersOf_ holds
 * pointers into the encounter's recharge powers.
 */
#include "forms/TurnOrderRows.h"

#include "actions/EffectWords.h"
#include "forms/TurnTracker.h"

#include <QStringList>

namespace forms {

namespace {

QString fromStd(const std::string& text)
{
    return QString::fromStdString(text);
}

// The marks a row's name carries, written and spoken.
QString shownName(QString name, bool current, const QString& downWords, bool saveDue)
{
    // Shown marks, for example "Goblin" current, down and with a save due: "► Goblin – down – save
    // due".
    if (current) name = QStringLiteral("\u25BA ") + name;
    if (!downWords.isEmpty()) name += QStringLiteral(" \u2013 ") + downWords;
    if (saveDue) name += QStringLiteral(" \u2013 save due");
    return name;
}

// The spoken form uses words instead of the arrow and dashes, for example "Goblin, current turn,
// down, save due".
QString spokenName(QString name, bool current, const QString& downWords, bool saveDue)
{
    if (current) name += QStringLiteral(", current turn");
    if (!downWords.isEmpty()) name += QStringLiteral(", ") + downWords;
    if (saveDue) name += QStringLiteral(", save due");
    return name;
}

TurnOrderRow sectionRow(const QString& title, std::vector<TurnOrderRow> members)
{
    TurnOrderRow row;
    row.kind = TurnOrderRow::Kind::Section;
    row.name = title;
    // For example, two members give "Delaying: 2 characters", and one gives "Dead: 1 character".
    row.spoken =
        QStringLiteral("%1: %2 %3")
            .arg(title)
            .arg(members.size())
            .arg(members.size() == 1 ? QStringLiteral("character") : QStringLiteral("characters"));
    row.children = std::move(members);
    return row;
}

} // namespace

TurnOrderRows::TurnOrderRows(const TurnTracker& tracker)
    : encounter_(tracker.encounter()), characters_(tracker.characters()),
      effectsOn_(tracker.effectsByTarget())
{
    // Only the current turn's first ID is kept; dead() uses it to mark a dead character whose turn
    // it is.
    if (const actions::Turn* current = tracker.currentTurn()) currentId_ = current->ids.front();
    for (const actions::RechargePower& power : encounter_.rechargePowers)
        powersOf_[power.owner].push_back(&power);
}

bool TurnOrderRows::setApart(const actions::Turn& turn) const
{
    // A turn is set apart only when every ID is delayed or dead; an empty turn passes the loop,
    // but the final check keeps it in the order.
    for (const std::int64_t id : turn.ids)
        if (!encounter_.isDelayed(id) && !encounter_.isDead(id)) return false;
    return !turn.ids.empty();
}

TurnOrderRow TurnOrderRows::turn(const actions::Turn& turn) const
{
    // A one-character turn is a plain character row carrying the turn's current mark.
    if (turn.ids.size() == 1) return character(turn.ids.front(), turn.current);
    TurnOrderRow row;
    row.kind = TurnOrderRow::Kind::Batch;
    row.current = turn.current;
    row.down = turn.down;
    // For example, a batch of 4 with 1 down and turn.down unset reads "1 of 4 down"; when
    // turn.down is set it reads "down"; with none down there are no words.
    const QString downWords =
        turn.down ? QStringLiteral("down")
        : turn.downCount > 0
            ? QStringLiteral("%1 of %2 down").arg(turn.downCount).arg(turn.ids.size())
            : QString();
    const QString name = fromStd(turn.name);
    for (const std::int64_t id : turn.ids) {
        // Members are built as not current, so only the batch row carries the mark; the batch has
        // a save due when any member does.
        row.children.push_back(character(id, false));
        row.saveDue = row.saveDue || row.children.back().saveDue;
    }
    // A batch shares one initiative: the leader's.
    row.initiative = row.children.front().initiative;
    row.name = shownName(name, turn.current, downWords, row.saveDue);
    row.spoken = spokenName(name, turn.current, downWords, row.saveDue);
    if (!row.initiative.isEmpty()) row.spoken += QStringLiteral(", initiative ") + row.initiative;
    return row;
}

TurnOrderRow TurnOrderRows::delaying() const
{
    std::vector<TurnOrderRow> members;
    // Kept in the order of encounter_.delayed; an ID no longer in the roster is left out.
    for (const std::int64_t id : encounter_.delayed)
        if (characters_.find(id)) members.push_back(character(id, false));
    return sectionRow(QStringLiteral("Delaying"), std::move(members));
}

TurnOrderRow TurnOrderRows::dead() const
{
    std::vector<TurnOrderRow> members;
    // A character both dead and delaying is listed only under Delaying, which matches setApart
    // putting either kind below the order.
    for (const actions::Character& c : characters_.all())
        if (encounter_.isDead(c.id) && !encounter_.isDelayed(c.id))
            members.push_back(character(c.id, c.id == currentId_));
    return sectionRow(QStringLiteral("Dead"), std::move(members));
}

TurnOrderInputs TurnOrderRows::inputsOf(const actions::Turn& turn) const
{
    // The character and death-save lists hold one entry per ID, in the turn's order; effects and
    // powers from all members are appended end to end in one list each.
    TurnOrderInputs inputs{turn, {}, {}, {}, {}};
    for (const std::int64_t id : turn.ids) {
        const actions::Character* c = characters_.find(id);
        inputs.characters.push_back(c ? std::optional(*c) : std::nullopt);
        const auto saves = encounter_.deathSaves.find(id);
        inputs.deathSaves.push_back(
            saves == encounter_.deathSaves.end() ? std::nullopt : std::optional(saves->second));
        for (const actions::Effect* effect : effectsOn_.on(id))
            inputs.effects.push_back(*effect);
        if (const auto powers = powersOf_.find(id); powers != powersOf_.end())
            for (const actions::RechargePower* power : powers->second)
                inputs.powers.push_back(*power);
    }
    return inputs;
}

bool TurnOrderRows::sameInputs(const TurnOrderInputs& inputs, const actions::Turn& turn) const
{
    // Size checks first, so the indexed reads below stay within the kept lists.
    if (!(inputs.turn == turn) || inputs.characters.size() != turn.ids.size() ||
        inputs.deathSaves.size() != turn.ids.size())
        return false;
    // Each list compared with the one kept, in the order inputsOf lays them end to end.
    std::size_t effect = 0, power = 0;
    // Equal when both are absent, or both are present and equal.
    const auto sameOptional = [](const auto& kept, const auto* now) {
        return now ? kept && *kept == *now : !kept;
    };
    for (std::size_t i = 0; i < turn.ids.size(); ++i) {
        const std::int64_t id = turn.ids[i];
        if (!sameOptional(inputs.characters[i], characters_.find(id))) return false;
        const auto saves = encounter_.deathSaves.find(id);
        if (!sameOptional(inputs.deathSaves[i],
                          saves == encounter_.deathSaves.end() ? nullptr : &saves->second))
            return false;
        // Shared cursors walk the kept effects and powers in the order inputsOf appended them; a
        // present effect or power beyond the kept list fails the bound check.
        for (const actions::Effect* e : effectsOn_.on(id))
            if (effect >= inputs.effects.size() || !(inputs.effects[effect++] == *e)) return false;
        if (const auto powers = powersOf_.find(id); powers != powersOf_.end())
            for (const actions::RechargePower* p : powers->second)
                if (power >= inputs.powers.size() || !(inputs.powers[power++] == *p)) return false;
    }
    // Catches kept lists that are longer than the present ones, for example after an effect was
    // removed.
    return effect == inputs.effects.size() && power == inputs.powers.size();
}

TurnOrderRow TurnOrderRows::character(std::int64_t id, bool current) const
{
    TurnOrderRow row;
    row.kind = TurnOrderRow::Kind::Character;
    row.id = id;
    row.current = current;
    row.children = notesOf(id);
    const actions::Character* c = characters_.find(id);
    // The name comes from characters_.nameOf even when find() gave no character, so such a row
    // still has a name but no numbers.
    const QString name = fromStd(characters_.nameOf(id));
    if (c) {
        row.down = c->down;
        // A null initiative leaves the column empty, and the spoken text then skips it.
        if (!c->initiative.isNull()) row.initiative = fromStd(c->initiative.toString());
        if (c->readable) {
            // For example, 30 current of 40 total shows "30/40"; temporary hit points of 0 leave
            // that column empty.
            row.hitPoints =
                QStringLiteral("%1/%2").arg(c->hitPoints.current).arg(c->hitPoints.total);
            if (c->hitPoints.temporary != 0)
                row.temporary = QString::number(c->hitPoints.temporary);
        }
        else {
            // Another program wrote what is no number: the numbers cannot be told.
            row.hitPoints = QStringLiteral("?");
        }
    }
    // A death save counts as due only while it is due and the character is not dead; any effect
    // with a save due also sets the flag.
    if (const auto saves = encounter_.deathSaves.find(id);
        saves != encounter_.deathSaves.end() && saves->second.due && !saves->second.dead)
        row.saveDue = true;
    for (const actions::Effect* effect : effectsOn_.on(id))
        row.saveDue = row.saveDue || effect->saveDue;
    const QString downWords = row.down ? QStringLiteral("down") : QString();
    row.name = shownName(name, current, downWords, row.saveDue);
    // For example: "Goblin, initiative 15, hit points 30 of 40, 5 temporary hit points", followed
    // by each note after a semicolon.
    QStringList spoken{spokenName(name, current, downWords, row.saveDue)};
    if (!row.initiative.isEmpty()) spoken << QStringLiteral("initiative ") + row.initiative;
    if (c && c->readable) {
        spoken << QStringLiteral("hit points %1 of %2")
                      .arg(c->hitPoints.current)
                      .arg(c->hitPoints.total);
        if (!row.temporary.isEmpty())
            spoken << QStringLiteral("%1 temporary hit points").arg(row.temporary);
    }
    row.spoken = spoken.join(QStringLiteral(", "));
    // The effects' own words hold commas: each is set off by a semicolon.
    for (const TurnOrderRow& note : row.children)
        row.spoken += QStringLiteral("; ") + note.name;
    return row;
}

std::vector<TurnOrderRow> TurnOrderRows::notesOf(std::int64_t id) const
{
    std::vector<TurnOrderRow> notes;
    // Notes come in a fixed order: death-save notes with ID 0, then effects, then recharge powers,
    // each carrying the effect's or power's ID for the keys to act on.
    const auto add = [&](TurnOrderRow::Kind kind, std::int64_t noteId, const std::string& words) {
        TurnOrderRow note;
        note.kind = kind;
        note.id = noteId;
        note.name = fromStd(words);
        note.spoken = note.name;
        notes.push_back(std::move(note));
    };
    for (const std::string& words : actions::deathSaveNotes(encounter_, id))
        add(TurnOrderRow::Kind::Note, 0, words);
    for (const actions::Effect* effect : effectsOn_.on(id))
        add(TurnOrderRow::Kind::Effect, effect->id, actions::turnOrderWords(*effect, characters_));
    if (const auto powers = powersOf_.find(id); powers != powersOf_.end())
        for (const actions::RechargePower* power : powers->second)
            add(TurnOrderRow::Kind::Power, power->id, actions::rechargeWords(*power));
    return notes;
}

} // namespace forms
