#pragma once

// The Saving Throws dialog: the throws a player rolls at the table, one row each ("Brynn:
// Slowed (save ends, +2)", "Brynn: death saving throw"). The master types each die result or
// presses its Roll button; a result then Enter moves to the next, and Enter on the last, every
// result typed, answers them all. A result outside 1 to 20 is refused, the dialog staying
// open. Later (Esc) puts the throws off.

#include "actions/Dice.h"
#include "forms/EntryDialog.h"

#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

class QLineEdit;

namespace Ui {
class SavingThrowsDialog;
}

namespace forms {

class SavingThrowsDialog : public EntryDialog {
    Q_OBJECT

public:
    // The die result of each question, in their order; nothing when the master put them off.
    static std::optional<std::vector<int>> ask(QWidget* owner, const QStringList& questions,
                                               const actions::RollDie& roll);

    SavingThrowsDialog(QWidget* owner, const QStringList& questions, actions::RollDie roll);
    ~SavingThrowsDialog() override;

    // The results as typed; each checked (throws the refusal's message).
    std::vector<int> results() const;

    QLineEdit* resultEdit(int row) const;
    QPushButton* rollButton(int row) const;

protected:
    void check() override;

private:
    int resultOf(int row) const; // throws the refusal's message
    void resultEntered(int row);
    void rollFor(int row);
    void focusRow(int row);

    QStringList questions_;
    actions::RollDie roll_;
    std::vector<QLineEdit*> edits_;
    std::vector<QPushButton*> rolls_;
    std::unique_ptr<Ui::SavingThrowsDialog> ui_;
};

} // namespace forms
