#pragma once

// The characters the player view shows, one item each, as text for assistive technology
// (each item's name and a sentence with everything the picture shows) and as entries for the
// view's own drawing.

#include "forms/PlayerEntry.h"

#include <QAbstractListModel>

#include <vector>

namespace forms {

class PlayerViewModel : public QAbstractListModel {
    Q_OBJECT

public:
    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    const std::vector<PlayerEntry>& entries() const { return entries_; }
    const PlayerEntry& entry(int row) const { return entries_.at(static_cast<std::size_t>(row)); }
    // The entry's notesText(), made once when the entry is set: the list asks for every entry's
    // height whenever one of them changes.
    const QString& notesText(int row) const { return notes_.at(static_cast<std::size_t>(row)); }

    // Shows these entries, telling the view only what changed. True when the entries' sizes
    // may have changed (characters came or went, or what is shown below a name changed).
    bool setEntries(std::vector<PlayerEntry> entries);
    // Shows this entry in the place of the one with its ID, keeping its turn mark. False when
    // no entry has that ID, or that entry is a batch's; `resized` tells whether its size may
    // have changed.
    bool setEntry(PlayerEntry entry, bool& resized);

private:
    std::vector<PlayerEntry> entries_;
    std::vector<QString> notes_; // each entry's notesText()
};

} // namespace forms
