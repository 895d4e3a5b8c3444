#pragma once

// The master's turn order: the round, the turns in order with the current one marked (until the
// master takes the first, a line saying that Next Turn begins) and the characters down marked
// too; for each character its initiative, typed in place (Enter writes it and the order follows),
// its hit points, current and maximum, and temporary ones, and below it each effect with what
// ends it, its death saves and its recharge powers (Del removes the effect or power chosen,
// Space marks a power used or ready); the characters delaying and the dead set apart below the
// order. A line tells what the last turn's start or end did, and one how to keep the encounter
// when the party file does not. The buttons move the turn and ask the main window for the
// encounter's dialogs. It shows and acts through the main window's turn tracker, and follows the
// roster model for the numbers of each record, rewriting only the rows that changed. It answers
// the program's keys (Ctrl+N is Next Turn here too); the main window keeps one, shown
// non-modally.

#include "actions/TurnOrder.h"
#include "forms/NamesShown.h"
#include "forms/TurnOrderRows.h"

#include <QWidget>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

class QCheckBox;
class QLabel;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace Ui {
class TurnOrder;
}

namespace forms {

class Roster;
class TurnTracker;

class TurnOrder : public QWidget {
    Q_OBJECT

public:
    TurnOrder(Roster& roster, TurnTracker& tracker, QWidget* owner);
    ~TurnOrder() override;

    // The table's columns, and what each row carries besides its texts.
    enum Column { NameColumn, InitiativeColumn, HitPointsColumn, TemporaryColumn };
    static constexpr int KindRole = Qt::UserRole; // a TurnOrderRow::Kind
    static constexpr int IdRole = Qt::UserRole + 1;

    // The handlers.
    void NextButtonClick();
    void PreviousButtonClick();
    void NewEncounterButtonClick();
    void GroupCheckBoxClick();
    void DelayButtonClick();
    void ActNowButtonClick(); // the delaying character chosen acts now
    void AddEffectButtonClick();
    void RollInitiativeButtonClick();
    void AnswerSavesButtonClick();
    void ClearFallenNpcsButtonClick();
    void DeleteKeyPress(); // on an effect or a recharge power: removes it
    void SpaceKeyPress();  // on a recharge power: used, or ready again

    // The character the master chose in the table (the one an effect or power chosen is on),
    // or else none.
    std::optional<std::int64_t> selectedCharacter() const;

    // The controls, by their names, for tests.
    QLabel* RoundLabel() const;
    QLabel* StartLabel() const;    // "No turn taken yet: Next Turn begins", until one is
    QLabel* HappenedLabel() const; // what the last turn's start or end did
    QLabel* KeepLabel() const;     // how to keep the encounter, on a file that does not
    QTreeWidget* OrderTree() const;
    QPushButton* NextButton() const;
    QCheckBox* GroupCheckBox() const;
    // The row of a character, wherever it is shown; nullptr when it is not.
    QTreeWidgetItem* itemOf(std::int64_t character) const;

signals:
    // The encounter's dialogs, which the main window owns: an effect on the chosen character
    // (or whose turn it is), initiative rolled for the NPCs, the players' saves answered, the
    // fallen NPCs cleared.
    void addEffectRequested(std::int64_t target);
    void rollInitiativeRequested();
    void answerSavesRequested();
    void clearFallenNpcsRequested();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // What a top-level row shows, and what it was built from.
    struct Shown {
        TurnOrderRow row;
        std::optional<actions::Turn> turn; // none for a section
        bool delaying = false;             // the section of those delaying
        TurnOrderInputs inputs;            // a turn's
    };
    void follow();              // brings the labels and every row up to the tracker
    void followRecord(int row); // brings the rows of one roster record up to it
    void showHappened(const QString& text);
    void placeRows(); // finds each character's row again, after the rows were rewritten
    // The row the master chose, by what it shows rather than by its place, so that it stays
    // chosen when the rows before it change.
    struct Choice {
        std::int64_t character = 0; // the character it is, or is under; a batch's leader
        bool batch = false;
        TurnOrderRow::Kind kind = TurnOrderRow::Kind::Character;
        std::int64_t id = 0; // an effect's or power's
        QString words;       // a note's
    };
    std::optional<Choice> choice() const;
    void choose(const Choice& choice);
    void showCurrent(const std::optional<Choice>& before); // moves the choice with the turn
    void enableButtons();
    void typeInitiative(const QModelIndex& index, const QString& text);
    std::optional<std::int64_t> currentCharacter() const; // whose turn it is

    Roster& roster_;
    TurnTracker& tracker_;
    std::unique_ptr<Ui::TurnOrder> ui_;
    std::vector<Shown> shown_;
    std::vector<Shown> spareShown_; // the room the next rows are built in
    struct Place {
        int top = 0; // the top-level row it is under, or is
        QTreeWidgetItem* item = nullptr;
    };
    std::unordered_map<std::int64_t, Place> places_; // by character ID
    std::optional<std::int64_t> shownCurrent_;
    // The names the shown effects were worded with: when one changes, every row is built again.
    NamesShown shownNames_;
    std::uint64_t seenChanges_ = 0; // the tracker's changes told when the rows were last followed
};

} // namespace forms
