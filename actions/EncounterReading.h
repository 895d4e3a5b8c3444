#pragma once

#include "actions/Encounter.h"
#include "actions/EncounterRows.h"
#include "store/FileMoment.h"

#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <optional>
#include <string>

namespace actions {

// The encounter read from the party file on a thread and a read-only connection of their own,
// while the program goes on with its start: a fight of thousands of effects is read while the
// roster is read and the window built and painted. What it read counts only once the program's
// own connection finds the file at the moment it was read at (KeptEncounter::read).
class EncounterReading {
public:
    struct Read {
        EncounterTables tables;
        Encounter encounter;
        store::FileMoment moment;
    };

    // Starts reading the file at the path; it gives up after `limit`.
    EncounterReading(const std::string& path, std::chrono::milliseconds limit);
    // Starts reading the file at the path before a connection of the program opens it, where
    // that cannot hold up the opening (store::readsApartBeforeOpen); nothing otherwise.
    static std::unique_ptr<EncounterReading> beforeOpen(const std::string& path,
                                                        std::chrono::milliseconds limit);
    // Stops the reading if it is still under way, and waits for it.
    ~EncounterReading();
    EncounterReading(const EncounterReading&) = delete;
    EncounterReading& operator=(const EncounterReading&) = delete;

    // What was read, waiting for it; nothing when the reading failed, was stopped, or found
    // no thread to run on.
    std::optional<Read> take();

private:
    static std::optional<Read> readApart(const std::string& path, const std::atomic<bool>& stop,
                                         std::chrono::milliseconds limit);

    std::atomic<bool> stop_{false};
    std::future<std::optional<Read>> reading_;
};

} // namespace actions
