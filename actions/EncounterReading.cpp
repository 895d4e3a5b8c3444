/*
 * Reads the party file's encounter on a thread started with std::async, sharing the stop_ flag
 * with it by reference. The destructor raises the flag and waits, so the thread never outlives the
 * flag it reads; take hands over the result once.
 */
#include "actions/EncounterReading.h"

#include "store/TablesReadApart.h"

#include <system_error>

namespace actions {

EncounterReading::EncounterReading(const std::string& path, std::chrono::milliseconds limit)
{
    // std::async with launch::async throws std::system_error when no thread can be started;
    // reading_ then stays empty and take gives nothing.
    try {
        reading_ = std::async(std::launch::async, &EncounterReading::readApart, path,
                              std::cref(stop_), limit);
    }
    catch (const std::system_error&) {
        // No thread to be had: the encounter is read on the program's connection instead.
    }
}

std::unique_ptr<EncounterReading> EncounterReading::beforeOpen(const std::string& path,
                                                               std::chrono::milliseconds limit)
{
    if (!store::readsApartBeforeOpen(path)) return nullptr;
    return std::make_unique<EncounterReading>(path, limit);
}

EncounterReading::~EncounterReading()
{
    // Raised before waiting, so a long read stops early instead of running to its limit.
    stop_ = true;
    if (reading_.valid()) reading_.wait();
}

std::optional<EncounterReading::Read> EncounterReading::take()
{
    if (!reading_.valid()) return std::nullopt;
    // A future gives its value once: a second take finds it invalid and gives nothing.
    return reading_.get();
}

std::optional<EncounterReading::Read> EncounterReading::readApart(const std::string& path,
                                                                  const std::atomic<bool>& stop,
                                                                  std::chrono::milliseconds limit)
{
    try {
        Read read;
        const auto moment = store::readTablesApart(path, read.tables.all(), stop, limit);
        // No moment: the read gave up or was stopped.
        if (!moment) return std::nullopt;
        read.moment = *moment;
        read.encounter = encounterOf(read.tables);
        return read;
    }
    catch (...) {
        // Whatever went wrong here, the program's connection meets again and says.
        return std::nullopt;
    }
}

} // namespace actions
