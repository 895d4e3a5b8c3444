#pragma once

// The turn order window: the round, the roster in the order of its turns with the current
// turn marked (until the master takes the first, a line saying that Next Turn begins) and the
// characters down marked too, and the buttons that move the turn. It shows and acts through
// the main window's turn tracker, following every change at once. It answers the program's keys
// (Ctrl+N is Next Turn here too); the main window keeps one, shown non-modally.

#include <QWidget>

#include <memory>

class QCheckBox;
class QLabel;
class QListWidget;
class QPushButton;

namespace Ui {
class TurnOrder;
}

namespace forms {

class TurnTracker;

class TurnOrder : public QWidget {
    Q_OBJECT

public:
    TurnOrder(TurnTracker& tracker, QWidget* owner);
    ~TurnOrder() override;

    // The handlers.
    void NextButtonClick();
    void PreviousButtonClick();
    void NewEncounterButtonClick();
    void GroupCheckBoxClick();

    // The controls, by their names, for tests.
    QLabel* RoundLabel() const;
    QLabel* StartLabel() const; // "No turn taken yet: Next Turn begins", until one is
    QListWidget* OrderList() const;
    QPushButton* NextButton() const;
    QCheckBox* GroupCheckBox() const;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void follow(); // brings the round and the list up to the tracker

    TurnTracker& tracker_;
    std::unique_ptr<Ui::TurnOrder> ui_;
};

} // namespace forms
