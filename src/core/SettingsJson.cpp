#include "core/SettingsJson.h"

#include "core/AppFolders.h"
#include "core/AtomicFile.h"
#include "core/Defaults.h"
#include "core/FileMoves.h"
#include "core/LoggerUtils.h"
#include "core/Settings.h"
#include "export/EdlWriter.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <system_error>
#include <type_traits>

namespace fs = std::filesystem;
using nlohmann::json;

namespace settingsjson {

namespace {

// Every key Pictavo writes; used to recognise a settings file of ours.
const char* const kOurKeys[] = {"imageDuration",
                                "transitionDuration",
                                "transitionMode",
                                "databaseFolder",
                                "font",
                                "fontSize",
                                "exportFolder",
                                "audioSourceFolder",
                                "audioDestinationFolder",
                                "defaultVideoDurationHours",
                                "defaultVideoDurationMinutes",
                                "defaultVideoDurationSeconds",
                                "defaultImageDuration",
                                "scanAudioOnStartup",
                                "resolutionWidth",
                                "resolutionHeight",
                                "imageDestinationFolder",
                                "useTransitions",
                                "transitionDurationSecondsSetting",
                                "treeFont",
                                "treeFontSize",
                                "listBoxFont",
                                "listBoxFontSize",
                                "generatedListBoxFont",
                                "generatedListBoxFontSize",
                                "showSplashScreen",
                                "treeFontColor",
                                "listBoxFontColor",
                                "panelBgColor",
                                "tabsBgColor",
                                "labelsFontColor",
                                "generatedListFontColor",
                                "treeBgColor",
                                "listBoxBgColor",
                                "generatedListBgColor",
                                "audioDeviceType",
                                "audioDeviceName",
                                "audioVolume",
                                "useUniqueSongs",
                                "triviaBgPercent",
                                "exportEDL",
                                "edlMarkerColor",
                                "hasAudioTrash",
                                "imageTrashByDb",
                                "triviaBaseFolder",
                                "assetFolder"};

int ReadInt(const json& doc, const char* key, int whenMissing)
{
    auto it = doc.find(key);
    if (it == doc.end()) return whenMissing;
    if (it->is_number_float()) {
        // A fraction is cut toward zero; values outside int are held at its ends
        // instead of overflowing.
        const double d = it->get<double>();
        if (std::isnan(d)) return whenMissing;
        if (d >= static_cast<double>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
        if (d <= static_cast<double>(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
        return static_cast<int>(d);
    }
    if (it->is_number_unsigned() &&
        it->get<std::uint64_t>() > static_cast<std::uint64_t>(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    if (it->is_number_integer() && !it->is_number_unsigned()) {
        const std::int64_t v = it->get<std::int64_t>();
        if (v > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
        if (v < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
        return static_cast<int>(v);
    }
    return it->get<int>(); // booleans give 1/0; other types throw the library's type error
}

double ReadDouble(const json& doc, const char* key, double whenMissing)
{
    auto it = doc.find(key);
    return it == doc.end() ? whenMissing : it->get<double>();
}

bool ReadBool(const json& doc, const char* key, bool whenMissing)
{
    auto it = doc.find(key);
    return it == doc.end() ? whenMissing : it->get<bool>();
}

std::string ReadString(const json& doc, const char* key, const std::string& whenMissing)
{
    auto it = doc.find(key);
    return it == doc.end() ? whenMissing : it->get<std::string>();
}

bool ReadWholeFile(const std::string& path, std::string& out, bool& opened)
{
    std::ifstream in(fs::u8path(path), std::ios::binary);
    opened = static_cast<bool>(in);
    if (!opened) return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

enum class ReadOutcome { Absent, Loaded, Unparsable };

ReadOutcome ReadJsonFile(const std::string& path, json& doc, std::string& parseError)
{
    std::string text;
    bool opened = false;
    if (!ReadWholeFile(path, text, opened)) {
        if (!opened) return ReadOutcome::Absent;
        parseError = "read error";
        return ReadOutcome::Unparsable;
    }
    try {
        doc = json::parse(text);
        return ReadOutcome::Loaded;
    } catch (const json::exception& e) {
        parseError = e.what();
        return ReadOutcome::Unparsable;
    }
}

void CreateTriviaFolders()
{
    CheckAndCreateFolder(triviaBaseFolder + "/Trivia");
    CheckAndCreateFolder(triviaBaseFolder + "/Trivia/Images");
    CheckAndCreateFolder(triviaBaseFolder + "/Trivia/Images/BG");
}

} // namespace

// ---------------------------------------------------------------- the keys, in one table

namespace {

using S = Settings;

/// What a key takes when settings.json lacks it or holds a value that cannot be used.
template <typename T>
struct Fallback {
    T value{};
    /// Instead of value: the value of a key read before this one (for a text, value again
    /// when that one is empty).
    T S::*sameAs = nullptr;
    /// Instead of value: what the key held before the load (start-up's folders).
    bool keepStart = false;

    T Of(const S& read, const S& start, T S::*member) const
    {
        if (keepStart) return start.*member;
        if (!sameAs) return value;
        T other = read.*sameAs;
        if constexpr (std::is_same_v<T, std::string>)
            if (other.empty()) return value;
        return other;
    }
};

template <typename T>
Fallback<T> Is(T value)
{
    return Fallback<T>{value};
}
Fallback<std::string> Is(const char* value)
{
    return Fallback<std::string>{value};
}
template <typename T>
Fallback<T> SameAs(T S::*key, T whenEmpty = T{})
{
    return Fallback<T>{whenEmpty, key};
}
Fallback<std::string> StartValue()
{
    return Fallback<std::string>{std::string(), nullptr, true};
}

/// The range a number is held to, and what a value outside it becomes.
template <typename T>
struct Range {
    T min;
    T max;
    /// Held to the nearer end; otherwise the key's fallback.
    bool clamp = true;
    /// The key's own documented rule, not a damaged value: not reported.
    bool quiet = false;
};

/// Whether an empty text is a value of its own or means "the fallback" (a folder).
enum class Empty { IsAValue, MeansFallback };

/// A text key's own check: the form kept of an accepted text, nothing for one that
/// cannot be used.
using TextCheck = std::optional<std::string> (*)(const std::string&);

std::optional<std::string> OfferedMarkerColour(const std::string& name)
{
    std::string offered = MarkerColorChoiceFor(name);
    if (offered.empty()) return std::nullopt;
    return offered;
}

/// Every key of settings.json in the order it is read, with its fallback and its range.
/// A fallback naming another key always names one read before it.
template <typename Keys>
void ForEachSettingsKey(Keys& k)
{
    constexpr int kIntMax = std::numeric_limits<int>::max();
    k.Int("imageDuration", &S::imageDuration, Is(10));
    k.Int("transitionDuration", &S::transitionDuration, Is(2));
    k.Int("transitionMode", &S::transitionMode, Is(1));
    k.Text("databaseFolder", &S::databaseFolder, StartValue(), Empty::MeansFallback);
    k.Text("font", &S::font, Is(defaults::kFontName));
    k.Int("fontSize", &S::fontSize, Is(10));
    k.Text("exportFolder", &S::exportFolder, StartValue(), Empty::MeansFallback);
    k.Text("audioSourceFolder", &S::audioSourceFolder, StartValue(), Empty::MeansFallback);
    k.Text("audioDestinationFolder", &S::audioDestinationFolder, StartValue(), Empty::MeansFallback);
    // The ranges of the spin controls that show them, so no later arithmetic can overflow.
    k.Int("defaultVideoDurationHours", &S::defaultVideoDurationHours, Is(0), Range<int>{0, 24});
    k.Int("defaultVideoDurationMinutes", &S::defaultVideoDurationMinutes, Is(0), Range<int>{0, 60});
    k.Int("defaultVideoDurationSeconds", &S::defaultVideoDurationSeconds, Is(0), Range<int>{0, 60});
    k.Int("defaultImageDuration", &S::defaultImageDuration, Is(10), Range<int>{0, 20});
    k.Bool("scanAudioOnStartup", &S::scanAudioOnStartup, Is(false));
    k.Int("resolutionWidth", &S::resolutionWidth, Is(1920));
    k.Int("resolutionHeight", &S::resolutionHeight, Is(1080));
    k.Text("imageDestinationFolder", &S::imageDestinationFolder, StartValue(), Empty::MeansFallback);
    k.Bool("useTransitions", &S::useTransitions, Is(true));
    k.Double("transitionDurationSecondsSetting", &S::transitionDurationSecondsSetting, Is(0.5));
    k.Text("treeFont", &S::treeFont, SameAs(&S::font));
    k.Int("treeFontSize", &S::treeFontSize, SameAs(&S::fontSize));
    k.Text("listBoxFont", &S::listBoxFont, SameAs(&S::font));
    k.Int("listBoxFontSize", &S::listBoxFontSize, SameAs(&S::fontSize));
    // The generated list without a font of its own uses the available list's.
    k.Text("generatedListBoxFont", &S::generatedListBoxFont, SameAs(&S::listBoxFont), Empty::MeansFallback);
    k.Int("generatedListBoxFontSize", &S::generatedListBoxFontSize, SameAs(&S::listBoxFontSize),
          Range<int>{1, kIntMax, false, true});
    k.Bool("showSplashScreen", &S::showSplashScreen, Is(true));
    k.Text("treeFontColor", &S::treeFontColor, Is("#000000"));
    k.Text("listBoxFontColor", &S::listBoxFontColor, Is("#000000"));
    k.Text("panelBgColor", &S::panelBgColor, Is(""));
    k.Text("tabsBgColor", &S::tabsBgColor, Is(""));
    k.Text("labelsFontColor", &S::labelsFontColor, Is("#000000"));
    k.Text("generatedListFontColor", &S::generatedListFontColor,
           SameAs(&S::listBoxFontColor, std::string("#000000")));
    k.Text("treeBgColor", &S::treeBgColor, Is(""));
    k.Text("listBoxBgColor", &S::listBoxBgColor, Is(""));
    k.Text("generatedListBgColor", &S::generatedListBgColor, Is(""));
    k.Text("audioDeviceType", &S::audioDeviceType, Is(""));
    k.Text("audioDeviceName", &S::audioDeviceName, Is(""));
    k.Double("audioVolume", &S::audioVolume, Is(0.8), Range<double>{0.0, 1.0, false});
    k.Bool("useUniqueSongs", &S::useUniqueSongs, Is(false));
    k.Int("triviaBgPercent", &S::triviaBgPercent, Is(30), Range<int>{1, 50});
    k.Bool("exportEDL", &S::exportEDL, Is(false));
    // A stored name counts as the offered colour it names; an empty one keeps the colour.
    k.Text("edlMarkerColor", &S::edlMarkerColor, StartValue(), Empty::MeansFallback, OfferedMarkerColour);
    k.Bool("hasAudioTrash", &S::hasAudioTrash, Is(false));
    k.Names("imageTrashByDb", &S::imageTrashByDb);
    k.Text("triviaBaseFolder", &S::triviaBaseFolder, StartValue(), Empty::MeansFallback);
}

/// Written with the export folder's value and never read (an older reader's name for it).
constexpr const char* kAssetFolderKey = "assetFolder";

/// Reads each key of a document into a Settings value, noting what could not be used.
class KeyReader {
public:
    KeyReader(const json& doc, const S& start, SettingsRead& out) : doc_(doc), start_(start), out_(out) {}

    void Int(const char* key, int S::*member, const Fallback<int>& fallback,
             const std::optional<Range<int>>& range = std::nullopt)
    {
        const json* v = Find(key);
        int value = 0;
        if (!v) {
            value = fallback.Of(out_.values, start_, member);
        } else if (v->is_boolean()) {
            value = v->get<bool>() ? 1 : 0; // true and false count as 1 and 0
        } else if (v->is_number()) {
            // A fraction is cut toward zero; a number beyond int is held at its ends.
            const double d = v->is_number_float() ? v->get<double>() : 0.0;
            const bool tooLarge = v->is_number_unsigned()
                                      ? v->get<std::uint64_t>() > std::uint64_t(kMax)
                                      : (v->is_number_integer() ? v->get<std::int64_t>() > kMax : d > kMax);
            const bool tooSmall = v->is_number_unsigned()
                                      ? false
                                      : (v->is_number_integer() ? v->get<std::int64_t>() < kMin : d < kMin);
            if (tooLarge || tooSmall) {
                Problem(key, "out of range");
                value = tooLarge ? kMax : kMin;
            } else {
                value = v->is_number_float() ? static_cast<int>(d) : static_cast<int>(v->get<std::int64_t>());
            }
        } else {
            Problem(key, "wrong type");
            value = fallback.Of(out_.values, start_, member);
        }
        if (v && range && (value < range->min || value > range->max)) {
            if (!range->quiet) Problem(key, "out of range");
            value = range->clamp ? std::clamp(value, range->min, range->max)
                                 : fallback.Of(out_.values, start_, member);
        }
        out_.values.*member = value;
    }

    void Double(const char* key, double S::*member, const Fallback<double>& fallback,
                const std::optional<Range<double>>& range = std::nullopt)
    {
        const json* v = Find(key);
        double value = 0;
        if (!v) {
            value = fallback.Of(out_.values, start_, member);
        } else if (v->is_number() || v->is_boolean()) {
            value = v->get<double>();
        } else {
            Problem(key, "wrong type");
            value = fallback.Of(out_.values, start_, member);
        }
        // NaN cannot come from JSON, but fails both tests if it ever did.
        if (v && range && !(value >= range->min && value <= range->max)) {
            if (!range->quiet) Problem(key, "out of range");
            value = range->clamp ? std::clamp(value, range->min, range->max)
                                 : fallback.Of(out_.values, start_, member);
        }
        out_.values.*member = value;
    }

    void Bool(const char* key, bool S::*member, const Fallback<bool>& fallback)
    {
        const json* v = Find(key);
        if (v && !v->is_boolean()) {
            Problem(key, "wrong type");
            v = nullptr;
        }
        out_.values.*member = v ? v->get<bool>() : fallback.Of(out_.values, start_, member);
    }

    void Text(const char* key, std::string S::*member, const Fallback<std::string>& fallback,
              Empty empty = Empty::IsAValue, TextCheck check = nullptr)
    {
        const json* v = Find(key);
        std::optional<std::string> value;
        if (v && !v->is_string()) {
            Problem(key, "wrong type");
        } else if (v) {
            value = v->get<std::string>();
            if (value->empty() && empty == Empty::MeansFallback) {
                value.reset();
            } else if (check) {
                value = check(*value);
                if (!value) Problem(key, "out of range");
            }
        }
        out_.values.*member = value ? *value : fallback.Of(out_.values, start_, member);
    }

    void Names(const char* key, std::set<std::string> S::*member)
    {
        std::set<std::string>& names = out_.values.*member;
        names.clear();
        const json* v = Find(key);
        if (!v) return;
        if (!v->is_array()) {
            Problem(key, "wrong type");
            return;
        }
        bool skipped = false;
        for (const json& name : *v) {
            if (name.is_string())
                names.insert(name.get<std::string>());
            else
                skipped = true;
        }
        if (skipped) Problem(key, "wrong type");
    }

private:
    static constexpr int kMax = std::numeric_limits<int>::max();
    static constexpr int kMin = std::numeric_limits<int>::min();

    /// The key's value; null (and noted) when it is missing or null.
    const json* Find(const char* key)
    {
        auto it = doc_.find(key);
        if (it == doc_.end()) {
            Problem(key, "missing");
            return nullptr;
        }
        if (it->is_null()) {
            Problem(key, "null");
            return nullptr;
        }
        return &*it;
    }

    void Problem(const char* key, const char* what) { out_.problems.push_back({key, what}); }

    const json& doc_;
    const S& start_;
    SettingsRead& out_;
};

/// Writes each key of a Settings value into a document.
class KeyWriter {
public:
    KeyWriter(const S& values, json& doc) : values_(values), doc_(doc) {}
    template <typename T, typename... Rules>
    void Int(const char* key, T S::*member, Rules&&...) { doc_[key] = values_.*member; }
    template <typename T, typename... Rules>
    void Double(const char* key, T S::*member, Rules&&...) { doc_[key] = values_.*member; }
    template <typename T, typename... Rules>
    void Bool(const char* key, T S::*member, Rules&&...) { doc_[key] = values_.*member; }
    template <typename T, typename... Rules>
    void Text(const char* key, T S::*member, Rules&&...) { doc_[key] = values_.*member; }
    void Names(const char* key, std::set<std::string> S::*member)
    {
        json names = json::array();
        for (const std::string& name : values_.*member) names.push_back(name);
        doc_[key] = std::move(names);
    }

private:
    const S& values_;
    json& doc_;
};

/// Collects the names of the keys in the table.
struct KeyNames {
    std::set<std::string> names;
    template <typename... Rest>
    void Int(const char* key, Rest&&...) { names.insert(key); }
    template <typename... Rest>
    void Double(const char* key, Rest&&...) { names.insert(key); }
    template <typename... Rest>
    void Bool(const char* key, Rest&&...) { names.insert(key); }
    template <typename... Rest>
    void Text(const char* key, Rest&&...) { names.insert(key); }
    template <typename... Rest>
    void Names(const char* key, Rest&&...) { names.insert(key); }
};

const std::set<std::string>& KnownKeys()
{
    static const std::set<std::string> known = [] {
        KeyNames collect;
        ForEachSettingsKey(collect);
        collect.names.insert(kAssetFolderKey);
        return collect.names;
    }();
    return known;
}

} // namespace

SettingsRead ReadSettings(const json& doc, const Settings& start)
{
    SettingsRead read;
    read.values = start;
    read.values.otherKeys = json::object();
    static const json kEmpty = json::object();
    const json& object = doc.is_object() ? doc : kEmpty;
    KeyReader reader(object, start, read);
    ForEachSettingsKey(reader);
    for (auto it = object.begin(); it != object.end(); ++it)
        if (!KnownKeys().count(it.key())) read.values.otherKeys[it.key()] = it.value();
    return read;
}

json SettingsDocumentOf(const Settings& values)
{
    json doc = json::object();
    if (values.otherKeys.is_object())
        for (auto it = values.otherKeys.begin(); it != values.otherKeys.end(); ++it)
            if (!KnownKeys().count(it.key())) doc[it.key()] = it.value();
    KeyWriter writer(values, doc);
    ForEachSettingsKey(writer);
    doc[kAssetFolderKey] = values.exportFolder;
    return doc;
}

Settings FactorySettings(const Settings& start)
{
    Settings factory;
    factory.databaseFolder = start.databaseFolder;
    factory.exportFolder = start.exportFolder;
    factory.audioSourceFolder = start.audioSourceFolder;
    factory.audioDestinationFolder = start.audioDestinationFolder;
    factory.imageDestinationFolder = start.imageDestinationFolder;
    factory.triviaBaseFolder = start.triviaBaseFolder;
    factory.triviaBgPercent = kFirstStartTriviaBgPercent;
    return factory;
}

std::string DescribeProblems(const std::vector<KeyProblem>& problems)
{
    std::string text;
    for (const KeyProblem& p : problems) {
        if (!text.empty()) text += ", ";
        text += p.key + " (" + p.what + ")";
    }
    return text;
}

std::string SettingsFilePath(const std::string& folder)
{
    return folder + "/settings.json";
}

bool LooksLikeOurSettings(const json& doc)
{
    if (!doc.is_object()) return false;
    int found = 0;
    for (const char* key : kOurKeys)
        if (doc.contains(key)) ++found;
    return found >= 3;
}

bool ApplySettingsDocument(const json& doc, SettingsWindowValues& win, std::string& error)
{
    const std::string keptImageDestination = imageDestinationFolder;
    const std::string keptExport = exportFolder;
    const std::string keptDatabase = databaseFolder;
    const std::string keptAudioSource = audioSourceFolder;
    const std::string keptAudioDestination = audioDestinationFolder;
    std::string audioDestinationAsGiven;

    try {
        if (!doc.is_object()) (void)doc.value("imageDuration", 0); // raises the library's own type error

        imageDuration = ReadInt(doc, "imageDuration", 10);
        transitionDuration = ReadInt(doc, "transitionDuration", 2);
        transitionMode = ReadInt(doc, "transitionMode", 1);
        databaseFolder = ReadString(doc, "databaseFolder", defaults::kDatabaseFolder);
        font = ReadString(doc, "font", defaults::kFontName);
        fontSize = ReadInt(doc, "fontSize", 10);
        exportFolder = ReadString(doc, "exportFolder", defaults::kExportFolder);
        audioSourceFolder = ReadString(doc, "audioSourceFolder", defaults::kAudioSourceFolder);
        audioDestinationFolder = ReadString(doc, "audioDestinationFolder", defaults::kAudioDestinationFolder);
        audioDestinationAsGiven = audioDestinationFolder;
        // Values shown in spin controls are held to the controls' ranges, so no later
        // arithmetic on them can overflow.
        defaultVideoDurationHours = std::clamp(ReadInt(doc, "defaultVideoDurationHours", 0), 0, 24);
        defaultVideoDurationMinutes = std::clamp(ReadInt(doc, "defaultVideoDurationMinutes", 0), 0, 60);
        defaultVideoDurationSeconds = std::clamp(ReadInt(doc, "defaultVideoDurationSeconds", 0), 0, 60);
        defaultImageDuration = std::clamp(ReadInt(doc, "defaultImageDuration", 10), 0, 20);
        scanAudioOnStartup = ReadBool(doc, "scanAudioOnStartup", false);
        resolutionWidth = ReadInt(doc, "resolutionWidth", 1920);
        resolutionHeight = ReadInt(doc, "resolutionHeight", 1080);
        imageDestinationFolder = ReadString(doc, "imageDestinationFolder", defaults::kImageDestinationFolder);
        useTransitions = ReadBool(doc, "useTransitions", true);
        transitionDurationSecondsSetting = ReadDouble(doc, "transitionDurationSecondsSetting", 0.5);
        treeFont = ReadString(doc, "treeFont", font);
        treeFontSize = ReadInt(doc, "treeFontSize", fontSize);
        listBoxFont = ReadString(doc, "listBoxFont", font);
        listBoxFontSize = ReadInt(doc, "listBoxFontSize", fontSize);
        generatedListBoxFont = ReadString(doc, "generatedListBoxFont", listBoxFont);
        if (generatedListBoxFont.empty()) generatedListBoxFont = listBoxFont;
        generatedListBoxFontSize = ReadInt(doc, "generatedListBoxFontSize", listBoxFontSize);
        if (generatedListBoxFontSize < 1) generatedListBoxFontSize = listBoxFontSize;
        showSplashScreen = ReadBool(doc, "showSplashScreen", true);
        treeFontColor = ReadString(doc, "treeFontColor", "#000000");
        listBoxFontColor = ReadString(doc, "listBoxFontColor", "#000000");
        panelBgColor = ReadString(doc, "panelBgColor", "");
        tabsBgColor = ReadString(doc, "tabsBgColor", "");
        labelsFontColor = ReadString(doc, "labelsFontColor", "#000000");
        generatedListFontColor = ReadString(doc, "generatedListFontColor",
                                            listBoxFontColor.empty() ? "#000000" : listBoxFontColor);
        treeBgColor = ReadString(doc, "treeBgColor", "");
        listBoxBgColor = ReadString(doc, "listBoxBgColor", "");
        generatedListBgColor = ReadString(doc, "generatedListBgColor", "");
        win.audioDeviceType = ReadString(doc, "audioDeviceType", "");
        win.audioDeviceName = ReadString(doc, "audioDeviceName", "");
        const double volume = ReadDouble(doc, "audioVolume", 0.8);
        win.audioVolume = (volume >= 0.0 && volume <= 1.0) ? volume : 0.8; // NaN fails both tests
        useUniqueSongs = ReadBool(doc, "useUniqueSongs", false);
        const int percent = ReadInt(doc, "triviaBgPercent", 30);
        triviaBgPercent = percent < 1 ? 1 : (percent > 50 ? 50 : percent);
        win.exportEDL = ReadBool(doc, "exportEDL", false);
        win.edlMarkerColor = ReadString(doc, "edlMarkerColor", "");
        hasAudioTrash = ReadBool(doc, "hasAudioTrash", false);
        imageTrashByDb.clear();
        auto trash = doc.find("imageTrashByDb");
        if (trash != doc.end() && trash->is_array())
            for (const auto& name : *trash)
                if (name.is_string()) imageTrashByDb.insert(name.get<std::string>());
    } catch (const std::exception& e) {
        error = e.what();
        return false;
    }

    RecomputeEffectiveTransition();

    // A folder the file leaves empty keeps the folder known before the load.
    if (imageDestinationFolder.empty() && !keptImageDestination.empty())
        imageDestinationFolder = keptImageDestination;
    if (exportFolder.empty() && !keptExport.empty()) exportFolder = keptExport;
    if (databaseFolder.empty() && !keptDatabase.empty()) databaseFolder = keptDatabase;
    if (audioSourceFolder.empty() && !keptAudioSource.empty()) audioSourceFolder = keptAudioSource;
    if (audioDestinationFolder.empty() && !keptAudioDestination.empty())
        audioDestinationFolder = keptAudioDestination;

    if (!imageDestinationFolder.empty()) CheckAndCreateFolder(imageDestinationFolder);
    if (!databaseFolder.empty()) CheckAndCreateFolder(databaseFolder);
    if (!exportFolder.empty()) CheckAndCreateFolder(exportFolder);
    if (!audioSourceFolder.empty()) CheckAndCreateFolder(audioSourceFolder);
    if (!audioDestinationAsGiven.empty()) CheckAndCreateFolder(audioDestinationAsGiven);
    return true;
}

bool ReadTriviaBaseFolder(const json& doc, std::string& folder, std::string& error)
{
    folder.clear();
    if (!doc.is_object()) return true; // already reported by the apply step
    try {
        folder = ReadString(doc, "triviaBaseFolder", "");
        return true;
    } catch (const std::exception& e) {
        error = e.what();
        folder.clear();
        return false;
    }
}

json BuildSettingsDocument(const SettingsWindowValues& win)
{
    json doc = json::object();
    doc["imageDuration"] = imageDuration;
    doc["transitionDuration"] = transitionDuration;
    doc["transitionMode"] = transitionMode;
    doc["databaseFolder"] = databaseFolder;
    doc["font"] = font;
    doc["fontSize"] = fontSize;
    doc["exportFolder"] = exportFolder;
    doc["assetFolder"] = exportFolder;
    doc["audioSourceFolder"] = audioSourceFolder;
    doc["audioDestinationFolder"] = audioDestinationFolder;
    doc["defaultVideoDurationHours"] = defaultVideoDurationHours;
    doc["defaultVideoDurationMinutes"] = defaultVideoDurationMinutes;
    doc["defaultVideoDurationSeconds"] = defaultVideoDurationSeconds;
    doc["defaultImageDuration"] = defaultImageDuration;
    doc["scanAudioOnStartup"] = scanAudioOnStartup;
    doc["resolutionWidth"] = resolutionWidth;
    doc["resolutionHeight"] = resolutionHeight;
    doc["imageDestinationFolder"] = imageDestinationFolder;
    doc["useTransitions"] = useTransitions;
    doc["transitionDurationSecondsSetting"] = transitionDurationSecondsSetting;
    doc["treeFont"] = treeFont;
    doc["treeFontSize"] = treeFontSize;
    doc["listBoxFont"] = listBoxFont;
    doc["listBoxFontSize"] = listBoxFontSize;
    doc["generatedListBoxFont"] = generatedListBoxFont;
    doc["generatedListBoxFontSize"] = generatedListBoxFontSize;
    doc["showSplashScreen"] = showSplashScreen;
    doc["treeFontColor"] = treeFontColor;
    doc["listBoxFontColor"] = listBoxFontColor;
    doc["panelBgColor"] = panelBgColor;
    doc["tabsBgColor"] = tabsBgColor;
    doc["labelsFontColor"] = labelsFontColor;
    doc["generatedListFontColor"] = generatedListFontColor;
    doc["treeBgColor"] = treeBgColor;
    doc["listBoxBgColor"] = listBoxBgColor;
    doc["generatedListBgColor"] = generatedListBgColor;
    doc["audioDeviceType"] = win.audioDeviceType;
    doc["audioDeviceName"] = win.audioDeviceName;
    doc["audioVolume"] = win.audioVolume;
    doc["useUniqueSongs"] = useUniqueSongs;
    doc["triviaBgPercent"] = triviaBgPercent;
    doc["exportEDL"] = win.exportEDL.value_or(false);
    doc["edlMarkerColor"] = win.edlMarkerColor.value_or(std::string());
    doc["hasAudioTrash"] = hasAudioTrash;
    json trash = json::array();
    for (const auto& name : imageTrashByDb) trash.push_back(name);
    doc["imageTrashByDb"] = std::move(trash);
    doc["triviaBaseFolder"] = triviaBaseFolder;
    return doc;
}

std::string SettingsWrittenForm(const json& doc)
{
    // nlohmann's object keeps its keys in ascending byte order.
    return doc.dump(4);
}

SettingsLoadResult LoadSettingsFromFolder(const std::string& folder, const std::string& workingDir,
                                          SettingsWindowValues& win)
{
    SettingsLoadResult result;
    {
        std::error_code ec;
        fs::create_directories(fs::u8path(folder), ec);
        if (!fs::is_directory(fs::u8path(folder), ec))
            LoggerUtils::LogError("Failed to create settings folder at: " + folder);
    }
    const std::string path = SettingsFilePath(folder);

    json doc;
    std::string parseError;
    switch (ReadJsonFile(path, doc, parseError)) {
    case ReadOutcome::Loaded: result.loaded = true; break;
    case ReadOutcome::Unparsable:
        LoggerUtils::LogError("Failed to load settings from AppData: " + parseError);
        // The defaults are saved over it next: keep the user's file first.
        result.keptUnreadableAs = KeepCorruptFileAside(path);
        if (!result.keptUnreadableAs.empty())
            LoggerUtils::LogWarning("Unreadable settings kept as " + result.keptUnreadableAs);
        break;
    case ReadOutcome::Absent: break;
    }

    // One-time take-over of a settings.json left in the working directory by an
    // older version. Only a file that is plainly ours is copied; the original is
    // never removed, because the working directory may be anybody's folder.
    if (!result.loaded && !workingDir.empty()) {
        const std::string local = SettingsFilePath(workingDir);
        std::error_code ec;
        if (fs::is_regular_file(fs::u8path(local), ec) &&
            fs::weakly_canonical(fs::u8path(local), ec) != fs::weakly_canonical(fs::u8path(path), ec)) {
            json localDoc;
            std::string localError;
            const ReadOutcome outcome = ReadJsonFile(local, localDoc, localError);
            if (outcome == ReadOutcome::Unparsable) {
                LoggerUtils::LogError("Failed to load settings from local file: " + localError);
            } else if (outcome == ReadOutcome::Loaded) {
                if (LooksLikeOurSettings(localDoc)) {
                    doc = std::move(localDoc);
                    result.loaded = true;
                    try {
                        if (::WriteFileAtomically(path, SettingsWrittenForm(doc)))
                            LoggerUtils::LogInfo("Copied settings.json from the working directory: " + local,
                                                 true);
                        else
                            LoggerUtils::LogWarning(
                                "Could not copy settings.json from the working directory to: " + path);
                    } catch (const std::exception& e) {
                        LoggerUtils::LogWarning(
                            std::string("Could not copy settings.json from the working directory: ") +
                            e.what());
                    }
                } else {
                    LoggerUtils::LogWarning(
                        "Ignored settings.json in the working directory (not a Pictavo settings file): " +
                        local);
                }
            }
        }
    }

    if (result.loaded) {
        std::string error;
        result.applied = ApplySettingsDocument(doc, win, error);
        if (!result.applied) {
            LoggerUtils::LogError("Error applying settings: " + error);
            result.errors.push_back(error);
            ApplyDefaultSettings();
            RecomputeEffectiveTransition();
        }
        std::string trivia;
        if (!ReadTriviaBaseFolder(doc, trivia, error)) {
            LoggerUtils::LogError("Error applying settings: " + error);
            result.errors.push_back(error);
        }
        triviaBaseFolder = trivia.empty() ? DocumentsPictavoFolder() : trivia;
        CreateTriviaFolders();
    } else {
        ApplyDefaultSettings();
        transitionDurationSecondsSetting = 0.5;
        useTransitions = true;
        RecomputeEffectiveTransition();
        win.audioDeviceType.clear();
        win.audioDeviceName.clear();
        win.audioVolume = 0.8;
        generatedListBoxFont = listBoxFont;
        generatedListBoxFontSize = listBoxFontSize;
        hasAudioTrash = false;
        imageTrashByDb.clear();
    }
    return result;
}

SettingsSaveResult SaveSettingsToFolder(const std::string& folder, const SettingsWindowValues& win)
{
    SettingsSaveResult result;
    std::error_code ec;
    fs::create_directories(fs::u8path(folder), ec);
    try {
        const std::string text = SettingsWrittenForm(BuildSettingsDocument(win));
        result.ok = ::WriteFileAtomically(SettingsFilePath(folder), text);
    } catch (const std::exception& e) {
        result.exceptionText = e.what();
        result.ok = false;
    }
    return result;
}

} // namespace settingsjson
