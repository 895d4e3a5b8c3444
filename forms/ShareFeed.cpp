#include "forms/ShareFeed.h"

#include "forms/PlayerView.h"
#include "forms/Roster.h"
#include "forms/ShareState.h"
#include "forms/TurnTracker.h"
#include "share/ShareServer.h"
#include "store/Dataset.h"

#include <exception>

namespace forms {

ShareFeed::ShareFeed(Roster& roster, TurnTracker& turns, share::ShareServer& server,
                     QObject* parent)
    : QObject(parent), roster_(&roster), turns_(&turns), server_(server)
{
    // The roster model tells of every change of a record; another record current is none.
    connect(&turns, &TurnTracker::changed, &server_, &share::ShareServer::stateChanged);
    connect(&roster, &Roster::reset, &server_, &share::ShareServer::stateChanged);
    connect(&roster, &Roster::recordChanged, &server_, [this] { server_.stateChanged(); });
    server_.setStateSource([this] { return state(); });
}

ShareFeed::~ShareFeed()
{
    server_.setStateSource({});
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
