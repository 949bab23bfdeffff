/*
 * Writes an edit decision list with one marker per audio file and maps colour names to marker
 * colours. WriteEdlWithSummary collects the stored display names, lets WriteEdl build and save the
 * list, and then adds the session summary. WriteEdl keeps a running frame total, so the order of
 * audioNames fixes where each marker lands. The colour functions stand apart from this: they
 * compare names through LowerNoSpaces, and WriteEdl takes a finished colour token.
 */
#include "export/EdlWriter.h"

#include "core/TextUtil.h"
#include "export/ExportText.h"
#include "export/LibraryNameLookup.h"
#include "export/SessionSummary.h"
#include "export/TrackManifest.h"

#include <clocale>
#include <cstdio>
#include <cwctype>
#include <locale.h>
#include <wctype.h>
#include <filesystem>

namespace fs = std::filesystem;

// Counts 30 frames a second, thus 1800 a minute and 108000 an hour: 109835 gives 01:01:01:05.
// Negative input counts as 0, and hours beyond 99 widen the field instead of wrapping.
std::string FramesToTimecode(long long f)
{
    if (f < 0) f = 0;
    const long long hh = f / 108000;
    const long long r = f % 108000;
    char buf[64];
    std::snprintf(buf, sizeof buf, "%02lld:%02lld:%02lld:%02lld", hh, r / 1800, (r % 1800) / 30, r % 30);
    return buf;
}

std::string SanitizeMarkerName(const std::string& name)
{
    std::string out;
    out.reserve(name.size());
    for (size_t i = 0; i < name.size(); ++i) {
        // Where char is signed, bytes from 0x80 up would be negative, pass the test for control
        // characters and turn every non-ASCII letter into blanks.
        const unsigned char c = static_cast<unsigned char>(name[i]);
        // A line break inside a name would end the marker line early, so control characters become
        // blanks.
        if (c < 0x20 || c == 0x7F) {
            out += ' ';
        } else if (c == '|') {
            // "|" starts the next field of a marker line and the format has no escape for it:
            // "AC|DC" would be cut, and "x |D:5" would forge a field.
            out += '/';
        } else if (c == 0xC2 && i + 1 < name.size() && static_cast<unsigned char>(name[i + 1]) >= 0x80 &&
                   static_cast<unsigned char>(name[i + 1]) <= 0x9F) {
            out += ' '; // C1 control (NEL and friends), two bytes in UTF-8
            // Skips the second byte of the pair, so that one control character yields one blank
            // and no stray continuation byte.
            ++i;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

bool WriteEdl(const std::string& edlPath, const std::string& title,
              const std::vector<std::string>& audioNames, const std::map<std::string, long long>& audioFrames,
              const std::string& colorToken, const std::map<std::string, std::string>* displayNames,
              const std::string& projectFolder)
{
    try {
        const fs::path edl = fs::u8path(edlPath);
        std::string text;
        text.reserve(64 + audioNames.size() * 160);
        text += "TITLE: " + title + "\nFCM: NON-DROP FRAME\n\n";
        // This folder serves only to look up names for files without a display name. Without a
        // project folder it is taken to lie beside the EDL.
        const fs::path audioFolder =
            (projectFolder.empty() ? edl.parent_path() : fs::u8path(projectFolder)) / "audio";
        long long running = 0;
        size_t i = 0;
        for (const auto& file : audioNames) {
            ++i;
            const std::string in = FramesToTimecode(running);
            // Each event is one frame long and only carries the marker; the length of the audio
            // shows in the distance to the next event.
            const std::string outTc = FramesToTimecode(running + 1);
            text += MarkerNumber(i);
            text += "  001      V     C        " + in + " " + outTc + " " + in + " " + outTc + "  \n";
            std::string name;
            // Both a missing and an empty display name lead to the lookup by audio file.
            if (displayNames) {
                const auto it = displayNames->find(file);
                if (it != displayNames->end() && !it->second.empty()) name = it->second;
            }
            if (name.empty()) name = DisplayNameForAudioFile((audioFolder / fs::u8path(file)).u8string());
            text += " |C:" + colorToken + " |M:" + SanitizeMarkerName(name) + " |D:1\n\n";
            // Only a known, positive length moves the position. Files of 300 and 450 frames put
            // the third marker at frame 750, 00:00:25:00; a file without a length leaves the next
            // marker at its own position.
            const auto frames = audioFrames.find(file);
            if (frames != audioFrames.end() && frames->second > 0) running += frames->second;
        }
        return WriteWholeTextFile(edlPath, text);
    } catch (...) {
        // Every exception, such as one from a path conversion, becomes a plain false, so callers
        // have a single failure to handle.
        return false;
    }
}

std::string WriteEdlWithSummary(const std::string& folder, const std::string& projectName,
                                const std::vector<std::string>& audioNames,
                                const std::map<std::string, long long>& audioFrames,
                                const std::string& colorToken, const std::string& projectFolder)
{
    std::map<std::string, std::string> names;
    ReadTrackDisplayNames(folder, names);
    const std::string edlName = projectName + ".EDL";
    const fs::path dir = fs::u8path(folder);
    // An empty map is passed as null, and WriteEdl then looks up every name by its audio file.
    if (!WriteEdl((dir / fs::u8path(edlName)).u8string(), projectName, audioNames, audioFrames, colorToken,
                  names.empty() ? nullptr : &names, projectFolder))
        return "Failed to generate EDL file.";
    // Reached only once the EDL has been written, so a failed export adds no summary.
    WriteSessionSummary((dir / fs::u8path(projectName + "-sum.txt")).u8string(), audioNames, projectFolder);
    return "EDL generated: " + edlName;
}

// Makes names comparable: "Sky Blue" becomes "skyblue". Only the ASCII white space listed below is
// dropped; other Unicode spaces stay.
std::string LowerNoSpaces(const std::string& utf8Text)
{
    // Lower-case every letter whatever locale the process runs in: the C locale of a
    // program that never called setlocale would leave letters beyond ASCII alone.
    static const locale_t utf8Locale = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0));
    std::string out;
    out.reserve(utf8Text.size());
    for (size_t i = 0; i < utf8Text.size();) {
        char32_t cp = 0;
        const size_t length = DecodeUtf8At(utf8Text, i, cp);
        if (length == 0) {
            // The index must advance here as well, or an invalid byte would keep the loop running
            // forever.
            out += utf8Text[i++]; // a byte that starts no character stays as it was
            continue;
        }
        i += length;
        if (cp == ' ' || cp == '\t' || cp == '\n' || cp == '\v' || cp == '\f' || cp == '\r') continue;
        // If the UTF-8 locale could not be created, the process locale decides which letters are
        // lowered.
        const wint_t lowered =
            utf8Locale ? towlower_l(static_cast<wint_t>(cp), utf8Locale) : towlower(static_cast<wint_t>(cp));
        AppendUtf8(out, static_cast<char32_t>(lowered));
    }
    return out;
}

std::string MarkerColorTokenForText(const std::string& utf8Selection)
{
    // The keys are lower case without blanks because they are searched for in text reduced by
    // LowerNoSpaces. The first row found anywhere in it wins, so "Green Blue" gives blue, whose
    // row comes first.
    static const char* const kTable[][2] = {
        {"blue", "ResolveColorBlue"},   {"red", "ResolveColorRed"},
        {"green", "ResolveColorGreen"}, {"yellow", "ResolveColorYellow"},
        {"cyan", "ResolveColorCyan"},   {"magenta", "ResolveColorMagenta"},
        {"white", "ResolveColorWhite"}, {"orange", "ResolveColorOrange"},
        {"pink", "ResolveColorPink"},   {"purple", "ResolveColorPurple"},
    };
    const std::string s = LowerNoSpaces(utf8Selection);
    if (!s.empty())
        for (const auto& row : kTable)
            if (s.find(row[0]) != std::string::npos) return row[1];
    // Empty text and names without a table word, such as "Mint", end here.
    return "ResolveColorBlue";
}

// The list is built on the first call and lives until the program ends, so the returned reference
// stays valid.
const std::vector<std::string>& MarkerColorChoices()
{
    static const std::vector<std::string> kChoices = {"Blue",   "Cyan",    "Green", "Yellow",   "Red", "Pink",
                                                      "Purple", "Fuchsia", "Rose",  "Lavender", "Sky", "Mint",
                                                      "Lemon",  "Sand",    "Cocoa", "Cream"};
    return kChoices;
}

// Returns the list's own spelling, so " bLUE " gives "Blue", and an empty string when no choice
// matches.
std::string MarkerColorChoiceFor(const std::string& utf8Name)
{
    static const char* const kBlanks = " \t\n\v\f\r";
    const size_t first = utf8Name.find_first_not_of(kBlanks);
    if (first == std::string::npos) return {};
    const std::string trimmed = utf8Name.substr(first, utf8Name.find_last_not_of(kBlanks) - first + 1);
    // LowerNoSpaces would remove inner blanks and let "La vender" match "Lavender", so names of
    // several words are turned away first.
    if (trimmed.find_first_of(kBlanks) != std::string::npos) return {};
    const std::string wanted = LowerNoSpaces(trimmed);
    for (const std::string& choice : MarkerColorChoices())
        if (LowerNoSpaces(choice) == wanted) return choice;
    return {};
}
