/*
 * Trivia text becomes a list of entries, and a chosen folder becomes the trivia root.
 * ParseTriviaFile reads the bytes, ParseTriviaText cuts them at blank lines, and FlushTriviaEntry
 * decodes each piece and puts the subject line on top. On the folder side, ResolveTriviaRoot
 * normalises the choice, maps it to a root by its last folder names and creates that root with its
 * Images folder. Failures to create a folder are not reported, so a returned path may not exist.
 */
#include "trivia/TriviaFiles.h"

#include "core/TextUtil.h"
#include "platform/PlatformPaths.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// An empty line counts as blank, as does a lone carriage return.
bool IsBlankLine(const std::string& line)
{
    for (char c : line)
        if (c != ' ' && c != '\t' && c != '\r') return false;
    return true;
}

std::string TrimWhite(const std::string& s)
{
    const char* ws = " \t\r\n\v\f";
    const auto first = s.find_first_not_of(ws);
    if (first == std::string::npos) return {};
    const auto last = s.find_last_not_of(ws);
    return s.substr(first, last - first + 1);
}

// Windows-1252 differs from Latin-1 only in 0x80..0x9F. The five unassigned
// bytes keep the C1 code point of the same value so that no byte is lost.
const char32_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// Only "~" alone or "~/..." is expanded; a name such as "~old" is kept as it stands.
fs::path ExpandTilde(const std::string& folder)
{
    if (!folder.empty() && folder[0] == '~' && (folder.size() == 1 || folder[1] == '/'))
        return fs::u8path(platform::HomeDir() + folder.substr(1));
    return fs::u8path(folder);
}

std::string WithTrailingSeparator(std::string path)
{
    if (path.empty() || path.back() != '/') path += '/';
    return path;
}

} // namespace

// Only the last extension goes: "Big Cats.v2.txt" gives "Big Cats.v2".
std::string TriviaSubjectLineForPath(const std::string& path)
{
    return TrimWhite(DecodeTriviaBytes(fs::u8path(path).stem().u8string()));
}

std::string DecodeTriviaBytes(const std::string& bytes)
{
    // Must come first: valid UTF-8 with bytes above 0x7F would otherwise be converted a second
    // time and garbled.
    if (IsValidUtf8(bytes)) return bytes;
    // Older trivia files are often saved in the Windows code page; reading them
    // that way keeps the entry instead of dropping its text.
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 2);
    // The bytes are read as unsigned so that the range tests and the table index work above 0x7F.
    // Byte 0x80 takes index 0 and becomes U+20AC, while 0xE9 lies past the table and becomes
    // U+00E9.
    for (unsigned char c : bytes) {
        if (c < 0x80)
            out += char(c);
        else if (c < 0xA0)
            AppendUtf8(out, kCp1252High[c - 0x80]);
        else
            AppendUtf8(out, c);
    }
    return out;
}

void FlushTriviaEntry(std::string& buffer, const std::string& subjectLine, std::vector<std::string>& entries)
{
    while (!buffer.empty() && (buffer.back() == '\n' || buffer.back() == '\r')) buffer.pop_back();
    // A buffer of line ends alone is empty by now and adds no entry, so callers may flush at any
    // time.
    if (!buffer.empty()) {
        const std::string text = DecodeTriviaBytes(buffer);
        entries.push_back(subjectLine.empty() ? text : subjectLine + "\n" + text);
    }
    buffer.clear();
}

// Runs of blank lines count as one break. With subject "S", the text "A\nB\n\n\nC" gives two
// entries, "S\nA\nB" and "S\nC": the first blank line flushes, the second finds nothing collected
// and is skipped.
std::vector<std::string> ParseTriviaText(const std::string& bytes, const std::string& subjectLine)
{
    std::vector<std::string> entries;
    std::string buffer;
    bool nothingCollected = true;
    size_t pos = 0;
    while (pos < bytes.size()) {
        size_t end = bytes.find('\n', pos);
        const bool hasLineFeed = end != std::string::npos;
        if (!hasLineFeed) end = bytes.size();
        std::string line = bytes.substr(pos, end - pos);
        // CR LF files read exactly like LF files.
        if (hasLineFeed && !line.empty() && line.back() == '\r') line.pop_back();
        // Steps past the line feed, or to the end of the bytes on an unfinished last line, which
        // ends the loop.
        pos = hasLineFeed ? end + 1 : end;

        if (!IsBlankLine(line)) {
            buffer += line;
            buffer += '\n';
            nothingCollected = false;
        } else if (!nothingCollected) {
            buffer += '\n';
            FlushTriviaEntry(buffer, subjectLine, entries);
            nothingCollected = true;
        }
    }
    // The last entry often has no blank line after it; when one did follow, the buffer is empty
    // and this adds nothing.
    FlushTriviaEntry(buffer, subjectLine, entries);
    return entries;
}

std::vector<std::string> ParseTriviaFile(const std::string& path)
{
    std::ifstream in(fs::u8path(path), std::ios::binary);
    // A file that cannot be opened looks to the caller like one without entries.
    if (!in) return {};
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return ParseTriviaText(bytes, TriviaSubjectLineForPath(path));
}

std::string SanitizeTriviaSubject(const std::string& text)
{
    // Each run of these characters becomes one space, so "a/: b" gives "a b". Control characters,
    // tabs included, vanish without a space: "a\tb" gives "ab".
    static const std::string separators = "\"*/:<>?\\| ";
    std::string out;
    bool lastWasSeparator = false;
    for (char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if (c < 32) continue;
        if (separators.find(ch) != std::string::npos) {
            if (!lastWasSeparator) {
                out += ' ';
                lastWasSeparator = true;
            }
            continue;
        }
        out += ch;
        lastWasSeparator = false;
    }
    // Text made only of separators is empty after this, and the test below then matches too, so it
    // also becomes "General".
    out = TrimWhite(out);
    // "." and ".." would name the output folder itself or its parent.
    if (out.find_first_not_of('.') == std::string::npos) return "General";
    return out;
}

// Works on the text of the path and resolves no symbolic links: "/a/b/../c/" gives "/a/c". The
// root "/" keeps its slash.
std::string NormaliseTriviaFolder(const std::string& folder)
{
    std::error_code ec;
    fs::path p = ExpandTilde(folder);
    fs::path abs = fs::absolute(p, ec);
    if (ec) abs = p;
    std::string text = abs.lexically_normal().u8string();
    while (text.size() > 1 && text.back() == '/') text.pop_back();
    return text;
}

std::string EnsureTriviaFolder(const std::string& folder)
{
    const std::string text = NormaliseTriviaFolder(folder);
    std::error_code ec;
    if (!fs::is_directory(fs::u8path(text), ec)) fs::create_directories(fs::u8path(text), ec);
    return text;
}

std::string EnsureTriviaImagesFolder(const std::string& root)
{
    // The normalised path is ignored; the caller gets root back exactly as passed.
    EnsureTriviaFolder((fs::u8path(root) / "Images").u8string());
    return root;
}

std::string DefaultTriviaRoot()
{
    const std::string root = WithTrailingSeparator(platform::DocumentsDir()) + "Trivia";
    EnsureTriviaFolder(root);
    EnsureTriviaImagesFolder(root);
    return root + "/";
}

bool LastDirEquals(const std::vector<std::string>& components, const std::string& name)
{
    return !components.empty() && EqualsIgnoringAsciiCase(components.back(), name);
}

// Expects an absolute folder, since join starts its result with "/" even when there is no root
// part. The last names decide: "/d/Trivia" stays, "/d/Images" and "/d/Images/BG" both give "/d/",
// and "/d/Pics" gives "/d/Pics/Trivia/". Names compare without regard to ASCII case.
std::string TriviaRootForFolder(const std::string& normalisedFolder)
{
    const fs::path p = fs::u8path(normalisedFolder);
    const std::string rootPart = p.root_path().u8string();
    std::vector<std::string> dirs;
    for (const auto& part : p.relative_path()) {
        const std::string s = part.u8string();
        if (!s.empty()) dirs.push_back(s);
    }

    auto join = [&rootPart](const std::vector<std::string>& parts) {
        std::string out = rootPart;
        for (const auto& d : parts) out = WithTrailingSeparator(out) + d;
        return WithTrailingSeparator(out);
    };

    if (LastDirEquals(dirs, "Trivia")) return join(dirs);
    if (LastDirEquals(dirs, "Images")) {
        dirs.pop_back();
        return join(dirs);
    }
    if (LastDirEquals(dirs, "BG")) {
        dirs.pop_back();
        // Looks at the new last folder, so it must follow the pop of "BG"; a "BG" outside Images
        // loses just itself.
        if (LastDirEquals(dirs, "Images")) dirs.pop_back();
        return join(dirs);
    }
    dirs.push_back("Trivia");
    return join(dirs);
}

std::string ResolveTriviaRoot(const std::string& chosenFolder)
{
    if (chosenFolder.empty()) return DefaultTriviaRoot();
    const std::string root = TriviaRootForFolder(NormaliseTriviaFolder(chosenFolder));
    EnsureTriviaFolder(root);
    EnsureTriviaImagesFolder(root);
    return root;
}

// The picker wins over the setting, and the setting over the documents folder. This only builds
// text: it creates no folder and expands no tilde. A picker path "/x" gives "/x/Trivia/".
std::string TriviaWizardRootFor(const std::string& pickerPath, const std::string& settingBase,
                                const std::string& documentsDir)
{
    std::string base;
    if (!pickerPath.empty())
        base = pickerPath;
    else if (!settingBase.empty())
        base = settingBase;
    else
        base = WithTrailingSeparator(documentsDir) + "Pictavo";
    return WithTrailingSeparator(base) + "Trivia/";
}
