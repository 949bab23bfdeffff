/*
 * Builds slide show projects in a temporary home folder and checks what lands on disk, what is
 * refused and what stays untouched. A build takes songs and pictures through the two work folders
 * into a staged project, which takes its final name once it is complete; a second command moves
 * existing work folders into a project. Many tests compare a listing of the tree before and after
 * a call, so a refusal has to come before the first change. The library loader and the log are
 * global state, which the tests that set them reset at their end.
 */
#include "core/LoggerUtils.h"
#include "export/FcpxmlWriter.h"
#include "export/LibraryNameLookup.h"
#include "export/TrackManifest.h"
#include "show/ProjectNames.h"
#include "show/ShowProject.h"
#include "ShowHomeFixture.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>

using pictavo_test::ReadFile;
using pictavo_test::TempDir;
using pictavo_test::WriteFile;
namespace fs = std::filesystem;

namespace {

/// A mono 16-bit PCM WAV file of the given length at 8000 Hz (silence).
void WriteWav(const std::string& path, double seconds)
{
    // The sample count is cut to a whole number. Four seconds give 32000 samples and 64000 data
    // bytes, a file of 64044 bytes with its header.
    const std::uint32_t rate = 8000, samples = static_cast<std::uint32_t>(seconds * rate);
    const std::uint32_t dataBytes = samples * 2;
    std::string b;
    // WAV numbers are little-endian. Writing them byte by byte keeps the file the same on any
    // host: 8000 is 0x1F40 and becomes 40 1F 00 00.
    auto u32 = [&](std::uint32_t v) {
        for (int i = 0; i < 4; ++i) b += static_cast<char>((v >> (8 * i)) & 0xFF);
    };
    auto u16 = [&](std::uint16_t v) {
        b += static_cast<char>(v & 0xFF);
        b += static_cast<char>(v >> 8);
    };
    b += "RIFF";
    // The RIFF size leaves out its own 8 bytes, so the 44-byte header counts as 36. The fields
    // that follow must keep this order and width, because ReadWavLength finds the rate at byte 24
    // and the data size at byte 40.
    u32(36 + dataBytes);
    b += "WAVEfmt ";
    u32(16);
    // Format 1 is PCM, followed by one channel, the sample rate, the bytes per second, 2 bytes per
    // sample frame and 16 bits per sample.
    u16(1);
    u16(1);
    u32(rate);
    u32(rate * 2);
    u16(2);
    u16(16);
    b += "data";
    u32(dataBytes);
    b.append(dataBytes, '\0');
    WriteFile(path, b);
}

/// Reads the length of the WAV files WriteWav makes, the way the audio side reports it.
bool ReadWavLength(const std::string& path, int64_t& samples, double& rate)
{
    const std::string b = ReadFile(path);
    // A file too short for the header, or one that is not RIFF, returns false and leaves both
    // results as they were. The length test also keeps the fixed offsets below inside the string.
    if (b.size() < 44 || b.compare(0, 4, "RIFF") != 0) return false;
    auto u32 = [&](std::size_t at) {
        // Each byte goes through unsigned char first. Where char is signed, a byte of 0x80 or more
        // would otherwise be extended with ones and spoil the higher bytes in the OR.
        return static_cast<std::uint32_t>(static_cast<unsigned char>(b[at])) |
               static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 1])) << 8 |
               static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 2])) << 16 |
               static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 3])) << 24;
    };
    rate = u32(24);
    // Two bytes make one sample because the files are mono and 16-bit; a stereo file would come
    // out twice as long.
    samples = u32(40) / 2;
    return true;
}

std::set<std::string> Names(const std::string& folder)
{
    std::set<std::string> names;
    // With an error code, a folder that does not exist gives an empty set instead of an exception.
    // The set holds the top level alone, files and folders alike.
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(folder, ec)) names.insert(e.path().filename().u8string());
    return names;
}

/// Every path under folder with its size: a picture of a tree to compare before and after.
std::set<std::string> Tree(const std::string& folder)
{
    std::set<std::string> all;
    // Folders are listed too, with size 0, so a new empty folder shows as a difference. Links to
    // folders are listed but not entered. A change that keeps a file's size goes unnoticed, which
    // is why the tests also read the files that matter. The root must exist, or the iterator
    // throws.
    for (const auto& e : fs::recursive_directory_iterator(folder)) {
        std::error_code ec;
        const auto size = e.is_regular_file() ? fs::file_size(e.path(), ec) : 0;
        all.insert(e.path().u8string() + ":" + std::to_string(size));
    }
    return all;
}

/// A music folder, a picture library, an export folder and two work folders under one home.
struct Studio : pictavo_test::ShowHome {
    std::vector<AudioTrack> songs;
    std::vector<std::string> pictures;

    Studio() : ShowHome("image-work")
    {
        int id = 1;
        // The songs last 15 s together, enough for the 10 s that Random asks for and far too
        // little for the hour in the refusal test.
        for (double seconds : {4.0, 5.0, 6.0}) {
            AudioTrack t;
            t.id = id;
            t.artist = "Band " + std::to_string(id);
            t.title = "Tune " + std::to_string(id);
            t.fileName = "tune" + std::to_string(id) + ".wav";
            t.filePath = music + "/Band/Album/" + t.fileName;
            t.duration = seconds;
            WriteWav(t.filePath, seconds);
            songs.push_back(t);
            ++id;
        }
        // The paths are relative to the library folder, as a selection holds them. They mix
        // extensions and letter case, and "Home/e" has no extension, so its copy has to be given
        // one.
        for (const char* rel : {"Trip/a.jpg", "Trip/b.JPG", "Trip/c.png", "Home/d.jpeg", "Home/e", "f.jpg"}) {
            WriteFile(lib + "/" + rel, std::string("picture ") + rel);
            pictures.push_back(rel);
        }
        // These two folders are named for the guard but not created here; a test that needs them
        // on disk writes a file into them.
        guard.databaseFolder = dir.file("home/Documents/Pictavo/database");
        guard.appDataFolder = dir.file("home/.config/Pictavo");
    }

    /// A project as an earlier build left it: its timeline and its track manifest.
    void EarlierProject(const std::string& name) const
    {
        // The timeline is named after the last level, so "set/one" would get one.fcpxml. Both this
        // file and the manifest are needed for the folder to count as a project that may be
        // replaced. keep.txt shows later whether the old folder survived.
        const fs::path p = fs::u8path(exportFolder) / fs::u8path(name);
        WriteFile((p / fs::u8path(p.filename().u8string() + ".fcpxml")).u8string(), "<fcpxml/>");
        WriteFile((p / "audio" / "ptv_tracks.json").u8string(), "{\"files\":[]}");
        WriteFile((p / "keep.txt").u8string(), "earlier project");
    }

    ShowBuildRequest Build(const std::string& name) const
    {
        ShowBuildRequest b;
        b.exportFolder = exportFolder;
        b.projectName = name;
        b.audioWorkFolder = audioWork;
        b.imageWorkFolder = imageWork;
        b.guard = guard;
        // At 30 frames a second a slide is 60 frames and an overlap 15, so n slides last 60n -
        // 15(n - 1) frames. The slide counts expected in the tests below come from this.
        b.timeline.imageSeconds = 2;
        b.timeline.useTransitions = true;
        b.timeline.transitionMode = 1;
        b.timeline.transitionSeconds = 0.5;
        b.timeline.exportEdl = true;
        b.timeline.readSongLength = ReadWavLength;
        return b;
    }

    RandomShowRequest Random(const std::string& name) const
    {
        RandomShowRequest r;
        r.build = Build(name);
        r.librarySourceFolder = lib;
        r.selection = pictures;
        r.selection.push_back("Trip/a.jpg"); // selected itself and through its folder
        r.pool = songs;
        // Ten seconds take seven slides: seven last 11 s, six just 9.5 s. With six different
        // pictures, at least one has to appear twice without touching itself.
        r.targetSeconds = 10;
        return r;
    }
};

/// xmllint's complaints about the timeline other than the undeclared transitionStyle.
std::string DtdComplaints(const std::string& file, const std::string& scratch)
{
    std::string dtd = PICTAVO_SOURCE_DIR "/../shared/validators/FCPXMLv1_9.dtd";
    if (!fs::exists(dtd)) dtd = "/work/shared/validators/FCPXMLv1_9.dtd";
    // The caller turns this word into a skipped test, so it must stay different from any complaint
    // text and from the empty string that means no complaints.
    if (!fs::exists(dtd)) return "skip";
    const std::string report = scratch + "/xmllint.txt";
    const std::string cmd = "xmllint --noout --dtdvalid '" + dtd + "' '" + file + "' 2> '" + report + "'";
    // Only a shell that could not be started is caught here. The exit status is not judged,
    // because the tolerated transitionStyle complaint makes validation fail too; the report
    // decides.
    if (std::system(cmd.c_str()) == -1) return "xmllint did not run";
    const std::string text = ReadFile(report);
    std::string complaints;
    std::size_t pos = 0;
    // Each round takes the text from "error" to the end of its line and goes on from there, so a
    // line naming the word twice counts once. On a last line without a line break, end is npos and
    // the next search finds nothing.
    while ((pos = text.find("error", pos)) != std::string::npos) {
        const std::size_t end = text.find('\n', pos);
        const std::string line = text.substr(pos, end - pos);
        if (line.find("transitionStyle") == std::string::npos) complaints += line + "\n";
        pos = end;
    }
    return complaints;
}

} // namespace

TEST(ShowTiming, TheOverlapIsTheEffectiveTransition)
{
    struct Case {
        int imageSeconds;
        bool use;
        int mode;
        double seconds;
        long long imageFrames, transitionFrames;
        bool on;
    };
    // Lengths become frames at 30 a second, so 0.5 s is 15. An overlap has to be shorter than the
    // slide, otherwise transitions are off and no frames overlap. An image length of 0 falls back
    // to 5 s, which gives 150 frames.
    const Case cases[] = {
        {10, true, 1, 0.5, 300, 15, true},  {60, true, 1, 45, 1800, 900, true}, // capped at 30 s
        {2, true, 1, 2, 60, 0, false},                                          // as long as a slide
        {2, true, 1, 3, 60, 0, false},      {10, true, 0, 0.5, 300, 0, false},
        {10, false, 1, 0.5, 300, 0, false}, {0, true, 1, 0.5, 150, 15, true},
    };
    for (const auto& c : cases) {
        ShowTimelineSettings s;
        s.imageSeconds = c.imageSeconds;
        s.useTransitions = c.use;
        s.transitionMode = c.mode;
        s.transitionSeconds = c.seconds;
        const ShowTiming t = ComputeShowTiming(s);
        EXPECT_EQ(t.imageFrames, c.imageFrames) << c.imageSeconds << "/" << c.seconds;
        EXPECT_EQ(t.transitionFrames, c.transitionFrames) << c.imageSeconds << "/" << c.seconds;
        EXPECT_EQ(t.transitionsOn, c.on) << c.imageSeconds << "/" << c.seconds;
    }
    struct Cover {
        double seconds;
        int imageSeconds;
        double overlap;
        int slides;
    };
    // The case of 599 s is an exact fit: 63 slides of 300 frames less 62 overlaps of 15 make 17970
    // frames. One second more needs a 64th slide.
    const Cover covers[] = {{300, 10, 0, 30}, {300.5, 10, 0, 31}, {0, 10, 0, 0},     {10, 2, 0.5, 7},
                            {1, 10, 0.5, 1},  {599, 10, 0.5, 63}, {600, 10, 0.5, 64}};
    for (const auto& c : covers) {
        ShowTimelineSettings s;
        s.imageSeconds = c.imageSeconds;
        s.transitionSeconds = c.overlap;
        s.useTransitions = c.overlap > 0;
        const ShowTiming t = ComputeShowTiming(s);
        const int n = SlidesToCover(c.seconds, t);
        EXPECT_EQ(n, c.slides) << c.seconds;
        // A length of zero needs no slides, and the formula does not hold for a count of 0. For
        // one slide the second check compares 15 frames with the 30 of the 1 s case, so it still
        // passes.
        if (n > 0) {
            EXPECT_GE(n * t.imageFrames - (n - 1) * t.transitionFrames, c.seconds * 30);
            EXPECT_LT((n - 1) * t.imageFrames - (n - 2) * t.transitionFrames, c.seconds * 30); // the fewest
        }
    }
}

TEST(ShowProject, RandomShowBuildsTheWholeProject)
{
    Studio s;
    // The audio library, as the name lookup reads it, knows the songs.
    SetLibraryRowsLoader([&s] {
        std::vector<LibraryNameRow> rows;
        for (const auto& t : s.songs) rows.push_back({t.filePath, t.fileName, t.artist, t.title});
        return rows;
    });
    // The loader holds a reference to s and is global. This guard is declared after s and so runs
    // before s is destroyed, also when an ASSERT leaves the test early; otherwise a later lookup
    // would read a dead object.
    struct ForgetLibrary {
        ~ForgetLibrary() { SetLibraryRowsLoader(nullptr); }
    } forget;
    // The build has to empty both work folders first, or these files would travel into the
    // project. The name is in the pattern of a real slide, so the check for Slide-0099 below would
    // find it.
    WriteFile(s.imageWork + "/Slide-0099.jpg", "left over from an earlier run");
    WriteFile(s.audioWork + "/old.wav", "left over");
    RandomShowRequest rq = s.Random("My Show");
    int told = -1;
    rq.onSongsChosen = [&](const SongFitResult&, int slides) { told = slides; };
    std::vector<int> progress;
    int openingLines = 0;
    rq.build.progress = [&](int p, const std::string& message) {
        progress.push_back(p);
        // A match adds 1. The answer true lets the build go on; false would cancel it.
        openingLines += message == "Copying audio to destination folder...";
        return true;
    };
    std::mt19937 random(2026);
    const RandomShowResult r = RunRandomSlideShow(rq, random);
    ASSERT_EQ(r.build.status, ShowBuildStatus::Built) << r.build.message;
    ASSERT_EQ(r.fit.status, SongFitStatus::Fitted);
    EXPECT_EQ(told, r.slideCount);
    // The opening line comes again for each leftover removed: the window answers meanwhile.
    EXPECT_EQ(openingLines, 3);
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    EXPECT_EQ(progress.back(), 100);

    const std::string p = s.exportFolder + "/My Show";
    EXPECT_EQ(r.build.projectFolder, p);
    EXPECT_EQ(Names(s.exportFolder), (std::set<std::string>{"My Show"})); // nothing staged stays behind
    EXPECT_EQ(Names(p),
              (std::set<std::string>{"audio", "image", "My Show.fcpxml", "My Show.EDL", "My Show-sum.txt"}));
    std::set<std::string> audio = {"ptv_tracks.json"};
    // The prefix follows the order of the chosen songs, counted from 1, so that a listing by name
    // plays them in show order.
    for (std::size_t i = 0; i < r.fit.songs.size(); ++i)
        audio.insert(MakeOrderPrefix(i + 1) + r.fit.songs[i].fileName);
    EXPECT_EQ(Names(p + "/audio"), audio);
    std::set<std::string> images;
    // The extension depends on which picture the shuffle put there, so just the ten characters of
    // "Slide-0001" are compared. As the set drops repeats, its size also proves that each slide
    // has its own number.
    for (const auto& name : Names(p + "/image")) images.insert(name.substr(0, 10));
    ASSERT_EQ(images.size(), static_cast<std::size_t>(r.slideCount));
    EXPECT_EQ(*images.begin(), "Slide-0001");
    EXPECT_EQ(Names(p + "/image").count("Slide-0099.jpg"), 0u);
    EXPECT_TRUE(fs::is_empty(s.audioWork));
    EXPECT_TRUE(fs::is_empty(s.imageWork));

    // The songs that arrived are the ones to mark used; the manifest remembers their sources.
    ASSERT_EQ(r.build.songsArrived.size(), r.fit.songs.size());
    // The sources come back in the order of the songs, so they can be compared index by index.
    // MoveToExportFolderAndTheSongsToMark relies on the same paths to tell songs of one name
    // apart.
    const auto sources = ReadTrackManifestSources(p + "/audio");
    ASSERT_EQ(sources.size(), r.fit.songs.size());
    for (std::size_t i = 0; i < sources.size(); ++i) EXPECT_EQ(sources[i].second, r.fit.songs[i].filePath);

    // The music lasts as long as the songs, and the slides cover it.
    long long frames = 0;
    // Each song is turned into whole frames before adding, as the timeline places them one after
    // another: 4 s and 6 s give 120 + 180 = 300.
    for (const auto& song : r.fit.songs) frames += static_cast<long long>(song.duration * 30);
    EXPECT_EQ(r.build.totalAudioFrames, frames);
    const std::string xml = ReadFile(p + "/My Show.fcpxml");
    EXPECT_NE(xml.find("<sequence duration=\"" + std::to_string(frames) + "/30s\""), std::string::npos);
    EXPECT_GE(r.slideCount * 60LL - (r.slideCount - 1) * 15LL, frames);
    EXPECT_NE(xml.find("Cross Dissolve"), std::string::npos);
    // The project is built under a temporary name, so its links must already point to where it
    // will stand after the rename.
    EXPECT_NE(xml.find(MakeFileUrl(p + "/image/Slide-0001")), std::string::npos); // the final place
    EXPECT_EQ(xml.find(".building-"), std::string::npos);
    const std::string complaints = DtdComplaints(p + "/My Show.fcpxml", s.dir.path());
    if (complaints == "skip") GTEST_SKIP() << "DTD not present";
    EXPECT_EQ(complaints, "");
    EXPECT_NE(ReadFile(p + "/My Show.EDL").find("Tune"), std::string::npos);
    EXPECT_NE(ReadFile(p + "/My Show-sum.txt").find("001 Tune"), std::string::npos);
}

TEST(ShowProject, AnEarlierProjectGoesOnlyWhenTheNewOneIsComplete)
{
    Studio s;
    const std::string p = s.exportFolder + "/Show";
    s.EarlierProject("Show");
    std::mt19937 random(1);

    struct Case {
        const char* name;
        bool replace;
        bool audioWorkIsMusic;
        int cancelAt; // progress value that answers Cancel; -1 never
        ShowBuildStatus status;
    };
    // The cases run in order against the same earlier project, and each has to leave it whole for
    // the next. The last three names would lead out of the project's place, so agreeing to a
    // replacement does not help them.
    const Case cases[] = {
        {"Show", false, false, -1, ShowBuildStatus::Refused},  // not agreed
        {"Show", true, true, -1, ShowBuildStatus::Refused},    // agreed, then the guard refuses
        {"Show", true, false, 72, ShowBuildStatus::Cancelled}, // agreed, cancelled half-way
        {"..", true, false, -1, ShowBuildStatus::Refused},
        {".", true, false, -1, ShowBuildStatus::Refused},
        {"../x", true, false, -1, ShowBuildStatus::Refused},
    };
    for (const auto& c : cases) {
        const std::set<std::string> before = Tree(s.dir.file("home/Documents"));
        const std::set<std::string> music = Tree(s.music);
        RandomShowRequest rq = s.Random(c.name);
        rq.build.replaceExisting = c.replace;
        if (c.audioWorkIsMusic) rq.build.audioWorkFolder = s.music;
        // Answering false for one value cancels at that step. The cancelled case depends on the
        // build reporting exactly 72; if it did not, the show would be built and the status check
        // would fail.
        rq.build.progress = [&](int value, const std::string&) { return value != c.cancelAt; };
        const RandomShowResult r = RunRandomSlideShow(rq, random);
        EXPECT_EQ(r.build.status, c.status) << c.name << ": " << r.build.message;
        EXPECT_EQ(ReadFile(p + "/keep.txt"), "earlier project") << c.name;
        EXPECT_EQ(Tree(s.music), music);
        // A cancelled build may already have changed the work folders, so just the refusals are
        // held to an unchanged tree. The earlier project and the music have to survive in both.
        if (c.cancelAt < 0) {
            EXPECT_EQ(Tree(s.dir.file("home/Documents")), before) << c.name;
        }
        EXPECT_EQ(Names(s.exportFolder), (std::set<std::string>{"Show"})) << c.name;
    }

    // The same request without a cancel now replaces the project, which shows that the cases above
    // were stopped by their own conditions and not by the fixture.
    RandomShowRequest rq = s.Random("Show");
    rq.build.replaceExisting = true;
    const RandomShowResult r = RunRandomSlideShow(rq, random);
    ASSERT_EQ(r.build.status, ShowBuildStatus::Built) << r.build.message;
    EXPECT_FALSE(fs::exists(p + "/keep.txt"));
    EXPECT_TRUE(fs::exists(p + "/Show.fcpxml"));
    EXPECT_EQ(Names(s.exportFolder), (std::set<std::string>{"Show"}));
}

TEST(ShowProject, EachRefusalSaysWhetherItIsAWarningOrAnError)
{
    Studio s;
    std::mt19937 random(5);
    const struct {
        const char* name;
        // Each change breaks one thing in a request that would otherwise build, so the message can
        // come from that alone.
        std::function<void(RandomShowRequest&)> change;
        const char* message;
        bool warning;
    } shows[] = {
        {"no pictures", [](RandomShowRequest& r) { r.selection.clear(); },
         "No images found in the current selection.", false},
        {"one picture twice",
         [](RandomShowRequest& r) {
             // Two equal entries are one picture, and a show of several slides would have to put
             // it next to itself.
             r.selection = {"f.jpg", "f.jpg"};
         },
         "Unable to ensure no adjacent duplicates. Select more diverse images.", false},
        {"no songs", [](RandomShowRequest& r) { r.pool.clear(); },
         "No audio tracks found for the selected genre: All Genres.\nScan or change the genre and try again.",
         false},
        {"no duration", [](RandomShowRequest& r) { r.targetSeconds = 0; },
         "Video duration is zero. Set a video duration first.", true},
        {"songs too short", [](RandomShowRequest& r) { r.targetSeconds = 3600; },
         "Not enough unique songs in genre \"All Genres\" to meet the video duration.\nSelect more audio, "
         "choose another genre, remove songs from Used, or disable Unique Songs.",
         true},
    };
    for (const auto& c : shows) {
        SCOPED_TRACE(c.name);
        RandomShowRequest rq = s.Random("Show");
        c.change(rq);
        const RandomShowResult r = RunRandomSlideShow(rq, random);
        EXPECT_EQ(r.build.status, ShowBuildStatus::Refused);
        EXPECT_EQ(r.build.message, c.message);
        EXPECT_EQ(r.build.warning, c.warning);
    }

    // Nothing arrived to describe: a warning, though the build cannot go on.
    ShowBuildRequest empty = s.Build("Empty");
    // The picture does not exist and there are no songs, so the copying ends with nothing. This is
    // noticed during the build, hence Failed and not Refused.
    empty.slidePaths = {s.lib + "/gone.jpg"};
    const ShowBuildResult nothing = BuildShowProject(empty);
    EXPECT_EQ(nothing.status, ShowBuildStatus::Failed);
    EXPECT_EQ(nothing.message, "Export folder has no media to describe in XML.");
    EXPECT_TRUE(nothing.warning);

    // One song's project: its cautions, and a work folder that cannot be emptied named
    // without its reason, which goes to the log.
    LoggerUtils::Init(s.dir.file("logs"));
    AudioTrack silent = s.songs[0];
    // The file on disk still lasts 4 s; the duration in the track decides, and less than half a
    // second counts as zero.
    silent.duration = 0.4;
    RandomShowResult single = ExportSingleSongProject(s.Build("Silent"), silent, s.lib, s.pictures, random);
    EXPECT_EQ(single.build.message, "Selected song duration is zero. Cannot export.");
    EXPECT_TRUE(single.build.warning);
    // A song of 4 s needs three slides, and a single picture cannot fill them without touching
    // itself.
    single = ExportSingleSongProject(s.Build("One"), s.songs[0], s.lib, {"f.jpg"}, random);
    EXPECT_EQ(single.build.message,
              "Not enough unique images to build the timeline.\nSelect more images and try again.");
    EXPECT_TRUE(single.build.warning);
    for (const bool audio : {true, false}) {
        ShowBuildRequest b = s.Build("Tune");
        // A plain file stands where the folder should be, so preparing it fails. The two rounds
        // change one work folder each, to tell the audio message from the image message.
        const std::string notAFolder = s.dir.file(audio ? "home/audio-file" : "home/image-file");
        WriteFile(notAFolder, "x");
        (audio ? b.audioWorkFolder : b.imageWorkFolder) = notAFolder;
        single = ExportSingleSongProject(b, s.songs[0], s.lib, s.pictures, random);
        EXPECT_EQ(single.build.status, ShowBuildStatus::Failed);
        EXPECT_EQ(single.build.message, audio ? "Failed to prepare audio destination folder."
                                              : "Failed to prepare image destination folder.");
        EXPECT_FALSE(single.build.warning);
        const std::string log = ReadFile(s.dir.file("logs/app.log"));
        // The user's message stays short, while the log adds the path and the reason. Both halves
        // are checked, so the detail cannot move from one to the other unnoticed.
        EXPECT_NE(log.find(std::string("ERROR: Failed to prepare ") + (audio ? "audio" : "image") +
                           " destination folder: The work folder \"" + notAFolder + "\" is not a folder."),
                  std::string::npos)
            << log;
    }
    LoggerUtils::Init("");
}

TEST(ShowProject, OnlySongsThatArrivedCount)
{
    Studio s;
    ShowBuildRequest b = s.Build("set/one");
    AudioTrack missing = s.songs[1];
    missing.filePath = s.music + "/gone.wav";
    missing.fileName = "gone.wav";
    // The song in the middle has no file. Numbers are given by position in the request and not by
    // arrival, so the copies are 0001 and 0003 and the gap shows which song did not come. The
    // pictures below behave the same way.
    b.songs = {s.songs[0], missing, s.songs[2]};
    b.slidePaths = {s.lib + "/Trip/a.jpg", s.lib + "/Trip/gone.jpg", s.lib + "/Home/e"};
    b.timeline.useTransitions = false;
    const ShowBuildResult r = BuildShowProject(b);
    ASSERT_EQ(r.status, ShowBuildStatus::Built) << r.message;
    EXPECT_EQ(r.folderName, "one");
    EXPECT_EQ(r.audioNames, (std::vector<std::string>{"0001_tune1.wav", "0003_tune3.wav"}));
    EXPECT_EQ(r.imageNames, (std::vector<std::string>{"Slide-0001.jpg", "Slide-0003.jpg"}));
    ASSERT_EQ(r.songsArrived.size(), 2u);
    EXPECT_EQ(r.songsArrived[1].id, 3);
    const std::string xml = ReadFile(s.exportFolder + "/set/one/one.fcpxml");
    EXPECT_EQ(xml.find("<transition"), std::string::npos);

    // One song's own project: a missing file refuses before anything changes.
    std::mt19937 random(4);
    std::map<std::string, int> uses;
    // The map remembers the names handed out, so it has to be shared by the plans of one run. This
    // song is "Tune 2" and leaves the name "Tune 1" free for the plan further down.
    const SingleSongFolder folder = PlanSingleSongFolder(s.exportFolder, missing, uses);
    ShowBuildRequest single = s.Build(folder.name);
    const RandomShowResult refused = ExportSingleSongProject(single, missing, s.lib, s.pictures, random);
    EXPECT_EQ(refused.build.status, ShowBuildStatus::Refused);
    EXPECT_EQ(refused.build.message, "Unable to resolve the selected audio file on disk.");
    // The song is looked for on disk before the project folder is made, so a refusal leaves no
    // empty folder behind.
    EXPECT_FALSE(fs::exists(folder.folder));

    const SingleSongFolder tune = PlanSingleSongFolder(s.exportFolder, s.songs[0], uses);
    EXPECT_EQ(tune.name, "Tune 1");
    const RandomShowResult built =
        ExportSingleSongProject(s.Build(tune.name), s.songs[0], s.lib, s.pictures, random);
    ASSERT_EQ(built.build.status, ShowBuildStatus::Built) << built.build.message;
    EXPECT_EQ(built.slideCount, 3); // 4 s of 2 s slides overlapping by 0.5 s
    EXPECT_EQ(Names(tune.folder + "/audio"), (std::set<std::string>{"0001_tune1.wav", "ptv_tracks.json"}));
    EXPECT_EQ(Names(tune.folder + "/image").size(), 3u);
    // "Tune 1" has been given out and now also exists on disk, so the next plan gets a number.
    EXPECT_EQ(PlanSingleSongFolder(s.exportFolder, s.songs[0], uses).name, "Tune 1_2");
}

TEST(ShowProject, AFailedMoveIsLoggedWithBothPathsAndTheReason)
{
    Studio s;
    LoggerUtils::Init(s.dir.file("logs"));
    const std::string target = s.dir.file("target");
    WriteFile(s.imageWork + "/slide-01.jpg", "new");
    WriteFile(s.imageWork + "/slide-02.jpg", "new");
    WriteFile(target + "/slide-02.jpg", "there first"); // a move never replaces a file
    // The files go to target, but the log names the third folder. A build moves files into a
    // staged folder, and the log line has to show the place the user will know; here "shown" does
    // not even exist.
    const FolderMoveCounts counts = MoveFolderFiles(s.imageWork, target, s.dir.file("shown"));
    EXPECT_EQ(counts.moved, 1u);
    EXPECT_EQ(counts.failed, 1u);
    EXPECT_EQ(counts.copiedKept, 0u);
    const std::string log = ReadFile(s.dir.file("logs/app.log"));
    const std::string line =
        "ERROR: Move failed: " + s.imageWork + "/slide-02.jpg -> " + s.dir.file("shown/slide-02.jpg") + " | ";
    EXPECT_NE(log.find(line), std::string::npos) << log;
    EXPECT_EQ(log.find("slide-01.jpg"), std::string::npos); // a move that worked is not logged
    EXPECT_EQ(ReadFile(target + "/slide-02.jpg"), "there first");
    LoggerUtils::Init("");
}

TEST(ShowProject, AMoveThatCannotRemoveTheOriginalSaysTheFileIsInBothPlaces)
{
    Studio s;
    // The immutable flag lets a file be read but not renamed or deleted, so a move can do no more
    // than copy it. Setting it usually needs special rights, hence the skip.
    pictavo_test::UndeletableFile stuck(s.imageWork + "/slide-01.jpg", "stuck");
    if (!stuck.ok()) GTEST_SKIP() << "the file system's immutable flag cannot be set here";
    WriteFile(s.imageWork + "/slide-02.jpg", "moves");
    LoggerUtils::Init(s.dir.file("logs"));
    const ProjectMoveResult moved =
        MoveWorkFoldersToProject(s.exportFolder, "Set", false, s.audioWork, s.imageWork, s.guard);
    ASSERT_TRUE(moved.ok) << moved.message;
    // Copied, not failed: the project has it, and so has the work folder.
    EXPECT_EQ(moved.statusText, "Moved assets to 'Set' | audio: 0 moved, 0 failed | image: 1 moved, 1 copied "
                                "(original kept), 0 failed");
    EXPECT_EQ(ReadFile(s.exportFolder + "/Set/image/slide-01.jpg"), "stuck");
    EXPECT_EQ(ReadFile(stuck.path()), "stuck");
    EXPECT_EQ(ReadFile(s.exportFolder + "/Set/image/slide-02.jpg"), "moves");
    const std::string log = ReadFile(s.dir.file("logs/app.log"));
    // The warning names the final project path although the file was copied before the project got
    // its name. It is a warning and not an error because the project is complete.
    EXPECT_NE(log.find("WARNING: Copied, original kept: " + stuck.path() + " -> " + s.exportFolder +
                       "/Set/image/slide-01.jpg | "),
              std::string::npos)
        << log;
    EXPECT_EQ(log.find("Move failed"), std::string::npos) << log;
    LoggerUtils::Init("");
}

TEST(ShowProject, MoveToExportFolderAndTheSongsToMark)
{
    Studio s;
    // Two library songs share a file name; the copy came from the second.
    AudioTrack twinA = s.songs[0], twinB = s.songs[1];
    twinA.filePath = s.music + "/A/same.wav";
    twinB.filePath = s.music + "/B/same.wav";
    // With equal file names just the recorded source can tell the twins apart. Matching by name
    // would mark both songs or the wrong one.
    twinA.fileName = twinB.fileName = "same.wav";
    WriteWav(twinB.filePath, 2);
    fs::copy_file(twinB.filePath, s.audioWork + "/0001_same.wav");
    ASSERT_TRUE(WriteTrackManifestForFiles(s.audioWork, {{"0001_same.wav", twinB.filePath}}));
    WriteFile(s.imageWork + "/slide-01.jpg", "x");
    // A file in a subfolder is not part of the work folder's own content. It has to stay behind
    // and is not counted in the status text.
    WriteFile(s.imageWork + "/sub/kept.jpg", "y");

    ProjectMoveResult moved =
        MoveWorkFoldersToProject(s.exportFolder, "set/one", false, s.audioWork, s.imageWork, s.guard);
    ASSERT_TRUE(moved.ok) << moved.message;
    const std::string p = s.exportFolder + "/set/one";
    EXPECT_EQ(moved.projectFolder, p);
    // The two audio files are the song and its manifest.
    EXPECT_EQ(moved.statusText,
              "Moved assets to 'set/one' | audio: 2 moved, 0 failed | image: 1 moved, 0 failed");
    EXPECT_EQ(Names(p + "/audio"), (std::set<std::string>{"0001_same.wav", "ptv_tracks.json"}));
    EXPECT_EQ(Names(p + "/image"), (std::set<std::string>{"slide-01.jpg"}));
    EXPECT_TRUE(fs::exists(s.imageWork + "/sub/kept.jpg"));

    const std::vector<AudioTrack> marked = SongsOfProject(p, {twinA, twinB, s.songs[2]});
    ASSERT_EQ(marked.size(), 1u);
    EXPECT_EQ(marked[0].filePath, twinB.filePath);

    // Without sources a file name marks a song only when no other library song has it.
    WriteFile(p + "/audio/ptv_tracks.json",
              "{\"files\":[{\"file\":\"0001_same.wav\"},{\"file\":\"0002_tune3.wav\"}]}");
    WriteFile(p + "/audio/0002_tune3.wav", "z");
    // The manifest now has no sources. "same.wav" fits both twins, so neither is marked, while
    // "tune3.wav", found after dropping the order prefix, belongs to one song.
    const std::vector<AudioTrack> byName = SongsOfProject(p, {twinA, twinB, s.songs[2]});
    ASSERT_EQ(byName.size(), 1u);
    EXPECT_EQ(byName[0].id, 3);

    // Work folders with nothing to move (a manifest alone names no song) make no project.
    WriteFile(s.audioWork + "/ptv_tracks.json", "{\"files\":[]}");
    // The picture work folder still holds sub/kept.jpg, which does not count either, so the move
    // stops before creating "set/two".
    moved = MoveWorkFoldersToProject(s.exportFolder, "set/two", false, s.audioWork, s.imageWork, s.guard);
    EXPECT_FALSE(moved.ok);
    EXPECT_EQ(moved.message, kNothingToMoveMessage);
    EXPECT_FALSE(fs::exists(s.exportFolder + "/set/two"));

    // A project of that name is replaced only when agreed, and only once it is a project
    // Pictavo built (Generate XML has written its timeline).
    WriteFile(s.audioWork + "/0001_new.wav", "new");
    EXPECT_FALSE(
        MoveWorkFoldersToProject(s.exportFolder, "set/one", false, s.audioWork, s.imageWork, s.guard).ok);
    // Agreement alone is not enough: "set/one" came from a move and has no timeline yet, so it
    // does not count as a built project. Writing one.fcpxml below is what makes the same request
    // succeed.
    EXPECT_FALSE(MoveWorkFoldersToProject(s.exportFolder, "set/one", true, s.audioWork, "", s.guard).ok);
    EXPECT_TRUE(fs::exists(p + "/audio/0001_same.wav"));
    WriteFile(p + "/one.fcpxml", "<fcpxml/>");
    moved = MoveWorkFoldersToProject(s.exportFolder, "set/one", true, s.audioWork, "", s.guard);
    ASSERT_TRUE(moved.ok) << moved.message;
    // The old song is gone, so the folder was replaced and not merged.
    EXPECT_EQ(Names(p + "/audio"), (std::set<std::string>{"0001_new.wav", "ptv_tracks.json"}));
    EXPECT_EQ(Names(s.exportFolder + "/set"), (std::set<std::string>{"one"}));
    EXPECT_FALSE(MoveWorkFoldersToProject(s.exportFolder, "..", true, s.audioWork, s.imageWork, s.guard).ok);
    EXPECT_FALSE(MoveWorkFoldersToProject("", "x", true, s.audioWork, s.imageWork, s.guard).ok);
}

TEST(ShowProject, ADangerousExportFolderRefusesEveryCommandAndChangesNothing)
{
    Studio s;
    WriteFile(s.lib + "/Trip/Day 1/p1.jpg", "original picture");
    WriteFile(s.music + "/Band/Album/keep.txt", "the user's notes");
    fs::create_directories(s.dir.file("home/links"));
    // The link leads to the picture library under another name, so a guard that compared path
    // texts alone would let it through.
    fs::create_directory_symlink(s.lib, s.dir.file("home/links/pictures"));
    WriteFile(s.audioWork + "/0001_tune1.wav", "copied song");
    WriteFile(s.imageWork + "/Slide-0001.jpg", "copied slide");
    struct Case {
        std::string exportFolder;
        const char* project; // a folder of the user's that "Overwrite?" would have replaced
    };
    // In most of these the project name is a folder that exists, so a replacement would delete the
    // user's own files. The paths reach them directly, through a link, through ".." and with a
    // trailing separator, because each spelling has to lead to the same refusal.
    const Case cases[] = {
        {s.lib + "/Trip", "Day 1"},                         // inside a library's source
        {s.lib, "Trip"},                                    // a library's source
        {s.music, "Band"},                                  // the music folder
        {s.music + "/Band/", "Album"},                      // inside it, trailing separator
        {s.dir.file("home/links/pictures"), "Trip"},        // through a link
        {s.exportFolder + "/../../../Pictures", "Trip"},    // through ".."
        {s.dir.file("home"), "Music"},                      // the home folder
        {s.dir.file("home/Documents/Pictavo"), "database"}, // holds the database folder
        {s.dir.file("home/Documents"), "Pictavo"},          // the documents folder
        {s.audioWork, "x"},                                 // a work folder
        {"/", "tmp"},                                       // a file-system root
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.exportFolder);
        // The listing covers the whole temporary folder and not just the export folder, so a
        // change to the work folders or to a neighbouring folder is noticed too.
        const std::set<std::string> before = Tree(s.dir.path());
        RandomShowRequest rq = s.Random(c.project);
        rq.build.exportFolder = c.exportFolder;
        rq.build.replaceExisting = true; // as if the user answered Yes
        std::mt19937 random(3);
        const RandomShowResult shown = RunRandomSlideShow(rq, random);
        EXPECT_EQ(shown.build.status, ShowBuildStatus::Refused);
        // The message must be about the export folder. A refusal for another reason, such as the
        // project not being one of Pictavo's, would hide that the guard did not act.
        EXPECT_NE(shown.build.message.find("The export folder"), std::string::npos) << shown.build.message;

        const ProjectMoveResult moved =
            MoveWorkFoldersToProject(c.exportFolder, c.project, true, s.audioWork, s.imageWork, s.guard);
        EXPECT_FALSE(moved.ok);
        EXPECT_NE(moved.message.find("The export folder"), std::string::npos) << moved.message;
        EXPECT_EQ(Tree(s.dir.path()), before);
    }
    EXPECT_EQ(ReadFile(s.lib + "/Trip/Day 1/p1.jpg"), "original picture");
    EXPECT_EQ(ReadFile(s.audioWork + "/0001_tune1.wav"), "copied song");
}

TEST(ShowProject, OverwriteReplacesOnlyAProjectPictavoBuilt)
{
    Studio s;
    // A folder of the user's with the project's name, a file, and a link to a project.
    WriteFile(s.exportFolder + "/Day 1/p1.jpg", "original picture");
    WriteFile(s.exportFolder + "/Notes", "a file");
    s.EarlierProject("Real");
    // The link leads to a real project, yet it is not a project itself: replacing it would remove
    // either the link or a folder that goes by another name.
    fs::create_directory_symlink(s.exportFolder + "/Real", s.exportFolder + "/Linked");
    WriteFile(s.imageWork + "/slide-01.jpg", "new slide");
    for (const char* name : {"Day 1", "Notes", "Linked"}) {
        SCOPED_TRACE(name);
        const std::set<std::string> before = Tree(s.dir.path());
        const std::string folder = s.exportFolder + "/" + name;
        EXPECT_FALSE(IsPictavoProjectFolder(folder));
        RandomShowRequest rq = s.Random(name);
        rq.build.replaceExisting = true;
        std::mt19937 random(5);
        const RandomShowResult shown = RunRandomSlideShow(rq, random);
        EXPECT_EQ(shown.build.status, ShowBuildStatus::Refused);
        EXPECT_EQ(shown.build.message, NotAProjectMessage(folder));
        const ProjectMoveResult moved =
            MoveWorkFoldersToProject(s.exportFolder, name, true, s.audioWork, s.imageWork, s.guard);
        EXPECT_FALSE(moved.ok);
        EXPECT_NE(moved.message.find("\"" + folder + "\""), std::string::npos) << moved.message;
        EXPECT_EQ(Tree(s.dir.path()), before);
    }

    // What makes a project Pictavo's: its timeline and the manifest beside its songs.
    WriteFile(s.exportFolder + "/TimelineOnly/TimelineOnly.fcpxml", "<fcpxml/>");
    WriteFile(s.exportFolder + "/ManifestOnly/audio/ptv_tracks.json", "{}");
    // "Older" has the manifest under another file name, tracks.json, which is accepted as well.
    // "Other" has both kinds of file, but its timeline is not named after the folder, so it is not
    // taken for a project.
    WriteFile(s.exportFolder + "/Older/Older.fcpxml", "<fcpxml/>");
    WriteFile(s.exportFolder + "/Older/audio/tracks.json", "{}");
    WriteFile(s.exportFolder + "/Other/Another.fcpxml", "<fcpxml/>");
    WriteFile(s.exportFolder + "/Other/audio/ptv_tracks.json", "{}");
    EXPECT_FALSE(IsPictavoProjectFolder(s.exportFolder + "/TimelineOnly"));
    EXPECT_FALSE(IsPictavoProjectFolder(s.exportFolder + "/ManifestOnly"));
    EXPECT_FALSE(IsPictavoProjectFolder(s.exportFolder + "/Other"));
    EXPECT_TRUE(IsPictavoProjectFolder(s.exportFolder + "/Older"));
    // The trailing separator must not hide the folder name, which the timeline's name is compared
    // with.
    EXPECT_TRUE(IsPictavoProjectFolder(s.exportFolder + "/Real/"));

    // A project Pictavo built is replaced by both commands.
    RandomShowRequest rq = s.Random("Real");
    rq.build.replaceExisting = true;
    std::mt19937 random(6);
    ASSERT_EQ(RunRandomSlideShow(rq, random).build.status, ShowBuildStatus::Built);
    EXPECT_FALSE(fs::exists(s.exportFolder + "/Real/keep.txt"));
    EXPECT_TRUE(IsPictavoProjectFolder(s.exportFolder + "/Real"));
    // The build above emptied the picture work folder, so the move needs a new slide to have
    // something to do.
    WriteFile(s.imageWork + "/slide-01.jpg", "new slide");
    const ProjectMoveResult moved =
        MoveWorkFoldersToProject(s.exportFolder, "Older", true, s.audioWork, s.imageWork, s.guard);
    ASSERT_TRUE(moved.ok) << moved.message;
    EXPECT_EQ(Names(s.exportFolder + "/Older/image"), (std::set<std::string>{"slide-01.jpg"}));
    // A move writes no timeline, so the old one must be gone; it would describe songs and slides
    // that are no longer there.
    EXPECT_FALSE(fs::exists(s.exportFolder + "/Older/Older.fcpxml"));
}

TEST(ShowProject, MoveToExportFolderRefusesAWorkFolderHoldingTheUsersFiles)
{
    Studio s;
    const std::string home = s.dir.file("home");
    // These are loose files at the top of each folder, the kind a move would take. Without them a
    // missing guard could pass unnoticed, because there would be nothing to move.
    WriteFile(home + "/.bashrc", "alias ll='ls -l'");
    WriteFile(home + "/notes.txt", "the user's notes");
    WriteFile(s.music + "/loose.wav", "a song");
    WriteFile(s.lib + "/top.jpg", "a picture");
    WriteFile(s.guard.databaseFolder + "/audio_library.db", "database");
    WriteFile(s.guard.appDataFolder + "/settings.json", "{}");
    WriteFile(s.imageWork + "/slide-01.jpg", "slide");
    const std::string dangerous[] = {home,
                                     s.music,
                                     s.lib,
                                     s.guard.databaseFolder,
                                     s.guard.appDataFolder,
                                     s.exportFolder,
                                     s.dir.file("home/Documents")};
    for (const std::string& work : dangerous) {
        SCOPED_TRACE(work);
        for (bool asAudio : {true, false}) {
            const std::set<std::string> before = Tree(s.dir.path());
            // One side gets the dangerous folder and the other stays valid. The slide waiting in
            // the valid folder must not move either, so both folders have to be checked before the
            // first file is touched.
            const ProjectMoveResult moved =
                asAudio ? MoveWorkFoldersToProject(s.exportFolder, "Day", false, work, s.imageWork, s.guard)
                        : MoveWorkFoldersToProject(s.exportFolder, "Day", false, s.audioWork, work, s.guard);
            EXPECT_FALSE(moved.ok);
            EXPECT_NE(moved.message.find("The work folder \"" + work + "\""), std::string::npos)
                << moved.message;
            EXPECT_EQ(Tree(s.dir.path()), before);
        }
    }
    EXPECT_FALSE(fs::exists(s.exportFolder + "/Day"));
    EXPECT_EQ(ReadFile(home + "/notes.txt"), "the user's notes");
    EXPECT_EQ(ReadFile(s.imageWork + "/slide-01.jpg"), "slide");
}

TEST(ShowProject, ASongTheLibraryDoesNotKnowIsNamedAfterTheProject)
{
    Studio s;
    struct ForgetLibrary {
        ~ForgetLibrary() { SetLibraryRowsLoader(nullptr); }
    } forget;
    // A song that is not found and a library that cannot be read must end the same way. The
    // exception has to be caught inside the lookup, since the build is expected to finish and use
    // the fallback name.
    const LibraryRowsLoader loaders[] = {
        [] { return std::vector<LibraryNameRow>{}; },                                    // song not in it
        []() -> std::vector<LibraryNameRow> { throw std::runtime_error("no library"); }, // cannot be opened
    };
    int run = 0;
    for (const auto& loader : loaders) {
        SetLibraryRowsLoader(loader);
        const std::string name = "Named " + std::to_string(++run);
        std::mt19937 random(7);
        RandomShowRequest rq = s.Random(name);
        // With one song of 4 s and a target of 4 s the choice is fixed, so the file names in the
        // checks below are known in advance.
        rq.pool = {s.songs[0]};
        rq.targetSeconds = 4;
        const RandomShowResult shown = RunRandomSlideShow(rq, random);
        ASSERT_EQ(shown.build.status, ShowBuildStatus::Built) << shown.build.message;
        const std::string p = s.exportFolder + "/" + name;
        // The fallback joins the copied file's name without its extension and the project's name,
        // so the first round expects "0001_tune1 - Named 1". The second part must be the final
        // name and not that of the staged folder.
        EXPECT_NE(ReadFile(p + "/" + name + ".EDL").find("|M:0001_tune1 - " + name + " |D:1"),
                  std::string::npos)
            << ReadFile(p + "/" + name + ".EDL");
        EXPECT_NE(ReadFile(p + "/" + name + "-sum.txt").find("001 0001_tune1 - " + name + "\n"),
                  std::string::npos)
            << ReadFile(p + "/" + name + "-sum.txt");

        // Random Single Song: the project is named after the song.
        std::map<std::string, int> uses;
        const SingleSongFolder folder = PlanSingleSongFolder(s.exportFolder, s.songs[1], uses);
        // The numbering starts at _2, so the first round builds "Tune 2_2" and the second "Tune
        // 2_3". Each round gets a new folder, and neither needs leave to replace one.
        const std::string single = FirstFreeFolderName(s.exportFolder, folder.name);
        const RandomShowResult song =
            ExportSingleSongProject(s.Build(single), s.songs[1], s.lib, s.pictures, random);
        ASSERT_EQ(song.build.status, ShowBuildStatus::Built) << song.build.message;
        const std::string edl = ReadFile(s.exportFolder + "/" + single + "/" + single + ".EDL");
        EXPECT_NE(edl.find("|M:0001_tune2 - " + single + " |D:1"), std::string::npos) << edl;
        // The names come from the project while it still stands under its temporary name, which
        // must not reach the written list.
        EXPECT_EQ(edl.find(".building-"), std::string::npos);
        const std::string sum = ReadFile(s.exportFolder + "/" + single + "/" + single + "-sum.txt");
        EXPECT_NE(sum.find("001 0001_tune2 - " + single + "\n"), std::string::npos) << sum;
    }
}
