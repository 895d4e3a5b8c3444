// The main window's costs: starting on a 1,000-record roster, one Apply from click to repaint,
// the group extended rest with the window following every move beside the same walk on the
// bare store, "Add NPC" of 1,000 beside a plain prepared-insert loop, Next Turn from click to
// repaint of both windows beside the same cursor move alone, and an Apply with the player view
// open beside the same Apply without it.
#include "actions/GroupActions.h"
#include "actions/Rests.h"
#include "bench/window/ShownWindow.h"
#include "forms/PlayerView.h"
#include "forms/TurnOrder.h"
#include "forms/TurnTracker.h"
#include "forms/Unit1.h"
#include "store/Connection.h"
#include "tests/support/PartyFixture.h"
#include "tests/support/ScriptedMessageBoxes.h"
#include "ui/ModalDialogs.h"
#include "ui/SpinEdit.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <initializer_list>
#include <memory>
#include <stdexcept>
#include <string>

namespace {

using namespace window_bench;

// The damage applied again and again, each from the click to the repainted window.
void applyClicksToRepaint(benchmark::State& state, int records, Fill fill)
{
    ShownWindow shown(state, records, fill);
    const ApplyClick applyDamage(shown.window);
    for (auto _ : state) {
        applyDamage();
        shown.window.repaint();
    }
}

void Window_FormCreate1000(benchmark::State& state)
{
    PartyFile file;
    fillRoster(file, 1000);
    for (auto _ : state) {
        TForm1 window(nullptr, executableIn(file));
        window.show();
        benchmark::DoNotOptimize(window.grab()); // the first paint, grid included
    }
}
BENCHMARK(Window_FormCreate1000)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// Starting on a roster of 100,000 records, to the first paint of the window. Goal: under 1 s.
void Window_FormCreate100000(benchmark::State& state)
{
    static PartyFile file;
    static const bool filled = (fillRoster(file, 100000), true);
    benchmark::DoNotOptimize(filled);
    for (auto _ : state) {
        auto window = std::make_unique<TForm1>(nullptr, executableIn(file));
        window->show();
        benchmark::DoNotOptimize(window->grab()); // the first paint, grid included
        state.PauseTiming();
        if (window->ADOTable1.recordCount() != 100000) state.SkipWithError("records are missing");
        window.reset(); // closing is not part of the start
        state.ResumeTiming();
    }
}
BENCHMARK(Window_FormCreate100000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

void Window_ApplyClickToRepaint(benchmark::State& state)
{
    applyClicksToRepaint(state, 1000, fillRoster);
}
BENCHMARK(Window_ApplyClickToRepaint)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(50)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

void Bare_GroupExtendedRest1000(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        PartyFile file;
        fillRoster(file, 1000);
        store::PartyStore party;
        file.open(party);
        state.ResumeTiming();
        actions::forEachPlayerCharacter(party.ADOTable1,
                                        [&] { actions::takeExtendedRest(party.ADOTable1); });
    }
}
BENCHMARK(Bare_GroupExtendedRest1000)->Unit(benchmark::kMillisecond)->Iterations(2);

// The group extended rest from the click on its button (one step of the history) to the
// repainted window. Goal: under 100 ms median.
void Window_GroupExtendedRest1000(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        auto shown = std::make_unique<ShownWindow>(state, 1000);
        auto* rest = shown->window.findChild<QAbstractButton*>("Button17");
        state.ResumeTiming();
        rest->click();
        shown->window.repaint();
        state.PauseTiming();
        if (shown->file.scalar("SELECT count(*) FROM Table1 WHERE CurHP = TotalHP") != "1000")
            state.SkipWithError("a character did not rest");
        shown.reset(); // closing the window and removing the file are not part of the step
        state.ResumeTiming();
    }
}
BENCHMARK(Window_GroupExtendedRest1000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(11)
    ->ReportAggregatesOnly(true);

// One Apply from the click to the main window repainted, with the player view closed ...
void Window_Apply50WithoutPlayerView(benchmark::State& state)
{
    applyClicksToRepaint(state, 50, fillParty);
}
BENCHMARK(Window_Apply50WithoutPlayerView)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(50)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// ... and the same with the player view open, at the size of a window and of a screen,
// repainted whole after it.
void Window_Apply50ToPlayerViewRepaint(benchmark::State& state)
{
    ShownWindow shown(state, 50, fillParty);
    TForm1& window = shown.window;
    window.PlayerViewClick();
    forms::PlayerView* view = window.playerView();
    view->resize(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    waitShown(state, {view});
    const ApplyClick applyDamage(window);
    for (auto _ : state) {
        applyDamage();
        window.repaint();
        view->repaint();
    }
    if (view->entries().size() != 50) state.SkipWithError("the view shows another party");
}
BENCHMARK(Window_Apply50ToPlayerViewRepaint)
    ->Args({800, 600})
    ->Args({1920, 1080})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(50)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// The undo of one Apply from the key to the repaint, the datasets read again, beside the Apply
// itself above.
void Window_UndoApplyClickToRepaint(benchmark::State& state)
{
    ShownWindow shown(state, 1000);
    TForm1& window = shown.window;
    const ApplyClick applyDamage(window);
    for (auto _ : state) {
        state.PauseTiming();
        applyDamage();
        window.repaint();
        state.ResumeTiming();
        window.UndoClick();
        window.repaint();
    }
}
BENCHMARK(Window_UndoApplyClickToRepaint)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(50)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

// The undo of the group extended rest over 1,000 characters, beside the rest itself above.
void Window_UndoGroupExtendedRest1000(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        ShownWindow shown(state, 1000);
        TForm1& window = shown.window;
        window.findChild<QAbstractButton*>("Button17")->click();
        window.repaint();
        state.ResumeTiming();
        window.UndoClick();
        window.repaint();
    }
}
BENCHMARK(Window_UndoGroupExtendedRest1000)->Unit(benchmark::kMillisecond)->Iterations(2);

// "Add NPC" from the click to the reopened roster: the dialog set to 1,000 Goblins and OK
// pressed, each NPC inserted and committed by itself, then the roster read again.
void Window_AddNpc1000(benchmark::State& state)
{
    ui::installModalRunner([](QDialog& d) {
        d.show();
        d.findChild<QLineEdit*>("Edit1")->setText(QStringLiteral("Goblin"));
        d.findChild<QLineEdit*>("Edit3")->setText(QStringLiteral("25"));
        d.findChild<ui::SpinEdit*>("SpinEdit1")->setValue(1000);
        d.findChild<QPushButton*>("Button1")->click();
        return d.result();
    });
    for (auto _ : state) {
        state.PauseTiming();
        ShownWindow shown(state, 10);
        TForm1& window = shown.window;
        state.ResumeTiming();
        window.Button13Click();
        window.repaint();
        state.PauseTiming();
        if (window.ADOTable1.recordCount() != 1010) state.SkipWithError("the batch is incomplete");
        state.ResumeTiming();
    }
    ui::installModalRunner({});
}
BENCHMARK(Window_AddNpc1000)->Unit(benchmark::kMillisecond)->Iterations(3);

// Next Turn pressed in the turn order window, to the repaint of it and of the main window, whose
// current record it moves; over 1,000 records, the roster in initiative order as at the table.
void Window_NextTurnClickToRepaint(benchmark::State& state)
{
    ShownWindow shown(state, 1000);
    TForm1& window = shown.window;
    window.Button4Click();
    window.TurnOrderClick();
    forms::TurnOrder* turns = window.turnOrder();
    waitShown(state, {turns});
    auto* next = turns->NextButton();
    window.repaint();
    turns->repaint();
    for (auto _ : state) {
        QTest::mouseClick(next, Qt::LeftButton);
        window.repaint();
        turns->repaint();
    }
    const actions::Turn* current = window.turnTracker().currentTurn();
    if (!current || current->ids.front() != window.ADOTable1.fieldByName("ID").asInteger())
        state.SkipWithError("the roster's current record is not the current turn's");
}
BENCHMARK(Window_NextTurnClickToRepaint)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(100)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

// The same move of the roster's cursor alone, with both windows open and repainted: what Next
// Turn costs beyond it is the turn order's own.
void Window_CursorMoveToRepaint(benchmark::State& state)
{
    ShownWindow shown(state, 1000);
    TForm1& window = shown.window;
    window.Button4Click();
    window.TurnOrderClick();
    forms::TurnOrder* turns = window.turnOrder();
    waitShown(state, {turns});
    window.repaint();
    turns->repaint();
    int recNo = 0;
    for (auto _ : state) {
        recNo = (recNo + 1) % window.ADOTable1.recordCount();
        window.ADOTable1.moveTo(recNo);
        window.repaint();
        turns->repaint();
    }
}
BENCHMARK(Window_CursorMoveToRepaint)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(100)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

// The undo of a Next Turn from the key to the repaint of both windows.
void Window_UndoNextTurnToRepaint(benchmark::State& state)
{
    ShownWindow shown(state, 1000);
    TForm1& window = shown.window;
    window.TurnOrderClick();
    forms::TurnOrder* turns = window.turnOrder();
    waitShown(state, {turns});
    for (auto _ : state) {
        state.PauseTiming();
        window.NextTurnClick();
        window.repaint();
        turns->repaint();
        state.ResumeTiming();
        window.UndoClick();
        window.repaint();
        turns->repaint();
    }
}
BENCHMARK(Window_UndoNextTurnToRepaint)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(50)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

// Apply with the turn tracker following the roster, as above, but with the turn order window
// open as well: the cost of following a post.
void Window_ApplyClickToRepaintWithTurnOrder(benchmark::State& state)
{
    ShownWindow shown(state, 1000);
    TForm1& window = shown.window;
    window.TurnOrderClick();
    forms::TurnOrder* turns = window.turnOrder();
    waitShown(state, {turns});
    const ApplyClick applyDamage(window);
    for (auto _ : state) {
        applyDamage();
        window.repaint();
        turns->repaint();
    }
}
BENCHMARK(Window_ApplyClickToRepaintWithTurnOrder)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(50)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

void check(sqlite3* db, int rc, int wanted = SQLITE_OK)
{
    if (rc != wanted) throw std::runtime_error(sqlite3_errmsg(db));
}

// The same 1,000 inserts on a file set up the same way, with the bare SQLite API: one prepared
// statement, each run committed by itself under the program's own journal settings.
void Plain_NpcInsertLoop1000(benchmark::State& state)
{
    const char* const insert =
        "INSERT INTO Table1 ( Name, TotalHP, CurHP, Initiative, AC, Ref, Fort, Will, PC ) "
        "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)";
    for (auto _ : state) {
        state.PauseTiming();
        PartyFile file;
        fillRoster(file, 10);
        sqlite3* db = nullptr;
        check(db, sqlite3_open_v2(file.path().c_str(), &db, SQLITE_OPEN_READWRITE, nullptr));
        sqlite3_busy_timeout(db, store::Connection::busyTimeoutMs);
        check(db, sqlite3_exec(db, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr));
        state.ResumeTiming();
        sqlite3_stmt* stmt = nullptr;
        check(db, sqlite3_prepare_v2(db, insert, -1, &stmt, nullptr));
        for (int n = 1; n <= 1000; ++n) {
            const std::string name = "Goblin." + std::to_string(n);
            sqlite3_bind_text(stmt, 1, name.data(), static_cast<int>(name.size()),
                              SQLITE_TRANSIENT);
            for (int column = 2; column <= 8; ++column)
                sqlite3_bind_int(stmt, column, column == 2 || column == 3 ? 25 : 0);
            sqlite3_bind_int(stmt, 9, 0);
            check(db, sqlite3_step(stmt), SQLITE_DONE);
            sqlite3_reset(stmt);
        }
        sqlite3_finalize(stmt);
        state.PauseTiming();
        sqlite3_close(db);
        state.ResumeTiming();
    }
}
BENCHMARK(Plain_NpcInsertLoop1000)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    testing_support::ScriptedMessageBoxes boxes;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
