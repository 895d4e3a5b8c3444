/*
 * Builds the turns of a round from the roster and tracks the running encounter over them. build
 * orders the roster by initiative and, with grouping on, folds numbered NPC batches into one turn.
 * update rebuilds on each roster change, and followChange then repairs the current character, the
 * sorted acted_ list and passed_, so that nobody loses or gains a turn. mark then sets
 * Turn::current from currentId_. next, previous and newEncounter move the position, and position
 * and restore copy it out and back in.
 */
#include "actions/TurnOrder.h"

#include <algorithm>
#include <map>
#include <numeric>
#include <string_view>

namespace actions {

namespace {

// "Orc" of "Orc.12": the name before the last dot, when a number follows it; empty otherwise.
std::string_view batchOf(std::string_view name)
{
    const std::size_t dot = name.rfind('.');
    // Rejects a name with no dot, a leading dot (".3") or a trailing dot ("Orc."); "Orc.Elite.3"
    // gives "Orc.Elite".
    if (dot == std::string_view::npos || dot == 0 || dot + 1 == name.size()) return {};
    const std::string_view number = name.substr(dot + 1);
    if (!std::all_of(number.begin(), number.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return {};
    return name.substr(0, dot);
}

void insertSorted(std::vector<std::int64_t>& ids, std::int64_t id)
{
    const auto at = std::lower_bound(ids.begin(), ids.end(), id);
    // Keeps acted_ sorted and free of duplicates, as binary_search in hasActed needs.
    if (at == ids.end() || *at != id) ids.insert(at, id);
}

} // namespace

void TurnOrder::update(std::vector<Combatant> roster)
{
    // The roster it was built from, as most steps leave it: the turns stand as they are.
    if (roster == roster_ && settled()) {
        mark();
        return;
    }
    // The old IDs and the old current turn are copied now because build replaces turns_;
    // followChange tells newcomers and batch mates from them.
    std::vector<std::int64_t> before;
    for (const Turn& turn : turns_)
        before.insert(before.end(), turn.ids.begin(), turn.ids.end());
    const Turn* current = currentTurn();
    const std::vector<std::int64_t> currentTurnBefore =
        current ? current->ids : std::vector<std::int64_t>{};
    roster_ = std::move(roster);
    build();
    followChange(before, currentTurnBefore);
    mark();
}

void TurnOrder::setGrouping(bool on)
{
    if (grouping_ == on) return;
    grouping_ = on;
    build();
    mark();
}

void TurnOrder::build()
{
    std::vector<std::size_t> order(roster_.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    // Highest first; equal ones keep the roster's order.
    std::stable_sort(order.begin(), order.end(), [this](std::size_t a, std::size_t b) {
        return store::compareValues(roster_[a].initiative, roster_[b].initiative) > 0;
    });

    turns_.clear();
    turns_.reserve(order.size());
    // The batches of the run of equal initiatives being read: name before the number → turn.
    std::map<std::string_view, std::size_t> batches;
    std::vector<std::string_view> batchNames;
    const Combatant* previous = nullptr;
    for (const std::size_t i : order) {
        const Combatant& c = roster_[i];
        if (previous && store::compareValues(previous->initiative, c.initiative) != 0)
            batches.clear();
        previous = &c;
        const std::string_view batch = grouping_ && c.npc ? batchOf(c.name) : std::string_view{};
        if (!batch.empty()) {
            // The first of a batch opens the turn at its own place; later members join that turn.
            const auto [at, fresh] = batches.try_emplace(batch, turns_.size());
            if (!fresh) {
                Turn& turn = turns_[at->second];
                turn.ids.push_back(c.id);
                turn.downCount += c.down ? 1 : 0;
                continue;
            }
        }
        Turn turn;
        turn.ids.push_back(c.id);
        turn.name = c.name;
        turn.downCount = c.down ? 1 : 0;
        turns_.push_back(std::move(turn));
        // One entry per turn, kept alongside turns_, so the loop below can name a batch by index.
        batchNames.push_back(batch);
    }
    for (std::size_t t = 0; t < turns_.size(); ++t) {
        Turn& turn = turns_[t];
        // Down only when all are down: with 2 of 3 down, downCount is 2 and down is false.
        turn.down = turn.downCount == static_cast<int>(turn.ids.size());
        // Three merged orcs read "Orc ×3"; a turn of one keeps its character's own name.
        if (turn.ids.size() > 1)
            turn.name = std::string(batchNames[t]) + " ×" + std::to_string(turn.ids.size());
    }
}

void TurnOrder::followChange(const std::vector<std::int64_t>& before,
                             const std::vector<std::int64_t>& currentTurnBefore)
{
    // Before the first Next there is no current turn or acted list to keep.
    if (!begun_) return;
    // Sorted lists rather than hash sets: a thousand characters are looked up at every turn.
    const auto sorted = [](std::vector<std::int64_t> ids) {
        std::sort(ids.begin(), ids.end());
        return ids;
    };
    std::vector<std::int64_t> ids;
    ids.reserve(roster_.size());
    for (const Combatant& c : roster_)
        ids.push_back(c.id);
    const std::vector<std::int64_t> present = sorted(std::move(ids));
    const auto isPresent = [&present](std::int64_t id) {
        return std::binary_search(present.begin(), present.end(), id);
    };
    // A character whose delete was undone takes back the turn it had passed on, while that turn
    // still runs.
    if (passed_ && isPresent(passed_->from) && currentId_ == passed_->to) {
        round_ = passed_->round;
        acted_ = passed_->acted;
        currentId_ = passed_->from;
        passed_.reset();
    }
    if (currentId_ && isPresent(*currentId_)) {
        // Newcomers placed up to the current turn have missed this round: they act in the next.
        const std::vector<std::int64_t> known = sorted(before);
        // mark comes first because currentPlace reads Turn::current, which build reset.
        mark();
        const std::size_t place = currentPlace().value_or(0);
        // If the current turn is at place 2, newcomers in turns 0 to 2 count as having acted and
        // wait for the next round; newcomers after place 2 act in this one.
        for (std::size_t t = 0; t <= place && t < turns_.size(); ++t)
            for (const std::int64_t id : turns_[t].ids)
                if (!std::binary_search(known.begin(), known.end(), id)) insertSorted(acted_, id);
        return;
    }
    if (turns_.empty()) {
        currentId_.reset();
        return;
    }
    // Begun but with no current character: the roster was emptied earlier.
    if (!currentId_) {
        // The roster was empty while the encounter ran: the first to come begins again.
        acted_.clear();
        take(turns_.front());
        return;
    }
    // The current character left: the rest of its batch keeps the turn; otherwise it passes
    // to the next in the round.
    for (const std::int64_t id : currentTurnBefore)
        if (isPresent(id)) {
            currentId_ = id;
            return;
        }
    // Snapshot of the round before moving on, so that a return of the deleted character can undo
    // the pass.
    Passed passing{*currentId_, 0, round_, acted_};
    currentId_.reset();
    if (!nextInRound()) nextRound();
    // take always sets currentId_ here, since turns_ was checked as not empty above.
    passing.to = *currentId_;
    passed_ = std::move(passing);
}

bool TurnOrder::settled() const
{
    if (!begun_) return true;
    const auto present = [this](std::int64_t id) {
        return std::any_of(roster_.begin(), roster_.end(),
                           [id](const Combatant& c) { return c.id == id; });
    };
    return currentId_ && present(*currentId_) && !(passed_ && present(passed_->from));
}

void TurnOrder::mark()
{
    for (Turn& turn : turns_)
        turn.current = currentId_ &&
                       std::find(turn.ids.begin(), turn.ids.end(), *currentId_) != turn.ids.end();
}

bool TurnOrder::hasActed(std::int64_t id) const
{
    return std::binary_search(acted_.begin(), acted_.end(), id);
}

void TurnOrder::take(const Turn& turn)
{
    // The first of the batch leads, and every member counts as acted at once.
    currentId_ = turn.ids.front();
    for (const std::int64_t id : turn.ids)
        insertSorted(acted_, id);
}

bool TurnOrder::nextInRound()
{
    for (const Turn& turn : turns_) {
        // The current turn is skipped so that a batch only partly in acted_ is not taken twice.
        if (currentId_ &&
            std::find(turn.ids.begin(), turn.ids.end(), *currentId_) != turn.ids.end())
            continue;
        if (std::any_of(turn.ids.begin(), turn.ids.end(),
                        [this](std::int64_t id) { return !hasActed(id); })) {
            take(turn);
            return true;
        }
    }
    return false;
}

void TurnOrder::nextRound()
{
    ++round_;
    acted_.clear();
    // Callers make sure turns_ is not empty first: next checks it, and followChange checks it
    // before passing a turn on.
    take(turns_.front());
}

std::optional<std::size_t> TurnOrder::currentPlace() const
{
    for (std::size_t t = 0; t < turns_.size(); ++t)
        if (turns_[t].current) return t;
    return std::nullopt;
}

const Turn* TurnOrder::currentTurn() const
{
    const auto place = currentPlace();
    return place ? &turns_[*place] : nullptr;
}

bool TurnOrder::next()
{
    if (turns_.empty()) return false;
    passed_.reset();
    if (!begun_) {
        begun_ = true;
        acted_.clear();
        take(turns_.front());
    }
    else if (!nextInRound()) {
        nextRound();
    }
    mark();
    return true;
}

bool TurnOrder::previous()
{
    const auto place = currentPlace();
    if (!place) return false;
    // Within a round, the current turn's members leave acted_ again, and take re-marks the
    // previous turn's.
    if (*place > 0) {
        // The turn left has not been taken yet.
        for (const std::int64_t id : turns_[*place].ids)
            acted_.erase(std::remove(acted_.begin(), acted_.end(), id), acted_.end());
        take(turns_[*place - 1]);
    }
    else if (round_ > 1) {
        --round_;
        acted_.clear();
        for (const Combatant& c : roster_)
            insertSorted(acted_, c.id);
        currentId_ = turns_.back().ids.front();
    }
    else {
        // Round 1's first turn has nothing before it.
        return false;
    }
    passed_.reset();
    mark();
    return true;
}

bool TurnOrder::newEncounter()
{
    // Already fresh: nothing to reset.
    if (!begun_ && round_ == 1) return false;
    round_ = 1;
    begun_ = false;
    currentId_.reset();
    acted_.clear();
    passed_.reset();
    mark();
    return true;
}

TurnOrder::Position TurnOrder::position() const
{
    // The place is saved so that restore can fall back to it when the current character is gone.
    return {round_, begun_, currentId_, currentPlace().value_or(0), acted_, passed_};
}

void TurnOrder::restore(const Position& position)
{
    round_ = position.round;
    begun_ = position.begun;
    acted_ = position.acted;
    passed_ = position.passed;
    const bool present = position.current &&
                         std::any_of(roster_.begin(), roster_.end(),
                                     [&](const Combatant& c) { return c.id == *position.current; });
    if (present)
        currentId_ = position.current;
    else if (!begun_ || turns_.empty())
        currentId_.reset();
    else
        currentId_ = turns_[std::min(position.place, turns_.size() - 1)].ids.front();
    mark();
}

} // namespace actions
