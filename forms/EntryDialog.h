#pragma once

#include <QDialog>

class QPushButton;

namespace forms {

// A small dialog of the fight's steps, made for the keyboard: its accepting button is the
// default one, so Enter in any field accepts (Enter on a focused button presses that button),
// and Esc cancels. Accepting first runs check(): a refusal shows its message in the error box
// and leaves the dialog open, with everything typed kept.
class EntryDialog : public QDialog {
    Q_OBJECT

public:
    explicit EntryDialog(QWidget* owner);

    void accept() override;

protected:
    // Throws, with the message the master reads, what cannot be accepted.
    virtual void check() = 0;

    // Called once the layout is set up: the button Enter presses (none where Enter has a
    // meaning of its own), and every control a label names takes the label's caption as the
    // name assistive technology reads with its value.
    void setUpControls(QPushButton* defaultButton);
};

// The caption without the mark of its access key: "&Target" is "Target".
QString captionOf(QString text);

} // namespace forms
