#pragma once

// The player view: a window for a second screen facing the players. It shows the round and
// the characters in initiative order with the current turn marked; for each player character
// its hit points, for each NPC only how it stands, and the conditions and effects of both in
// words with what ends them (an NPC that is down shows "Down" alone). The type grows with the
// window; F11 shows it on the whole screen and Esc leaves that, Ctrl+W (or Esc in a window)
// closes it. It follows the roster at once, whatever changed it, and never
// writes nor moves it. The main window keeps one, shown non-modally without taking the focus
// from the window the master works in, and gives it its own keys.

#include "forms/PlayerEntry.h"

#include <QWidget>

#include <memory>
#include <vector>

class QLabel;
class QListView;

namespace Ui {
class PlayerView;
}
namespace forms {

class PlayerViewDelegate;
class PlayerViewModel;
class Roster;
class TurnTracker;

// What the player view shows: every record of the roster in the order of the turns, those of the
// current turn marked. The devices at the table are sent the same.
std::vector<PlayerEntry> playerViewEntries(const Roster& roster, const TurnTracker& turns);

class PlayerView : public QWidget {
    Q_OBJECT

public:
    PlayerView(Roster& roster, TurnTracker& turns, QWidget* owner);
    ~PlayerView() override;

    // F11: the whole screen, or back to a window.
    void FullScreenClick();
    // Esc: back to a window from the whole screen; in a window, closes it.
    void EscapeClick();
    // Ctrl+W: closes the view.
    void CloseClick();

    // What is shown, in order, for tests and for assistive technology.
    const std::vector<PlayerEntry>& entries() const;
    int typeSize() const; // the names' character height in pixels

    // The controls, by their names, for tests.
    QLabel* RoundLabel() const;
    QListView* EntryList() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void follow();              // shows what changed of the roster and the order
    void followRecord(int row); // shows what changed of one record
    void fitType();
    void showCurrentTurn();

    Roster& roster_;
    TurnTracker& turns_;
    bool stale_ = true; // changed while hidden
    std::unique_ptr<Ui::PlayerView> ui_;
    PlayerViewModel* model_;
    PlayerViewDelegate* delegate_;
};

} // namespace forms
