#include "forms/PlayerView.h"

#include "forms/PlayerViewDelegate.h"
#include "forms/PlayerViewModel.h"
#include "forms/Roster.h"
#include "forms/TurnTracker.h"
#include "store/Dataset.h"
#include "ui/ErrorHandler.h"
#include "ui/WindowFont.h"

#include "ui_PlayerView.h"

#include <QFontMetrics>
#include <QLabel>
#include <QListView>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QShortcut>
#include <QStyle>

#include <algorithm>
#include <unordered_map>

namespace forms {

namespace {

// The names' character height: never smaller than a person reads across a table, and no
// larger than leaves a long name room beside the hit points.
constexpr int smallestType = 14;
constexpr int largestType = 120;

QFont roundFont(int typeSize)
{
    QFont font = ui::windowFont();
    font.setPixelSize(typeSize * 9 / 8);
    font.setBold(true);
    return font;
}

// The entries in the order of the turns, those of the current turn marked, a batch taken as one
// turn shown as one entry; a record the order does not hold yet keeps its place at the end.
std::vector<PlayerEntry> inTurnOrder(std::vector<PlayerEntry> entries, const TurnTracker& turns)
{
    std::unordered_map<std::int64_t, std::size_t> byId;
    for (std::size_t i = 0; i < entries.size(); ++i)
        byId.emplace(entries[i].id, i);
    std::vector<PlayerEntry> ordered;
    ordered.reserve(entries.size());
    std::vector<bool> taken(entries.size(), false);
    std::vector<PlayerEntry> batch;
    for (const actions::Turn& turn : turns.turns()) {
        batch.clear();
        for (std::int64_t id : turn.ids) {
            const auto at = byId.find(id);
            if (at == byId.end() || taken[at->second]) continue;
            taken[at->second] = true;
            batch.push_back(std::move(entries[at->second]));
            batch.back().currentTurn = turn.current;
        }
        if (batch.size() == 1)
            ordered.push_back(std::move(batch.front()));
        else if (batch.size() > 1)
            ordered.push_back(batchEntry(turn.name, batch));
    }
    for (std::size_t i = 0; i < entries.size(); ++i)
        if (!taken[i]) ordered.push_back(std::move(entries[i]));
    return ordered;
}

} // namespace

std::vector<PlayerEntry> playerViewEntries(const Roster& roster, const TurnTracker& turns)
{
    std::vector<PlayerEntry> entries;
    if (roster.dataset() && roster.dataset()->active()) {
        PlayerEntries& kept = turns.playerEntries();
        entries = kept.of(roster.records(), turns.encounter(), turns.effectsByTarget(),
                          turns.characters(),
                          {turns.changesTold(), turns.touchedSince(kept.seenChanges())});
    }
    return inTurnOrder(std::move(entries), turns);
}

PlayerView::PlayerView(Roster& roster, TurnTracker& turns, QWidget* owner)
    : QWidget(owner, Qt::Window), roster_(roster), turns_(turns),
      ui_(std::make_unique<Ui::PlayerView>()), model_(new PlayerViewModel(this)),
      delegate_(new PlayerViewDelegate(*model_, this))
{
    setFont(ui::windowFont());
    ui_->setupUi(this);
    // Dark throughout, the scroll bar of a long encounter included: its groove, handle and
    // arrows take the button and shade colours.
    QPalette ground = palette();
    const QColor ground0 = PlayerViewDelegate::ground();
    const struct {
        QPalette::ColorRole role;
        QColor colour;
    } colours[] = {
        {QPalette::Window, ground0},
        {QPalette::Base, ground0},
        {QPalette::WindowText, PlayerViewDelegate::textColour()},
        {QPalette::Text, PlayerViewDelegate::textColour()},
        {QPalette::ButtonText, PlayerViewDelegate::textColour()},
        {QPalette::Button, ground0.lighter(220)},
        {QPalette::Light, ground0.lighter(300)},
        {QPalette::Midlight, ground0.lighter(250)},
        {QPalette::Mid, ground0.lighter(150)},
        {QPalette::Dark, ground0.lighter(120)},
        {QPalette::Shadow, ground0.darker(150)},
    };
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        for (const auto& c : colours)
            ground.setColor(group, c.role, c.colour);
    setPalette(ground);
    setAutoFillBackground(true);
    // The list paints every pixel of its viewport, each entry its own ground and the window's
    // ground where no entry is: nothing is painted first beneath it.
    ui_->EntryList->viewport()->setAutoFillBackground(false);
    ui_->EntryList->viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    ui_->EntryList->viewport()->installEventFilter(this);
    ui_->EntryList->setModel(model_);
    ui_->EntryList->setItemDelegate(delegate_);
    const struct {
        QKeySequence keys;
        void (PlayerView::*handler)();
    } shortcuts[] = {
        {QKeySequence(Qt::Key_F11), &PlayerView::FullScreenClick},
        {QKeySequence(Qt::Key_Escape), &PlayerView::EscapeClick},
        {QKeySequence(Qt::CTRL | Qt::Key_W), &PlayerView::CloseClick},
    };
    for (const auto& s : shortcuts) {
        auto* shortcut = new QShortcut(s.keys, this);
        connect(shortcut, &QShortcut::activated, this,
                ui::guarded([this, h = s.handler] { (this->*h)(); }));
    }

    // A change of the order (a turn taken, a character fallen, one added or deleted) comes
    // from the tracker, which has followed the roster model by then, so that the order and the
    // records are shown as one. An action changes the current record a field at a time: that
    // record alone is shown again.
    connect(&turns_, &TurnTracker::changed, this, [this] { follow(); });
    connect(&roster_, &Roster::reset, this, [this] { follow(); });
    connect(&roster_, &Roster::recordChanged, this, [this](int row) { followRecord(row); });
    follow();
    // Laid out at once, at the size of its layout, so that it is whole before it is first shown.
    layout()->activate();
    fitType();
    layout()->activate();
}

PlayerView::~PlayerView() = default;

const std::vector<PlayerEntry>& PlayerView::entries() const
{
    return model_->entries();
}

int PlayerView::typeSize() const
{
    return delegate_->typeSize();
}

QLabel* PlayerView::RoundLabel() const
{
    return ui_->RoundLabel;
}

QListView* PlayerView::EntryList() const
{
    return ui_->EntryList;
}

void PlayerView::FullScreenClick()
{
    if (isFullScreen())
        showNormal();
    else
        showFullScreen();
}

void PlayerView::EscapeClick()
{
    if (isFullScreen())
        showNormal();
    else
        close();
}

void PlayerView::CloseClick()
{
    close();
}

void PlayerView::follow()
{
    // A hidden view is brought up to date when it is shown, so that it costs the actions
    // nothing.
    if (!isVisible()) {
        stale_ = true;
        return;
    }
    stale_ = false;
    ui_->RoundLabel->setText(turns_.roundText());
    if (model_->setEntries(playerViewEntries(roster_, turns_))) fitType();
    showCurrentTurn();
}

void PlayerView::followRecord(int row)
{
    if (!isVisible()) {
        stale_ = true;
        return;
    }
    bool resized = false;
    const actions::Character& character = roster_.records()[static_cast<std::size_t>(row)];
    if (!model_->setEntry(playerEntryOf(character, playerNotesOf(turns_.encounter(), character.id,
                                                                 turns_.characters())),
                          resized))
        return follow();
    if (resized) fitType();
}

// With more characters than the window holds, the current turn stands at the top, so that the
// players see who acts now and who comes next.
void PlayerView::showCurrentTurn()
{
    const auto& shown = model_->entries();
    const auto current = std::find_if(shown.begin(), shown.end(),
                                      [](const PlayerEntry& e) { return e.currentTurn; });
    if (current != shown.end())
        ui_->EntryList->scrollTo(model_->index(static_cast<int>(current - shown.begin())),
                                 QAbstractItemView::PositionAtTop);
}

void PlayerView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (stale_) follow();
    fitType();
    showCurrentTurn();
}

bool PlayerView::eventFilter(QObject* watched, QEvent* event)
{
    QListView* list = ui_->EntryList;
    if (watched != list->viewport() || event->type() != QEvent::Paint)
        return QWidget::eventFilter(watched, event);
    // The ground where no entry will be painted: below the last, and beside entries narrower
    // than the list.
    QRegion bare = static_cast<QPaintEvent*>(event)->region();
    const int bottom = list->viewport()->height();
    for (QModelIndex index = list->indexAt(QPoint(0, 0)); index.isValid();
         index = index.siblingAtRow(index.row() + 1)) {
        const QRect entry = list->visualRect(index);
        if (entry.top() >= bottom) break;
        bare -= entry;
    }
    if (!bare.isEmpty()) {
        QPainter painter(list->viewport());
        for (const QRect& rect : bare)
            painter.fillRect(rect, PlayerViewDelegate::ground());
    }
    return false; // the list paints its entries
}

void PlayerView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    fitType();
    showCurrentTurn();
}

void PlayerView::fitType()
{
    // The largest type at which every character fits the window without scrolling; with more
    // characters than fit even the smallest type, the list scrolls.
    const QMargins margins = layout()->contentsMargins();
    const int spacing = layout()->spacing();
    const int width = ui_->EntryList->maximumViewportSize().width();
    const int height = this->height() - margins.top() - margins.bottom();
    const auto room = [&](int typeSize) {
        return height - (ui_->RoundLabel->isVisibleTo(this)
                             ? QFontMetrics(roundFont(typeSize)).height() + spacing
                             : 0);
    };
    const auto fits = [&](int typeSize, int inWidth) {
        const PlayerViewDelegate::Layout layout(typeSize, inWidth);
        // Every entry is at least a name's line high: a long encounter is known not to fit
        // without measuring any of its notes.
        const auto least = static_cast<long long>(layout.pad + layout.line + layout.pad);
        if (least * static_cast<long long>(model_->entries().size()) > room(typeSize)) return false;
        int total = 0;
        for (int row = 0; row < model_->rowCount(); ++row) {
            total += PlayerViewDelegate::entryHeight(model_->notesText(row), layout);
            if (total > room(typeSize)) return false;
        }
        return true;
    };
    int low = smallestType;
    int high = std::clamp(width / 20, smallestType, largestType);
    int chosen = smallestType;
    int layoutWidth = width;
    if (fits(low, width)) {
        while (low <= high) {
            const int middle = (low + high) / 2;
            if (fits(middle, width)) {
                chosen = middle;
                low = middle + 1;
            }
            else {
                high = middle - 1;
            }
        }
    }
    else {
        layoutWidth = width - style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    }
    delegate_->setTypeSize(chosen);
    delegate_->setWidth(std::max(layoutWidth, 1));
    ui_->RoundLabel->setFont(roundFont(chosen));
    ui_->EntryList->doItemsLayout();
    ui_->EntryList->viewport()->update();
}

} // namespace forms
