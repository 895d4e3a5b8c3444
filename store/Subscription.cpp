/*
 * Ends a listener at most once: the move operations hand the end function over and leave the
 * source empty, and reset runs it only while the listened-to object still lives.
 */
#include "store/Subscription.h"

#include <utility>

namespace store {

Subscription::Subscription(std::weak_ptr<void> alive, std::function<void()> end)
    : alive_(std::move(alive)), end_(std::move(end))
{
}

Subscription::~Subscription()
{
    reset();
}

Subscription::Subscription(Subscription&& other) noexcept
    : alive_(std::move(other.alive_)), end_(std::exchange(other.end_, {}))
{
}

Subscription& Subscription::operator=(Subscription&& other) noexcept
{
    if (this != &other) {
        reset();
        alive_ = std::move(other.alive_);
        end_ = std::exchange(other.end_, {});
    }
    return *this;
}

void Subscription::reset()
{
    // Taken out before the call, so a second reset, or the destructor after one, runs nothing.
    const auto end = std::exchange(end_, {});
    if (end && !alive_.expired()) end();
    alive_.reset();
}

} // namespace store
