#include "forms/TurnOrder.h"

#include "ui_TurnOrder.h"

#include "forms/HealthColours.h"
#include "forms/InitiativeDelegate.h"
#include "forms/Roster.h"
#include "forms/TurnTracker.h"
#include "store/Error.h"
#include "store/WholeNumber.h"
#include "ui/ErrorHandler.h"
#include "ui/WindowFont.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLayout>
#include <QTreeWidget>

#include <algorithm>
#include <unordered_set>
#include <utility>

namespace forms {

namespace {

using Kind = TurnOrderRow::Kind;

Kind kindOf(const QTreeWidgetItem* item)
{
    return static_cast<Kind>(item->data(TurnOrder::NameColumn, TurnOrder::KindRole).toInt());
}

std::int64_t idOf(const QTreeWidgetItem* item)
{
    return item->data(TurnOrder::NameColumn, TurnOrder::IdRole).toLongLong();
}

// A row of words (a section, a note, an effect, a power) rather than of a character's numbers.
bool isWordsRow(Kind kind)
{
    return kind != Kind::Character && kind != Kind::Batch;
}

// What a follow leaves to do once the rows stand: an opened row asks the tree for the row's
// place, which costs a layout of the whole tree while rows are still being added. No row spans
// the table: a span is a persistent index, which the tree updates at every row added or removed
// and looks up for every row it lays out, and a long fight bears thousands of effects. The
// words of a row have the name column, the widest, and the whole of them on the pointer.
struct Layout {
    QFont font; // the tree's, bold or not per row
    std::vector<QTreeWidgetItem*> opens;

    void apply() const
    {
        for (QTreeWidgetItem* item : opens)
            if (!item->isExpanded()) item->setExpanded(true);
    }
};

// Writes what of the row differs from what the item showed (`was`, or nothing for an item new
// or reused for another row): every write of an item in the tree tells the view, which looks
// for the row among all of its rows.
void writeOwn(QTreeWidgetItem* item, const TurnOrderRow& row, const TurnOrderRow* was,
              Layout& layout)
{
    const bool kind = !was || was->kind != row.kind;
    const bool words = isWordsRow(row.kind);
    if (!was || was->name != row.name) item->setText(TurnOrder::NameColumn, row.name);
    if (kind) item->setData(TurnOrder::NameColumn, TurnOrder::KindRole, static_cast<int>(row.kind));
    if (!was || was->id != row.id)
        item->setData(TurnOrder::NameColumn, TurnOrder::IdRole, QVariant::fromValue(row.id));
    if (!was || was->spoken != row.spoken)
        item->setData(TurnOrder::NameColumn, Qt::AccessibleTextRole, row.spoken);
    const struct {
        int column;
        const QString& text;
        const QString* wasText;
        const char* spoken;
    } cells[] = {{TurnOrder::InitiativeColumn, row.initiative, was ? &was->initiative : nullptr,
                  "Initiative %1"},
                 {TurnOrder::HitPointsColumn, row.hitPoints, was ? &was->hitPoints : nullptr,
                  "Hit points %1"},
                 {TurnOrder::TemporaryColumn, row.temporary, was ? &was->temporary : nullptr,
                  "Temporary hit points %1"}};
    for (const auto& cell : cells) {
        if (!kind && *cell.wasText == cell.text) continue;
        item->setText(cell.column, words ? QString() : cell.text);
        item->setData(cell.column, Qt::AccessibleTextRole,
                      !words && !cell.text.isEmpty()
                          ? QString::fromLatin1(cell.spoken).arg(cell.text)
                          : QString());
    }
    // Effects may be longer than the table is wide: the whole of it on the pointer.
    if (kind || was->name != row.name)
        item->setToolTip(TurnOrder::NameColumn, words ? row.name : QString());
    if (kind) {
        Qt::ItemFlags flags = Qt::ItemIsEnabled;
        if (row.kind != Kind::Section) flags |= Qt::ItemIsSelectable;
        if (row.kind == Kind::Character) flags |= Qt::ItemIsEditable;
        // The tree lays its rows out again at every row added or removed: a row of words it
        // need not ask whether it is open.
        if (isWordsRow(row.kind) && row.kind != Kind::Section) flags |= Qt::ItemNeverHasChildren;
        item->setFlags(flags);
    }
    const bool bold = row.current || row.kind == Kind::Section;
    const bool fonts = kind || was->current != row.current;
    const bool colours = !was || was->down != row.down;
    for (int column = TurnOrder::NameColumn; column <= TurnOrder::TemporaryColumn; ++column) {
        if (fonts) {
            QFont font = layout.font;
            font.setBold(bold);
            item->setFont(column, font);
        }
        // The fallen as in the roster.
        if (colours) {
            item->setBackground(column, row.down ? QBrush(rosterRowColour(actions::Health::Down))
                                                 : QBrush());
            item->setForeground(column, row.down ? QBrush(Qt::black) : QBrush());
        }
    }
}

// Makes the item show the row and its children. New children are written before they join the
// tree, which then hears of them once, not of each of their cells.
void write(QTreeWidgetItem* item, const TurnOrderRow& row, const TurnOrderRow* was, Layout& layout)
{
    if (was && *was == row) return;
    writeOwn(item, row, was, layout);
    const int count = static_cast<int>(row.children.size());
    while (item->childCount() > count)
        delete item->takeChild(item->childCount() - 1);
    const int kept = item->childCount();
    for (int i = 0; i < kept; ++i) {
        const auto place = static_cast<std::size_t>(i);
        const bool wasThere = was && place < was->children.size();
        write(item->child(i), row.children[place], wasThere ? &was->children[place] : nullptr,
              layout);
    }
    QList<QTreeWidgetItem*> added;
    for (int i = kept; i < count; ++i) {
        auto* child = new QTreeWidgetItem;
        write(child, row.children[static_cast<std::size_t>(i)], nullptr, layout);
        added << child;
    }
    item->addChildren(added);
    // Only a row with rows below it opens; the tree keeps each open row by a persistent index,
    // which every later change of the tree updates.
    if (count > 0 && !item->isExpanded()) layout.opens.push_back(item);
}

} // namespace

TurnOrder::TurnOrder(Roster& roster, TurnTracker& tracker, QWidget* owner)
    : QWidget(owner, Qt::Window), roster_(roster), tracker_(tracker),
      ui_(std::make_unique<Ui::TurnOrder>())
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
        {ui_->DelayButton, &TurnOrder::DelayButtonClick},
        {ui_->ActNowButton, &TurnOrder::ActNowButtonClick},
        {ui_->AddEffectButton, &TurnOrder::AddEffectButtonClick},
        {ui_->RollInitiativeButton, &TurnOrder::RollInitiativeButtonClick},
        {ui_->AnswerSavesButton, &TurnOrder::AnswerSavesButtonClick},
        {ui_->ClearFallenNpcsButton, &TurnOrder::ClearFallenNpcsButtonClick},
    };
    for (const auto& c : clicks)
        connect(c.control, &QAbstractButton::clicked, this,
                ui::guarded([this, h = c.handler](bool) { (this->*h)(); }));

    QTreeWidget* tree = ui_->OrderTree;
    // Every kind of row is one line of the window's type, bold or not: the tree takes the first
    // row's height for all, rather than measuring each row it lays out or paints (a long
    // fight's turn lays out thousands).
    tree->setUniformRowHeights(true);
    // The numbers' columns as wide as their headings or their widest numbers; the names and
    // effects take the rest.
    QHeaderView* header = tree->header();
    header->setStretchLastSection(false);
    header->setSectionResizeMode(NameColumn, QHeaderView::Stretch);
    const QFontMetrics numbers(tree->font());
    const QFontMetrics headings(header->font());
    const int margin =
        2 * tree->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header) + 16;
    for (const auto& [column, widest] :
         {std::pair{InitiativeColumn, "-99"}, std::pair{HitPointsColumn, "-999/9999"},
          std::pair{TemporaryColumn, "999"}}) {
        header->setSectionResizeMode(column, QHeaderView::Interactive);
        header->resizeSection(column,
                              std::max(headings.horizontalAdvance(tree->headerItem()->text(column)),
                                       numbers.horizontalAdvance(QString::fromLatin1(widest))) +
                                  margin);
    }
    tree->setItemDelegate(new InitiativeDelegate(
        [](const QModelIndex& index) {
            return index.column() == InitiativeColumn &&
                   static_cast<Kind>(index.siblingAtColumn(NameColumn).data(KindRole).toInt()) ==
                       Kind::Character;
        },
        [this](const QModelIndex& index, const QString& text) { typeInitiative(index, text); },
        tree));
    tree->installEventFilter(this);
    connect(tree, &QTreeWidget::currentItemChanged, this, [this] { enableButtons(); });

    // A change of the order or the encounter comes from the tracker; an action changes the
    // current record a field at a time, and that record's rows alone are written again.
    connect(&tracker_, &TurnTracker::changed, this, ui::guarded([this] { follow(); }));
    connect(&roster_, &Roster::reset, this, ui::guarded([this] { follow(); }));
    connect(&roster_, &Roster::recordChanged, this,
            ui::guarded([this](int row) { followRecord(row); }));
    connect(&tracker_, &TurnTracker::happened, this,
            [this](const QString& text) { showHappened(text); });
    ui_->GroupCheckBox->setChecked(tracker_.grouping());
    showHappened(QString());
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

QLabel* TurnOrder::HappenedLabel() const
{
    return ui_->HappenedLabel;
}

QLabel* TurnOrder::KeepLabel() const
{
    return ui_->KeepLabel;
}

QTreeWidget* TurnOrder::OrderTree() const
{
    return ui_->OrderTree;
}

QPushButton* TurnOrder::NextButton() const
{
    return ui_->NextButton;
}

QCheckBox* TurnOrder::GroupCheckBox() const
{
    return ui_->GroupCheckBox;
}

QTreeWidgetItem* TurnOrder::itemOf(std::int64_t character) const
{
    const auto place = places_.find(character);
    return place == places_.end() ? nullptr : place->second.item;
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

void TurnOrder::DelayButtonClick()
{
    tracker_.delayTurn();
}

void TurnOrder::ActNowButtonClick()
{
    const std::optional<std::int64_t> chosen = selectedCharacter();
    if (!chosen || !tracker_.encounter().isDelayed(*chosen))
        throw store::Error("Choose a delaying character in the turn order to act now");
    tracker_.actNow(*chosen);
}

void TurnOrder::AddEffectButtonClick()
{
    const std::optional<std::int64_t> target =
        selectedCharacter() ? selectedCharacter() : currentCharacter();
    if (!target) throw store::Error("Choose the character in the turn order to add an effect on");
    emit addEffectRequested(*target);
}

void TurnOrder::RollInitiativeButtonClick()
{
    emit rollInitiativeRequested();
}

void TurnOrder::AnswerSavesButtonClick()
{
    emit answerSavesRequested();
}

void TurnOrder::ClearFallenNpcsButtonClick()
{
    emit clearFallenNpcsRequested();
}

void TurnOrder::DeleteKeyPress()
{
    const QTreeWidgetItem* item = ui_->OrderTree->currentItem();
    if (!item) return;
    if (kindOf(item) == Kind::Effect)
        tracker_.removeEffect(idOf(item));
    else if (kindOf(item) == Kind::Power)
        tracker_.removeRechargePower(idOf(item));
}

void TurnOrder::SpaceKeyPress()
{
    const QTreeWidgetItem* item = ui_->OrderTree->currentItem();
    if (!item || kindOf(item) != Kind::Power) return;
    const std::int64_t id = idOf(item);
    const auto& powers = tracker_.encounter().rechargePowers;
    const auto power = std::find_if(powers.begin(), powers.end(),
                                    [id](const actions::RechargePower& p) { return p.id == id; });
    if (power != powers.end()) tracker_.setRechargePowerUsed(id, !power->used);
}

std::optional<std::int64_t> TurnOrder::selectedCharacter() const
{
    const QTreeWidgetItem* item = ui_->OrderTree->currentItem();
    if (!item || !item->isSelected()) return std::nullopt;
    while (item && kindOf(item) != Kind::Character && kindOf(item) != Kind::Batch)
        item = item->parent();
    if (!item) return std::nullopt;
    // A batch's effects are each its members': the leader stands for it.
    if (kindOf(item) == Kind::Batch) item = item->child(0);
    return item ? std::optional(idOf(item)) : std::nullopt;
}

std::optional<std::int64_t> TurnOrder::currentCharacter() const
{
    const actions::Turn* current = tracker_.currentTurn();
    return current ? std::optional(current->ids.front()) : std::nullopt;
}

void TurnOrder::typeInitiative(const QModelIndex& index, const QString& text)
{
    const std::int64_t id = index.siblingAtColumn(NameColumn).data(IdRole).toLongLong();
    const std::optional<std::int32_t> initiative =
        store::parseWholeNumber(text.trimmed().toStdString());
    if (!initiative)
        throw store::Error("'" + text.toStdString() +
                           "' is no initiative: type a whole number, as 14 or -1");
    tracker_.setInitiative(id, *initiative);
}

void TurnOrder::showHappened(const QString& text)
{
    ui_->HappenedLabel->setText(text);
    ui_->HappenedLabel->setVisible(!text.isEmpty());
}

void TurnOrder::follow()
{
    ui_->RoundLabel->setText(tracker_.roundText());
    // Until the master begins, no turn is marked: the order shows who would come first.
    ui_->StartLabel->setVisible(!tracker_.begun());
    ui_->KeepLabel->setVisible(!tracker_.keepsEncounter());
    if (ui_->GroupCheckBox->isChecked() != tracker_.grouping())
        ui_->GroupCheckBox->setChecked(tracker_.grouping());

    const std::optional<Choice> before = choice();
    const TurnOrderRows rows(tracker_);
    // A turn whose inputs are those its shown row was built from keeps that row, unwritten. After
    // a step that names what it touched, only the turns of those characters can differ in more
    // than the turn itself.
    const bool sameNames = !shownNames_.changed(tracker_.characters());
    const std::unordered_set<std::int64_t>* touched = tracker_.touchedSince(seenChanges_);
    seenChanges_ = tracker_.changesTold();
    const auto sameAsShown = [&](const Shown& shown, const actions::Turn& turn) {
        if (!touched || std::any_of(turn.ids.begin(), turn.ids.end(),
                                    [touched](std::int64_t id) { return touched->count(id); }))
            return rows.sameInputs(shown.inputs, turn);
        return shown.inputs.turn == turn;
    };
    // Built in the room the rows before last were built in: a long fight's rows are too many
    // to ask the system for new memory at every turn.
    std::vector<Shown> now = std::exchange(spareShown_, {}); // left empty
    now.reserve(tracker_.turns().size() + 2);
    std::vector<bool> same;
    for (const actions::Turn& turn : tracker_.turns()) {
        if (rows.setApart(turn)) continue;
        const std::size_t at = now.size();
        const bool kept =
            sameNames && at < shown_.size() && shown_[at].turn && sameAsShown(shown_[at], turn);
        same.push_back(kept);
        if (kept)
            now.push_back(std::move(shown_[at]));
        else
            now.push_back({rows.turn(turn), turn, false, rows.inputsOf(turn)});
    }
    if (TurnOrderRow delaying = rows.delaying(); !delaying.children.empty())
        now.push_back({std::move(delaying), std::nullopt, true, {}});
    if (TurnOrderRow dead = rows.dead(); !dead.children.empty())
        now.push_back({std::move(dead), std::nullopt, false, {}});
    same.resize(now.size(), false);

    // Only the rows that changed are written again: a turn moved on rewrites two.
    QTreeWidget* tree = ui_->OrderTree;
    const int count = static_cast<int>(now.size());
    while (tree->topLevelItemCount() > count)
        delete tree->takeTopLevelItem(tree->topLevelItemCount() - 1);
    const int kept = tree->topLevelItemCount();
    Layout layout{tree->font(), {}};
    for (int i = 0; i < kept; ++i) {
        const auto place = static_cast<std::size_t>(i);
        if (same[place]) continue;
        write(tree->topLevelItem(i), now[place].row,
              place < shown_.size() ? &shown_[place].row : nullptr, layout);
    }
    QList<QTreeWidgetItem*> added;
    for (int i = kept; i < count; ++i) {
        auto* item = new QTreeWidgetItem;
        write(item, now[static_cast<std::size_t>(i)].row, nullptr, layout);
        added << item;
    }
    tree->addTopLevelItems(added);
    layout.apply();
    std::swap(shown_, now);
    now.clear(); // what was not kept of the rows before
    spareShown_ = std::move(now);
    placeRows();
    showCurrent(before);
    enableButtons();
}

void TurnOrder::followRecord(int row)
{
    const auto& records = roster_.records();
    if (row < 0 || static_cast<std::size_t>(row) >= records.size()) return;
    const auto place = places_.find(records[static_cast<std::size_t>(row)].id);
    // A record not shown yet comes with the tracker's change.
    if (place == places_.end()) return;
    const auto top = static_cast<std::size_t>(place->second.top);
    Shown& shown = shown_[top];
    const TurnOrderRows rows(tracker_);
    TurnOrderRow now = shown.turn       ? rows.turn(*shown.turn)
                       : shown.delaying ? rows.delaying()
                                        : rows.dead();
    // Its characters are those shown: should they differ, the whole order is read again.
    const auto sameCharacters = [](const TurnOrderRow& a, const TurnOrderRow& b) {
        if (a.kind != b.kind || a.id != b.id || a.children.size() != b.children.size())
            return false;
        if (a.kind == Kind::Character) return true;
        for (std::size_t i = 0; i < a.children.size(); ++i)
            if (a.children[i].id != b.children[i].id) return false;
        return true;
    };
    if (!sameCharacters(shown.row, now)) return follow();
    Layout layout{ui_->OrderTree->font(), {}};
    write(ui_->OrderTree->topLevelItem(place->second.top), now, &shown.row, layout);
    layout.apply();
    shown.row = std::move(now);
    if (shown.turn) shown.inputs = rows.inputsOf(*shown.turn);
    enableButtons();
}

void TurnOrder::placeRows()
{
    // Read from the rows shown, which the tree's items follow one for one: reading each item's
    // kind and ID back from the tree costs far more.
    places_.clear();
    places_.reserve(roster_.records().size());
    QTreeWidget* tree = ui_->OrderTree;
    for (std::size_t top = 0; top < shown_.size(); ++top) {
        const TurnOrderRow& row = shown_[top].row;
        QTreeWidgetItem* item = tree->topLevelItem(static_cast<int>(top));
        if (row.kind == Kind::Character) {
            places_[row.id] = {static_cast<int>(top), item};
            continue;
        }
        // A batch's members and the characters of a section.
        for (std::size_t i = 0; i < row.children.size(); ++i)
            if (row.children[i].kind == Kind::Character)
                places_[row.children[i].id] = {static_cast<int>(top),
                                               item->child(static_cast<int>(i))};
    }
}

std::optional<TurnOrder::Choice> TurnOrder::choice() const
{
    const QTreeWidgetItem* item = ui_->OrderTree->currentItem();
    if (!item) return std::nullopt;
    Choice chosen;
    chosen.kind = kindOf(item);
    if (chosen.kind == Kind::Section) return std::nullopt;
    if (chosen.kind != Kind::Character && chosen.kind != Kind::Batch) {
        chosen.id = idOf(item);
        chosen.words = item->text(NameColumn);
        item = item->parent();
    }
    chosen.batch = kindOf(item) == Kind::Batch;
    if (chosen.batch) item = item->child(0);
    if (!item) return std::nullopt;
    chosen.character = idOf(item);
    return chosen;
}

void TurnOrder::choose(const Choice& chosen)
{
    QTreeWidgetItem* item = itemOf(chosen.character);
    if (!item) return;
    if (chosen.batch) {
        if (!item->parent() || kindOf(item->parent()) != Kind::Batch) return;
        item = item->parent();
    }
    if (chosen.kind != Kind::Character && chosen.kind != Kind::Batch) {
        QTreeWidgetItem* note = nullptr;
        for (int i = 0; i < item->childCount() && !note; ++i) {
            QTreeWidgetItem* child = item->child(i);
            if (kindOf(child) == chosen.kind &&
                (chosen.kind == Kind::Note ? child->text(NameColumn) == chosen.words
                                           : idOf(child) == chosen.id))
                note = child;
        }
        // A note gone (the effect removed) leaves the choice where the table put it.
        if (!note) return;
        item = note;
    }
    if (ui_->OrderTree->currentItem() != item) ui_->OrderTree->setCurrentItem(item);
}

void TurnOrder::showCurrent(const std::optional<Choice>& before)
{
    const std::optional<std::int64_t> current = currentCharacter();
    QTreeWidget* tree = ui_->OrderTree;
    if (current == shownCurrent_) {
        // The turn stays: so does the master's choice, wherever its row went.
        if (before) choose(*before);
        return;
    }
    shownCurrent_ = current;
    if (!current) {
        tree->setCurrentItem(nullptr);
        return;
    }
    QTreeWidgetItem* item = itemOf(*current);
    // A batch's turn is its row, not its leader's.
    if (item && item->parent() && kindOf(item->parent()) == Kind::Batch) item = item->parent();
    if (!item) return;
    tree->setCurrentItem(item);
    tree->scrollToItem(item);
}

void TurnOrder::enableButtons()
{
    const bool any = !tracker_.turns().empty();
    const actions::Turn* current = tracker_.currentTurn();
    ui_->NextButton->setEnabled(any);
    const std::optional<std::size_t> place = tracker_.order().currentPlace();
    ui_->PreviousButton->setEnabled(current != nullptr &&
                                    (tracker_.round() > 1 || (place && *place > 0)));
    ui_->DelayButton->setEnabled(current != nullptr);
    const std::optional<std::int64_t> chosen = selectedCharacter();
    ui_->ActNowButton->setEnabled(chosen && tracker_.encounter().isDelayed(*chosen));
    ui_->AddEffectButton->setEnabled(chosen || current);
    ui_->RollInitiativeButton->setEnabled(!roster_.records().empty());
    ui_->AnswerSavesButton->setEnabled(!tracker_.dueSaves().empty());
    ui_->ClearFallenNpcsButton->setEnabled(!tracker_.fallenNpcs().empty());
}

bool TurnOrder::eventFilter(QObject* watched, QEvent* event)
{
    QTreeWidget* tree = ui_->OrderTree;
    // While the initiative is typed, its editor has the focus and the keys.
    if (watched != tree || event->type() != QEvent::KeyPress || !tree->hasFocus())
        return QWidget::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    QTreeWidgetItem* item = tree->currentItem();
    if (key->key() == Qt::Key_Delete && key->modifiers() == Qt::NoModifier && item &&
        (kindOf(item) == Kind::Effect || kindOf(item) == Kind::Power)) {
        ui::guarded([this] { DeleteKeyPress(); })();
        return true;
    }
    if (key->key() == Qt::Key_Space && key->modifiers() == Qt::NoModifier && item &&
        kindOf(item) == Kind::Power) {
        ui::guarded([this] { SpaceKeyPress(); })();
        return true;
    }
    // A number typed on a character's row, or F2, opens its initiative, whichever cell of the
    // row was current.
    const QString text = key->text();
    const bool number =
        text.size() == 1 && (text[0].isDigit() || text[0] == u'-' || text[0] == u'+');
    if ((number || key->key() == Qt::Key_F2) && item && kindOf(item) == Kind::Character &&
        tree->currentColumn() != InitiativeColumn)
        tree->setCurrentItem(item, InitiativeColumn);
    return QWidget::eventFilter(watched, event);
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
