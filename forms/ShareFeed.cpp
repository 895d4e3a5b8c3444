#include "forms/ShareFeed.h"

#include "forms/PlayerView.h"
#include "forms/ShareState.h"
#include "forms/TurnTracker.h"
#include "share/ShareServer.h"
#include "store/Dataset.h"

#include <exception>

namespace forms {

ShareFeed::ShareFeed(store::Dataset& roster, TurnTracker& turns, share::ShareServer& server,
                     QObject* parent)
    : QObject(parent), roster_(&roster), turns_(&turns), server_(server)
{
    connect(&turns, &TurnTracker::changed, &server_, &share::ShareServer::stateChanged);
    subscription_ = roster.subscribe([this](store::DatasetEvent event) {
        if (event == store::DatasetEvent::Destroyed) roster_ = nullptr;
        // Another record current changes nothing the players see.
        if (event != store::DatasetEvent::CursorMoved) server_.stateChanged();
    });
    server_.setStateSource([this] { return state(); });
}

ShareFeed::~ShareFeed()
{
    server_.setStateSource({});
    if (roster_) roster_->unsubscribe(subscription_);
}

QByteArray ShareFeed::state()
{
    if (!roster_ || !turns_) return last_;
    try {
        last_ = shareState(turns_->roundText(), playerViewEntries(*roster_, *turns_));
    }
    catch (const std::exception&) {
        // A value that cannot be read now is read again at the next change.
    }
    return last_;
}

} // namespace forms
