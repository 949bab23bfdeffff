// Every command that deletes, moves, copies or overwrites where the user pointed it, run in
// the one order over real folders: pointed at a folder that holds the user's own files (the
// music folder, a library's pictures, home, documents, "/", a link into the music folder, the
// database and settings folders) each is refused before it asks anything, and every file of
// the user's is byte for byte as it was; with nothing to do each is refused the same way.
#include "audio/AudioCopy.h"
#include "audio/AudioDelete.h"
#include "core/LoggerUtils.h"
#include "core/UserFileCommand.h"
#include "export/GenerateXml.h"
#include "export/TrackManifest.h"
#include "show/ShowCommands.h"
#include "show/ShowStaging.h"
#include "support/RecordingPrompt.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>

namespace fs = std::filesystem;
using pictavo_test::ReadFile;
using pictavo_test::RecordingPrompt;
using pictavo_test::WriteFile;

namespace {

/// A home as the user keeps it: music with an album's own EDL and summary, a picture library,
/// notes in home and documents, the program's folders, and a link into the music folder.
struct Home {
    // Declared first on purpose: members are initialised in declaration order, and the path
    // strings below call dir.file(), so moving dir beneath them would use it before it is
    // constructed.
    pictavo_test::TempDir dir;
    std::string home = dir.file("home");
    std::string music = dir.file("home/Music");
    std::string album = dir.file("home/Music/Artist A/Album");
    std::string lib = dir.file("home/Pictures");
    std::string documents = dir.file("home/Documents");
    std::string exportFolder = dir.file("home/Documents/Pictavo/export");
    std::string audioWork = dir.file("home/Documents/Pictavo/audio-work");
    std::string imageWork = dir.file("home/Documents/Pictavo/image-work");
    std::string database = dir.file("home/Documents/Pictavo/database");
    std::string settings = dir.file("home/.config/Pictavo");
    std::string musicLink = dir.file("home/links/music");
    // Stays empty until the constructor fills it. The same object later goes both into
    // RunUserFileCommand and into the requests that carry a guard, so the two checks work from the
    // same folders.
    ProtectedFolders guard;
    std::vector<AudioTrack> songs;
    // Relative to lib, which is how the commands take them: the list goes in as candidates or
    // selection, with lib beside it as the source folder.
    std::vector<std::string> pictures{"Trip/a.jpg", "Trip/b.jpg", "Home/c.png"};

    Home()
    {
        // Nothing creates the album or library folder first, so WriteFile has to make missing
        // parents. The EDL and the summary bear the album folder's own name, so output named after
        // its target folder would land on them and change their bytes.
        WriteFile(album + "/01 Song.wav", "the user's song");
        WriteFile(album + "/02 Other.wav", "another song of the user's");
        WriteFile(album + "/Album.EDL", "the user's own EDL");
        WriteFile(album + "/Album-sum.txt", "the user's own summary");
        for (const std::string& rel : pictures) WriteFile(lib + "/" + rel, "picture " + rel);
        WriteFile(home + "/notes.txt", "the user's notes");
        WriteFile(documents + "/letter.txt", "a letter");
        WriteFile(database + "/audio_library.db", "the audio library");
        WriteFile(settings + "/settings.json", "{}");
        // These three start out empty. A test that needs leftovers in them adds its own, and the
        // last test relies on the export folder having no entry at all.
        for (const auto& f : {exportFolder, audioWork, imageWork}) fs::create_directories(f);
        fs::create_directories(dir.file("home/links"));
        // The parent folder links has to exist by now, because creating a symlink does not create
        // folders. Paths through the link reach the real album under a different spelling.
        fs::create_directory_symlink(music, musicLink);
        guard.musicSourceFolder = music;
        guard.librarySourceFolders = {lib};
        guard.exportFolder = exportFolder;
        guard.databaseFolder = database;
        guard.appDataFolder = settings;
        guard.documentsFolder = documents;
        guard.homeFolder = home;
        guard.workFolders = {audioWork, imageWork};
        int id = 1;
        for (const char* name : {"01 Song.wav", "02 Other.wav"}) {
            AudioTrack t;
            t.id = id;
            // The id is read before the increment here, so the songs become id 1 with "Tune 1" and
            // id 2 with "Tune 2". FillForASafeRun relies on the first title for its existing
            // project folder.
            t.title = "Tune " + std::to_string(id++);
            t.fileName = name;
            t.filePath = album + "/" + name;
            // Two songs of 4 seconds add up to the 8 seconds that RandomSlideShow asks for.
            t.duration = 4.0;
            songs.push_back(t);
        }
    }

    /// Every file under the home with its bytes: what a refused command must leave as it was.
    std::map<std::string, std::string> Files() const
    {
        // Keyed by path, so comparing two maps catches a file that was added, removed, renamed or
        // rewritten. The walk starts at the temporary folder rather than at home, which also
        // covers anything dropped beside home.
        std::map<std::string, std::string> all;
        for (fs::recursive_directory_iterator it(dir.path()), end; it != end; ++it) {
            // Links are tested first because is_regular_file() follows them: the link to Music
            // would otherwise be recorded as a plain folder and a changed target would go unseen.
            // The iterator does not descend into linked folders by default, so the music is listed
            // once, under its real path.
            if (it->is_symlink()) {
                all[it->path().u8string()] = "-> " + fs::read_symlink(it->path()).u8string();
                continue;
            }
            // Folders get an entry too, so an empty folder that a command creates or removes also
            // makes the maps differ.
            all[it->path().u8string()] = it->is_regular_file() ? ReadFile(it->path().u8string()) : "<folder>";
        }
        return all;
    }
};

/// The folders a command must never write into, empty or take files from.
struct Dangerous {
    const char* name;
    // Kept exactly as the command receives it, since the refusal has to quote this spelling, even
    // for a path through the link.
    std::string folder;
};

// Covers three ways to overlap the user's files: being a protected folder, containing one (home,
// documents, the root), and reaching one through a link. The last kind is caught only if the check
// resolves links before it compares.
std::vector<Dangerous> DangerousFolders(const Home& h)
{
    return {{"the music folder", h.music},
            {"a library source", h.lib},
            {"home", h.home},
            {"documents", h.documents},
            {"the file-system root", "/"},
            {"a link into the music folder", h.musicLink},
            {"an album through the link", h.musicLink + "/Artist A/Album"},
            {"the database folder", h.database},
            {"the settings folder", h.settings}};
}

/// The folder a command is pointed at.
enum class Role { AudioWork, ImageWork, Export, Assets };

struct Folders {
    std::string exportFolder, audioWork, imageWork, assets;
};

// Starts from the folders of Home and replaces just one. With Role::AudioWork and the music
// folder, audioWork becomes Music while the export and image work folders stay acceptable, so a
// refusal can be put down to the one folder that was changed.
Folders PointAt(const Home& h, Role role, const std::string& folder)
{
    Folders f{h.exportFolder, h.audioWork, h.imageWork, h.exportFolder + "/Set"};
    switch (role) {
    case Role::AudioWork: f.audioWork = folder; break;
    case Role::ImageWork: f.imageWork = folder; break;
    case Role::Export: f.exportFolder = folder; break;
    case Role::Assets: f.assets = folder; break;
    }
    return f;
}

// The guard always comes from Home, even when f points elsewhere. A build aimed at the music
// folder therefore still carries the guard that names it as music.
ShowBuildRequest Build(const Home& h, const Folders& f)
{
    ShowBuildRequest b;
    b.exportFolder = f.exportFolder;
    b.audioWorkFolder = f.audioWork;
    b.imageWorkFolder = f.imageWork;
    b.guard = h.guard;
    b.timeline.imageSeconds = 2;
    return b;
}

using MakeCommand = std::function<std::unique_ptr<UserFileCommand>(const Home&, const Folders&)>;

// The startCopy stub reports success without copying anything, so the files on disk can change
// only through what the command does itself.
std::unique_ptr<UserFileCommand> UseGeneratedAudio(const Home& h, const Folders& f)
{
    AudioCopyCommandInput in;
    in.songs = h.songs;
    in.workFolder = f.audioWork;
    in.startCopy = [](std::vector<AudioCopyItem>) { return true; };
    return std::make_unique<AudioCopyCommand>(std::move(in));
}

// Three images are needed and three candidates exist under lib, so a shortage of pictures cannot
// end the run before the folder check or the question does.
std::unique_ptr<UserFileCommand> CreateSlideShow(const Home& h, const Folders& f)
{
    SlideShowCommandInput in;
    in.imagesNeeded = 3;
    in.imageWorkFolder = f.imageWork;
    in.candidates = h.pictures;
    in.sourceFolder = h.lib;
    in.startCopy = [](const std::vector<std::string>&, int) { return true; };
    return std::make_unique<SlideShowCommand>(std::move(in), 1);
}

// Selection, pool and target length are all filled in because the command refuses when one of them
// is missing, as the nothing-to-do cases below show. Such a refusal would hide whether the folder
// was the reason.
std::unique_ptr<UserFileCommand> RandomSlideShow(const Home& h, const Folders& f)
{
    RandomShowCommandInput in;
    in.anythingSelected = true;
    in.request.build = Build(h, f);
    in.request.librarySourceFolder = h.lib;
    in.request.selection = h.pictures;
    in.request.pool = h.songs;
    in.request.targetSeconds = 8;
    return std::make_unique<RandomShowCommand>(std::move(in), 1);
}

// No target length is set here: the song brings its own 4 seconds, and a song whose length counts
// as zero is refused.
std::unique_ptr<UserFileCommand> RandomSingleSong(const Home& h, const Folders& f)
{
    SingleSongCommandInput in;
    in.song = h.songs[0];
    in.librarySourceFolder = h.lib;
    in.selection = h.pictures;
    in.build = Build(h, f);
    return std::make_unique<SingleSongCommand>(std::move(in), 1);
}

// The request names both work folders and the export folder, so the table needs three rows to
// point each of them at the user's files in turn.
std::unique_ptr<UserFileCommand> MoveToExportFolder(const Home& h, const Folders& f)
{
    MoveToExportCommandInput in;
    in.request.exportFolder = f.exportFolder;
    in.request.audioWorkFolder = f.audioWork;
    in.request.imageWorkFolder = f.imageWork;
    in.request.guard = h.guard;
    return std::make_unique<MoveToExportCommand>(std::move(in));
}

// The folder to describe is not part of the input. The command gets it from the prompt, which is
// why the tests set the prompt's folder besides building the command.
std::unique_ptr<UserFileCommand> GenerateXml(const Home& h, const Folders& f)
{
    GenerateXmlCommandInput in;
    in.exportFolder = f.exportFolder;
    in.options.exportEdl = true;
    return std::make_unique<GenerateXmlCommand>(std::move(in));
}

struct CommandRow {
    const char* name;
    Role role;
    MakeCommand make;
};

// A command that touches several folders has one row for each, because PointAt changes a single
// folder per run. The twelve rows against nine dangerous folders give 108 refused runs.
const CommandRow kCommands[] = {
    {"Use Generated Audio", Role::AudioWork, UseGeneratedAudio},
    {"Create a Slide Show", Role::ImageWork, CreateSlideShow},
    {"Random Slide Show, export folder", Role::Export, RandomSlideShow},
    {"Random Slide Show, audio work folder", Role::AudioWork, RandomSlideShow},
    {"Random Slide Show, image work folder", Role::ImageWork, RandomSlideShow},
    {"Random Single Song, export folder", Role::Export, RandomSingleSong},
    {"Random Single Song, audio work folder", Role::AudioWork, RandomSingleSong},
    {"Random Single Song, image work folder", Role::ImageWork, RandomSingleSong},
    {"Move to Export Folder, export folder", Role::Export, MoveToExportFolder},
    {"Move to Export Folder, audio work folder", Role::AudioWork, MoveToExportFolder},
    {"Move to Export Folder, image work folder", Role::ImageWork, MoveToExportFolder},
    {"Generate XML", Role::Assets, GenerateXml},
};

/// What a safe run meets first: it reaches its input or its question, where No ends it.
void FillForASafeRun(const Home& h)
{
    // Leftovers in both work folders give the clearing commands something to ask about and the
    // move something to carry. With empty folders the move would be refused for having nothing to
    // do.
    WriteFile(h.audioWork + "/0001_old.wav", "an earlier copy");
    WriteFile(h.imageWork + "/slide-01.jpg", "an earlier slide");
    WriteFile(h.exportFolder + "/Tune 1/Tune 1.fcpxml", "<fcpxml/>");
    WriteFile(h.exportFolder + "/Tune 1/audio/ptv_tracks.json", "{\"files\":[]}");
    // One slide in an image folder takes Generate XML past its two content refusals, missing media
    // folders and no media files. The timeline named after the folder stands where a new one would
    // go.
    WriteFile(h.exportFolder + "/Set/image/Slide-0001.jpg", "a slide");
    WriteFile(h.exportFolder + "/Set/Set.fcpxml", "the user's own timeline");
}

} // namespace

// One Home serves all runs. That works only because each run must leave it unchanged: a command
// that did write something would also alter the starting point of the rows after it.
TEST(UserFileCommands, EveryCommandRefusesEveryFolderOfTheUsersBeforeAskingAndChangesNothing)
{
    Home h;
    FillForASafeRun(h);
    for (const CommandRow& row : kCommands) {
        SCOPED_TRACE(row.name);
        // The row is live: pointed at its own folders, it gets as far as a question or an input.
        {
            RecordingPrompt no;
            // Cancel ends a question and the missing typed text ends a text input, so the run
            // stops at whichever the command reaches first. The folder is still supplied, to let a
            // command that asks for one go on to its question.
            no.answer = CommandAnswer::Cancel;
            no.typed.reset();
            no.folder = h.exportFolder + "/Set";
            // Taken before the command is built, so a change made in its constructor would show as
            // well.
            const auto before = h.Files();
            auto command =
                row.make(h, Folders{h.exportFolder, h.audioWork, h.imageWork, h.exportFolder + "/Set"});
            const CommandResult safe = RunUserFileCommand(*command, h.guard, no);
            // Declined means the prompt ended the run, not the guard. Without this check a row
            // refused for some unrelated reason would pass every dangerous case below.
            EXPECT_EQ(safe.end, CommandEnd::Declined) << no.LastTold();
            EXPECT_FALSE(no.asked.empty() && no.gathered.empty());
            EXPECT_EQ(h.Files(), before);
        }
        for (const Dangerous& d : DangerousFolders(h)) {
            SCOPED_TRACE(d.name);
            const auto before = h.Files();
            RecordingPrompt yes; // agrees to everything, types "Show", picks the folder
            // Role::Assets depends on this line, since that folder reaches the command through the
            // prompt alone.
            yes.folder = d.folder;
            auto command = row.make(h, PointAt(h, row.role, d.folder));
            const CommandResult r = RunUserFileCommand(*command, h.guard, yes);
            EXPECT_EQ(r.end, CommandEnd::Refused) << yes.LastTold();
            // The streamed message is evaluated only when the check fails, and then asked has an
            // entry, so front() is never called on an empty list.
            EXPECT_TRUE(yes.asked.empty()) << yes.asked.front().text;
            // Must be an ASSERT: told[0] is read right after it, and the index would be out of
            // range if nothing had been told.
            ASSERT_EQ(yes.told.size(), 1u);
            // The quotes make the match exact. For the root the text sought is "/" within quotes,
            // which a message that merely mentions some longer path does not satisfy.
            EXPECT_NE(yes.told[0].text.find("\"" + d.folder + "\""), std::string::npos) << yes.told[0].text;
            EXPECT_EQ(yes.told[0].icon, CommandIcon::Error);
            EXPECT_EQ(h.Files(), before);
        }
    }
    // Files() sees only the temporary folder, so writes to the root need a check of their own.
    // Several names are what a file named after its folder becomes when that name is empty: "/"
    // plus "" plus ".fcpxml" gives "/.fcpxml".
    for (const char* made : {"/Show", "/.fcpxml", "/.EDL", "/-sum.txt", "/ptv_tracks.json", "/slide-01.jpg"})
        EXPECT_FALSE(fs::exists(made)) << made;
}

TEST(UserFileCommands, WithNothingToDoEveryCommandRefusesBeforeAskingAndChangesNothing)
{
    Home h;
    // With files already in the work folders, a command that clears first and only then finds it
    // has nothing to do would be caught by the comparison of Files().
    WriteFile(h.audioWork + "/notes.txt", "the user's file in the work folder");
    WriteFile(h.audioWork + "/0001_old.wav", "an earlier copy");
    WriteFile(h.imageWork + "/slide-01.jpg", "an earlier slide");
    // Two different shortages: Empty holds a file but no image or audio folder, while NoMedia
    // holds both folders with nothing in them. Each leads to its own message.
    WriteFile(h.exportFolder + "/Empty/readme.txt", "no media here");
    fs::create_directories(h.exportFolder + "/NoMedia/image");
    fs::create_directories(h.exportFolder + "/NoMedia/audio");
    const Folders own{h.exportFolder, h.audioWork, h.imageWork, h.exportFolder};
    // A separate folder is needed because h.audioWork now holds files that could be moved. The
    // manifest and the hidden ".copying" file do not count as something to move.
    const std::string emptyWork = h.dir.file("home/Documents/Pictavo/empty-work");
    WriteFile(emptyWork + "/ptv_tracks.json", "{\"files\":[]}");
    WriteFile(emptyWork + "/.0001_cut.wav.copying", "a copy cut short");
    struct Case {
        const char* name;
        // The lambdas capture by reference, so h, own and emptyWork have to outlive the table. The
        // command is built only when the loop calls make, after the snapshot.
        std::function<std::unique_ptr<UserFileCommand>()> make;
        std::string folder; ///< picked by the chooser
        const char* told;
    };
    const Case cases[] = {
        {"Use Generated Audio with an empty generated list",
         [&] {
             AudioCopyCommandInput in;
             in.workFolder = h.audioWork;
             in.startCopy = [](std::vector<AudioCopyItem>) { return true; };
             return std::unique_ptr<UserFileCommand>(new AudioCopyCommand(std::move(in)));
         },
         "", "No audio files to copy. The generated list is empty."},
        {"Create a Slide Show with nothing selected",
         [&] {
             // Candidates stay empty and startCopy is left unset. The refusal has to come before
             // any copy starts, since calling an empty std::function throws.
             SlideShowCommandInput in;
             in.imagesNeeded = 3;
             in.imageWorkFolder = h.imageWork;
             in.sourceFolder = h.lib;
             return std::unique_ptr<UserFileCommand>(new SlideShowCommand(std::move(in), 1));
         },
         "", "No images selected in the treeview. Please select images to create a slideshow."},
        {"Create a Slide Show of pictures that are gone",
         [&] {
             // The list is not empty, so this passes the check for a selection and fails only when
             // the paths are looked up under lib.
             SlideShowCommandInput in;
             in.imagesNeeded = 3;
             in.imageWorkFolder = h.imageWork;
             in.candidates = {"gone/x.jpg", "gone/y.jpg"};
             in.sourceFolder = h.lib;
             return std::unique_ptr<UserFileCommand>(new SlideShowCommand(std::move(in), 1));
         },
         "", "Could not resolve selected images to disk paths."},
        {"Random Slide Show with nothing selected",
         [&] {
             RandomShowCommandInput in;
             in.request.build = Build(h, own);
             return std::unique_ptr<UserFileCommand>(new RandomShowCommand(std::move(in), 1));
         },
         "", "Select at least one image or folder in the tree."},
        {"Random Slide Show with a genre without songs",
         [&] {
             // The pool stays empty while everything else is filled, and the genre label comes
             // back in the message: "Jazz" gives "selected genre: Jazz."
             RandomShowCommandInput in;
             in.anythingSelected = true;
             in.request.build = Build(h, own);
             in.request.selection = h.pictures;
             in.request.targetSeconds = 8;
             in.request.genreLabel = "Jazz";
             return std::unique_ptr<UserFileCommand>(new RandomShowCommand(std::move(in), 1));
         },
         "", "No audio tracks found for the selected genre: Jazz."},
        {"Random Slide Show without a duration",
         [&] {
             RandomShowCommandInput in;
             in.anythingSelected = true;
             in.request.build = Build(h, own);
             in.request.selection = h.pictures;
             in.request.pool = h.songs;
             return std::unique_ptr<UserFileCommand>(new RandomShowCommand(std::move(in), 1));
         },
         "", "Video duration is zero. Set a video duration first."},
        {"Random Single Song of a song without length",
         [&] {
             SingleSongCommandInput in;
             in.song = h.songs[0];
             // Not zero, yet refused as zero: 0.4 seconds comes to no whole second.
             in.song.duration = 0.4;
             in.selection = h.pictures;
             in.build = Build(h, own);
             return std::unique_ptr<UserFileCommand>(new SingleSongCommand(std::move(in), 1));
         },
         "", "Selected song duration is zero. Cannot export."},
        {"Move to Export Folder with a manifest and a cut copy only",
         [&] {
             MoveToExportCommandInput in;
             in.request.exportFolder = h.exportFolder;
             in.request.audioWorkFolder = emptyWork;
             // An unset image work folder is not a reason to refuse here: the message is still the
             // one about nothing to move.
             in.request.imageWorkFolder = "";
             in.request.guard = h.guard;
             return std::unique_ptr<UserFileCommand>(new MoveToExportCommand(std::move(in)));
         },
         "", "There is nothing to move: the audio and image work folders hold no files."},
        {"Generate XML of a folder without media folders", [&] { return GenerateXml(h, own); },
         h.exportFolder + "/Empty", "Selected folder does not contain required 'image' or 'audio' content."},
        {"Generate XML of empty media folders", [&] { return GenerateXml(h, own); },
         h.exportFolder + "/NoMedia", "No media files found in selected assets folder."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto before = h.Files();
        RecordingPrompt yes;
        yes.folder = c.folder;
        auto command = c.make();
        const CommandResult r = RunUserFileCommand(*command, h.guard, yes);
        EXPECT_EQ(r.end, CommandEnd::Refused) << yes.LastTold();
        EXPECT_TRUE(yes.asked.empty());
        // Only a folder to describe is asked for before its contents can be judged.
        EXPECT_EQ(yes.gathered.size(), c.folder.empty() ? 0u : 1u);
        ASSERT_EQ(yes.told.size(), 1u);
        // Searching backwards from position 0 can match only at the very start, so this tests for
        // a prefix and lets the message go on after it.
        EXPECT_EQ(yes.told[0].text.rfind(c.told, 0), 0u) << yes.told[0].text;
        EXPECT_EQ(h.Files(), before);
    }
}

TEST(UserFileCommands, AShowBuildStopsAtAWorkFolderEntryThatWillNotGo)
{
    for (const bool inAudio : {true, false}) {
        for (const MakeCommand& make : {MakeCommand(RandomSlideShow), MakeCommand(RandomSingleSong)}) {
            // Each of the four combinations gets a new Home, because a failed build may already
            // have removed other things. It is declared before stuck, so the stuck file is
            // destroyed while its folder still exists.
            Home h;
            const std::string folder = inAudio ? h.audioWork : h.imageWork;
            pictavo_test::UndeletableFile stuck(folder + "/stuck.jpg", "left by an earlier run");
            if (!stuck.ok()) GTEST_SKIP() << "the file system's immutable flag cannot be set here";
            SCOPED_TRACE(stuck.path());
            RecordingPrompt yes;
            auto command = make(h, Folders{h.exportFolder, h.audioWork, h.imageWork, ""});
            const CommandResult r = RunUserFileCommand(*command, h.guard, yes);
            // Failed, not Refused: the folders pass the guard and the prompt agrees, so the run
            // breaks off during the work itself.
            EXPECT_EQ(r.end, CommandEnd::Failed);
            ASSERT_EQ(yes.told.size(), 1u);
            EXPECT_EQ(yes.told[0].caption, "Delete Error");
            // Compared whole, so the message must name the very entry that stayed, with its full
            // path and the system's own reason.
            EXPECT_EQ(yes.told[0].text,
                      "Failed to delete: " + stuck.path() + "\nError: Operation not permitted");
            // No project holds the leftover, in its folders or its timeline: none was made.
            EXPECT_TRUE(fs::is_empty(h.exportFolder));
        }
    }
}
