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
    if (effect.condition) notes.named[static_cast<std::size_t>(*effect.condition)] = true;
}

} // namespace

PlayerNotes playerNotesOf(const actions::Encounter& encounter, std::int64_t character,
                          const actions::Characters& characters)
{
    PlayerNotes notes;
    notes.words = wordsOf(actions::playerViewNotes(encounter, character, characters));
    notes.dead = encounter.isDead(character);
    for (const actions::Effect& effect : encounter.effects)
        if (effect.target == character) name(notes, effect);
    return notes;
}

std::unordered_map<std::int64_t, PlayerNotes>
playerNotesByCharacter(const actions::Encounter& encounter, const actions::Characters& characters)
{
    std::unordered_map<std::int64_t, PlayerNotes> byCharacter;
    for (const auto& [character, notes] :
         actions::playerViewNotesByCharacter(encounter, characters)) {
        PlayerNotes& shown = byCharacter[character];
        shown.words = wordsOf(notes);
        shown.dead = encounter.isDead(character);
    }
    for (const actions::Effect& effect : encounter.effects)
        name(byCharacter[effect.target], effect);
    return byCharacter;
}

} // namespace forms
