/*
 * Keeps the program's settings in memory and mirrors them to settings.json. Load fills values_
 * from the file, from a copy found in the working directory, or from the factory values, and the
 * setters then change values_ and store it through Save, mostly by way of Stored. Two members
 * steer Save: onDisk_, the document last known to be in the file, lets a quiet save of unchanged
 * content be skipped, and keepAsideBeforeSave_ demands a copy of the old file before it is
 * replaced. Moving the database or trivia folder takes two steps: a const check that yields a
 * refusal or a question, then the move itself, fed with that check's result.
 */
#include "core/SettingsSession.h"

#include "core/AppFolders.h"
#include "core/AtomicFile.h"
#include "core/LoggerUtils.h"
#include "core/PathHelpers.h"
#include "core/SettingsJson.h"
#include "core/WorkFolderGuard.h"
#include "database/DatabaseManager.h"
#include "export/EdlWriter.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <filesystem>
#include <system_error>
#include <utility>

namespace fs = std::filesystem;
using nlohmann::json;
using Icon = SessionMessage::Icon;

namespace {

// Shared by the refusals of the check and the messages of the move, so both steps show the same
// box title.
constexpr const char* kDatabaseCaption = "Change Database Folder";
constexpr const char* kTriviaCaption = "Change Trivia Folder";

/// printf into a std::string (the texts the status bar shows carry numbers).
std::string Format(const char* format, ...)
{
    // Longer texts are cut, not refused. vsnprintf returns the length the full text would have
    // had, so n can exceed the buffer: for n = 600 the string takes the 511 characters that fit
    // before the terminating zero. A negative n is a formatting error and gives an empty text.
    char buffer[512];
    va_list args;
    va_start(args, format);
    const int n = std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    if (n < 0) return std::string();
    return std::string(buffer, std::min<std::size_t>(static_cast<std::size_t>(n), sizeof buffer - 1));
}

// Builds the outcome for a request that was turned down. restoreField tells the caller whether its
// input field should go back to the stored setting.
SettingsOutcome Refusal(std::string text, const char* caption, Icon icon, bool restoreField)
{
    SettingsOutcome outcome;
    outcome.ok = false;
    outcome.message = SessionMessage{std::move(text), caption, icon};
    outcome.restoreField = restoreField;
    return outcome;
}

// The error_code overload does not throw for a file system error; a path that cannot be examined
// counts as not there.
bool FileExists(const std::string& path)
{
    std::error_code ec;
    return fs::exists(fs::u8path(path), ec);
}

/// The file system's own sameness test; a failing test counts as different folders.
bool SameDirectory(const std::string& a, const std::string& b)
{
    // equivalent compares what the paths lead to, not their spelling, so a link or a different
    // notation of the same folder still matches. It reports an error when a path does not exist,
    // hence the test of ec before the result is used.
    std::error_code ec;
    const bool same = fs::equivalent(fs::u8path(a), fs::u8path(b), ec);
    return !ec && same;
}

// Absent and Unreadable are kept apart because Load treats them differently: without a file the
// defaults can be written straight away, while an unreadable file must first be set aside.
enum class FileRead { Absent, Loaded, Unreadable };

/// Reads a settings file whose top level must be an object.
FileRead ReadSettingsFile(const std::string& path, json& doc, std::string& why)
{
    // A failed read alone does not tell a missing file from a locked or forbidden one, so
    // existence is asked afterwards. why is filled for Unreadable and left alone otherwise.
    std::string text;
    if (!ReadWholeFile(path, text)) {
        if (!FileExists(path)) return FileRead::Absent;
        why = "the file cannot be read";
        return FileRead::Unreadable;
    }
    // parse throws on malformed text; the exception ends here and becomes Unreadable, with the
    // parser's own message as the reason.
    try {
        doc = json::parse(text);
    } catch (const json::exception& e) {
        why = e.what();
        return FileRead::Unreadable;
    }
    // Valid JSON can still be an array or a bare number, which has no keys to read settings from.
    if (!doc.is_object()) {
        why = "the file does not hold a JSON object";
        return FileRead::Unreadable;
    }
    return FileRead::Loaded;
}

/// The box that names the keys that could not be used (at most twelve lines of them).
std::string ProblemsBoxText(const std::vector<settingsjson::KeyProblem>& problems)
{
    std::string text = "Some settings in settings.json could not be used and have their default values:\n";
    // The cap keeps the box from growing with the list: 15 problems give 12 lines and then "... (3
    // more)". With 12 or fewer the closing line is left out.
    const std::size_t shown = std::min<std::size_t>(problems.size(), 12);
    for (std::size_t i = 0; i < shown; ++i)
        text += "  - " + problems[i].key + " (" + problems[i].what + ")\n";
    if (problems.size() > shown) text += "  ... (" + std::to_string(problems.size() - shown) + " more)\n";
    text += "\nEvery other setting keeps its value. The file as it is now is kept beside it "
            "(settings.json.corrupt) before it is next saved.";
    return text;
}

// Parents are created before their children, so the order of these calls matters if a call makes
// just one level.
void CreateTriviaFolders(const std::string& base)
{
    CheckAndCreateFolder(base + "/Trivia");
    CheckAndCreateFolder(base + "/Trivia/Images");
    CheckAndCreateFolder(base + "/Trivia/Images/BG");
}

// The generated list leaves the switch and takes the final return. That way each area has its text
// and the function also returns something for a value outside the enum.
const char* AreaUpdated(FontArea area)
{
    switch (area) {
    case FontArea::Labels: return "Updated labels/buttons font & color.";
    case FontArea::Tree: return "Updated tree font & colors.";
    case FontArea::AvailableList: return "Updated available list font & colors.";
    case FontArea::GeneratedList: break;
    }
    return "Updated generated list font & colors.";
}

const char* AreaUnchanged(FontArea area)
{
    switch (area) {
    case FontArea::Labels: return "No changes to labels/buttons font & color.";
    case FontArea::Tree: return "No changes to tree settings.";
    case FontArea::AvailableList: return "No changes to available list settings.";
    case FontArea::GeneratedList: break;
    }
    return "No changes to generated list settings.";
}

/// The stored settings an area's font and colours live in.
struct FontMembers {
    // Pointers to members, not to values: they name a field of Settings and are applied as
    // values_.*m.face. One function can then read or write whichever area it is given.
    std::string Settings::*face;
    int Settings::*size;
    std::string Settings::*text;
    std::string Settings::*background; ///< null for the labels
};

// The one place that ties an area to its stored fields. FontOf and SetFontAndColours both go
// through it, so reading and writing cannot drift apart.
FontMembers MembersOf(FontArea area)
{
    switch (area) {
    case FontArea::Labels: return {&Settings::font, &Settings::fontSize, &Settings::labelsFontColor, nullptr};
    case FontArea::Tree:
        return {&Settings::treeFont, &Settings::treeFontSize, &Settings::treeFontColor,
                &Settings::treeBgColor};
    case FontArea::AvailableList:
        return {&Settings::listBoxFont, &Settings::listBoxFontSize, &Settings::listBoxFontColor,
                &Settings::listBoxBgColor};
    case FontArea::GeneratedList: break;
    }
    return {&Settings::generatedListBoxFont, &Settings::generatedListBoxFontSize,
            &Settings::generatedListFontColor, &Settings::generatedListBgColor};
}

/// The first text that is not empty, else fallback.
std::string FirstNonEmpty(std::initializer_list<std::string> texts, const char* fallback)
{
    // Returns a copy, because the strings in the list are temporaries that are gone once the call
    // ends.
    for (const std::string& t : texts)
        if (!t.empty()) return t;
    return fallback;
}

/// The first size above 0, else 10.
int FirstPositive(std::initializer_list<int> sizes)
{
    // A size of 0 or less counts as not set. {0, 12} gives 12, and {0, 0} gives 10.
    for (int s : sizes)
        if (s > 0) return s;
    return 10;
}

} // namespace

// values_ is copied from start_, not from the parameter start, which has been moved from by then.
// Members are initialised in the order the class declares them, so start_ has to be declared ahead
// of values_. No file is touched until Load is called.
SettingsSession::SettingsSession(std::string folder, Settings start, std::string workingDir)
    : folder_(std::move(folder)), workingDir_(std::move(workingDir)), start_(std::move(start)),
      values_(start_)
{
}

std::string SettingsSession::FilePath() const
{
    return settingsjson::SettingsFilePath(folder_);
}

// ---------------------------------------------------------------- loading and saving

SessionOutcome SettingsSession::Load()
{
    SessionOutcome outcome;
    {
        // create_directories also returns false when the folder is already there, so its result
        // says little; is_directory afterwards decides whether there is a problem. A missing
        // folder is logged and loading goes on.
        std::error_code ec;
        fs::create_directories(fs::u8path(folder_), ec);
        if (!fs::is_directory(fs::u8path(folder_), ec))
            LoggerUtils::LogError("Failed to create settings folder at: " + folder_);
    }
    const std::string path = FilePath();
    json doc;
    std::string why;
    bool loaded = false;
    // Both Absent and Unreadable leave loaded false, which opens the way to the working
    // directory's file and, failing that, to the factory values.
    switch (ReadSettingsFile(path, doc, why)) {
    case FileRead::Loaded: loaded = true; break;
    case FileRead::Absent: break;
    case FileRead::Unreadable: {
        LoggerUtils::LogError("Failed to load settings from AppData: " + why);
        // The factory settings are written next: the user's file is kept first.
        const std::string aside = KeepCorruptFileAside(path);
        if (aside.empty()) {
            // Not written over while it cannot be kept: each save tries again first.
            LoggerUtils::LogError("settings.json could not be kept aside: " + path);
            keepAsideBeforeSave_ = true;
        } else {
            LoggerUtils::LogWarning("Unreadable settings kept as " + aside);
            outcome.message = {"settings.json could not be read. It was kept as\n" + aside +
                                   "\nand the default settings are used.",
                               "Settings", Icon::Warning};
        }
        break;
    }
    }

    // One-time take-over of a settings.json an older version left in the working directory.
    // Only a file that is plainly ours is copied; the original is never removed, because the
    // working directory may be anybody's folder.
    if (!loaded && !workingDir_.empty()) {
        const std::string local = settingsjson::SettingsFilePath(workingDir_);
        std::error_code ec;
        // The canonical paths are compared because the working directory can be the settings
        // folder itself; without this the file just tried above would be taken for an older one
        // and read again.
        if (fs::is_regular_file(fs::u8path(local), ec) &&
            fs::weakly_canonical(fs::u8path(local), ec) != fs::weakly_canonical(fs::u8path(path), ec)) {
            json localDoc;
            std::string localWhy;
            const FileRead read = ReadSettingsFile(local, localDoc, localWhy);
            if (read == FileRead::Unreadable) {
                LoggerUtils::LogError("Failed to load settings from local file: " + localWhy);
            } else if (read == FileRead::Loaded && !settingsjson::LooksLikeOurSettings(localDoc)) {
                LoggerUtils::LogWarning(
                    "Ignored settings.json in the working directory (not a Pictavo settings file): " + local);
            } else if (read == FileRead::Loaded) {
                doc = std::move(localDoc);
                loaded = true;
                // SettingsWrittenForm throws for text that is not UTF-8. A copy that fails for
                // this or another reason is just logged: loaded is already true, so the values are
                // used in this run even though the file did not reach the settings folder.
                try {
                    if (WriteFileAtomically(path, settingsjson::SettingsWrittenForm(doc))) {
                        // Set only once the write has succeeded, since Save relies on onDisk_ to
                        // decide that nothing needs writing.
                        onDisk_ = doc;
                        LoggerUtils::LogInfo("Copied settings.json from the working directory: " + local,
                                             true);
                    } else {
                        LoggerUtils::LogWarning(
                            "Could not copy settings.json from the working directory to: " + path);
                    }
                } catch (const std::exception& e) {
                    LoggerUtils::LogWarning(
                        std::string("Could not copy settings.json from the working directory: ") + e.what());
                }
            }
        }
    }

    if (loaded) {
        // start_ supplies the folders the document does not give. values_ is replaced as a whole,
        // so nothing from before the load survives unless ReadSettings carried it over.
        settingsjson::SettingsRead read = settingsjson::ReadSettings(doc, start_);
        values_ = std::move(read.values);
        // For a file read from the settings folder, remembers the document as it was read, before
        // defaults were filled in. If ReadSettings had to change something, the next document
        // differs from this one and the quiet save is not skipped.
        if (!onDisk_ && FileExists(path)) onDisk_ = doc;
        // Missing keys set the flag as well, not just unusable ones, so a file that gets keys
        // filled in is also copied before its first replacement. The box for the user is narrower
        // and leaves the missing ones out.
        if (!read.problems.empty()) {
            keepAsideBeforeSave_ = true;
            LoggerUtils::LogWarning("Settings that could not be used took their default values: " +
                                    settingsjson::DescribeProblems(read.problems));
            // A key merely absent is what a file from an older version looks like: logged and
            // filled in, but only values the user wrote and we could not use are worth a box.
            std::vector<settingsjson::KeyProblem> unusable;
            for (const settingsjson::KeyProblem& p : read.problems)
                if (p.what != "missing") unusable.push_back(p);
            if (!unusable.empty()) outcome.message = {ProblemsBoxText(unusable), "Settings", Icon::Warning};
        }
    } else {
        values_ = settingsjson::FactorySettings(start_);
    }

    // Runs after values_ is settled, whichever source it came from, so the folders created are the
    // ones in use. Empty entries mean no folder is set and are skipped.
    for (const std::string* folder :
         {&values_.imageDestinationFolder, &values_.databaseFolder, &values_.exportFolder,
          &values_.audioSourceFolder, &values_.audioDestinationFolder})
        if (!folder->empty()) CheckAndCreateFolder(*folder);
    // An empty base would turn into "/Trivia" at the root of the file system, hence the test.
    if (!values_.triviaBaseFolder.empty()) CreateTriviaFolders(values_.triviaBaseFolder);

    // Without a file the factory settings are on disk at once.
    if (!loaded) Save();
    return outcome;
}

// Writes values_ to settings.json in a fixed order: build the text, skip if nothing changed, keep
// the old file if required, then replace it. With tellUser the result also carries a message box;
// without it failures go to the log and into ok.
SessionOutcome SettingsSession::Save(bool tellUser)
{
    const auto failed = [tellUser](const std::string& text) {
        SessionOutcome outcome;
        outcome.ok = false;
        if (tellUser) outcome.message = {text, "Error", Icon::Error};
        return outcome;
    };
    json doc;
    std::string text;
    // The whole text is made before the disk is touched, so a value that cannot be written as JSON
    // leaves the existing file as it was.
    try {
        doc = settingsjson::SettingsDocumentOf(values_);
        text = settingsjson::SettingsWrittenForm(doc);
    } catch (const std::exception& e) {
        // The JSON writer refuses text that is not UTF-8.
        LoggerUtils::LogError(std::string("Failed to save settings: ") + e.what());
        return failed(std::string("Failed to save settings: ") + e.what());
    }
    const std::string path = FilePath();
    // Skips the write when the file should already hold this document. The file must still exist,
    // so a deleted one is written again. A save the user asked for is carried out regardless, so
    // that its success message reports a real write.
    if (!tellUser && onDisk_ && *onDisk_ == doc && FileExists(path)) return {};

    std::string aside;
    // Without a file at the path there is nothing to preserve, and the flag does not hold up the
    // save.
    if (keepAsideBeforeSave_ && FileExists(path)) {
        aside = KeepCorruptFileAside(path);
        if (aside.empty()) {
            // Never write over the user's text without a copy of it.
            LoggerUtils::LogError("settings.json has settings that could not be used and cannot be kept "
                                  "aside; it is not replaced: " +
                                  path);
            return failed("Failed to save settings.");
        }
        LoggerUtils::LogWarning("settings.json as it was is kept as " + aside);
    }
    std::error_code ec;
    fs::create_directories(fs::u8path(folder_), ec);
    std::string error;
    if (!WriteFileAtomically(path, text, &error)) {
        // Setting the file aside may have left its place empty. If the new text then cannot be
        // written, the old file goes back, so a failed save does not leave the folder without a
        // settings.json.
        if (!aside.empty() && !FileExists(path)) fs::rename(fs::u8path(aside), fs::u8path(path), ec);
        LoggerUtils::LogError("Failed to save settings: " + error);
        return failed("Failed to save settings.");
    }
    // Both members change only after a successful write. After a failure the flag stays up and
    // onDisk_ still describes the old document, so the next save goes through the same steps
    // again.
    keepAsideBeforeSave_ = false;
    onDisk_ = std::move(doc);
    SessionOutcome outcome;
    if (tellUser) outcome.message = {"Settings saved successfully!", "Settings", Icon::Information};
    return outcome;
}

// Common end of the setters: the caller changes values_ first, then passes the status text. A
// failed write does not undo the change; it is logged by Save, and a later save tries to write it
// again.
SessionOutcome SettingsSession::Stored(std::string status)
{
    Save();
    SessionOutcome outcome;
    outcome.status = std::move(status);
    return outcome;
}

// ---------------------------------------------------------------- the Settings page

SettingsOutcome SettingsSession::StoredFolder(std::string Settings::*setting, const std::string& path,
                                              const char* status)
{
    // Checked before values_ is touched, so a refused path leaves the old setting in place.
    if (!IsExistingDirectory(path))
        return Refusal("The selected path is not a valid directory.", "Error", Icon::Error, false);
    // setting names the field to change, which lets the four folder setters share this code.
    values_.*setting = path;
    SettingsOutcome outcome;
    // Stored returns the base type. Assigning through a base reference fills that part and leaves
    // restoreField at its default.
    static_cast<SessionOutcome&>(outcome) = Stored(status + path);
    return outcome;
}

SettingsOutcome SettingsSession::SetImageWorkFolder(const std::string& path)
{
    return StoredFolder(&Settings::imageDestinationFolder, path, "Image destination folder updated to: ");
}

SettingsOutcome SettingsSession::SetAudioWorkFolder(const std::string& path)
{
    return StoredFolder(&Settings::audioDestinationFolder, path, "Audio destination folder updated to: ");
}

SettingsOutcome SettingsSession::SetExportFolder(const std::string& path)
{
    // Projects there are replaced and work folders moved in: a folder holding the user's
    // files is refused and the old setting stays.
    const std::string why = ExportFolderRefusal(path, CurrentProtectedFolders(values_));
    // The refusal is worked out from the folders in values_ as they are before the change, so this
    // has to come ahead of StoredFolder.
    if (!why.empty()) return Refusal(why, "Export Folder", Icon::Error, true);
    return StoredFolder(&Settings::exportFolder, path, "Asset folder updated to: ");
}

SettingsOutcome SettingsSession::SetAudioSourceFolder(const std::string& path)
{
    return StoredFolder(&Settings::audioSourceFolder, path, "Audio source folder updated to: ");
}

SessionOutcome SettingsSession::SetDefaultVideoHours(int hours)
{
    // Values outside the range are pulled to its nearest end, not refused: 30 becomes 24 and -1
    // becomes 0. The status shows the stored value, so the user sees what was kept.
    values_.defaultVideoDurationHours = std::clamp(hours, 0, 24);
    return Stored(Format("Default video duration hours updated to: %d", values_.defaultVideoDurationHours));
}

SessionOutcome SettingsSession::SetDefaultVideoMinutes(int minutes)
{
    // Both ends belong to the range: 60 stays 60, and 75 becomes 60.
    values_.defaultVideoDurationMinutes = std::clamp(minutes, 0, 60);
    return Stored(
        Format("Default video duration minutes updated to: %d", values_.defaultVideoDurationMinutes));
}

SessionOutcome SettingsSession::SetDefaultVideoSeconds(int seconds)
{
    values_.defaultVideoDurationSeconds = std::clamp(seconds, 0, 60);
    return Stored(
        Format("Default video duration seconds updated to: %d", values_.defaultVideoDurationSeconds));
}

SessionOutcome SettingsSession::SetDefaultImageDuration(int seconds)
{
    values_.defaultImageDuration = std::clamp(seconds, 0, 20);
    return Stored(Format("Default image duration updated to: %d", values_.defaultImageDuration));
}

SessionOutcome SettingsSession::SetTransitionMode(int mode)
{
    values_.transitionMode = mode;
    // useTransitions is derived from the mode here and must follow it: 0 switches transitions off,
    // other modes switch them on. Both are set before EffectiveTransitionSeconds is asked, so the
    // status describes the new state.
    values_.useTransitions = mode != 0;
    return Stored(Format("Transition mode updated to: %d (%s, eff=%.2fs)", mode,
                         values_.useTransitions ? "ON" : "OFF", values_.EffectiveTransitionSeconds()));
}

SessionOutcome SettingsSession::SetTransitionSeconds(double seconds)
{
    // Stored with an empty status text, so the change is saved without a line to show.
    values_.transitionDurationSecondsSetting = seconds;
    return Stored(std::string());
}

SessionOutcome SettingsSession::SetTriviaBgPercent(int percent)
{
    // The lowest share is 1, not 0: 0 becomes 1 and 80 becomes 50.
    values_.triviaBgPercent = std::clamp(percent, 1, 50);
    return Stored(Format("Blank BG count: %d", values_.triviaBgPercent));
}

SessionOutcome SettingsSession::SetShowSplashScreen(bool on)
{
    values_.showSplashScreen = on;
    return Stored(on ? "Splash screen enabled." : "Splash screen disabled.");
}

SessionOutcome SettingsSession::SetExportEdl(bool on)
{
    values_.exportEDL = on;
    return Stored(on ? "EDL export: ON" : "EDL export: OFF");
}

SessionOutcome SettingsSession::SetEdlMarkerColor(const std::string& name)
{
    // An empty answer means the name matches no offered colour, and the stored one stays. The
    // status is built from the stored colour, so after such a name it shows the colour still in
    // use.
    const std::string offered = MarkerColorChoiceFor(name);
    if (!offered.empty()) values_.edlMarkerColor = offered;
    return Stored("EDL marker color: " + MarkerColorTokenForText(values_.edlMarkerColor));
}

SessionOutcome SettingsSession::SetUniqueSongs(bool on)
{
    values_.useUniqueSongs = on;
    return Stored(on ? "Unique Songs mode enabled." : "Unique Songs mode disabled.");
}

// ---------------------------------------------------------------- fonts and colours

FontAndColours SettingsSession::FontOf(FontArea area) const
{
    // Gives the stored values as they are, including empty texts or a size of 0. FontDefaultsOf is
    // the one that fills such gaps.
    const FontMembers m = MembersOf(area);
    FontAndColours f;
    f.face = values_.*m.face;
    f.size = values_.*m.size;
    f.text = values_.*m.text;
    // Labels have no background field; the pointer is null and must not be applied, so
    // f.background keeps its initial value.
    if (m.background) f.background = values_.*m.background;
    return f;
}

// Fills unset values step by step, from the area's own setting to a more general one and then to a
// constant. The tree and the available list fall back to the general font; the generated list
// tries the available list's values first. With treeFontSize 0 and fontSize 12 the tree gets 12.
// Backgrounds skip the general steps and go straight to white. Nothing is stored.
FontAndColours SettingsSession::FontDefaultsOf(FontArea area) const
{
    const Settings& s = values_;
    switch (area) {
    case FontArea::Labels:
        return {s.font, FirstPositive({s.fontSize}), FirstNonEmpty({s.labelsFontColor}, "#000000"), ""};
    case FontArea::Tree:
        return {FirstNonEmpty({s.treeFont}, s.font.c_str()), FirstPositive({s.treeFontSize, s.fontSize}),
                FirstNonEmpty({s.treeFontColor}, "#000000"), FirstNonEmpty({s.treeBgColor}, "#FFFFFF")};
    case FontArea::AvailableList:
        return {FirstNonEmpty({s.listBoxFont}, s.font.c_str()),
                FirstPositive({s.listBoxFontSize, s.fontSize}),
                FirstNonEmpty({s.listBoxFontColor}, "#000000"), FirstNonEmpty({s.listBoxBgColor}, "#FFFFFF")};
    case FontArea::GeneratedList: break;
    }
    return {FirstNonEmpty({s.generatedListBoxFont, s.listBoxFont}, s.font.c_str()),
            FirstPositive({s.generatedListBoxFontSize, s.listBoxFontSize, s.fontSize}),
            FirstNonEmpty({s.generatedListFontColor, s.listBoxFontColor}, "#000000"),
            FirstNonEmpty({s.generatedListBgColor}, "#FFFFFF")};
}

SessionOutcome SettingsSession::SetFontAndColours(FontArea area, const FontAndColours& picked)
{
    // Empty texts and sizes of 0 or less in picked mean "leave as it is". An empty face with size
    // 14 therefore changes neither face nor size, while a text colour picked along with it is
    // still taken.
    const FontMembers m = MembersOf(area);
    bool changed = false;
    // The face and size go together; each colour on its own.
    if (!picked.face.empty() && picked.size > 0 &&
        (picked.face != values_.*m.face || picked.size != values_.*m.size)) {
        values_.*m.face = picked.face;
        values_.*m.size = picked.size;
        changed = true;
    }
    if (!picked.text.empty() && picked.text != values_.*m.text) {
        values_.*m.text = picked.text;
        changed = true;
    }
    if (m.background && !picked.background.empty() && picked.background != values_.*m.background) {
        values_.*m.background = picked.background;
        changed = true;
    }
    // Nothing differs from what is stored, so there is no save; ok is false and the status says
    // that nothing changed.
    if (!changed) return SessionOutcome{false, {}, AreaUnchanged(area)};
    return Stored(AreaUpdated(area));
}

SessionOutcome SettingsSession::SetPageColour(PageColour which, const std::string& colourText)
{
    if (which == PageColour::Tabs) {
        values_.tabsBgColor = colourText;
        return Stored("Tabs background updated.");
    }
    values_.panelBgColor = colourText;
    return Stored("Panel background updated.");
}

// ---------------------------------------------------------------- the audio page and the trash

void SettingsSession::SetAudioDevice(const std::string& type, const std::string& name)
{
    // Type and name are set together before a single save, so the file does not end up with a new
    // type beside an old name.
    values_.audioDeviceType = type;
    values_.audioDeviceName = name;
    Save();
}

void SettingsSession::SetAudioVolume(double volume, bool save)
{
    // NaN is tested first because clamp works by comparisons, which are false for NaN, and would
    // hand it back unchanged. It becomes 0.8; other values are held to 0 to 1, so 1.4 gives 1.0.
    // With save false the new volume stays in memory until a later save.
    values_.audioVolume = std::isnan(volume) ? 0.8 : std::clamp(volume, 0.0, 1.0);
    if (save) Save();
}

void SettingsSession::MarkImageTrash(const std::string& library)
{
    // insert reports through second whether the library was new, so marking one that is already
    // marked costs no save. The empty name is turned away before it can enter the set.
    if (library.empty() || !values_.imageTrashByDb.insert(library).second) return;
    Save();
}

void SettingsSession::ClearImageTrash(const std::string& library)
{
    // erase returns how many entries it removed; 0 means the library was not marked and the file
    // needs no update.
    if (values_.imageTrashByDb.erase(library) == 0) return;
    Save();
}

bool SettingsSession::ImageTrashHolds(const std::string& library) const
{
    return !library.empty() && values_.imageTrashByDb.count(library) > 0;
}

void SettingsSession::SetAudioTrash(bool holdsSongs)
{
    // Returns early when the flag already has this value, which spares a save on repeated calls.
    if (values_.hasAudioTrash == holdsSongs) return;
    values_.hasAudioTrash = holdsSongs;
    Save();
}

// ---------------------------------------------------------------- the database folder

DatabaseFolderCheck SettingsSession::CheckDatabaseFolderChange(const std::string& newFolder,
                                                               const DatabaseFolderActivity& activity) const
{
    // Decides whether the move may happen and prepares it, without changing settings or files. The
    // tests stop at the first refusal, and the folder is listed only after the running work has
    // been ruled out. When nothing stands in the way, check carries the plan for
    // MoveDatabaseFolder and the question to put to the user.
    DatabaseFolderCheck check;
    const std::string& oldFolder = values_.databaseFolder;
    // Playback reads its song through the audio library of the current folder: the move waits
    // for it to stop. No scan is involved, and the field goes back to the folder in use.
    if (activity.playing) {
        check.outcome = Refusal("Stop audio playback before changing the database folder.", kDatabaseCaption,
                                Icon::Information, true);
        return check;
    }
    if (!IsExistingDirectory(newFolder)) {
        check.outcome = Refusal("Selected path is invalid.", kDatabaseCaption, Icon::Error, true);
        return check;
    }
    if (SameDirectory(oldFolder, newFolder)) {
        check.outcome = Refusal("The selected folder is already the active database folder.",
                                kDatabaseCaption, Icon::Information, false);
        return check;
    }
    if (activity.scanRunning) {
        check.outcome = Refusal("A database or audio scan is in progress. Please wait until it completes.",
                                kDatabaseCaption, Icon::Warning, true);
        return check;
    }
    // Copies, deletions and the other workers use the database folder as well.
    if (activity.otherWorkRunning) {
        check.outcome = Refusal("Other work is still running (copying, deleting or checking for updates). "
                                "Please wait until it completes.",
                                kDatabaseCaption, Icon::Warning, true);
        return check;
    }
    std::string listError;
    // A folder that cannot be listed stops the change here, since a plan from a partial list could
    // leave database files behind.
    if (!ListDatabaseFiles(oldFolder, check.plan.databases, listError)) {
        check.outcome =
            Refusal("Failed counting database folder:\n" + listError, kDatabaseCaption, Icon::Error, true);
        return check;
    }
    check.plan.oldFolder = oldFolder;
    check.plan.newFolder = newFolder;
    // Pairs each listed file with its target in the new folder. The same pairs serve the clash
    // test, the move and the way back after a failure, so they are built once and kept in the
    // plan.
    check.plan.moves = BuildDatabaseMovePlan(check.plan.databases, newFolder);
    const std::vector<std::string> clashes = FindMoveClashes(check.plan.moves);
    const std::string text =
        DatabaseMoveConfirmationText(oldFolder, newFolder, check.plan.databases, clashes);
    // Moving would replace files in the new folder: refused instead of asked.
    if (!clashes.empty()) {
        check.outcome = Refusal(text, kDatabaseCaption, Icon::Warning, true);
        return check;
    }
    check.outcome.message = {text, "Confirm Database Folder Change", Icon::Information};
    return check;
}

SettingsOutcome SettingsSession::MoveDatabaseFolder(const DatabaseFolderPlan& plan, DatabaseManager& db,
                                                    const MoveProgress& progress)
{
    // The files move first and the data layer is switched after them. If the move fails, db and
    // values_ have not been touched yet.
    const DatabaseMoveOutcome moved = MoveDatabaseFiles(plan.moves, progress);
    if (!moved.ok)
        return Refusal(DatabaseMoveFailureText(moved, plan.oldFolder), kDatabaseCaption, Icon::Error, true);

    const fs::path newAudio = fs::u8path(plan.newFolder) / "audio_library.db";
    const fs::path oldAudio = fs::u8path(plan.oldFolder) / "audio_library.db";
    std::error_code ec;
    // Noted after the move but before the data layer is switched, because the switch may create a
    // library here. The cleanup below must be able to tell such a new file from one that was
    // already present.
    const bool audioWasThere = fs::exists(newAudio, ec);
    try {
        db.setDatabaseFolder(plan.newFolder);
        // Covers an audio library that is still just in the old folder after the switch. It is
        // copied, not moved, so the original remains; a failed copy is logged and the switch goes
        // on to initAudioDB.
        if (!fs::exists(newAudio, ec) && fs::exists(oldAudio, ec)) {
            fs::create_directories(newAudio.parent_path(), ec);
            std::error_code copyEc;
            fs::copy_file(oldAudio, newAudio, fs::copy_options::none, copyEc);
            if (copyEc)
                LoggerUtils::LogWarning("Failed to migrate audio_library.db (fallback): " + copyEc.message());
        }
        db.initAudioDB();
    } catch (const std::exception& e) {
        // Back to the old folder: files and data layer together; the setting never moved.
        try {
            std::error_code mkEc;
            fs::create_directories(fs::u8path(plan.oldFolder), mkEc); // the old folder may have gone
            db.setDatabaseFolder(plan.oldFolder);
        } catch (const std::exception& back) {
            // Setting and data layer must name one folder: follow the data layer.
            LoggerUtils::LogError(std::string("Failed to restore the database folder: ") + back.what());
            // Reached when even the way back failed. getDatabaseFolder tells which folder the data
            // layer really uses, and that one is saved so the next start opens the same place.
            values_.databaseFolder = db.getDatabaseFolder();
            Save();
        }
        bool audioMoved = false;
        // Compares paths as text split into parts, without asking the file system, so it also
        // works if the file is gone by now.
        for (const FileMovePair& pair : plan.moves)
            audioMoved = audioMoved || fs::u8path(pair.target) == newAudio;
        // Both tests must hold before anything is deleted: the library was not there ahead of the
        // switch, and it is not a target of the plan. Otherwise the user's own songs database
        // could be removed.
        if (!audioWasThere && !audioMoved) {
            // A library made in the new folder during the failed switch is not the user's.
            for (const char* suffix : {"", "-wal", "-shm", "-journal"}) {
                // Takes the main file and the side files SQLite may leave next to it. Those that
                // do not exist are no error, and a failed removal is passed over so the rest of
                // the way back still runs.
                std::error_code rmEc;
                fs::remove(fs::u8path(newAudio.u8string() + suffix), rmEc);
            }
        }
        // The full count is passed because the switch is attempted only after the whole plan was
        // moved. What comes back is the list of files that are stuck in the new folder, and the
        // message names them.
        const std::vector<std::string> stranded = MoveFilesBack(plan.moves, plan.moves.size());
        std::string text = std::string("Database folder internal update failed:\n") + e.what() + "\n\n";
        if (stranded.empty()) {
            text += "Every database file is back in the old folder:\n" + plan.oldFolder;
        } else {
            text += "These files could not be moved back and are now here:\n";
            for (const std::string& where : stranded) text += "  - " + where + "\n";
            text += "\nEvery other database file is in the old folder:\n" + plan.oldFolder;
        }
        return Refusal(text, kDatabaseCaption, Icon::Error, true);
    }

    // The setting changes last, once files and data layer are both in the new folder. An error
    // before this point therefore leaves the old folder in the settings, apart from the case where
    // the data layer could not go back.
    values_.databaseFolder = plan.newFolder;
    SettingsOutcome outcome;
    static_cast<SessionOutcome&>(outcome) = Stored("Database folder moved to: " + plan.newFolder);
    // Set after Stored, because the assignment above replaces the whole base part, message
    // included.
    outcome.message = {"Database folder changed successfully.", kDatabaseCaption, Icon::Information};
    return outcome;
}

// ---------------------------------------------------------------- the trivia folder

TriviaFolderCheck SettingsSession::CheckTriviaFolderChange(const std::string& newBase) const
{
    // Both bases are noted before the tests, so the result names them even when the change is
    // refused. MoveTriviaFolder later works from this record and not from values_.
    TriviaFolderCheck check;
    check.oldBase = values_.triviaBaseFolder;
    check.newBase = newBase;
    if (!IsExistingDirectory(newBase)) {
        check.outcome = Refusal("Selected path is invalid.", kTriviaCaption, Icon::Error, true);
        return check;
    }
    // An empty old base means no folder was set, so there is nothing to compare and the change can
    // go ahead.
    if (!check.oldBase.empty() && SameDirectory(check.oldBase, newBase)) {
        check.outcome = Refusal("The selected folder is already the active trivia base folder.",
                                kTriviaCaption, Icon::Information, false);
        return check;
    }
    check.outcome.message = {TriviaMoveConfirmationText(check.oldBase, newBase),
                             "Confirm Trivia Folder Change", Icon::Information};
    return check;
}

SettingsOutcome SettingsSession::MoveTriviaFolder(const TriviaFolderCheck& check,
                                                  const MoveProgress& progress)
{
    const std::string oldRoot = TriviaRootOf(check.oldBase);
    const std::string newRoot = TriviaRootOf(check.newBase);
    // The target root is created before the contents are moved into it.
    CheckAndCreateFolder(newRoot);
    // Unlike the database move, this one is not undone: files that fail are counted and stay where
    // they were, while the others remain in the new folder.
    const FolderMoveResult result = MoveFolderContents(oldRoot, newRoot, progress);

    // The new base holds the tree from now on, also when some files stayed behind.
    values_.triviaBaseFolder = check.newBase;
    SettingsOutcome outcome;
    static_cast<SessionOutcome&>(outcome) = Stored("Trivia base folder moved to: " + check.newBase);
    std::string text =
        Format("Trivia folder move complete.\nMoved: %zu\nFailed: %zu", result.moved, result.failed);
    if (result.failed > 0)
        text += "\n\nFiles that could not be moved (a file of the same name was already in the new folder, "
                "or the move failed) stay in:\n" +
                oldRoot;
    // A walk that broke off may have left files that are in neither count, so this is reported
    // apart from the failures.
    if (!result.walkError.empty())
        text += "\n\nThe old folder could not be read completely: " + result.walkError;
    outcome.message = {text, "Trivia Folder", Icon::Information};
    return outcome;
}
