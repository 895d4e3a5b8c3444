/*
 * Builds one PlayerEntry per record and reuses entries kept from the previous call wherever
 * nothing they depend on changed. reading_ counts calls, and each kept entry stores the call that
 * last used it. seen_ holds the last change count told, so a skipped notice or a renamed character
 * turns the touched-set shortcut off. Without that shortcut, each entry is still compared with its
 * inputs field by field, and only a difference rebuilds it through playerNotesOf and
 * playerEntryOf.
 */
#include "forms/PlayerEntries.h"

#include "forms/PlayerNotes.h"

#include <algorithm>
#include <span>

namespace forms {

std::vector<PlayerEntry> PlayerEntries::of(const std::vector<actions::Character>& records,
                                           const actions::Encounter& encounter,
                                           const actions::EffectsByTarget& effectsOn,
                                           const actions::Characters& characters,
                                           const Changes& changes)
{
    ++reading_;
    // The characters a step did not touch, their records unchanged, show what they showed.
    const std::unordered_set<std::int64_t>* touched =
        names_.changed(characters) || seen_ + 1 != changes.told ? nullptr : changes.touched;
    seen_ = changes.told;
    std::vector<PlayerEntry> entries;
    entries.reserve(records.size());
    std::vector<std::string> names;
    for (const actions::Character& character : records) {
        if (touched && !touched->count(character.id)) {
            const auto at = kept_.find(character.id);
            // Reused only if the entry was also used in the call just before and the record
            // compares equal.
            if (at != kept_.end() && at->second.reading + 1 == reading_ &&
                at->second.character == character) {
                at->second.reading = reading_;
                entries.push_back(at->second.entry);
                continue;
            }
        }
        const std::span<const actions::Effect* const> on = effectsOn.on(character.id);
        const auto savesFound = encounter.deathSaves.find(character.id);
        const std::optional<actions::DeathSaves> saves = savesFound == encounter.deathSaves.end()
                                                             ? std::nullopt
                                                             : std::optional(savesFound->second);
        names.clear();
        for (const actions::Effect* effect : on) {
            // An effect without a source adds an empty name, keeping the list two names per
            // effect; a renamed timer or source then rebuilds the entry.
            names.push_back(characters.nameOf(effect->timer()));
            names.push_back(effect->source ? characters.nameOf(*effect->source) : std::string());
        }
        // try_emplace makes a default Kept for a new id, and `added` then forces a rebuild.
        const auto [at, added] = kept_.try_emplace(character.id);
        Kept& kept = at->second;
        kept.reading = reading_;
        const bool same =
            !added && kept.character == character && kept.saves == saves && kept.names == names &&
            std::equal(kept.effects.begin(), kept.effects.end(), on.begin(), on.end(),
                       [](const actions::Effect& a, const actions::Effect* b) { return a == *b; });
        if (!same) {
            kept.character = character;
            kept.saves = saves;
            kept.names.swap(names);
            kept.effects.clear();
            for (const actions::Effect* effect : on)
                kept.effects.push_back(*effect);
            kept.entry =
                playerEntryOf(character, playerNotesOf(encounter, character.id, on, characters));
        }
        entries.push_back(kept.entry);
    }
    // The entries of records gone since are let go.
    if (kept_.size() > records.size())
        std::erase_if(kept_, [&](const auto& kept) { return kept.second.reading != reading_; });
    return entries;
}

} // namespace forms
