// settings.json is hand-editable; whatever it holds, applying it must neither throw
// nor leave a value outside the range its control accepts.

#include "FuzzSupport.h"

#include "core/Settings.h"
#include "core/SettingsJson.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdint>
#include <functional>
#include <string>

using fuzzsupport::Check;
using nlohmann::json;
using namespace settingsjson;

namespace {

// Applying a settings file creates the folders it names. Those are moved into the
// run's private folder (into a small fixed set of names, so a long run does not fill
// the disk); their text plays no other part in the apply step.
void KeepFoldersPrivate(json& doc)
{
    if (!doc.is_object()) return;
    for (const char* key : {"imageDestinationFolder", "exportFolder", "databaseFolder", "audioSourceFolder",
                            "audioDestinationFolder"}) {
        auto it = doc.find(key);
        if (it == doc.end() || !it->is_string() || it->get_ref<const std::string&>().empty()) continue;
        const std::size_t slot = std::hash<std::string>{}(it->get<std::string>()) % 16;
        *it = fuzzsupport::Root() + "/folders/" + std::to_string(slot);
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzsupport::UsePrivateHome();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    json doc = json::parse(data, data + size, nullptr, false);
    if (doc.is_discarded()) return 0;
    KeepFoldersPrivate(doc);

    SettingsWindowValues win;
    std::string error;
    bool applied = false;
    try {
        applied = ApplySettingsDocument(doc, win, error);
        std::string trivia;
        std::string triviaError;
        ReadTriviaBaseFolder(doc, trivia, triviaError);
    } catch (...) {
        fuzzsupport::Fail("applying a settings document threw");
    }
    Check(applied || !error.empty(), "a failed apply says why");
    if (!doc.is_object()) Check(!applied, "a root that is not an object is refused");

    Check(defaultVideoDurationHours >= 0 && defaultVideoDurationHours <= 24, "hours clamped");
    Check(defaultVideoDurationMinutes >= 0 && defaultVideoDurationMinutes <= 60, "minutes clamped");
    Check(defaultVideoDurationSeconds >= 0 && defaultVideoDurationSeconds <= 60, "seconds clamped");
    Check(defaultImageDuration >= 0 && defaultImageDuration <= 20, "image duration clamped");
    Check(triviaBgPercent >= 1 && triviaBgPercent <= 50, "blank-slide percentage clamped");
    Check(win.audioVolume >= 0.0 && win.audioVolume <= 1.0, "volume clamped");
    if (applied)
        Check(generatedListBoxFontSize >= 1 || listBoxFontSize < 1, "generated list font size falls back");

    // What was applied can always be written back.
    try {
        (void)SettingsWrittenForm(BuildSettingsDocument(win));
    } catch (const json::exception&) {
        // Text that is not UTF-8 cannot be written; the parser never hands such text over.
        fuzzsupport::Fail("applied settings cannot be written back");
    }
    return 0;
}
