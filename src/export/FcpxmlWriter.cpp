/*
 * Builds an FCPXML timeline from lists of stills and songs and writes it to disk. ListProjectMedia
 * and ReadAudioFrameCounts gather names and lengths for a caller to put into FcpxmlTimelineInput;
 * WriteFcpxmlTimeline then has BuildFcpxmlDocument produce the whole text in memory and saves it.
 * The document declares each still and song as a resource first, and the spine refers back to
 * those ids. Times are whole frames at 30 fps, and names and paths pass through XmlAttributeText
 * or MakeFileUrl before they reach an attribute.
 */
#include "export/FcpxmlWriter.h"

#include "core/TextUtil.h"
#include "export/LibraryNameLookup.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <unordered_map>

namespace fs = std::filesystem;

namespace {

constexpr int kFps = 30;

// The caller must lower-case the name first, since the comparison is byte for byte. A name that is
// nothing but the extension, such as ".png", matches too.
bool EndsWithAny(const std::string& lowerName, std::initializer_list<const char*> exts)
{
    for (const char* e : exts) {
        const size_t n = std::char_traits<char>::length(e);
        if (lowerName.size() >= n && lowerName.compare(lowerName.size() - n, n, e) == 0) return true;
    }
    return false;
}

std::vector<std::string> ListFolder(const fs::path& folder, std::initializer_list<const char*> exts)
{
    std::vector<std::string> names;
    // A missing folder, or a file in its place, gives an empty list and not an error.
    if (!fs::is_directory(folder)) return names; // throws on a status error
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (!entry.is_regular_file()) continue;
        const std::string name = entry.path().filename().u8string();
        if (EndsWithAny(AsciiLower(name), exts)) names.push_back(name);
    }
    // Directory iteration has no defined order, so sorting by bytes keeps the slides and songs in
    // the same order from run to run. By bytes, "10.jpg" comes before "2.jpg".
    std::sort(names.begin(), names.end());
    return names;
}

// The fraction is left unreduced: 150 frames become "150/30s", which is 5 seconds.
std::string Time(long long frames)
{
    return std::to_string(frames) + "/" + std::to_string(kFps) + "s";
}

// The gaps between these ranges are the control characters other than tab, LF and CR, the
// surrogates D800 to DFFF, and FFFE and FFFF. One of them in the output would make the document
// ill-formed.
bool XmlAllows(char32_t cp)
{
    return cp == 0x9 || cp == 0xA || cp == 0xD || (cp >= 0x20 && cp <= 0xD7FF) ||
           (cp >= 0xE000 && cp <= 0xFFFD) || (cp >= 0x10000 && cp <= 0x10FFFF);
}

} // namespace

void ListProjectMedia(const std::string& projectFolder, std::vector<std::string>& imageNames,
                      std::vector<std::string>& audioNames)
{
    const fs::path root = fs::u8path(projectFolder);
    imageNames = ListFolder(root / "image", {".jpg", ".jpeg", ".png", ".bmp"});
    audioNames = ListFolder(root / "audio", {".wav", ".mp3", ".flac"});
}

// Lengths already in audioFrames are kept and not measured again, so a caller may pass a map that
// is partly filled. The total counts a repeated name each time it occurs, as the timeline plays it
// each time.
long long ReadAudioFrameCounts(const std::string& audioFolder, const std::vector<std::string>& audioNames,
                               std::map<std::string, long long>& audioFrames,
                               const SongLengthReader& readLength)
{
    long long total = 0;
    for (const auto& name : audioNames) {
        auto known = audioFrames.find(name);
        if (known == audioFrames.end()) {
            // Each file is opened once per export, however often its name repeats.
            long long frames = 0;
            const fs::path path = fs::u8path(audioFolder) / fs::u8path(name);
            std::error_code ec;
            int64_t samples = 0;
            double rate = 0.0;
            // A song that is missing, cannot be read or reports no positive rate is stored with 0
            // frames, so it adds nothing to the total and is not tried again in this run.
            if (fs::exists(path, ec) && readLength && readLength(path.u8string(), samples, rate) &&
                rate > 0) {
                // The fraction of a frame is cut off: 45000 samples at 44100 Hz are 30.61 frames
                // and count as 30. RoundedAudioFrames in the command's export would give 31 for
                // the same song.
                const double f = (static_cast<double>(samples) / rate) * kFps;
                frames = f > 0 ? static_cast<long long>(f) : 0;
            }
            known = audioFrames.emplace(name, frames).first;
        }
        total += known->second;
    }
    return total;
}

std::string MakeFileUrl(const std::string& path)
{
    // The slash and the colon stay plain so that folder separators and a drive letter survive in
    // the URL.
    static const std::string kPlain = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_.~/:";
    std::error_code ec;
    fs::path abs = fs::absolute(fs::u8path(path), ec);
    // When the absolute path cannot be determined, the path is used as it was given.
    if (ec) abs = fs::u8path(path);
    const std::string generic = abs.generic_u8string();
    std::string url = "file://localhost";
    // Drive-letter paths need the separating slash; POSIX paths bring their own.
    if (generic.empty() || generic[0] != '/') url += '/';
    static const char* kHex = "0123456789ABCDEF";
    // Escaping works on the UTF-8 bytes, not on characters: "é" is the two bytes C3 A9 and becomes
    // "%C3%A9". The unsigned type matters, because a negative char would index outside the digit
    // table.
    for (unsigned char c : generic) {
        if (kPlain.find(static_cast<char>(c)) != std::string::npos) {
            url += static_cast<char>(c);
        } else {
            url += '%';
            url += kHex[c >> 4];
            url += kHex[c & 0xF];
        }
    }
    return url;
}

std::string XmlAttributeText(const std::string& text)
{
    std::string out;
    out.reserve(text.size() + 16);
    // The text is walked one decoded character at a time, so a multi-byte character is either
    // copied whole or dropped whole. The index moves on by at least one byte in each pass, which
    // guarantees an end on malformed input.
    for (size_t i = 0; i < text.size();) {
        char32_t cp = 0;
        const size_t len = DecodeUtf8At(text, i, cp);
        if (len == 0) { // a byte that is no character: drop it
            ++i;
            continue;
        }
        if (XmlAllows(cp)) {
            switch (cp) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            default: out.append(text, i, len);
            }
        }
        i += len;
    }
    return out;
}

std::string BuildFcpxmlDocument(const FcpxmlTimelineInput& in)
{
    // At least one frame per still keeps the offsets moving forward.
    const long long imageFrames = std::max<long long>(1, in.imageFrames);
    // A dissolve as long as a still would make the offsets stand still or run backwards:
    // such timelines are written without transitions.
    const bool transitions = in.transitionsOn && in.transitionFrames > 0 && in.transitionFrames < imageFrames;
    const long long tf = transitions ? in.transitionFrames : 0;
    const int width = in.width < 1 ? 1920 : in.width;
    const int height = in.height < 1 ? 1080 : in.height;

    // Songs that are not in the map or have a negative count are treated as 0 frames. The asset,
    // the sequence length and the clips all use this helper, so they agree on a song's length.
    auto framesOf = [&](const std::string& name) {
        const auto it = in.audioFrames.find(name);
        return (it == in.audioFrames.end() || it->second < 1) ? 0LL : it->second;
    };

    std::string b;
    b.reserve(512 + in.imageNames.size() * 420 + in.audioNames.size() * 420);
    b += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE fcpxml>\n";
    b += "<fcpxml version=\"1.9\">\n";
    b += "  <resources>\n";
    b += "    <format id=\"r0\" frameDuration=\"1/" + std::to_string(kFps) + "s\" width=\"" +
         std::to_string(width) + "\" height=\"" + std::to_string(height) + "\" name=\"FFVideoFormat\"/>\n";

    // Images and songs draw ids from one counter, so the two kinds cannot collide with each other
    // or with "r0", the format.
    int counter = 2;
    std::unordered_map<std::string, std::string> imageIds, audioIds; // a repeated name: last id
    const fs::path imageFolder = fs::u8path(in.imageFolder);
    for (const auto& name : in.imageNames) {
        const std::string id = "r" + std::to_string(counter++);
        imageIds[name] = id;
        b += "    <asset id=\"" + id + "\" name=\"" + XmlAttributeText(name) +
             "\" start=\"0/1s\" duration=\"1/" + std::to_string(kFps) + "s\" hasVideo=\"1\" format=\"r0\">\n";
        b += "      <media-rep kind=\"original-media\" src=\"" +
             MakeFileUrl((imageFolder / fs::u8path(name)).u8string()) + "\"/>\n";
        b += "    </asset>\n";
    }
    const fs::path audioFolder = fs::u8path(in.audioFolder);
    for (size_t j = 0; j < in.audioNames.size(); ++j) {
        const std::string& name = in.audioNames[j];
        const std::string id = "r" + std::to_string(counter++);
        audioIds[name] = id;
        // audioPaths runs parallel to audioNames by index. A shorter list or an empty entry falls
        // back to the audio folder, which lets a song live elsewhere.
        const std::string path = (j < in.audioPaths.size() && !in.audioPaths[j].empty())
                                     ? in.audioPaths[j]
                                     : (audioFolder / fs::u8path(name)).u8string();
        b += "    <asset id=\"" + id + "\" name=\"" + XmlAttributeText(name) +
             "\" start=\"0/1s\" duration=\"" + Time(framesOf(name)) +
             "\" hasAudio=\"1\" audioChannels=\"2\" audioSources=\"1\">\n";
        b += "      <media-rep kind=\"original-media\" src=\"" + MakeFileUrl(path) + "\"/>\n";
        b += "    </asset>\n";
    }
    b += "  </resources>\n";
    b += "  <library>\n";
    const std::string project = XmlAttributeText(in.projectName);
    b += "    <event name=\"" + project + "\">\n";
    b += "      <project name=\"" + project + "\">\n";
    long long sequence = 0;
    // The sequence lasts as long as the songs do; the number of stills has no influence on it.
    for (const auto& name : in.audioNames) sequence += framesOf(name);
    if (sequence < 0) sequence = 0;
    b += "        <sequence duration=\"" + Time(sequence) +
         "\" format=\"r0\" tcStart=\"0/1s\" tcFormat=\"NDF\">\n";
    b += "          <spine>\n";
    long long offset = 0;
    for (size_t i = 0; i < in.imageNames.size(); ++i) {
        const std::string& name = in.imageNames[i];
        b += "            <video offset=\"" + Time(offset) + "\" duration=\"" + Time(imageFrames) +
             "\" ref=\"" + imageIds[name] + "\" name=\"" + XmlAttributeText(name) +
             "\" enabled=\"1\" start=\"0/1s\">\n";
        b += "              <adjust-transform anchor=\"0 0\" position=\"0 0\" scale=\"1 1\"/>\n";
        b += "            </video>\n";
        // Each dissolve pulls the next still forward by tf. With 150-frame stills and tf = 15, the
        // first still starts at 0, the dissolve at 135 with a length of 30, and the second still
        // at 135 too. The last still has no successor and so gets no dissolve.
        if (transitions && i + 1 < in.imageNames.size()) {
            b += "            <transition name=\"Cross Dissolve\" offset=\"" +
                 Time(offset + imageFrames - tf) + "\" duration=\"" + Time(2 * tf) +
                 "\" transitionStyle=\"Cross Dissolve\"/>\n";
            offset += imageFrames - tf;
        } else {
            offset += imageFrames;
        }
    }
    // Songs have an offset count of their own, starting again at 0, and lie end to end on lane 1.
    // A song named twice gets two clips that share one asset id.
    long long a = 0;
    for (const auto& name : in.audioNames) {
        const long long frames = framesOf(name);
        b += "            <asset-clip offset=\"" + Time(a) + "\" duration=\"" + Time(frames) + "\" ref=\"" +
             audioIds[name] + "\" name=\"" + XmlAttributeText(name) +
             "\" lane=\"1\" enabled=\"1\" start=\"0/1s\"/>\n";
        a += frames;
    }
    b += "          </spine>\n";
    b += "        </sequence>\n";
    b += "      </project>\n";
    b += "    </event>\n";
    b += "  </library>\n";
    b += "</fcpxml>\n";
    return b;
}

bool WriteFcpxmlTimeline(const FcpxmlTimelineInput& input)
{
    // The text is complete before the file is opened, so an exception while building it leaves an
    // existing timeline untouched.
    const std::string document = BuildFcpxmlDocument(input);
    const fs::path file = fs::u8path(input.projectFolder) / fs::u8path(input.projectName + ".fcpxml");
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out.write(document.data(), static_cast<std::streamsize>(document.size()));
    out.close(); // a failure while closing is not reported
    return true;
}
