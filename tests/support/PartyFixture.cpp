/*
 * Helpers that give each test its own party file in a fresh temporary folder, made by the store's
 * code or by the older schema. Each sql, rows and scalar call opens its own SQLite connection and
 * closes it afterwards, so it acts as another program would. contents turns the roster and items
 * into comparable text. The destructors give the owner full rights back before removing, so a
 * folder a test locked down is still removed.
 */
#include "tests/support/PartyFixture.h"

#include "store/ConnectionString.h"
#include "store/DatabaseFile.h"
#include "store/PartySchema.h"

#include <sqlite3.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace testing_support {

// A failed open or prepare, no row, or a NULL first column all leave "unreadable". Close and
// finalize are called even on failure, as SQLite requires for a handle from a failed open.
std::string scalarOf(const std::filesystem::path& file, const std::string& query)
{
    sqlite3* db = nullptr;
    std::string value = "unreadable";
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db, query.c_str(), -1, &stmt, nullptr) == SQLITE_OK &&
            sqlite3_step(stmt) == SQLITE_ROW && sqlite3_column_text(stmt, 0))
            value = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        sqlite3_finalize(stmt);
    }
    sqlite3_close(db);
    return value;
}

void makeOlderPartyFile(const std::string& path, bool withSample)
{
    const store::DatabaseFile db =
        store::openDatabaseFile(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    store::runStatements(db.get(), "PRAGMA journal_mode=DELETE");
    // The schema and the sample sit in one transaction, so they land together or not at all.
    store::runStatements(db.get(), "BEGIN");
    store::runStatements(db.get(), store::text::partySchema);
    if (withSample) store::runStatements(db.get(), store::text::partySample);
    store::runStatements(db.get(), "COMMIT");
}

TempFolder::TempFolder()
{
    // mkdtemp replaces the XXXXXX in place, which is why the buffer must be writable.
    std::string pattern = (std::filesystem::temp_directory_path() / "tavrix-test-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary folder");
    path_ = pattern;
}

TempFolder::~TempFolder()
{
    // Rights are added first so that remove_all can enter a folder a test made unreadable. The
    // error_code overloads keep the destructor from throwing.
    std::error_code ec;
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(path_, ec);
}

PartyFile::PartyFile(bool withSample)
{
    makeFolder();
    store::createPartyFile(path_, withSample);
}

PartyFile::PartyFile(OlderVersion, bool withSample)
{
    makeFolder();
    makeOlderPartyFile(path_, withSample);
}

void PartyFile::makeFolder()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "tavrix-party-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary folder");
    folder_ = pattern;
    // The file always has the same name, inside a folder that is unique to it.
    path_ = (folder_ / "Mirel.mdb").string();
}

PartyFile::~PartyFile()
{
    std::error_code ec;
    std::filesystem::permissions(folder_, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(folder_, ec);
}

namespace {

struct Db {
    sqlite3* db = nullptr;
    explicit Db(const std::string& path)
    {
        if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
            throw std::runtime_error("test connection: " + std::string(sqlite3_errmsg(db)));
        // While another connection, such as the store's, holds a lock, this waits up to five
        // seconds instead of failing at once.
        sqlite3_busy_timeout(db, 5000);
    }
    ~Db() { sqlite3_close(db); }
};

} // namespace

void PartyFile::sql(const std::string& statements) const
{
    Db d(path_);
    char* message = nullptr;
    // sqlite3_exec runs the statements in turn and stops at the first error, leaving those before
    // it applied.
    if (sqlite3_exec(d.db, statements.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
        const std::string text = message ? message : "?";
        sqlite3_free(message);
        throw std::runtime_error("test SQL failed: " + text + " in: " + statements);
    }
}

std::vector<std::vector<std::string>> PartyFile::rows(const std::string& query) const
{
    Db d(path_);
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(d.db, query.c_str(), -1, &stmt, nullptr) != SQLITE_OK)
        throw std::runtime_error("test query failed: " + std::string(sqlite3_errmsg(d.db)));
    std::vector<std::vector<std::string>> out;
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        std::vector<std::string> row;
        for (int c = 0; c < sqlite3_column_count(stmt); ++c) {
            const auto* t = sqlite3_column_text(stmt, c);
            // A NULL cell comes back as a null pointer and is written as "NULL"; numbers come back
            // as their text.
            row.push_back(t ? reinterpret_cast<const char*>(t) : "NULL");
        }
        out.push_back(std::move(row));
    }
    sqlite3_finalize(stmt);
    return out;
}

std::string PartyFile::scalar(const std::string& query) const
{
    const auto r = rows(query);
    return r.empty() || r[0].empty() ? std::string() : r[0][0];
}

std::string fileBytes(const std::filesystem::path& file)
{
    std::error_code ec;
    // A missing path or a folder gives "" without being opened.
    if (!std::filesystem::is_regular_file(file, ec)) return {};
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string PartyFile::bytes() const
{
    return fileBytes(path_);
}

std::string PartyFile::contents() const
{
    std::string out;
    // quote() shows each value with its type ('13', 13, 13.0 and X'…' all differ). Each output
    // line holds the table, the rowid, a colon, then the values joined by |, in column order.
    for (const std::string table : {"Table1", "Inventory"}) {
        std::string columns;
        for (const auto& c : rows("SELECT name FROM pragma_table_info('" + table + "')"))
            columns += (columns.empty() ? "" : " || '|' || ") + ("quote(\"" + c[0] + "\")");
        for (const auto& r :
             rows("SELECT rowid || ':' || " + columns + " FROM " + table + " ORDER BY rowid"))
            out += table + " " + r[0] + "\n";
    }
    return out;
}

void PartyFile::open(store::PartyStore& store) const
{
    // The connection must be open before openAll opens the datasets on it.
    store.connection.open(path());
    store.openAll();
}

} // namespace testing_support
