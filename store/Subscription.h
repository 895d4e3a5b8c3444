#pragma once

#include <functional>
#include <memory>

namespace store {

// A listener's place with what it listens to, ended when the handle goes (or is reset): a
// listener never outlives its owner by being forgotten. A handle that outlives what it listens
// to ends nothing.
class [[nodiscard]] Subscription {
public:
    Subscription() = default;
    // `alive` lives as long as what is listened to; `end` takes the listener off it.
    Subscription(std::weak_ptr<void> alive, std::function<void()> end);
    ~Subscription();
    Subscription(Subscription&& other) noexcept;
    Subscription& operator=(Subscription&& other) noexcept;
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;

    void reset(); // ends it now
    explicit operator bool() const { return static_cast<bool>(end_); }

private:
    std::weak_ptr<void> alive_;
    std::function<void()> end_;
};

} // namespace store
