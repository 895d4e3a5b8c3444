#include "store/Subscription.h"

#include "store/Dataset.h"
#include "store/PartyStore.h"
#include "tests/support/PartyBuilder.h"
#include "tests/support/PartyFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using store::DatasetEvent;

// A listener is told until its handle goes, and a handle moved keeps it; one that outlives the
// dataset it listens to ends nothing when it goes.
TEST(Subscription, ATellingEndsWithItsHandle)
{
    testing_support::PartyFile file;
    testing_support::PartyBuilder{}.character("Aldric").character("Brynn").writeTo(file);
    std::vector<DatasetEvent> heard, heardLonger;
    store::Subscription outliving;
    {
        store::PartyStore party;
        file.open(party);
        store::Dataset& roster = party.roster;
        {
            const store::Subscription listening =
                roster.subscribe([&](DatasetEvent e) { heard.push_back(e); });
            roster.next();
            EXPECT_EQ(heard, std::vector<DatasetEvent>{DatasetEvent::CursorMoved});
        }
        roster.first();
        EXPECT_EQ(heard.size(), 1u); // gone with its handle

        store::Subscription moved =
            roster.subscribe([&](DatasetEvent e) { heardLonger.push_back(e); });
        outliving = std::move(moved);
        EXPECT_FALSE(moved);
        roster.next();
        EXPECT_EQ(heardLonger, std::vector<DatasetEvent>{DatasetEvent::CursorMoved});
    }
    // The dataset told of its going; the handle, left behind, ends nothing.
    EXPECT_EQ(heardLonger.back(), DatasetEvent::Destroyed);
    EXPECT_TRUE(outliving);
    outliving.reset();
    EXPECT_FALSE(outliving);
}

} // namespace
