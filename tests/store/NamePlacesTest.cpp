// The dataset finds each field by its name as declared through NamePlaces; a name it does not
// find there it compares letter by letter without regard to case. A lookup must give the place
// the name was declared at, whatever other names share its length, its first and last letters
// or its hash.
#include "store/NamePlaces.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

TEST(NamePlaces, FindsEachNameAtItsFirstPlace)
{
    const std::vector<std::string> names = {
        "ID",
        "Name",
        "CurHP",
        "",                        // an empty name is a name too
        "HealingSurgesXUsedTotal", // these two share their length and first and last eight
        "HealingSurgesYUsedTotal", // letters, and so their hash
        "Sum-cp",
        "CurHP",    // given twice: the first place counts
        "12345678", // exactly eight letters: head and tail are the same
        "Unconscious",
        std::string("a\0b", 3), // a name holding a zero byte
    };
    store::NamePlaces places;
    places.assign(names);

    const struct {
        std::string name;
        std::optional<int> place;
    } cases[] = {
        {"ID", 0},
        {"Name", 1},
        {"CurHP", 2},
        {"", 3},
        {"HealingSurgesXUsedTotal", 4},
        {"HealingSurgesYUsedTotal", 5},
        {"HealingSurgesZUsedTotal", std::nullopt},
        {"Sum-cp", 6},
        {"12345678", 8},
        {"Unconscious", 9},
        {std::string("a\0b", 3), 10},
        {"a", std::nullopt},
        {"curhp", std::nullopt}, // case is the dataset's to overlook, not this table's
        {"CurHP ", std::nullopt},
        {"Mana", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(places.find(c.name), c.place) << "'" << c.name << "'";
}

TEST(NamePlaces, FindsEveryNameOfALongListAndNothingBeforeItIsGiven)
{
    store::NamePlaces places;
    EXPECT_EQ(places.find("CurHP"), std::nullopt);
    places.assign({});
    EXPECT_EQ(places.find(""), std::nullopt);

    // Names alike but for the letters between their first and last eight all hash alike: they
    // fill one run of slots.
    std::vector<std::string> names;
    for (int i = 0; i < 300; ++i)
        names.push_back("ItemWeig" + std::to_string(100 + i) + "htColumn");
    places.assign(names);
    for (int i = 0; i < 300; ++i)
        EXPECT_EQ(places.find(names[static_cast<std::size_t>(i)]), i) << names[i];
    EXPECT_EQ(places.find("ItemWeig400htColumn"), std::nullopt);

    places.assign({"Name"}); // given again, the old names are gone
    EXPECT_EQ(places.find("Name"), 0);
    EXPECT_EQ(places.find(names[0]), std::nullopt);
}

} // namespace
