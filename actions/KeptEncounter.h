#pragma once

#include "actions/Encounter.h"
#include "actions/EncounterReading.h"
#include "actions/EncounterRows.h"

#include <memory>
#include <optional>

namespace store {
class Connection;
}

namespace actions {

// The encounter as the party file keeps it, in tables of its own beside the roster, so that a
// close, a crash or a week's break loses nothing of the fight. The program reads it whole when
// it starts and writes each step's change to it, row by row, inside the step's transaction.
//
// A file made before the encounter was kept has none of its tables; the encounter then lasts
// for the run, and reading and writing it change nothing in the file. The program never adds
// the tables itself (the launcher and the party-file tool do).
class KeptEncounter {
public:
    explicit KeptEncounter(store::Connection& connection);
    // Stops a reading ahead still under way, and waits for it.
    ~KeptEncounter();
    KeptEncounter(const KeptEncounter&) = delete;
    KeptEncounter& operator=(const KeptEncounter&) = delete;

    // Reads the whole encounter from the file the connection has open, in place of what was
    // kept: at the start, after an undo or a redo, after another program's change, and after a
    // step whose transaction was not committed. A file without the tables gives a new encounter.
    // Raises an error, keeping nothing (kept() false), for a file holding only some of the
    // tables or a row that is no part of an encounter the program can take.
    const Encounter& read();

    // Starts reading the encounter from the file the connection has open on a thread and a
    // read-only connection of their own, while the program goes on with its start: a fight of
    // thousands of effects is read while the roster is read and the window painted. The next
    // read() takes what was read if the connection finds the file exactly as it was then, and
    // otherwise reads it itself; either way it gives what a read of its own would give, errors
    // included. Nothing is read ahead of a file kept under a write-ahead log (another program
    // holds it so).
    void readAhead();
    // Takes as its reading ahead one started before the connection opened the file, unless one
    // is under way already.
    void readAhead(std::unique_ptr<EncounterReading> reading);

    // Whether the file keeps the encounter: it had the tables at the last read.
    bool kept() const { return kept_; }

    // The encounter as the file holds it: as last read, or as last written.
    const Encounter& encounter() const { return encounter_; }
    // Its effects by the character they are on, gathered once for each state of the encounter:
    // the turn order and the player view both read them at every turn.
    const EffectsByTarget& effectsByTarget() const
    {
        if (!effectsOn_) effectsOn_ = encounter_.effectsByTarget();
        return *effectsOn_;
    }

    // Writes the change from encounter() to `next`: only the rows that differ, as INSERT,
    // UPDATE and DELETE, inside the caller's transaction (a transaction of its own outside one),
    // and only while each row still holds what was read. A row another program changed, deleted
    // or added meanwhile refuses the whole change with a message that says so, and nothing of it
    // is written: the caller's step must then not be committed either, and the encounter is
    // read again. Once written, encounter() is `next`; should the caller's transaction be
    // rolled back after all, the file holds the encounter as before and it must be read again.
    // On a file without the tables, `next` is kept for the run only.
    void write(Encounter next);

private:
    // Takes what was read ahead, waiting for it; nothing when none was started or it failed.
    std::optional<EncounterReading::Read> takeReadAhead();

    store::Connection& connection_;
    EncounterTables tables_;
    Encounter encounter_;
    mutable std::optional<EffectsByTarget> effectsOn_; // gone with every change of encounter_
    bool kept_ = false;
    std::unique_ptr<EncounterReading> ahead_;
};

} // namespace actions
