/*
 * Gathers what the encounter adds to one character: its effects in words, whether it is dead, and
 * which conditions its effects carry. The first overload looks up the effects on the character and
 * hands them to the second, which a caller that has already gathered them calls directly.
 */
#include "forms/PlayerNotes.h"

#include "actions/EffectWords.h"

namespace forms {

namespace {

QStringList wordsOf(const std::vector<std::string>& notes)
{
    QStringList words;
    words.reserve(static_cast<qsizetype>(notes.size()));
    for (const std::string& note : notes)
        words << QString::fromStdString(note);
    return words;
}

void name(PlayerNotes& notes, const actions::Effect& effect)
{
    // An effect without a condition ticks nothing; one with a condition ticks the slot at the
    // condition's value.
    if (effect.condition) notes.named[static_cast<std::size_t>(*effect.condition)] = true;
}

} // namespace

PlayerNotes playerNotesOf(const actions::Encounter& encounter, std::int64_t character,
                          const actions::Characters& characters)
{
    return playerNotesOf(encounter, character, encounter.effectsOn(character), characters);
}

PlayerNotes playerNotesOf(const actions::Encounter& encounter, std::int64_t character,
                          std::span<const actions::Effect* const> on,
                          const actions::Characters& characters)
{
    PlayerNotes notes;
    notes.words = wordsOf(actions::playerViewNotes(encounter, character, on, characters));
    notes.dead = encounter.isDead(character);
    for (const actions::Effect* effect : on)
        name(notes, *effect);
    return notes;
}

} // namespace forms
