// How progress reports are shown: the job's kind picks the gauge and labels, the report's
// typed fields (percent, the scan's counters, a recorded resume point, whether the text
// already says its percent) decide what changes; the words of the text never do.
#include "audio/AudioTrack.h"
#include "scan/ProgressRules.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace {

struct Row {
    JobKind kind;
    std::string text;
    int percent;
    bool textHasPercent;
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
    ScanCounters given{};                     ///< the counters the report carries
    std::optional<ResumePoint> resumeSaved{}; ///< the resume point the report carries
};

} // namespace

TEST(ProgressRulesTest, TableOfJobReports)
{
    using G = ProgressGauge;
    using K = JobKind;
    const std::nullopt_t no = std::nullopt;
    const ResumePoint trips{"Trips", "ImageScan", 4, 10};
    const Row rows[] = {
        // image scan position: gauge, label, times, percent appended; counters untouched
        {K::ImageScan, "Scanning image 5 of 10", 50, false, true, G::Image, 50, false, false, 50, no, no,
         true, "Scanning image 5 of 10 (50%)", false},
        // update position: the counters it carries fill both labels
        {K::UpdateScan, "updating file 3 of 40 | new files=7 | new folders=2", 7, false, true, G::Image, 7,
         false, false, 7, 7, 2, true, "updating file 3 of 40 | new files=7 | new folders=2 (7%)", false,
         ScanCounters{7, 2}},
        // the text is for the user only: numbers in it without counters beside it fill nothing
        {K::UpdateScan, "updating file 3 of 40 | new files=7 | new folders=2", 7, false, true, G::Image, 7,
         false, false, 7, no, no, true, "updating file 3 of 40 | new files=7 | new folders=2 (7%)", false},
        {K::ImageScan, "image scan start | total images=120 | total folders=9", 0, false, true, G::Image, 0,
         false, false, 0, no, 9, true, "image scan start | total images=120 | total folders=9 (0%)", false,
         ScanCounters{std::nullopt, 9}},
        {K::UpdateScan, "update scan: new files=12 new folders=3", 0, false, true, G::Image, 0, false, false,
         0, 12, 3, true, "update scan: new files=12 new folders=3 (0%)", false, ScanCounters{12, 3}},
        // a scan the window no longer follows changes only the status
        {K::UpdateScan, "update scan: new files=12 new folders=3", 0, false, false, G::None, 0, false, false,
         no, no, no, false, "update scan: new files=12 new folders=3 (0%)", false, ScanCounters{12, 3}},
        {K::ImageScan, "Counting files...", 0, false, false, G::None, 0, false, false, no, no, no, false,
         "Counting files... (0%)", false},
        {K::ImageScan, "", 5, false, false, G::None, 0, false, false, no, no, no, false, " (5%)", false},
        // image delete: busy, clamped gauge, times even without a scan, percent already in the text
        {K::ImageDelete, "delete: 10/20 (50%)", 50, true, false, G::Image, 50, true, true, 50, no, no, true,
         "delete: 10/20 (50%)", false},
        {K::ImageDelete, "DELETE: processing... 3/9", 130, false, false, G::Image, 100, true, true, no, no,
         no, true, "DELETE: processing... 3/9", false},
        // audio delete: audio gauge range 100 and clamped; no times, no labels, even beside a scan
        {K::AudioDelete, "audio-delete: 4/8 (50%) [errors]", 50, true, true, G::Audio, 50, true, false, no,
         no, no, false, "audio-delete: 4/8 (50%) [errors]", false},
        {K::AudioDelete, "audio-delete: complete", -3, false, false, G::Audio, 0, true, false, no, no, no,
         false, "audio-delete: complete", false},
        {K::AudioDelete, "audio-delete: complete", 100, false, false, G::Audio, 100, true, false, no, no, no,
         false, "audio-delete: complete (100%)", false},
        // audio copy, audio scan and playback: raw percent on the audio gauge; a scan's counters
        // beside an audio scan's report fill nothing
        {K::AudioCopy, "Audio copy: 1/3 (33%)", 33, true, true, G::Audio, 33, false, false, no, no, no, false,
         "Audio copy: 1/3 (33%)", false},
        {K::AudioScan, "Scanned AUDIO 3 of 9 new files=4", 140, false, true, G::Audio, 140, false, false, no,
         no, no, false, "Scanned AUDIO 3 of 9 new files=4", false, ScanCounters{4, 1}},
        {K::Playback, "audio playback: paused", 30, false, false, G::Audio, 30, false, false, no, no, no,
         false, "audio playback: paused (30%)", false},
        // slide copy: image gauge range 100, label, never the scan's times or counters
        {K::SlideCopy, "slideshow: copying image 2 of 4 (audio next)", 50, false, false, G::Image, 50, true,
         false, 50, no, no, false, "slideshow: copying image 2 of 4 (audio next) (50%)", false},
        {K::SlideCopy, "SlideShow: missing source (3/4)", 250, false, true, G::Image, 100, true, false, no,
         no, no, false, "SlideShow: missing source (3/4)", false, ScanCounters{1, 1}},
        // percent out of range on a scan report: raw to the gauge, no label, nothing appended
        {K::ImageScan, "Scanning image 12 of 10", 120, false, true, G::Image, 120, false, false, no, no, no,
         true, "Scanning image 12 of 10", false},
        // the resume box comes from the recorded point, never from the words
        {K::ImageScan,
         "resume saved: db=Trips type=ImageScan (4/10)",
         40,
         false,
         true,
         G::Image,
         40,
         false,
         false,
         40,
         no,
         no,
         true,
         "resume saved: db=Trips type=ImageScan (4/10) (40%)",
         true,
         {},
         trips},
        {K::ImageScan, "resume saved: db=Trips type=ImageScan (4/10)", 40, false, true, G::Image, 40, false,
         false, 40, no, no, true, "resume saved: db=Trips type=ImageScan (4/10) (40%)", false},
        {K::UpdateScan,
         "Scan canceled.",
         0,
         false,
         false,
         G::None,
         0,
         false,
         false,
         no,
         no,
         no,
         false,
         "Scan canceled. (0%)",
         true,
         {},
         trips},
        // the kind decides, whatever the text names
        {K::AudioCopy, "delete: 1/2 (50%)", 50, true, false, G::Audio, 50, false, false, no, no, no, false,
         "delete: 1/2 (50%)", false},
        {K::ImageDelete, "audio-delete: 1/2 (50%)", 50, true, false, G::Image, 50, true, true, 50, no, no,
         true, "audio-delete: 1/2 (50%)", false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.text);
        JobProgress progress;
        progress.percent = r.percent;
        progress.text = r.text;
        progress.textHasPercent = r.textHasPercent;
        progress.counters = r.given;
        progress.resumeSaved = r.resumeSaved;
        const ProgressPlan p = PlanProgress(r.kind, progress, r.scanActive);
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
        EXPECT_EQ(ProgressStatusText(progress), r.status);
        EXPECT_EQ(p.showResumeBox, r.resumeBox);
    }
    EXPECT_EQ(NewFilesLabelText(7), "New Files: 7");
    EXPECT_EQ(TotalFoldersLabelText(2), "Total Folders: 2");
    EXPECT_EQ(PercentCompleteLabelText(50), "Percentage Complete: 50%");
}

TEST(ProgressRulesTest, EachKindHasOnePlaceInTheWindow)
{
    struct Case {
        JobKind kind;
        ProgressGauge gauge;
        bool range100, percentLabel, scanLabels, timeLabels, busy, needsScan;
    } cases[] = {
        {JobKind::ImageScan, ProgressGauge::Image, false, true, true, true, false, true},
        {JobKind::UpdateScan, ProgressGauge::Image, false, true, true, true, false, true},
        {JobKind::ImageDelete, ProgressGauge::Image, true, true, false, true, true, false},
        {JobKind::SlideCopy, ProgressGauge::Image, true, true, false, false, false, false},
        {JobKind::AudioDelete, ProgressGauge::Audio, true, false, false, false, false, false},
        {JobKind::AudioScan, ProgressGauge::Audio, false, false, false, false, false, false},
        {JobKind::AudioCopy, ProgressGauge::Audio, false, false, false, false, false, false},
        {JobKind::Playback, ProgressGauge::Audio, false, false, false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.kind));
        const ProgressTarget t = TargetFor(c.kind);
        EXPECT_EQ(t.gauge, c.gauge);
        EXPECT_EQ(t.gaugeRange100, c.range100);
        EXPECT_EQ(t.percentLabel, c.percentLabel);
        EXPECT_EQ(t.scanLabels, c.scanLabels);
        EXPECT_EQ(t.timeLabels, c.timeLabels);
        EXPECT_EQ(t.entersBusy, c.busy);
        EXPECT_EQ(t.needsImageScan, c.needsScan);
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
