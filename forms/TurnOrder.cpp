#include "forms/TurnOrder.h"

#include "ui_TurnOrder.h"

#include "forms/HealthColours.h"
#include "forms/TurnTracker.h"
#include "ui/ErrorHandler.h"
#include "ui/WindowFont.h"

#include <QKeyEvent>
#include <QLayout>
#include <QListWidget>

namespace forms {

namespace {

QString lineOf(const actions::Turn& turn)
{
    QString line =
        (turn.current ? QStringLiteral("\u25BA ") : QString()) + QString::fromStdString(turn.name);
    if (turn.down)
        line += QStringLiteral(" \u2013 down");
    else if (turn.downCount > 0)
        line += QStringLiteral(" \u2013 %1 of %2 down").arg(turn.downCount).arg(turn.ids.size());
    return line;
}

// What assistive technology reads for a line: the marker said in words.
QString spokenLineOf(const actions::Turn& turn)
{
    QString line = QString::fromStdString(turn.name);
    if (turn.current) line += QStringLiteral(", current turn");
    if (turn.down)
        line += QStringLiteral(", down");
    else if (turn.downCount > 0)
        line += QStringLiteral(", %1 of %2 down").arg(turn.downCount).arg(turn.ids.size());
    return line;
}

} // namespace

TurnOrder::TurnOrder(TurnTracker& tracker, QWidget* owner)
    : QWidget(owner, Qt::Window), tracker_(tracker), ui_(std::make_unique<Ui::TurnOrder>())
{
    setFont(ui::windowFont());
    ui_->setupUi(this);
    const struct {
        QAbstractButton* control;
        void (TurnOrder::*handler)();
    } clicks[] = {
        {ui_->NextButton, &TurnOrder::NextButtonClick},
        {ui_->PreviousButton, &TurnOrder::PreviousButtonClick},
        {ui_->NewEncounterButton, &TurnOrder::NewEncounterButtonClick},
        {ui_->GroupCheckBox, &TurnOrder::GroupCheckBoxClick},
    };
    for (const auto& c : clicks)
        connect(c.control, &QAbstractButton::clicked, this,
                ui::guarded([this, h = c.handler](bool) { (this->*h)(); }));
    connect(&tracker_, &TurnTracker::changed, this, [this] { follow(); });
    ui_->GroupCheckBox->setChecked(tracker_.grouping());
    follow();
    // Laid out at once, not at the first show, so that the controls have their places even
    // before the window is seen.
    layout()->activate();
    // The key the master presses most.
    ui_->NextButton->setFocus();
}

TurnOrder::~TurnOrder() = default;

QLabel* TurnOrder::RoundLabel() const
{
    return ui_->RoundLabel;
}

QLabel* TurnOrder::StartLabel() const
{
    return ui_->StartLabel;
}

QListWidget* TurnOrder::OrderList() const
{
    return ui_->OrderList;
}

QPushButton* TurnOrder::NextButton() const
{
    return ui_->NextButton;
}

QCheckBox* TurnOrder::GroupCheckBox() const
{
    return ui_->GroupCheckBox;
}

void TurnOrder::NextButtonClick()
{
    tracker_.nextTurn();
}

void TurnOrder::PreviousButtonClick()
{
    tracker_.previousTurn();
}

void TurnOrder::NewEncounterButtonClick()
{
    tracker_.newEncounter();
}

void TurnOrder::GroupCheckBoxClick()
{
    tracker_.setGrouping(ui_->GroupCheckBox->isChecked());
}

void TurnOrder::follow()
{
    ui_->RoundLabel->setText(tracker_.roundText());
    // Until the master begins, no turn is marked: the order shows who would come first.
    ui_->StartLabel->setVisible(!tracker_.begun());
    QListWidget* list = ui_->OrderList;
    const auto& turns = tracker_.turns();
    const int count = static_cast<int>(turns.size());
    while (list->count() > count)
        delete list->takeItem(list->count() - 1);
    while (list->count() < count)
        new QListWidgetItem(list);
    // Only the lines that changed are written again: a turn moved on rewrites two.
    int current = -1;
    for (int i = 0; i < count; ++i) {
        const actions::Turn& turn = turns[static_cast<std::size_t>(i)];
        QListWidgetItem* item = list->item(i);
        if (turn.current) current = i;
        const QString line = lineOf(turn);
        if (item->text() == line) continue;
        item->setText(line);
        item->setData(Qt::AccessibleTextRole, spokenLineOf(turn));
        QFont font = list->font();
        font.setBold(turn.current);
        item->setFont(font);
        if (turn.down)
            item->setBackground(rosterRowColour(actions::Health::Down)); // as in the roster
        else
            item->setBackground(QBrush());
        item->setForeground(turn.down ? QBrush(Qt::black) : QBrush());
    }
    if (current >= 0 && list->currentRow() != current) {
        list->setCurrentRow(current);
        list->scrollToItem(list->item(current));
    }
    else if (current < 0) {
        list->setCurrentRow(-1);
    }
    ui_->NextButton->setEnabled(count > 0);
    ui_->PreviousButton->setEnabled(tracker_.currentTurn() != nullptr &&
                                    (tracker_.round() > 1 || current > 0));
}

void TurnOrder::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace forms
