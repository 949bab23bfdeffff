#include "export/EdlWriter.h"

#include "export/ExportText.h"
#include "export/LibraryNameLookup.h"

#include <wx/choice.h>
#include <wx/string.h>

#include <clocale>
#include <cstdio>
#include <cwctype>
#include <locale.h>
#include <wctype.h>
#include <filesystem>

namespace fs = std::filesystem;

std::string FramesToTimecode(long long f)
{
    if (f < 0) f = 0;
    const long long hh = f / 108000;
    const long long r = f % 108000;
    char buf[64];
    std::snprintf(buf, sizeof buf, "%02lld:%02lld:%02lld:%02lld", hh, r / 1800, (r % 1800) / 30,
                  r % 30);
    return buf;
}

std::string SanitizeMarkerName(const std::string& name)
{
    std::string out;
    out.reserve(name.size());
    for (size_t i = 0; i < name.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(name[i]);
        if (c < 0x20 || c == 0x7F) {
            out += ' ';
        } else if (c == 0xC2 && i + 1 < name.size() &&
                   static_cast<unsigned char>(name[i + 1]) >= 0x80 &&
                   static_cast<unsigned char>(name[i + 1]) <= 0x9F) {
            out += ' '; // C1 control (NEL and friends), two bytes in UTF-8
            ++i;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

bool WriteEdl(const std::string& edlPath, const std::string& title,
              const std::vector<std::string>& audioNames,
              const std::map<std::string, long long>& audioFrames, const std::string& colorToken,
              const std::map<std::string, std::string>* displayNames)
{
    try {
        const fs::path edl = fs::u8path(edlPath);
        std::string text;
        text.reserve(64 + audioNames.size() * 160);
        text += "TITLE: " + title + "\nFCM: NON-DROP FRAME\n\n";
        const fs::path audioFolder = edl.parent_path() / "audio";
        long long running = 0;
        size_t i = 0;
        for (const auto& file : audioNames) {
            ++i;
            const std::string in = FramesToTimecode(running);
            const std::string outTc = FramesToTimecode(running + 1);
            text += MarkerNumber(i);
            text += "  001      V     C        " + in + " " + outTc + " " + in + " " + outTc + "  \n";
            std::string name;
            if (displayNames) {
                const auto it = displayNames->find(file);
                if (it != displayNames->end() && !it->second.empty()) name = it->second;
            }
            if (name.empty()) name = DisplayNameForAudioFile((audioFolder / fs::u8path(file)).u8string());
            text += " |C:" + colorToken + " |M:" + SanitizeMarkerName(name) + " |D:1\n\n";
            const auto frames = audioFrames.find(file);
            if (frames != audioFrames.end() && frames->second > 0) running += frames->second;
        }
        return WriteWholeTextFile(edlPath, text);
    } catch (...) {
        return false;
    }
}

std::string LowerNoSpaces(const wxString& text)
{
    // Lower-case every letter whatever locale the process runs in: the C locale of a
    // program that never called setlocale would leave letters beyond ASCII alone.
    static const locale_t utf8Locale = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0));
    wxString lowerText;
    lowerText.reserve(text.length());
    for (const wxUniChar ch : text) {
        const wint_t c = static_cast<wint_t>(ch.GetValue());
        lowerText += static_cast<wxChar>(utf8Locale ? towlower_l(c, utf8Locale) : towlower(c));
    }
    const std::string lowered = lowerText.utf8_string();
    std::string out;
    out.reserve(lowered.size());
    for (char c : lowered)
        if (!(c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r')) out += c;
    return out;
}

std::string MarkerColorTokenForText(const std::string& utf8Selection)
{
    static const char* const kTable[][2] = {
        {"blue", "ResolveColorBlue"},     {"red", "ResolveColorRed"},
        {"green", "ResolveColorGreen"},   {"yellow", "ResolveColorYellow"},
        {"cyan", "ResolveColorCyan"},     {"magenta", "ResolveColorMagenta"},
        {"white", "ResolveColorWhite"},   {"orange", "ResolveColorOrange"},
        {"pink", "ResolveColorPink"},     {"purple", "ResolveColorPurple"},
    };
    const std::string s = LowerNoSpaces(wxString::FromUTF8(utf8Selection));
    if (!s.empty())
        for (const auto& row : kTable)
            if (s.find(row[0]) != std::string::npos) return row[1];
    return "ResolveColorBlue";
}

std::string MarkerColorToken(wxChoice* choice)
{
    if (!choice) return "ResolveColorBlue";
    return MarkerColorTokenForText(choice->GetStringSelection().utf8_string());
}
