/*
 * Holds the text rules for songs: keys that identify a song, durations, genre lists, list rows,
 * and the search for a song's file on disk. The functions keep no state between calls. The key
 * builders pass names through NormalizeKeyText, so differences in case or spacing do not make two
 * songs out of one, and the row texts take their times from FormatDurationHms.
 * SplitArtistAlbumLine reads an artist back out of a row by the same " - " that
 * FormatArtistRowText writes, so the two must change together.
 */
#include "audio/AudioTrack.h"

#include "core/TextUtil.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// A fixed set that, unlike isspace, does not depend on the locale. Bytes above 127 do not match,
// so UTF-8 characters stay whole.
bool IsWs(unsigned char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// For text of blanks only, b runs up to e and the second loop does not start, which gives an empty
// string.
std::string TrimWs(const std::string& s)
{
    size_t b = 0, e = s.size();
    while (b < e && IsWs(static_cast<unsigned char>(s[b]))) ++b;
    while (e > b && IsWs(static_cast<unsigned char>(s[e - 1]))) --e;
    return s.substr(b, e - b);
}

// Keeps empty pieces: "3,,7" gives "3", "" and "7", and an empty text gives one empty piece. The
// callers have to filter them out.
std::vector<std::string> SplitCommas(const std::string& csv)
{
    std::vector<std::string> parts;
    size_t start = 0;
    while (true) {
        const size_t comma = csv.find(',', start);
        parts.push_back(csv.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return parts;
}

// strtol-like: leading white space, optional sign, digits; trailing text ignored.
bool ParseLeadingInt(const std::string& piece, int& out)
{
    const char* begin = piece.c_str();
    char* end = nullptr;
    // strtol sets errno on overflow but does not clear it on success, so an old ERANGE would
    // otherwise reject a good number.
    errno = 0;
    const long v = std::strtol(begin, &end, 10);
    // An unmoved end pointer means no digits were found. The INT limits matter where long is wider
    // than int; "12abc" passes as 12.
    if (end == begin || errno == ERANGE || v < INT_MIN || v > INT_MAX) return false;
    out = static_cast<int>(v);
    return true;
}

// Negative and NaN durations count as 0; halves round up, so 59.5 gives 60.
long long RoundedWholeSeconds(double seconds)
{
    if (std::isnan(seconds) || seconds < 0) return 0;
    return std::llround(seconds);
}

bool Exists(const std::string& path)
{
    std::error_code ec;
    return fs::exists(fs::u8path(path), ec);
}

} // namespace

std::string NormalizeKeyText(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    bool pendingBlank = false;
    for (char c : text) {
        if (IsWs(static_cast<unsigned char>(c))) {
            // A blank is only noted here and written once another character follows, and only if
            // some text came before. So runs shrink to one space and the ends are trimmed: "  Foo
            // \t BAR " becomes "foo bar".
            pendingBlank = !out.empty();
            continue;
        }
        if (pendingBlank) out.push_back(' ');
        pendingBlank = false;
        out.push_back(AsciiLower(c));
    }
    return out;
}

// Uses the id when there is one, then artist and title, then the file name. The prefixes keep the
// kinds apart, so a title "5" cannot equal the id 5. One of artist and title is enough: artist
// "Foo" without a title gives "at:foo|".
std::string MakeTrackKey(const AudioTrack& track)
{
    if (track.id > 0) return "id:" + std::to_string(track.id);
    const std::string a = NormalizeKeyText(track.artist);
    const std::string t = NormalizeKeyText(track.title);
    if (a.empty() && t.empty()) return "fn:" + NormalizeKeyText(track.fileName);
    return "at:" + a + "|" + t;
}

std::string UsedSongName(const AudioTrack& track)
{
    return track.fileName.empty() ? LastPathComponent(track.filePath) : track.fileName;
}

// An empty result means that the track has no id to build a key from; MakeUsedSongFileKey signals
// a missing name the same way.
std::string MakeUsedSongIdKey(const AudioTrack& track)
{
    return track.id >= 1 ? "id:" + std::to_string(track.id) : std::string();
}

// Built even when artist and title are both blank, which gives "norm:|" for every such song;
// MakeUsedSongKey therefore checks for text before using it.
std::string MakeUsedSongNormKey(const AudioTrack& track)
{
    return "norm:" + NormalizeKeyText(track.artist) + "|" + NormalizeKeyText(track.title);
}

std::string MakeUsedSongFileKey(const AudioTrack& track)
{
    const std::string name = NormalizeKeyText(UsedSongName(track));
    return name.empty() ? std::string() : "file:" + name;
}

// Tries id, then artist and title, then file name. The result is empty when the track has none of
// these.
std::string MakeUsedSongKey(const AudioTrack& track)
{
    if (track.id >= 1) return MakeUsedSongIdKey(track);
    if (!NormalizeKeyText(track.artist).empty() || !NormalizeKeyText(track.title).empty())
        return MakeUsedSongNormKey(track);
    return MakeUsedSongFileKey(track);
}

std::string FormatDurationShort(double seconds)
{
    const long long s = RoundedWholeSeconds(seconds);
    // Decided on the rounded value: 3599.4 stays in the short form as "59:59", while 3599.6 rounds
    // to 3600 and takes the form with hours.
    if (s / 3600 >= 1) return FormatHms(s);
    char buf[48];
    std::snprintf(buf, sizeof buf, "%02lld:%02lld", (s % 3600) / 60, s % 60);
    return buf;
}

std::string FormatDurationHms(double seconds)
{
    return FormatHms(RoundedWholeSeconds(seconds));
}

std::string FormatDurationCompact(double seconds)
{
    // Adding a half and then cutting off the fraction rounds positive values: 61.5 becomes 62 and
    // prints as "01:02".
    const double shifted = seconds + 0.5;
    int s = 0;
    // Converting a double that does not fit an int is undefined behaviour, so the range is tested
    // first; NaN, infinite and huge values keep s at 0 and print as "00:00".
    if (std::isfinite(shifted) && shifted < static_cast<double>(INT_MAX) &&
        shifted > static_cast<double>(INT_MIN))
        s = static_cast<int>(shifted);
    const int h = s / 3600, m = (s % 3600) / 60, r = s % 60;
    char buf[48];
    // Hours appear only when there are some, and without a leading zero: 3725 seconds give
    // "1:02:05".
    if (h <= 0)
        std::snprintf(buf, sizeof buf, "%02d:%02d", m, r);
    else
        std::snprintf(buf, sizeof buf, "%d:%02d:%02d", h, m, r);
    return buf;
}

double SumTrackDurations(const std::vector<AudioTrack>& tracks)
{
    double total = 0.0;
    for (const auto& t : tracks) total += t.duration;
    return total;
}

int CompareTextNoCase(const std::string& a, const std::string& b)
{
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        // Compared as unsigned bytes, so UTF-8 characters beyond ASCII sort after ASCII ones
        // whether or not char is signed.
        const unsigned char ca = static_cast<unsigned char>(AsciiLower(a[i]));
        const unsigned char cb = static_cast<unsigned char>(AsciiLower(b[i]));
        if (ca != cb) return ca < cb ? -1 : 1;
    }
    if (a.size() == b.size()) return 0;
    // The shorter text is here a prefix of the longer one and sorts first.
    return a.size() < b.size() ? -1 : 1;
}

int CompareIgnoringAsciiCase(const std::string& a, const std::string& b)
{
    return CompareTextNoCase(a, b);
}

// The first " - " ends the artist. With wantAlbum a second one must end the album: "Foo - Bar -
// (03:20)" gives "Foo" and "Bar", while "Foo - Bar" returns false. Both outputs are cleared first
// and set only on success, so a false return leaves them empty.
bool SplitArtistAlbumLine(const std::string& rowText, bool wantAlbum, std::string& artist, std::string& album)
{
    artist.clear();
    album.clear();
    const std::string text = TrimWs(rowText);
    if (text.empty()) return false;
    const size_t sep = text.find(" - ");
    if (sep == std::string::npos) return false;
    const std::string a = TrimWs(text.substr(0, sep));
    if (a.empty()) return false;
    if (!wantAlbum) {
        artist = a;
        return true;
    }
    const std::string rest = TrimWs(text.substr(sep + 3));
    const size_t sep2 = rest.find(" - ");
    if (sep2 == std::string::npos) return false;
    const std::string al = TrimWs(rest.substr(0, sep2));
    if (al.empty()) return false;
    artist = a;
    album = al;
    return true;
}

// Keeps the order and repeats of the list and skips pieces without a leading number: "3, 1,x,3"
// gives 3, 1, 3. ParseGenreIdsGenreRule turns the same text into 1, 3.
std::vector<int> ParseGenreIdsFull(const std::string& csv)
{
    std::vector<int> ids;
    for (const auto& raw : SplitCommas(csv)) {
        const std::string piece = TrimWs(raw);
        int v = 0;
        if (!piece.empty() && ParseLeadingInt(piece, v)) ids.push_back(v);
    }
    return ids;
}

std::vector<std::string> ParseGenreNamesFull(const std::string& csv)
{
    std::vector<std::string> names;
    for (const auto& raw : SplitCommas(csv)) {
        std::string piece = TrimWs(raw);
        if (!piece.empty()) names.push_back(std::move(piece));
    }
    return names;
}

std::vector<int> ParseGenreIdsGenreRule(const std::string& csv)
{
    std::vector<int> ids;
    for (const auto& piece : SplitCommas(csv)) {
        int v = 0;
        // No trimming is needed, as strtol skips leading blanks and text after the digits is
        // ignored.
        if (!piece.empty() && ParseLeadingInt(piece, v)) ids.push_back(v);
    }
    std::sort(ids.begin(), ids.end());
    // std::unique removes only neighbouring repeats, so the sort has to come first.
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    return ids;
}

// Unlike ParseGenreNamesFull, does not trim: "Rock, Pop" gives "Rock" and " Pop", and a piece of
// blanks only is kept.
std::vector<std::string> ParseGenreNamesGenreRule(const std::string& csv)
{
    std::vector<std::string> names;
    for (auto& piece : SplitCommas(csv))
        if (!piece.empty()) names.push_back(piece);
    return names;
}

std::string FormatSongListLine(const AudioTrack& track, bool used)
{
    const std::string d = FormatDurationHms(track.duration);
    std::string line;
    // The artist is shown only beside a title; a song with an artist but no title falls back to
    // its file name.
    if (!track.title.empty() && !track.artist.empty())
        line = track.title + " - " + track.artist + " (" + d + ")";
    else if (!track.title.empty())
        line = track.title + " (" + d + ")";
    else
        line = track.fileName + " (" + d + ")";
    if (used) line += " (Used)";
    return line;
}

std::string FormatArtistRowText(const std::string& artist, double totalSeconds, double usedSeconds,
                                bool uniqueSongs)
{
    std::string row = artist + " - (" + FormatDurationHms(totalSeconds) + ")";
    if (uniqueSongs) row += " (Used: " + FormatDurationHms(usedSeconds) + ")";
    return row;
}

std::string FormatAlbumRowText(const std::string& first, const std::string& second, double totalSeconds,
                               double usedSeconds, bool uniqueSongs)
{
    std::string row = first;
    // An empty second part drops its separator too, so the row does not end in a loose dash before
    // the time.
    if (!second.empty()) row += " - " + second;
    row += " (" + FormatDurationHms(totalSeconds) + ")";
    if (uniqueSongs) row += " (Used: " + FormatDurationHms(usedSeconds) + ")";
    return row;
}

std::string FormatAvailableSongsStatusText(int shown, double shownSeconds, int used, double usedSeconds,
                                           bool hideUsed)
{
    std::string text =
        "Available Songs: " + std::to_string(shown) + " (" + FormatDurationHms(shownSeconds) + ")";
    // With no used songs the second part is left out, whatever hideUsed says.
    if (used > 0)
        text += std::string(hideUsed ? " | Hidden Used: " : " | Used In View: ") + std::to_string(used) +
                " (" + FormatDurationHms(usedSeconds) + ")";
    return text;
}

// Tries the stored path as it is, then places below sourceFolder: a relative stored path, the last
// folder and file name of an absolute one, and last the plain file name. The first file that
// exists wins. An empty result means nothing was found, and an exception on the way ends the
// search with the same result.
std::string ResolveAudioTrackPathIn(const AudioTrack& track, const std::string& sourceFolder)
{
    try {
        const std::string& stored = track.filePath;
        if (!stored.empty() && Exists(stored)) return stored;
        if (sourceFolder.empty()) return {};
        const fs::path root = fs::u8path(sourceFolder);
        if (!stored.empty()) {
            // Libraries written on Windows hold "C:\..." paths: those are absolute too, and
            // their components are separated by "\" as well as "/".
            const bool driveAbsolute =
                stored.size() >= 3 && stored[1] == ':' && (stored[2] == '/' || stored[2] == '\\');
            const bool absolute = driveAbsolute || stored[0] == '/' || stored[0] == '\\';
            if (!absolute) {
                const fs::path candidate = root / fs::u8path(stored);
                if (Exists(candidate.u8string())) return candidate.u8string();
            } else {
                std::vector<std::string> parts;
                size_t start = 0;
                while (start <= stored.size()) {
                    const size_t cut = stored.find_first_of("/\\", start);
                    const std::string part =
                        stored.substr(start, cut == std::string::npos ? std::string::npos : cut - start);
                    // Doubled or trailing separators give empty parts, which must not count as
                    // folder names.
                    if (!part.empty()) parts.push_back(part);
                    if (cut == std::string::npos) break;
                    start = cut + 1;
                }
                // parts[0] may be the drive ("C:"), which is not a folder name.
                const size_t minParts = driveAbsolute ? 3 : 2;
                // Needs a folder and a file name besides the drive. "C:\Music\Foo\a.mp3" tries
                // Foo/a.mp3 below the source folder; "C:\a.mp3" has only two parts and is passed
                // over, since its "folder" would be the drive.
                if (parts.size() >= minParts) {
                    const std::string& folder = parts[parts.size() - 2];
                    const std::string& name = parts.back();
                    const fs::path candidate = root / fs::u8path(folder) / fs::u8path(name);
                    if (Exists(candidate.u8string())) return candidate.u8string();
                }
            }
        }
        // Also reached when the stored path is empty or its candidates do not exist.
        if (!track.fileName.empty()) {
            const fs::path candidate = root / fs::u8path(track.fileName);
            if (Exists(candidate.u8string())) return candidate.u8string();
        }
    } catch (...) {
    }
    return {};
}
