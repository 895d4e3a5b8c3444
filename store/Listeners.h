#pragma once

#include "store/Subscription.h"

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace store {

// The listeners of one source of news (a dataset's events, the history's steps), told in the
// order they came; each stays until the handle it was added with goes.
template <typename... Args> class Listeners {
public:
    using Listener = std::function<void(Args...)>;

    Subscription add(Listener listener)
    {
        const int id = next_++;
        list_->emplace_back(id, std::move(listener));
        return Subscription(list_, [list = list_.get(), id] {
            std::erase_if(*list, [id](const auto& entry) { return entry.first == id; });
        });
    }
    void tell(Args... args) const
    {
        const List listeners = *list_; // a listener may go while it is told
        for (const auto& entry : listeners)
            entry.second(args...);
    }

private:
    using List = std::vector<std::pair<int, Listener>>;
    std::shared_ptr<List> list_ = std::make_shared<List>();
    int next_ = 1;
};

} // namespace store
