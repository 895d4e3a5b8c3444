/*
 * Checks how a party file's connection string is built from the executable's path, parsed back
 * into key/value pairs, and opened. connectionStringFor puts Mirel.mdb in the executable's folder
 * and quotes the data source only when it must. parseConnectionString has to return exactly the
 * three keys, looked up in lower case, with the folder intact. connectError sends a connection
 * string through partyFileOf into Connection::open and turns a thrown store::Error into its text.
 * The file cases also require that a failed open leaves the connection closed and the file's bytes
 * unchanged.
 */
#include "store/Connection.h"

#include "store/ConnectionString.h"
#include "store/Error.h"
#include "store/PartyStore.h"
#include "tests/support/PartyFixture.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

namespace {

using testing_support::PartyFile;
using testing_support::TempFolder;

TEST(ConnectionString, BuiltFromTheExecutablesFolder)
{
    // Each case pairs an executable path with the exact expected string. The last two show the
    // quoting rule: a semicolon in the folder gets double quotes, and a double quote in the folder
    // gets single quotes.
    const struct {
        const char* executable;
        const char* connectionString;
    } cases[] = {
        {"/opt/tavrix/Tavrix", "Provider=Microsoft.Jet.OLEDB.4.0;Data "
                               "Source=/opt/tavrix/Mirel.mdb;Persist Security Info=False"},
        {"/home/gm/my games/Tavrix", // spaces go in unquoted
         "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=/home/gm/my games/Mirel.mdb;Persist "
         "Security Info=False"},
        {"/Tavrix",
         "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=/Mirel.mdb;Persist Security Info=False"},
        {"/a;b/Tavrix", "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=\"/a;b/Mirel.mdb\";Persist "
                        "Security Info=False"},
        {"/a\"b/Tavrix", "Provider=Microsoft.Jet.OLEDB.4.0;Data Source='/a\"b/Mirel.mdb';Persist "
                         "Security Info=False"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.executable);
        EXPECT_EQ(store::connectionStringFor(c.executable), c.connectionString);
    }
}

// This is a round trip through build and parse. The size check of 3 fails if a semicolon, an '='
// or an embedded "Data Source=" in the folder name added or replaced a key, and the equality check
// fails if leading or trailing blanks were trimmed.
TEST(ConnectionString, AFolderNameCanNeverNameAnotherFile)
{
    // Whatever the folder holds, the parsed data source is exactly that folder's party file.
    const char* folders[] = {
        "/plain",
        "/with;semicolon",
        "/x;Data Source=/etc/passwd",
        "/q\"uote",
        "/both\"and'quotes;here",
        "/'leading",
        "/trailing ",
        " /leading blank",
        "/a=b;c=d",
        "/\"\"",
        "/;;;",
        "/ü/ñ",
    };
    for (const char* folder : folders) {
        SCOPED_TRACE(folder);
        const std::string exe = std::string(folder) + "/Tavrix";
        const auto pairs = store::parseConnectionString(store::connectionStringFor(exe));
        EXPECT_EQ(pairs.at("data source"), std::string(folder) + "/Mirel.mdb");
        EXPECT_EQ(pairs.at("provider"), "Microsoft.Jet.OLEDB.4.0");
        EXPECT_EQ(pairs.at("persist security info"), "False");
        EXPECT_EQ(pairs.size(), 3u);
    }
}

TEST(ConnectionString, MalformedStringsAreRefused)
{
    // In order, these cases are an unterminated quote, a pair without '=', a stray segment between
    // good pairs, and an empty key.
    for (const char* text : {"Data Source=\"unterminated", "novalue", "a=b;stray;c=d", "=x"}) {
        SCOPED_TRACE(text);
        EXPECT_THROW(store::parseConnectionString(text), store::Error);
    }
    EXPECT_EQ(store::directoryOf("/usr/bin/Tavrix"), "/usr/bin");
    // A bare file name with no slash has no folder, so the result is empty rather than ".".
    EXPECT_EQ(store::directoryOf("Tavrix"), "");
}

// Returns the store::Error text when open throws, or "connected" when it succeeds. On a throw it
// also checks that the connection was left closed.
std::string connectError(const std::string& connectionString)
{
    store::Connection c;
    try {
        c.open(store::partyFileOf(connectionString));
    }
    catch (const store::Error& e) {
        EXPECT_FALSE(c.connected());
        return e.what();
    }
    return "connected";
}

TEST(Connection, BadFilesGiveClearErrorsAndStayUnchanged)
{
    TempFolder folder;
    const std::string base = folder.path().string();
    const auto write = [](const std::string& path, const std::string& bytes) {
        std::ofstream(path, std::ios::binary) << bytes;
    };
    write(base + "/empty.mdb", "");
    write(base + "/text.mdb", "Aldric, 44 hit points\nBrynn, 31 hit points\n");
    // The file is the 16-byte signature plus two bytes, 18 in all, so it is a header with no
    // database behind it.
    write(base + "/truncated.mdb", std::string("SQLite format 3\0\x10\x00", 18));
    std::string header("SQLite format 3\0", 16);
    std::string randomBody = header;
    // After a valid signature, 8192 bytes come from a multiplicative sequence. The header matches,
    // but the body is not a database.
    for (int i = 0; i < 8192; ++i)
        randomBody += static_cast<char>((i * 2654435761u) >> 13);
    write(base + "/random.mdb", randomBody);

    const struct {
        const char* file;
        const char* message;
    } cases[] = {
        {"missing.mdb", "Could not find file '%/missing.mdb'."},
        {"empty.mdb", "Could not open '%/empty.mdb': the file is empty, not a party file"},
        {"text.mdb", "Could not open '%/text.mdb': file is not a database"},
        {"truncated.mdb", "Could not open '%/truncated.mdb': file is not a database"},
        {"random.mdb", "Could not open '%/random.mdb': file is not a database"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string path = base + "/" + c.file;
        std::string before;
        // For missing.mdb neither read succeeds, so before and after both stay empty and still
        // compare equal.
        if (std::ifstream in{path, std::ios::binary})
            before.assign(std::istreambuf_iterator<char>(in), {});
        std::string expected = c.message;
        // Each message uses '%' in place of the temp folder's path, which differs on every run.
        expected.replace(expected.find('%'), 1, base);
        EXPECT_EQ(connectError("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + path), expected);
        std::string after;
        if (std::ifstream in{path, std::ios::binary})
            after.assign(std::istreambuf_iterator<char>(in), {});
        EXPECT_EQ(before, after);
    }
    // A pipe in the file's place is refused, not read: reading it would wait for a writer.
    ASSERT_EQ(mkfifo((base + "/pipe.mdb").c_str(), 0600), 0);
    EXPECT_EQ(connectError("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + base + "/pipe.mdb"),
              "Could not open '" + base + "/pipe.mdb': it is a pipe or a device, not a party file");
    // x.mdb does not exist, yet the error is about the provider. This shows the provider is
    // checked before the file is looked at.
    EXPECT_EQ(connectError("Provider=SQLOLEDB;Data Source=" + base + "/x.mdb"),
              "Provider cannot be found. It may not be properly installed");
}

TEST(Connection, OpensTheNamedFileAndSetsDurableCommits)
{
    PartyFile file;
    store::Connection c;
    c.open(file.path());
    EXPECT_TRUE(c.connected());
    EXPECT_EQ(c.databasePath(), file.path());
    EXPECT_FALSE(c.readOnly());
    c.close();
    EXPECT_FALSE(c.connected());
    EXPECT_EQ(file.scalar("PRAGMA journal_mode"), "delete"); // the rollback journal kept
}

} // namespace
