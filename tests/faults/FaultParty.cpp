/*
 * Helpers for the fault tests that build party files and read them back. The scratch folder sits
 * on a memory file system when there is one, and is removed with its object. Party files are
 * created by the program's own schema code and then filled with SQL. Every read or write here
 * opens its own short-lived SQLite connection, so it sees only what is committed on disk. Roster
 * rows come back as text keyed by ID, so whole parties compare with ==.
 */
#include "tests/faults/FaultParty.h"

#include "store/PartySchema.h"

#include <sqlite3.h>

#include <cstdlib>
#include <stdexcept>

namespace testing_support {

ScratchFolder::ScratchFolder()
{
    std::error_code ec;
    // The error_code keeps is_directory from throwing; a missing or unreadable /dev/shm falls back
    // to the system temporary folder.
    const std::filesystem::path base = std::filesystem::is_directory("/dev/shm", ec)
                                           ? std::filesystem::path("/dev/shm")
                                           : std::filesystem::temp_directory_path();
    std::string pattern = (base / "tavrix-faults-XXXXXX").string();
    // mkdtemp rewrites the XXXXXX in the pattern's own buffer, so pattern then holds the created
    // folder's name.
    if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a scratch folder");
    path_ = pattern;
}

ScratchFolder::~ScratchFolder()
{
    std::error_code ec;
    // Owner permissions are added back first, so a test that made the folder read-only cannot stop
    // remove_all; both calls take error codes, so the destructor never throws.
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(path_, ec);
}

namespace {

struct Db {
    sqlite3* db = nullptr;
    explicit Db(const std::string& path)
    {
        // Without SQLITE_OPEN_CREATE a missing file fails here instead of being made empty.
        if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
            throw std::runtime_error("test connection: " + std::string(sqlite3_errmsg(db)));
        // Waits up to ten seconds for another process's lock instead of failing at once with
        // SQLITE_BUSY.
        sqlite3_busy_timeout(db, 10000);
    }
    ~Db() { sqlite3_close(db); }
};

} // namespace

PartyBuilder thousandPlayerCharacters()
{
    PartyBuilder party;
    // Each field cycles with i. For example, i = 11 gets hp(12, 41), temp 5 and initiative 11.25,
    // and is dying because 11 % 11 == 0.
    for (int i = 1; i <= 1000; ++i)
        party.pc("Hero " + std::to_string(i))
            .hp(1 + i % 25, 30 + i % 50)
            .temp(1 + i % 7)
            .initiative(i % 20 + 0.25)
            .with("AC", 14 + i % 6)
            .with("APoints", 2 + i % 3)
            .with("Blinded", i % 2 == 1)
            .with("Dazed", i % 2 == 0)
            .with("Dying", i % 11 == 0)
            .with("Prone", i % 3 == 0)
            .with("Slowed", true)
            .with("Weakened", i % 5 == 0)
            .with("HealingSurgesUsed", 1 + i % 4)
            .with("cp", i)
            .with("gp", i % 9)
            .with("Milestone", 1 + i % 2)
            .with("UsedMilestone", i % 2)
            .with("UsedAPoints", 1 + i % 3)
            .with("UsedEnc", 1 + i % 3)
            .with("UsedDaily", 1 + i % 2)
            .with("UsedDailyItem", 1)
            .with("UsedSecondWind", true);
    return party;
}

std::string copyTo(const std::string& from, const std::filesystem::path& folder)
{
    std::filesystem::create_directory(folder);
    const std::string to = (folder / "Mirel.mdb").string();
    // With default options, copy_file throws if the target already exists, so each folder takes
    // one copy.
    std::filesystem::copy_file(from, to);
    return to;
}

void makeParty(const std::string& path, const PartyBuilder& party)
{
    store::createPartyFile(path, false);
    if (!party.empty()) runSql(path, party.sql());
}

void runSql(const std::string& path, const std::string& statements)
{
    Db d(path);
    char* message = nullptr;
    if (sqlite3_exec(d.db, statements.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
        // SQLite allocates the message, so it is freed with sqlite3_free after being copied.
        const std::string text = message ? message : "?";
        sqlite3_free(message);
        throw std::runtime_error("test SQL failed: " + text + " in: " + statements);
    }
}

std::vector<std::vector<std::string>> queryRows(const std::string& path, const std::string& query)
{
    Db d(path);
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(d.db, query.c_str(), -1, &stmt, nullptr) != SQLITE_OK)
        throw std::runtime_error("test query failed: " + std::string(sqlite3_errmsg(d.db)));
    std::vector<std::vector<std::string>> out;
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        std::vector<std::string> row;
        for (int c = 0; c < sqlite3_column_count(stmt); ++c) {
            const auto* t = sqlite3_column_text(stmt, c);
            // A NULL column gives a null pointer and is stored as "NULL", the same as the text
            // "NULL".
            row.push_back(t ? reinterpret_cast<const char*>(t) : "NULL");
        }
        out.push_back(std::move(row));
    }
    // The message is read before finalize, while it still describes the failed step.
    const std::string error = rc == SQLITE_DONE ? "" : sqlite3_errmsg(d.db);
    sqlite3_finalize(stmt);
    if (!error.empty()) throw std::runtime_error("test query failed: " + error);
    return out;
}

std::string queryScalar(const std::string& path, const std::string& query)
{
    const auto r = queryRows(path, query);
    // Gives an empty string when there are no rows or no columns.
    return r.empty() || r[0].empty() ? std::string() : r[0][0];
}

RosterRows rosterRows(const std::string& path)
{
    RosterRows rows;
    for (auto& r : queryRows(path, "SELECT * FROM Table1 ORDER BY ID"))
        rows[std::stoi(r[0])] = std::move(r);
    return rows;
}

void openStore(store::PartyStore& party, const std::string& path)
{
    party.connection.open(path);
    party.openAll();
}

} // namespace testing_support
