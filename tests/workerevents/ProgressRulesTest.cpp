// How progress messages are read: classification, gauges and labels, the scan counters
// that come beside a scan's text, and the readers of completion results.
#include "audio/AudioTrack.h"
#include "scan/ProgressRules.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <unordered_set>
#include <filesystem>

namespace {

std::string Fmt(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string Fmt(const char* format, ...)
{
    char buffer[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    return buffer;
}

struct Row {
    std::string message;
    int percent;
    bool scanActive;
    ProgressGauge gauge;
    int gaugeValue;
    bool range100;
    bool busy;
    std::optional<int> percentLabel;
    std::optional<int> files;
    std::optional<int> folders;
    bool times;
    std::string status;
    bool resumeBox;
    ScanCounters given{}; ///< the counters the event carries beside its text
};

} // namespace

TEST(ProgressRulesTest, TableOfWorkerMessages)
{
    using G = ProgressGauge;
    const std::nullopt_t no = std::nullopt;
    const Row rows[] = {
        // image scan position: gauge, label, times, percent appended; counters untouched
        {Fmt("Scanning image %d of %d", 5, 10), 50, true, G::Image, 50, false, false, 50, no, no, true,
         "Scanning image 5 of 10 (50%)", false},
        // update position: the counters it carries fill both labels
        {Fmt("updating file %d of %d | new files=%d | new folders=%d", 3, 40, 7, 2), 7, true, G::Image, 7,
         false, false, 7, 7, 2, true, "updating file 3 of 40 | new files=7 | new folders=2 (7%)", false,
         ScanCounters{7, 2}},
        // the text is for the user only: numbers in it without counters beside it fill nothing
        {"updating file 3 of 40 | new files=7 | new folders=2", 7, true, G::Image, 7, false, false, 7, no, no,
         true, "updating file 3 of 40 | new files=7 | new folders=2 (7%)", false},
        {Fmt("image scan start | total images=%d | total folders=%d", 120, 9), 0, true, G::Image, 0, false,
         false, 0, no, 9, true, "image scan start | total images=120 | total folders=9 (0%)", false,
         ScanCounters{std::nullopt, 9}},
        {Fmt("update scan: new files=%d new folders=%d", 12, 3), 0, true, G::Image, 0, false, false, 0, 12, 3,
         true, "update scan: new files=12 new folders=3 (0%)", false, ScanCounters{12, 3}},
        // counters are taken only while an image scan runs
        {"update scan: new files=12 new folders=3", 0, false, G::None, 0, false, false, no, no, no, false,
         "update scan: new files=12 new folders=3 (0%)", false, ScanCounters{12, 3}},
        // image delete: busy, clamped gauge, times even without a scan, percent already in the text
        {Fmt("delete: %zu/%zu (%d%%)", size_t(10), size_t(20), 50), 50, false, G::Image, 50, true, true, 50,
         no, no, true, "delete: 10/20 (50%)", false},
        {"DELETE: processing... 3/9", 130, false, G::Image, 100, true, true, no, no, no, true,
         "DELETE: processing... 3/9", false},
        // audio delete: audio gauge range 100 and clamped; no times; no image page
        {Fmt("audio-delete: %zu/%zu (%d%%)%s", size_t(4), size_t(8), 50, " [errors]"), 50, true, G::Audio, 50,
         true, false, no, no, no, false, "audio-delete: 4/8 (50%) [errors]", false},
        {"audio-delete: complete", -3, false, G::Audio, 0, true, false, no, no, no, false,
         "audio-delete: complete", false},
        // any text with "audio" (any case): raw percent on the audio gauge
        {Fmt("Audio copy: %zu/%zu (%d%%)", size_t(1), size_t(3), 33), 33, true, G::Audio, 33, false, false,
         no, no, no, false, "Audio copy: 1/3 (33%)", false},
        {"Scanned AUDIO 3 of 9 new files=4", 140, true, G::Audio, 140, false, false, no, no, no, false,
         "Scanned AUDIO 3 of 9 new files=4", false, ScanCounters{4, 1}},
        // a slide-show message that names audio is a slide-show message
        {"slideshow: copying image 2 of 4 (audio next)", 50, false, G::Image, 50, true, false, 50, no, no,
         false, "slideshow: copying image 2 of 4 (audio next) (50%)", false},
        {"SlideShow: missing source (3/4)", 250, true, G::Image, 100, true, false, no, no, no, true,
         "SlideShow: missing source (3/4)", false, ScanCounters{1, 1}},
        // percent out of range on a scan message: raw to the gauge, no label, nothing appended
        {"Scanning image 12 of 10", 120, true, G::Image, 120, false, false, no, no, no, true,
         "Scanning image 12 of 10", false},
        // resume box only for the exact lower-case prefix
        {"resume saved: db=Trips type=ImageScan (4/10)", 40, true, G::Image, 40, false, false, 40, no, no,
         true, "resume saved: db=Trips type=ImageScan (4/10) (40%)", true},
        {"Resume saved: db=Trips", 40, true, G::Image, 40, false, false, 40, no, no, true,
         "Resume saved: db=Trips (40%)", false},
        // other messages without a scan change only the status
        {"Counting files...", 0, false, G::None, 0, false, false, no, no, no, false, "Counting files... (0%)",
         false},
        {"", 5, false, G::None, 0, false, false, no, no, no, false, " (5%)", false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.message);
        const ProgressPlan p = PlanProgress(r.percent, r.message, r.scanActive, r.given);
        EXPECT_EQ(p.gauge, r.gauge);
        if (r.gauge != G::None) {
            EXPECT_EQ(p.gaugeValue, r.gaugeValue);
        }
        EXPECT_EQ(p.gaugeRange100, r.range100);
        EXPECT_EQ(p.enterBusy, r.busy);
        EXPECT_EQ(p.percentLabel, r.percentLabel);
        EXPECT_EQ(p.newFilesLabel, r.files);
        EXPECT_EQ(p.foldersLabel, r.folders);
        EXPECT_EQ(p.writeTimes, r.times);
        EXPECT_EQ(ProgressStatusText(r.message, r.percent, p), r.status);
        EXPECT_EQ(p.showResumeBox, r.resumeBox);
    }
    EXPECT_EQ(NewFilesLabelText(7), "New Files: 7");
    EXPECT_EQ(TotalFoldersLabelText(2), "Total Folders: 2");
    EXPECT_EQ(PercentCompleteLabelText(50), "Percentage Complete: 50%");
}

TEST(ProgressRulesTest, ClassificationIgnoresCaseAndFindsAudioAnywhere)
{
    const ProgressClass a = ClassifyProgressMessage("Audio-Delete: 1/2 (50%)");
    EXPECT_TRUE(a.isAudioDelete && a.isAudio && !a.isDelete && !a.isSlideShow);
    const ProgressClass d = ClassifyProgressMessage("Delete: 1/2");
    EXPECT_TRUE(d.isDelete && !d.isAudio);
    const ProgressClass s = ClassifyProgressMessage("slideshow: AUDIO");
    EXPECT_TRUE(s.isSlideShow && !s.isAudio);
    EXPECT_TRUE(ClassifyProgressMessage("Playing the audIo track").isAudio);
    EXPECT_FALSE(ClassifyProgressMessage("audi o").isAudio);
    EXPECT_FALSE(ClassifyProgressMessage(" delete: leading blank").isDelete);
}

TEST(ProgressRulesTest, ImageDeleteResults)
{
    struct Case {
        int eventCount;
        std::string json;
        int marked;
        bool restored;
        std::vector<std::string> paths;
    };
    const Case cases[] = {
        {3,
         R"({"deleted_rel_paths":["a/1.jpg","b/2.jpg"],"db_marked_count":9,"restored_on_cancel":false})",
         3,
         false,
         {"a/1.jpg", "b/2.jpg"}},
        {0, R"({"deleted_rel_paths":["a/1.jpg"],"db_marked_count":1})", 1, false, {"a/1.jpg"}},
        {0, R"({"deleted_rel_paths":[]})", 0, false, {}}, // no db_marked_count: 0
        {0, R"({"restored_on_cancel":true,"db_marked_count":4,"deleted_rel_paths":["x"]})", 4, true, {"x"}},
        {2, "not json", 2, false, {}},
        {0, R"({"restored_on_cancel":"yes","db_marked_count":4})", 0, false, {}}, // type error stops early
        {5, R"({"deleted_rel_paths":["a",3]})", 5, false, {}},                    // not all strings: no paths
        {0, R"({"db_marked_count":6,"deleted_rel_paths":"a"})", 6, false, {}},
        {7, "", 7, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        const ImageDeleteResult r = ParseImageDeleteResult(c.eventCount, c.json);
        EXPECT_EQ(r.markedCount, c.marked);
        EXPECT_EQ(r.restoredOnCancel, c.restored);
        EXPECT_EQ(r.deletedRelPaths, c.paths);
    }
}

TEST(ProgressRulesTest, ExportedSongsAreFoundByFileNameDirectlyInTheFolder)
{
    pictavo_test::TempDir dir;
    const std::string audio = dir.file("Show/audio");
    std::filesystem::create_directories(audio + "/sub");
    pictavo_test::WriteFile(audio + "/One.MP3", "x");
    pictavo_test::WriteFile(audio + "/Two.wav", "x");
    pictavo_test::WriteFile(audio + "/notes.txt", "x");
    pictavo_test::WriteFile(audio + "/sub/Three.mp3", "x");
    pictavo_test::WriteFile(audio + "/Four.flac", "x"); // not in the library

    auto track = [](int id, const std::string& name) {
        AudioTrack t;
        t.id = id;
        t.fileName = name;
        return t;
    };
    const std::vector<AudioTrack> library{track(1, "One.MP3"), track(2, "Two.wav"), track(3, "Three.mp3"),
                                          track(4, "Two.wav"), track(5, "notes.txt")};
    std::vector<AudioTrack> found = FindExportedSongs(audio, library);
    std::sort(found.begin(), found.end(),
              [](const AudioTrack& a, const AudioTrack& b) { return a.id < b.id; });
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0].id, 1); // capital extension counts
    EXPECT_EQ(found[1].id, 2); // the first track of a shared name wins
    EXPECT_TRUE(FindExportedSongs(dir.file("missing"), library).empty());
    EXPECT_TRUE(FindExportedSongs(audio + "/One.MP3", library).empty()); // not a folder
    EXPECT_FALSE(IsExportedSongExtension(".mp3"));
    EXPECT_TRUE(IsExportedSongExtension("a.M4A"));
}
