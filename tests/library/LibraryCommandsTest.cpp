// The library removals and both Empty Trash commands in the one order, over real registry,
// SQLite files and files of the user's: a "filename" in databases.json that leads into a
// folder of the user's never steers a delete there, a removal with nothing to delete is
// refused before the question, No changes nothing, and the trash reminder is cleared before
// the user is told.
#include "audio/AudioDelete.h"
#include "core/AppFolders.h"
#include "core/DatabaseMap.h"
#include "core/LoggerUtils.h"
#include "core/Settings.h"
#include "database/DatabaseManager.h"
#include "library/ImageTrash.h"
#include "library/LibraryCommands.h"
#include "library/LibrarySession.h"
#include "support/RecordingPrompt.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;
using nlohmann::json;
using pictavo_test::ReadFile;
using pictavo_test::RecordingPrompt;
using pictavo_test::WriteFile;

namespace {

class LibraryCommandsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::error_code ec;
        fs::remove_all(GetAppDataPath(), ec);
        databaseFolder = tmp.file("home/Documents/Pictavo/database");
        fs::create_directories(databaseFolder);
        settings.databaseFolder = databaseFolder;
        LoggerUtils::Init(tmp.file("logs"));
        db = DatabaseManager::getInstance();
        db->setDatabaseFolder(databaseFolder);
        db->clearActiveDatabase();
        WriteFile(tmp.file("home/Music/Album/keep.db"), "the user's file in the music folder");
        WriteFile(tmp.file("home/Pictures/keep.db"), "the user's file among the pictures");
        WriteFile(tmp.file("home/keep.db"), "the user's file in home");
        WriteFile(tmp.file("home/Documents/keep.db"), "the user's file in documents");
        fs::create_directory_symlink(tmp.file("home/Music"), tmp.file("home/music-link"));
    }

    /// Registers name with a registry "filename" that names filename; gives it its own
    /// database file when makeFile.
    void Register(const std::string& name, const std::string& filename, bool makeFile = true)
    {
        json registry;
        LoadDatabaseMap(registry, databaseFolder);
        registry[name] = {{"filename", filename}, {"source_folder", tmp.file("home/Pictures")}};
        ASSERT_TRUE(SaveDatabaseMap(registry));
        if (makeFile) db->ensureImageDB(name);
    }

    pictavo_test::TempDir tmp;
    /// The settings the sessions read the database folder from.
    Settings settings;
    std::string databaseFolder;
    DatabaseManager* db = nullptr;
};

} // namespace

TEST_F(LibraryCommandsTest, ARegistryFilenameIntoTheUsersFoldersNeverSteersADelete)
{
    const struct {
        const char* name;
        std::string userFile; ///< what the registry's "filename" leads to
    } cases[] = {
        {"the music folder", tmp.file("home/Music/Album/keep.db")},
        {"a library source", tmp.file("home/Pictures/keep.db")},
        {"home", tmp.file("home/keep.db")},
        {"documents", tmp.file("home/Documents/keep.db")},
        {"a link into the music folder", tmp.file("home/music-link/Album/keep.db")},
    };
    for (const bool all : {false, true}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (all ? ", Remove All" : ", Remove Database"));
            const std::string bytes = ReadFile(c.userFile);
            // Named outright, and through a link that lies in the database folder.
            const std::string link = databaseFolder + "/Linked.db";
            std::error_code ec;
            fs::remove(link, ec);
            fs::create_symlink(c.userFile, link);
            Register("Trips", c.userFile);
            Register("Linked", "Linked.db", false); // its "file" is the link
            LibrarySession session(db, settings);
            RecordingPrompt yes;
            bool followed = false;
            std::unique_ptr<UserFileCommand> command;
            if (all)
                command =
                    std::make_unique<AllLibrariesCommand>(session, false, false, [&] { followed = true; });
            else
                command = std::make_unique<RemoveLibraryCommand>(session, "Trips", "", "",
                                                                 [&] { followed = true; });
            const CommandResult r = RunUserFileCommand(*command, ProtectedFolders{}, yes);
            EXPECT_EQ(r.end, CommandEnd::Done) << yes.LastTold();
            ASSERT_EQ(yes.asked.size(), 1u);
            EXPECT_TRUE(followed);
            EXPECT_NE(yes.LastTold().find("keep.db"), std::string::npos) << yes.LastTold();
            EXPECT_EQ(ReadFile(c.userFile), bytes);
            EXPECT_FALSE(fs::exists(databaseFolder + "/Trips.db"));
        }
    }
}

TEST_F(LibraryCommandsTest, RemovalsRefuseBeforeTheQuestionAndNoChangesNothing)
{
    Register("Trips", "Trips.db");
    LibrarySession session(db, settings);

    // No: the file and the entry stay.
    RecordingPrompt no;
    no.answer = CommandAnswer::No;
    RemoveLibraryCommand remove(session, "Trips", "", "", nullptr);
    EXPECT_EQ(RunUserFileCommand(remove, ProtectedFolders{}, no).end, CommandEnd::Declined);
    EXPECT_EQ(no.asked.at(0).text, "Are you sure you want to remove the database 'Trips'?");
    EXPECT_TRUE(no.told.empty());
    EXPECT_TRUE(fs::exists(databaseFolder + "/Trips.db"));

    // A file already gone is said before the question, and nothing else is touched.
    DeleteLibraryFileCommand first(session, databaseFolder, "Trips", false, "");
    RecordingPrompt yes;
    EXPECT_EQ(RunUserFileCommand(first, ProtectedFolders{}, yes).end, CommandEnd::Done);
    EXPECT_FALSE(fs::exists(databaseFolder + "/Trips.db"));
    DeleteLibraryFileCommand again(session, databaseFolder, "Trips", false, "");
    RecordingPrompt second;
    EXPECT_EQ(RunUserFileCommand(again, ProtectedFolders{}, second).end, CommandEnd::Refused);
    EXPECT_TRUE(second.asked.empty());
    EXPECT_EQ(second.LastTold(), "Database file does not exist.");

    // A running scan refuses before anything is asked; so does an empty registry for Remove All.
    ResetLibraryCommand busy(session, "Trips", true, "", nullptr);
    RecordingPrompt refused;
    EXPECT_EQ(RunUserFileCommand(busy, ProtectedFolders{}, refused).end, CommandEnd::Refused);
    EXPECT_TRUE(refused.asked.empty());
    std::error_code ec;
    fs::remove(GetDatabaseMapPath(), ec);
    AllLibrariesCommand none(session, false, false, nullptr);
    RecordingPrompt empty;
    EXPECT_EQ(RunUserFileCommand(none, ProtectedFolders{}, empty).end, CommandEnd::Refused);
    EXPECT_TRUE(empty.asked.empty());
    EXPECT_EQ(empty.LastTold(), "No image databases to remove.");
}

TEST_F(LibraryCommandsTest, EmptyTrashClearsTheReminderBeforeTheUserIsTold)
{
    Register("Trips", "Trips.db");
    db->setActiveDatabase("Trips");
    const std::string picture = tmp.file("home/Pictures/a.jpg");
    WriteFile(picture, "the user's picture");
    ASSERT_TRUE(db->addImageInto("Trips", "Trips", picture, "c", tmp.file("home/Pictures"), "a.jpg", {1}));
    ASSERT_TRUE(db->markImagesForDeletion({picture}));

    RecordingPrompt yes;
    std::size_t toldWhenCleared = 99;
    EmptyImageTrashInput image;
    image.db = db;
    image.clearReminder = [&] { toldWhenCleared = yes.told.size(); };
    EmptyImageTrashCommand emptyImages(image);
    EXPECT_EQ(RunUserFileCommand(emptyImages, ProtectedFolders{}, yes).end, CommandEnd::Done);
    EXPECT_EQ(yes.asked.size(), 1u);
    EXPECT_EQ(toldWhenCleared, 0u);
    EXPECT_EQ(yes.LastTold(), "Empty Trash complete. Deleted 1 record(s).");
    EXPECT_EQ(ReadFile(picture), "the user's picture");

    // A scan writing the library refuses it before the question.
    image.scanRunning = true;
    EmptyImageTrashCommand refused(image);
    RecordingPrompt scan;
    EXPECT_EQ(RunUserFileCommand(refused, ProtectedFolders{}, scan).end, CommandEnd::Refused);
    EXPECT_TRUE(scan.asked.empty());

    db->initAudioDB();
    RecordingPrompt audio;
    toldWhenCleared = 99;
    EmptyAudioTrashInput songs;
    songs.db = db;
    songs.clearReminder = [&] { toldWhenCleared = audio.told.size(); };
    EmptyAudioTrashCommand emptySongs(songs);
    EXPECT_EQ(RunUserFileCommand(emptySongs, ProtectedFolders{}, audio).end, CommandEnd::Done);
    EXPECT_EQ(toldWhenCleared, 0u);
    EXPECT_EQ(audio.LastTold(), "Audio trash emptied.\nRemoved 0 item(s).");
}
