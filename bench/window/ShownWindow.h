#pragma once

// What the window benchmarks share: party files of many records, the main window open and
// shown on one, and an Apply clicked as the master clicks it.

#include "forms/Unit1.h"
#include "tests/support/PartyFixture.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <benchmark/benchmark.h>

#include <initializer_list>
#include <string>

namespace window_bench {

using testing_support::PartyFile;

inline void fillRoster(const PartyFile& file, int records)
{
    file.sql("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " +
             std::to_string(records) +
             ") INSERT INTO Table1 (Name, TotalHP, CurHP, Initiative, PC, cp, gp, Stunned) "
             "SELECT 'Character ' || i, 40, i % 40, i % 20, 1, i, i * 2, 1 FROM n;"
             "INSERT INTO Inventory (Name, Item, Weight) SELECT Name, 'Rope', 2 FROM Table1");
}

inline QString executableIn(const PartyFile& file)
{
    return QString::fromStdString((file.folder() / "Tavrix").string());
}

// A party of 50 for the player view: PCs and NPCs, some with conditions.
inline void fillParty(const PartyFile& file, int records)
{
    file.sql("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " +
             std::to_string(records) +
             ") INSERT INTO Table1 (Name, TotalHP, CurHP, TempHP, Initiative, PC, Dazed, Prone) "
             "SELECT 'Character ' || i, 4000, 4000 - 50 * i, i % 3, i % 20, i % 4 = 0, i % 2, "
             "i % 5 = 0 FROM n");
}

// A damage of 1 typed and Apply clicked, as the master applies a hit; the controls are found
// once, outside what is timed.
class ApplyClick {
public:
    explicit ApplyClick(TForm1& window)
        : damage_(window.findChild<QLineEdit*>("Edit1")),
          apply_(window.findChild<QPushButton*>("Button5"))
    {
    }
    void operator()() const
    {
        damage_->setText(QStringLiteral("1"));
        QTest::mouseClick(apply_, Qt::LeftButton);
    }

private:
    QLineEdit* damage_;
    QPushButton* apply_;
};

// A window not yet shown paints nothing, and a repaint of it would measure no painting at all.
inline void waitShown(benchmark::State& state, std::initializer_list<QWidget*> windows)
{
    for (QWidget* w : windows)
        if (!QTest::qWaitForWindowExposed(w)) state.SkipWithError("a window is not shown");
}

using Fill = void (*)(const PartyFile&, int);

// A party file of `records` records and the main window open on it, shown: where most of the
// window's measurements start.
struct ShownWindow {
    ShownWindow(benchmark::State& state, int records, Fill fill = fillRoster)
        : window(nullptr, filled(file, records, fill))
    {
        window.show();
        waitShown(state, {&window});
    }
    PartyFile file; // made before the window, which opens it
    TForm1 window;

private:
    static QString filled(const PartyFile& file, int records, Fill fill)
    {
        fill(file, records);
        return executableIn(file);
    }
};

} // namespace window_bench
