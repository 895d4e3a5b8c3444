// The fight at its largest in the windows: 1,000 characters bearing 5,000 effects
// (tests/support/LongFight.h), with ongoing damage, regeneration and saves due.
//   Window_NextTurnToRepaint/0 and /1   Next Turn pressed in the turn order window, to the
//                      repaint of the main window, the turn order and the player view, over the
//                      roster with no encounter kept (/0) and with the long fight (/1); the time
//                      reported is each turn's, its median as median_ms (the goal with the fight:
//                      under 16 ms), with commits (per turn: the goal is one) and effects (how
//                      many the fight still bore at its last turn)
//   Window_StartUpWithFight    the main window started on the file holding that fight and on the
//                      same roster without it, alternately, to its first paint; counters
//                      with_ms, without_ms and ratio = with / without (the goal: at most 1.2),
//                      and read_ms, what the encounter's reading still took once the window was
//                      painted (the fight is read on a thread of its own while it is built)
#include "actions/Dice.h"
#include "actions/KeptEncounter.h"
#include "bench/window/ShownWindow.h"
#include "forms/PlayerView.h"
#include "forms/TurnOrder.h"
#include "forms/TurnTracker.h"
#include "forms/Unit1.h"
#include "store/PartyStore.h"
#include "tests/support/LongFight.h"
#include "ui/ModalDialogs.h"

#include <QDialog>
#include <QElapsedTimer>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

using namespace window_bench;

constexpr int characters = 1000;

// Half player characters, half numbered goblins, across twenty initiatives; some hurt. Their
// record IDs are 1 to 1,000, which the long fight names.
void fillFightRoster(const PartyFile& file, int records)
{
    file.sql("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " +
             std::to_string(records) +
             ") INSERT INTO Table1 (Name, TotalHP, CurHP, Initiative, PC) "
             "SELECT CASE WHEN i % 2 THEN 'Hero ' || i ELSE 'Goblin.' || i END, 40, "
             "10 + i % 30, i % 20 + 0.5, i % 2 FROM n");
}

void keepLongFight(const PartyFile& file)
{
    store::PartyStore store;
    file.open(store);
    actions::KeptEncounter kept(store.connection);
    kept.read();
    kept.write(testing_support::longFight());
}

std::unique_ptr<PartyFile> party(bool withFight)
{
    auto file = std::make_unique<PartyFile>();
    fillFightRoster(*file, characters);
    if (withFight) keepLongFight(*file);
    return file;
}

double median(std::vector<double> values)
{
    if (values.empty()) return 0;
    std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
    return values[values.size() / 2];
}

int countCommit(void* commits)
{
    ++*static_cast<int*>(commits);
    return 0; // the commit goes on
}

void Window_NextTurnToRepaint(benchmark::State& state)
{
    const bool withFight = state.range(0) != 0;
    const auto file = party(withFight);
    // A player's saves due are put off, as Esc in their dialog does: the turn order lists them.
    ui::installModalRunner([](QDialog& d) {
        d.reject();
        return static_cast<int>(QDialog::Rejected);
    });
    TForm1 window(nullptr, executableIn(*file));
    window.show();
    window.turnTracker().setDice(actions::seededDice(7));
    window.TurnOrderClick();
    window.PlayerViewClick();
    forms::TurnOrder* turns = window.turnOrder();
    forms::PlayerView* view = window.playerView();
    view->resize(1280, 800);
    waitShown(state, {&window, turns, view});
    auto* next = turns->NextButton();
    const auto repaint = [&] {
        window.repaint();
        turns->repaint();
        view->repaint();
    };
    repaint();
    int commits = 0;
    sqlite3_commit_hook(window.ADOConnection1.handle(), &countCommit, &commits);
    std::vector<double> times;
    QElapsedTimer clock;
    for (auto _ : state) {
        clock.start();
        QTest::mouseClick(next, Qt::LeftButton);
        repaint();
        const double seconds = static_cast<double>(clock.nsecsElapsed()) / 1e9;
        times.push_back(seconds * 1000);
        state.SetIterationTime(seconds);
    }
    sqlite3_commit_hook(window.ADOConnection1.handle(), nullptr, nullptr);
    ui::installModalRunner({});
    state.counters["median_ms"] = median(times);
    state.counters["max_ms"] = *std::max_element(times.begin(), times.end());
    state.counters["commits"] = static_cast<double>(commits) / static_cast<double>(times.size());
    state.counters["effects"] =
        static_cast<double>(window.turnTracker().encounter().effects.size());
    if (withFight && window.turnTracker().encounter().effects.size() < 4000)
        state.SkipWithError("the fight was not read, or lost most of its effects");
    if (view->entries().size() != characters) state.SkipWithError("the view shows another roster");
}
BENCHMARK(Window_NextTurnToRepaint)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(100);

void Window_StartUpWithFight(benchmark::State& state)
{
    const auto withFight = party(true), without = party(false);
    // The process's first window pays for what the toolkit sets up once (the style, the fonts):
    // neither start below is charged with it.
    TForm1(nullptr, executableIn(*without)).grab();
    double with = 0, bare = 0, read = 0;
    std::size_t effects = 0;
    for (auto _ : state) {
        // Alternately, so that both see the same machine.
        for (const PartyFile* file : {withFight.get(), without.get()}) {
            QElapsedTimer clock;
            clock.start();
            auto window = std::make_unique<TForm1>(nullptr, executableIn(*file));
            window->show();
            benchmark::DoNotOptimize(window->grab()); // the first paint, grid included
            // The tracker reads the kept encounter at its first need: that reading is part of
            // the start.
            const qint64 painted = clock.nsecsElapsed();
            window->turnTracker().readEncounter();
            if (file == withFight.get())
                read += static_cast<double>(clock.nsecsElapsed() - painted);
            (file == withFight.get() ? with : bare) += static_cast<double>(clock.nsecsElapsed());
            if (file == withFight.get()) effects = window->turnTracker().encounter().effects.size();
        }
    }
    const double n = static_cast<double>(state.iterations()) * 1e6;
    state.counters["with_ms"] = with / n;
    state.counters["without_ms"] = bare / n;
    state.counters["ratio"] = with / bare;
    state.counters["read_ms"] = read / n;
    state.counters["effects"] = static_cast<double>(effects);
    // The fight as read at the start; a few of its effects may end as it is read (a source
    // the roster no longer holds).
    if (effects < 4000)
        state.SkipWithError(("the fight was not read: " + std::to_string(effects)).c_str());
}
BENCHMARK(Window_StartUpWithFight)->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace
