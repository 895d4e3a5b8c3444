#include "actions/TurnOrder.h"

#include <algorithm>
#include <map>
#include <numeric>
#include <string_view>
#include <unordered_set>

namespace actions {

namespace {

// "Orc" of "Orc.12": the name before the last dot, when a number follows it; empty otherwise.
std::string_view batchOf(std::string_view name)
{
    const std::size_t dot = name.rfind('.');
    if (dot == std::string_view::npos || dot == 0 || dot + 1 == name.size()) return {};
    const std::string_view number = name.substr(dot + 1);
    if (!std::all_of(number.begin(), number.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return {};
    return name.substr(0, dot);
}

} // namespace

void TurnOrder::update(std::vector<Combatant> roster)
{
    std::vector<std::int64_t> before;
    for (const Turn& turn : turns_)
        before.insert(before.end(), turn.ids.begin(), turn.ids.end());
    roster_ = std::move(roster);
    build();
    keepCurrent(before);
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
        batchNames.push_back(batch);
    }
    for (std::size_t t = 0; t < turns_.size(); ++t) {
        Turn& turn = turns_[t];
        turn.down = turn.downCount == static_cast<int>(turn.ids.size());
        if (turn.ids.size() > 1)
            turn.name = std::string(batchNames[t]) + " ×" + std::to_string(turn.ids.size());
    }
}

void TurnOrder::keepCurrent(const std::vector<std::int64_t>& before)
{
    std::unordered_set<std::int64_t> present;
    present.reserve(roster_.size());
    for (const Combatant& c : roster_)
        present.insert(c.id);
    if (currentId_ && present.count(*currentId_)) return;
    if (turns_.empty()) {
        currentId_.reset();
        return;
    }
    if (currentId_) {
        // The current character left: the turn passes to the first one still here that came
        // after it, or, when none did, to the first of the next round.
        const auto at = std::find(before.begin(), before.end(), *currentId_);
        if (at != before.end()) {
            const auto following = std::find_if(
                at + 1, before.end(), [&](std::int64_t id) { return present.count(id) > 0; });
            if (following != before.end()) {
                currentId_ = *following;
                return;
            }
            ++round_;
        }
    }
    currentId_ = turns_.front().ids.front();
}

void TurnOrder::mark()
{
    for (Turn& turn : turns_)
        turn.current = currentId_ &&
                       std::find(turn.ids.begin(), turn.ids.end(), *currentId_) != turn.ids.end();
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
    const auto place = currentPlace();
    if (!place) return false;
    if (*place + 1 < turns_.size())
        currentId_ = turns_[*place + 1].ids.front();
    else {
        ++round_;
        currentId_ = turns_.front().ids.front();
    }
    mark();
    return true;
}

bool TurnOrder::previous()
{
    const auto place = currentPlace();
    if (!place) return false;
    if (*place > 0)
        currentId_ = turns_[*place - 1].ids.front();
    else if (round_ > 1) {
        --round_;
        currentId_ = turns_.back().ids.front();
    }
    else
        return false;
    mark();
    return true;
}

bool TurnOrder::newEncounter()
{
    if (round_ == 1 && currentPlace().value_or(0) == 0) return false;
    round_ = 1;
    if (!turns_.empty()) currentId_ = turns_.front().ids.front();
    mark();
    return true;
}

TurnOrder::Position TurnOrder::position() const
{
    return {round_, currentId_, currentPlace().value_or(0)};
}

void TurnOrder::restore(const Position& position)
{
    round_ = position.round;
    const bool present = position.current &&
                         std::any_of(roster_.begin(), roster_.end(),
                                     [&](const Combatant& c) { return c.id == *position.current; });
    if (present)
        currentId_ = position.current;
    else if (turns_.empty())
        currentId_.reset();
    else
        currentId_ = turns_[std::min(position.place, turns_.size() - 1)].ids.front();
    mark();
}

} // namespace actions
