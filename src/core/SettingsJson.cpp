#include "core/SettingsJson.h"

#include "export/EdlWriter.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <optional>
#include <type_traits>

using nlohmann::json;

namespace settingsjson {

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
    void Int(const char* key, T S::*member, Rules&&...)
    {
        doc_[key] = values_.*member;
    }
    template <typename T, typename... Rules>
    void Double(const char* key, T S::*member, Rules&&...)
    {
        doc_[key] = values_.*member;
    }
    template <typename T, typename... Rules>
    void Bool(const char* key, T S::*member, Rules&&...)
    {
        doc_[key] = values_.*member;
    }
    template <typename T, typename... Rules>
    void Text(const char* key, T S::*member, Rules&&...)
    {
        doc_[key] = values_.*member;
    }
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
    void Int(const char* key, Rest&&...)
    {
        names.insert(key);
    }
    template <typename... Rest>
    void Double(const char* key, Rest&&...)
    {
        names.insert(key);
    }
    template <typename... Rest>
    void Bool(const char* key, Rest&&...)
    {
        names.insert(key);
    }
    template <typename... Rest>
    void Text(const char* key, Rest&&...)
    {
        names.insert(key);
    }
    template <typename... Rest>
    void Names(const char* key, Rest&&...)
    {
        names.insert(key);
    }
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
    for (const std::string& key : KnownKeys())
        if (doc.contains(key)) ++found;
    return found >= 3;
}

std::string SettingsWrittenForm(const json& doc)
{
    // nlohmann's object keeps its keys in ascending byte order.
    return doc.dump(4);
}

} // namespace settingsjson
