/*
 * Builds one row per question at run time into the form's grid: a plain label, a result edit of
 * two digits and a Roll button. It reads the rows back as die results from 1 to 20. Reading a row
 * throws the refusal's message, and the callers put the cursor back in that row. check() applies
 * this to every row in order. Enter in a row checks that row alone, then moves on or accepts.
 */
#include "forms/SavingThrowsDialog.h"

#include "ui_SavingThrowsDialog.h"

#include "actions/SavingThrows.h"
#include "store/Error.h"
#include "ui/ErrorHandler.h"
#include "ui/ModalDialogs.h"

#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>

#include <exception>

namespace forms {

std::optional<std::vector<int>>
SavingThrowsDialog::ask(QWidget* owner, const QStringList& questions, const actions::RollDie& roll)
{
    SavingThrowsDialog dialog(owner, questions, roll);
    // Any outcome but Accepted gives nothing; only an accepted dialog has its results read.
    if (ui::showModal(dialog) != QDialog::Accepted) return std::nullopt;
    return dialog.results();
}

SavingThrowsDialog::SavingThrowsDialog(QWidget* owner, const QStringList& questions,
                                       actions::RollDie roll)
    : EntryDialog(owner), questions_(questions), roll_(std::move(roll)),
      ui_(std::make_unique<Ui::SavingThrowsDialog>())
{
    ui_->setupUi(this);
    QWidget* previous = nullptr;
    // Rows count from 0 but object names from 1: row 0 gets ResultEdit1 and RollButton1.
    for (int row = 0; row < questions.size(); ++row) {
        auto* label = new QLabel(questions[row], this);
        label->setTextFormat(Qt::PlainText); // names and the master's texts, never markup
        auto* edit = new QLineEdit(this);
        edit->setObjectName(QStringLiteral("ResultEdit%1").arg(row + 1));
        // Digits only; a number beyond 20 is refused with its message when entered.
        edit->setValidator(new QRegularExpressionValidator(
            QRegularExpression(QStringLiteral("[0-9]{0,2}")), edit));
        edit->setMaxLength(2);
        // Room for three zeros plus 12 pixels, a little wider than the two digits allowed.
        edit->setFixedWidth(edit->fontMetrics().horizontalAdvance(QStringLiteral("000")) + 12);
        edit->setAlignment(Qt::AlignRight);
        edit->setAccessibleDescription(QStringLiteral("Die result, from 1 to 20"));
        label->setBuddy(edit);
        auto* button = new QPushButton(QStringLiteral("Roll"), this);
        button->setObjectName(QStringLiteral("RollButton%1").arg(row + 1));
        button->setAccessibleDescription(QStringLiteral("Roll a d20 for ") + questions[row]);
        ui_->RowsLayout->addWidget(label, row, 0);
        ui_->RowsLayout->addWidget(edit, row, 1);
        ui_->RowsLayout->addWidget(button, row, 2);
        // Tab goes edit, Roll, next edit, next Roll, and so on, then OK, then Later.
        if (previous) setTabOrder(previous, edit);
        setTabOrder(edit, button);
        previous = button;
        edits_.push_back(edit);
        rolls_.push_back(button);
        connect(edit, &QLineEdit::returnPressed, this,
                ui::guarded([this, row] { resultEntered(row); }));
        connect(button, &QPushButton::clicked, this, [this, row] { rollFor(row); });
    }
    // With no questions, the tab order starts at OK.
    if (previous) setTabOrder(previous, ui_->OkButton);
    setTabOrder(ui_->OkButton, ui_->LaterButton);
    connect(ui_->OkButton, &QPushButton::clicked, this, &SavingThrowsDialog::accept);
    connect(ui_->LaterButton, &QPushButton::clicked, this, &SavingThrowsDialog::reject);
    // Enter in a result moves on instead of pressing a button.
    setUpControls(nullptr);
    if (!edits_.empty()) edits_.front()->setFocus();
}

SavingThrowsDialog::~SavingThrowsDialog() = default;

QLineEdit* SavingThrowsDialog::resultEdit(int row) const
{
    return edits_.at(static_cast<std::size_t>(row));
}

QPushButton* SavingThrowsDialog::rollButton(int row) const
{
    return rolls_.at(static_cast<std::size_t>(row));
}

int SavingThrowsDialog::resultOf(int row) const
{
    bool number = false;
    // Empty text fails to convert and gets the message with the question's text.
    const int die = resultEdit(row)->text().toInt(&number);
    if (!number)
        throw store::Error((QStringLiteral("Type a die result from 1 to 20 for ") + questions_[row])
                               .toStdString());
    // Throws when the number is outside 1 to 20.
    actions::checkDieResult(die);
    return die;
}

std::vector<int> SavingThrowsDialog::results() const
{
    std::vector<int> out;
    // The first refused row throws, so no partial list is returned.
    for (int row = 0; row < static_cast<int>(edits_.size()); ++row)
        out.push_back(resultOf(row));
    return out;
}

void SavingThrowsDialog::focusRow(int row)
{
    resultEdit(row)->setFocus();
    resultEdit(row)->selectAll();
}

void SavingThrowsDialog::check()
{
    for (int row = 0; row < static_cast<int>(edits_.size()); ++row) {
        try {
            // Stops at the first refused row and rethrows, so its message reaches the caller.
            resultOf(row);
        }
        catch (const std::exception&) {
            focusRow(row); // where the master types it again once he has read why
            throw;
        }
    }
}

void SavingThrowsDialog::resultEntered(int row)
{
    try {
        resultOf(row);
    }
    catch (const std::exception&) {
        focusRow(row);
        throw;
    }
    // Enter in the last row accepts: with three rows, Enter in row 2 accepts.
    if (row + 1 < static_cast<int>(edits_.size()))
        focusRow(row + 1);
    else
        accept();
}

void SavingThrowsDialog::rollFor(int row)
{
    // Rolls a die of 20 sides into the edit; the roll is not checked here.
    resultEdit(row)->setText(QString::number(roll_(20)));
    // After a roll in the last row, the focus goes to OK rather than accepting.
    if (row + 1 < static_cast<int>(edits_.size()))
        focusRow(row + 1);
    else
        ui_->OkButton->setFocus();
}

} // namespace forms
