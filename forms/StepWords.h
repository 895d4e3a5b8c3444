#pragma once

#include "store/Cell.h"
#include "store/History.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

namespace store {
class PartyStore;
}

namespace forms {

// How the encounter log words the party's steps, read from what each step changed: a
// character's hit points as "HP 20 → 13", booleans as "yes" and "no", the rows by their names
// ("Aria", "Sword"), several rows each by name, group actions counting the characters they ran
// on. Names of characters whose Name a step did not change are read from the file, or, for one
// another program removed since, from the roster as the window shows it.
class StepWords : public store::StepWording {
public:
    // The most changed rows a line names one by one; it counts the others.
    static constexpr std::size_t namedRows = 20;

    explicit StepWords(store::PartyStore& party);

    // "Prone on Aria" for conditions alone, "Edit Aria", "Add Aria", "Delete Aria", "Edit".
    std::string looseName(std::string_view changes) override;
    // "Damage 7 on Aria: HP 20 → 13, temporary 5 → 0", "Add Char: Aria added",
    // "Group Short Rest: 4 characters; Aria: HP 20 → 13; 2 characters added".
    std::string line(const std::string& name, std::string_view changes,
                     const std::optional<std::pair<std::string, int>>& ranOn) override;
    std::string rowName(const store::ChangeSetReader& change) override;

private:
    struct TableWords {
        std::string labelColumn, singular = "record", plural = "records";
        std::map<std::string, std::string> columns; // "CurHP" → "HP"
    };
    const TableWords& wordsFor(std::string_view table) const;
    std::string counted(std::string_view table, int count, const char* more = " ") const;
    // The row's name: its label column as the change leaves it (or as the file holds it), else
    // "Character 3".
    std::string labelOf(const store::ChangeSetReader& change, bool asLeft);
    std::string valueText(const store::ChangeSetReader& change, int column,
                          const store::Cell& value) const;
    // "HP 20 → 13, temporary 5 → 0": what the change did to the row's columns.
    std::string changesOf(const store::ChangeSetReader& change) const;
    // The name the roster shows for the character, if it still shows it.
    store::Cell rosterName(std::int64_t id);
    // Where each character stands in the roster as shown, as a group action walks it.
    std::unordered_map<std::int64_t, int> rosterPlaces();

    store::PartyStore& party_;
    std::map<std::string, TableWords, std::less<>> tables_;
};

} // namespace forms
