/*
 * Keeps the player view's entries and each one's notes text side by side, index for index, and
 * tells the attached views as little as it can. setEntries resets the model only when the IDs
 * differ in count or place; otherwise it emits one dataChanged over the span of rows that differ.
 * setEntry replaces a single entry found by its ID. Both report a possible change of height only
 * when a row's notes or name differ.
 */
#include "forms/PlayerViewModel.h"

#include <algorithm>

namespace forms {

int PlayerViewModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(entries_.size());
}

QVariant PlayerViewModel::data(const QModelIndex& index, int role) const
{
    // rowCount() with no argument counts the root's rows, so a row past the end gives an empty
    // value.
    if (!index.isValid() || index.row() >= rowCount()) return {};
    const PlayerEntry& e = entry(index.row());
    switch (role) {
    case Qt::DisplayRole:
        return e.name;
    case Qt::AccessibleTextRole:
        return e.spokenText();
    case Qt::AccessibleDescriptionRole:
        return e.pc ? QStringLiteral("Player character") : QStringLiteral("NPC");
    default:
        return {};
    }
}

bool PlayerViewModel::setEntries(std::vector<PlayerEntry> entries)
{
    // A reordering counts as different characters, since the IDs are compared place by place.
    const bool sameCharacters =
        entries.size() == entries_.size() &&
        std::equal(entries.begin(), entries.end(), entries_.begin(),
                   [](const PlayerEntry& a, const PlayerEntry& b) { return a.id == b.id; });
    if (!sameCharacters) {
        beginResetModel();
        entries_ = std::move(entries);
        // notes_ is rebuilt with entries_ so that both stay aligned by row.
        notes_.clear();
        notes_.reserve(entries_.size());
        for (const PlayerEntry& entry : entries_)
            notes_.push_back(entry.notesText());
        endResetModel();
        return true;
    }
    // first and last bound the changed rows, and one signal covers them with any unchanged rows
    // between: rows 1 and 4 changed gives dataChanged over 1 to 4.
    int first = -1, last = -1;
    bool resized = false;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (entries[i] == entries_[i]) continue;
        QString notes = entries[i].notesText();
        resized = resized || notes != notes_[i] || entries[i].name != entries_[i].name;
        entries_[i] = std::move(entries[i]);
        notes_[i] = std::move(notes);
        if (first < 0) first = static_cast<int>(i);
        last = static_cast<int>(i);
    }
    if (first >= 0) emit dataChanged(index(first), index(last));
    // With no row changed, no signal goes out and the result is false.
    return resized;
}

bool PlayerViewModel::setEntry(PlayerEntry entry, bool& resized)
{
    resized = false;
    const auto at = std::find_if(entries_.begin(), entries_.end(),
                                 [&](const PlayerEntry& e) { return e.id == entry.id; });
    // A batch's entry stands for more than the one record: it is read again whole.
    if (at == entries_.end() || at->members > 1) return false;
    // The stored turn mark is copied first, so an entry that differs only there counts as equal.
    entry.currentTurn = at->currentTurn;
    // An unchanged entry still counts as found, but no signal goes out.
    if (entry == *at) return true;
    QString& shownNotes = notes_[static_cast<std::size_t>(at - entries_.begin())];
    QString notes = entry.notesText();
    resized = notes != shownNotes || entry.name != at->name;
    *at = std::move(entry);
    shownNotes = std::move(notes);
    const QModelIndex changed = index(static_cast<int>(at - entries_.begin()));
    emit dataChanged(changed, changed);
    return true;
}

} // namespace forms
