/*
 * Checks that EffectsByTarget groups a vector of effects by target id. Each target's effects keep
 * their order in the vector, and the pointers point into the vector it was built from. A target
 * with no effects gives an empty list, and so does an index built from an empty vector or
 * default-built.
 */
#include "actions/EffectsByTarget.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Each character's effects, in the order they were added, however they interleave.
TEST(EffectsByTarget, GivesEachCharactersEffectsInTheirOrder)
{
    std::vector<actions::Effect> effects;
    // Ids 1 to 6 interleave over targets 7, 3 and 9, so target 7 must give 1, 3 and 6 in that
    // order.
    for (const auto& [id, target] : std::vector<std::pair<std::int64_t, std::int64_t>>{
             {1, 7}, {2, 3}, {3, 7}, {4, 9}, {5, 3}, {6, 7}}) {
        actions::Effect e;
        e.id = id;
        e.target = target;
        effects.push_back(e);
    }
    const actions::EffectsByTarget byTarget(effects);
    const struct {
        std::int64_t target;
        std::vector<std::int64_t> ids;
    } cases[] = {{7, {1, 3, 6}}, {3, {2, 5}}, {9, {4}}, {8, {}}, {0, {}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target);
        std::vector<std::int64_t> ids;
        for (const actions::Effect* e : byTarget.on(c.target)) {
            EXPECT_EQ(e->target, c.target);
            EXPECT_GE(e, effects.data()); // the encounter's own effects
            ids.push_back(e->id);
        }
        EXPECT_EQ(ids, c.ids);
    }
    EXPECT_TRUE(actions::EffectsByTarget(std::vector<actions::Effect>{}).on(7).empty());
    EXPECT_TRUE(actions::EffectsByTarget().on(7).empty());
}

} // namespace
