#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace testing_support {

class PartyFile;

// What a party file holds when a test starts, said by the test itself:
//
//   PartyBuilder{}.pc("Aldric").hp(30, 40).initiative(3).with("gp", 5)
//                 .npc("Goblin.1").hp(8, 20).initiative(5)
//                 .item("Aldric", "Sword", 4)
//
// Each record holds the fields it names and the schema's defaults for the others. A field may
// hold what its type does not (a text in a number's place, a number too large), as another
// program could store it. The rows are written into a party file made by the party-file tool's
// own code (PartyFile), in one transaction.
class PartyBuilder {
public:
    // A value as the file stores it.
    class Stored {
    public:
        Stored(std::nullptr_t) : sql_("NULL") {}
        Stored(int value) : sql_(std::to_string(value)) {}
        Stored(std::int64_t value) : sql_(std::to_string(value)) {}
        Stored(double value);
        Stored(bool value) : sql_(value ? "1" : "0") {}
        Stored(const char* text);
        Stored(const std::string& text) : Stored(text.c_str()) {}
        // A number as a table of cases writes it ("2.5", "12"), stored as the engine reads it.
        static Stored number(const std::string& written);
        const std::string& sql() const { return sql_; }

    private:
        Stored() = default;
        std::string sql_;
    };

    // A new record: a player character (PC true), an NPC (PC false), or one whose PC holds
    // nothing.
    PartyBuilder& pc(const std::string& name);
    PartyBuilder& npc(const std::string& name);
    PartyBuilder& character(const Stored& name);
    // The last record's fields.
    PartyBuilder& hp(const Stored& current, const Stored& total);
    PartyBuilder& temp(const Stored& temporary);
    PartyBuilder& initiative(const Stored& initiative);
    PartyBuilder& with(const std::string& field, const Stored& value);
    // Several fields at once, as a table of cases lists them: "cp, sp, gp" and "10, NULL, 2".
    PartyBuilder& withNumbers(const std::string& fields, const std::string& numbers);
    // An item of the inventory.
    PartyBuilder& item(const std::string& owner, const std::string& item, const Stored& weight);

    // The statements that write the party, in one transaction.
    std::string sql() const;
    // Writes the party into the file.
    void writeTo(const PartyFile& file) const;
    bool empty() const { return records_.empty() && items_.empty(); }

private:
    using Fields = std::vector<std::pair<std::string, std::string>>;
    std::vector<Fields> records_;
    std::vector<std::string> items_;
};

} // namespace testing_support
