// The file the program was started by decides its folder, and so its party file: a link to the
// executable in another folder stands for that folder.
#include "ui/StartedFileName.h"

#include "store/ConnectionString.h"
#include "tests/support/PartyFixture.h"

#include <QCoreApplication>
#include <QFile>

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;

TEST(StartedFileName, APathStandsForItselfMadeAbsoluteInItsOwnBytes)
{
    const std::string here = fs::current_path().native();
    struct Case {
        std::string argument, expected;
    };
    const Case cases[] = {
        {"/home/ann/campaigns/eberron/Tavrix", "/home/ann/campaigns/eberron/Tavrix"},
        {"party/Tavrix", here + "/party/Tavrix"},
        {"./Tavrix", here + "/./Tavrix"},
        // ".." stays: behind a link it leads where the file system says, not where the text does.
        {"/srv/link/../Tavrix", "/srv/link/../Tavrix"},
        {"/srv/with space/Tavrix", "/srv/with space/Tavrix"},
        // Bytes that are not UTF-8 are a folder's name all the same, and stay as they are.
        {"/srv/caf\xe9-\xff/Tavrix", "/srv/caf\xe9-\xff/Tavrix"},
        {"caf\xe9/Tavrix", here + "/caf\xe9/Tavrix"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.argument);
        EXPECT_EQ(ui::fileNameStartedBy(c.argument), c.expected);
    }
}

TEST(StartedFileName, ABareNameOrNoneIsTheRunningExecutable)
{
    const std::string running =
        QFile::encodeName(QCoreApplication::applicationFilePath()).toStdString();
    EXPECT_EQ(ui::fileNameStartedBy("Tavrix"), running);
    EXPECT_EQ(ui::fileNameStartedBy(""), running);
}

TEST(StartedFileName, ALinkToTheExecutableGivesTheLinksFolderNotTheTargets)
{
    testing_support::TempFolder party;
    const fs::path link = party.path() / "Tavrix";
    fs::create_symlink(QCoreApplication::applicationFilePath().toStdString(), link);

    const std::string started = ui::fileNameStartedBy(link.native());
    EXPECT_EQ(store::directoryOf(started), party.path().string());
    EXPECT_NE(store::connectionStringFor(started).find((party.path() / "Mirel.mdb").string()),
              std::string::npos)
        << store::connectionStringFor(started);
}
