// settings.json is hand-editable; whatever it holds, reading it must neither throw nor leave
// a value outside the range its control accepts, and what was read must read back the same
// with nothing left to report.

#include "FuzzSupport.h"

#include "core/Settings.h"
#include "core/SettingsJson.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>

using fuzzsupport::Check;
using nlohmann::json;
using namespace settingsjson;

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzsupport::UsePrivateHome();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const json doc = json::parse(data, data + size, nullptr, false);
    if (doc.is_discarded()) return 0;

    // Reading touches no file: the folders a document names are only text here.
    Settings start;
    start.databaseFolder = "/start/database";
    start.exportFolder = "/start/export";
    start.audioSourceFolder = "/start/audio";
    start.audioDestinationFolder = "/start/audio-work";
    start.imageDestinationFolder = "/start/image";
    start.triviaBaseFolder = "/start";
    SettingsRead read;
    try {
        read = ReadSettings(doc, start);
    } catch (...) {
        fuzzsupport::Fail("reading a settings document threw");
    }
    const Settings& s = read.values;
    Check(s.defaultVideoDurationHours >= 0 && s.defaultVideoDurationHours <= 24, "hours clamped");
    Check(s.defaultVideoDurationMinutes >= 0 && s.defaultVideoDurationMinutes <= 60, "minutes clamped");
    Check(s.defaultVideoDurationSeconds >= 0 && s.defaultVideoDurationSeconds <= 60, "seconds clamped");
    Check(s.defaultImageDuration >= 0 && s.defaultImageDuration <= 20, "image duration clamped");
    Check(s.triviaBgPercent >= 1 && s.triviaBgPercent <= 50, "blank-slide percentage clamped");
    Check(s.audioVolume >= 0.0 && s.audioVolume <= 1.0, "volume in range");
    Check(s.generatedListBoxFontSize >= 1 || s.listBoxFontSize < 1, "generated list font size falls back");
    for (const std::string* folder :
         {&s.databaseFolder, &s.exportFolder, &s.audioSourceFolder, &s.audioDestinationFolder,
          &s.imageDestinationFolder, &s.triviaBaseFolder})
        Check(!folder->empty(), "a folder setting is never empty");
    if (!doc.is_object())
        Check(read.problems.size() == 45, "a document that is no object gives every default");

    // What was read can always be written, and reads back as it was, with nothing to report.
    json written;
    try {
        written = SettingsDocumentOf(s);
        (void)SettingsWrittenForm(written);
    } catch (const json::exception&) {
        // Text that is not UTF-8 cannot be written; the parser never hands such text over.
        fuzzsupport::Fail("read settings cannot be written back");
    }
    const SettingsRead again = ReadSettings(written, start);
    Check(again.problems.empty(), "written settings read back without a problem");
    Check(SettingsDocumentOf(again.values) == written, "written settings read back unchanged");
    return 0;
}
