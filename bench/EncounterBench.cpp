// The encounter kept in the party file at its largest: 1,000 characters bearing 5,000 effects
// (tests/support/LongFight.h), each measured beside the same roster with no effects in one run.
//   EncounterStartUp   the party opened as the program opens it (the connection, the four
//                      datasets) and the encounter read on the program's connection; counters
//                      with_ms and without_ms (the same roster with no encounter to read), ratio
//                      = with / without, and read_ms, the encounter's reading alone. The goal of
//                      at most 1.2 is the program's start (Window_StartUpWithFight), which reads
//                      the encounter on a thread of its own while the window is built
//   NextTurnWrite      Next Turn's rules on the fight (ongoing damage, regeneration, saves and
//                      recharges due), then what changed written to the file in one commit (the
//                      time reported: rows and commit); counters, medians over the iterations:
//                      rows_us (the rows written, before the commit), commit_us, rules_us,
//                      written (rows written), and bare_rows_us and bare_commit_us, the same over
//                      the roster with no effects; max_rows_us and max_written at a round's end
#include "actions/Character.h"
#include "actions/Characters.h"
#include "actions/ConditionBoxes.h"
#include "actions/EncounterTurns.h"
#include "actions/KeptEncounter.h"
#include "store/PartyStore.h"
#include "store/Transaction.h"
#include "tests/support/LongFight.h"
#include "tests/support/PartyFixture.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using testing_support::PartyFile;

constexpr int characters = 1000;

// Half player characters, half numbered goblins, across twenty initiatives; some hurt.
void fillRoster(const PartyFile& file)
{
    file.sql("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " +
             std::to_string(characters) +
             ") INSERT INTO Table1 (Name, TotalHP, CurHP, Initiative, PC) "
             "SELECT CASE WHEN i % 2 THEN 'Hero ' || i ELSE 'Goblin.' || i END, 40, "
             "10 + i % 30, i % 20 + 0.5, i % 2 FROM n");
}

// The roster with the long fight kept, or with none.
std::unique_ptr<PartyFile> party(bool withFight)
{
    auto file = std::make_unique<PartyFile>();
    fillRoster(*file);
    if (withFight) {
        store::PartyStore store;
        file->open(store);
        actions::KeptEncounter kept(store.connection);
        kept.read();
        kept.write(testing_support::longFight());
    }
    return file;
}

double msSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double median(std::vector<double> values)
{
    if (values.empty()) return 0;
    std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
    return values[values.size() / 2];
}

void EncounterStartUp(benchmark::State& state)
{
    const auto withFight = party(true), without = party(false);
    double with = 0, bare = 0, read = 0;
    std::size_t effects = 0;
    for (auto _ : state) {
        // Alternately, so both see the same machine.
        for (const PartyFile* file : {withFight.get(), without.get()}) {
            const auto start = Clock::now();
            store::PartyStore store;
            file->open(store);
            const auto reading = Clock::now();
            actions::KeptEncounter kept(store.connection);
            effects = std::max(effects, kept.read().effects.size());
            benchmark::DoNotOptimize(kept.encounter());
            (file == withFight.get() ? with : bare) += msSince(start);
            if (file == withFight.get()) read += msSince(reading);
        }
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["with_ms"] = with / n;
    state.counters["without_ms"] = bare / n;
    state.counters["ratio"] = with / bare;
    state.counters["read_ms"] = read / n;
    state.counters["effects"] = static_cast<double>(effects);
}

// Next Turns from the fight as kept, each written in one commit: how long the rules took, the
// rows' writing and the commit, and how many rows each wrote.
struct TurnTimes {
    std::vector<double> rules, rows, commit, written;
};

TurnTimes nextTurns(benchmark::State* state, const PartyFile& file, int turns)
{
    store::PartyStore store;
    file.open(store);
    actions::KeptEncounter kept(store.connection);
    actions::Encounter encounter = kept.read();
    const actions::Characters roster(actions::readCharacters(store.roster));
    actions::TurnOrder order;
    order.update(actions::combatantsInOrder(roster, encounter));
    order.restore(encounter.position);
    const actions::RollDie dice = actions::seededDice(7);
    const auto us = [](Clock::time_point start) { return msSince(start) * 1000; };
    TurnTimes times;
    const auto turn = [&] {
        const auto start = Clock::now();
        actions::ConditionBoxes boxes(roster);
        actions::nextTurn(encounter, order, boxes, roster, dice);
        times.rules.push_back(us(start));
        const auto changes = store.connection.moment().ownChanges;
        const auto writing = Clock::now();
        store::Transaction step(store.connection);
        kept.write(encounter);
        times.rows.push_back(us(writing));
        const auto committing = Clock::now();
        step.commit();
        times.commit.push_back(us(committing));
        times.written.push_back(
            static_cast<double>(store.connection.moment().ownChanges - changes));
        return (times.rows.back() + times.commit.back()) / 1e6;
    };
    if (state)
        for (auto _ : *state)
            state->SetIterationTime(turn());
    else
        for (int i = 0; i < turns; ++i)
            turn();
    return times;
}

void NextTurnWrite(benchmark::State& state)
{
    const auto withFight = party(true), without = party(false);
    const TurnTimes bare = nextTurns(nullptr, *without, 200);
    const TurnTimes times = nextTurns(&state, *withFight, 0);
    state.counters["rows_us"] = median(times.rows);
    state.counters["max_rows_us"] = *std::max_element(times.rows.begin(), times.rows.end());
    state.counters["commit_us"] = median(times.commit);
    state.counters["rules_us"] = median(times.rules);
    state.counters["written"] = median(times.written);
    state.counters["max_written"] = *std::max_element(times.written.begin(), times.written.end());
    state.counters["bare_rows_us"] = median(bare.rows);
    state.counters["bare_commit_us"] = median(bare.commit);
}

BENCHMARK(EncounterStartUp)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(NextTurnWrite)->Unit(benchmark::kMicrosecond)->UseManualTime()->Iterations(1000);

} // namespace
