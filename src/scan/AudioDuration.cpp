#include "scan/AudioDuration.h"

#include "core/TextUtil.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace {

// ---------------------------------------------------------------- file access

/// A file opened for binary reading, closed on every path out.
class InFile {
public:
    explicit InFile(const fs::path& path) : f_(std::fopen(path.c_str(), "rb")) {}
    ~InFile()
    {
        if (f_) std::fclose(f_);
    }
    InFile(const InFile&) = delete;
    InFile& operator=(const InFile&) = delete;
    explicit operator bool() const { return f_ != nullptr; }

    /// Reads n bytes at offset; false on a short read.
    bool ReadAt(std::uint64_t offset, void* out, std::size_t n)
    {
        if (!Seek(offset)) return false;
        return Read(out, n);
    }
    bool Read(void* out, std::size_t n) { return std::fread(out, 1, n, f_) == n; }
    /// Reads up to n bytes; the number read.
    std::size_t ReadSome(void* out, std::size_t n) { return std::fread(out, 1, n, f_); }
    bool Seek(std::uint64_t offset) { return fseeko(f_, static_cast<off_t>(offset), SEEK_SET) == 0; }
    bool Skip(std::uint64_t bytes) { return fseeko(f_, static_cast<off_t>(bytes), SEEK_CUR) == 0; }
    std::uint64_t Tell() const
    {
        const off_t at = ftello(f_);
        return at < 0 ? 0 : static_cast<std::uint64_t>(at);
    }

private:
    std::FILE* f_;
};

std::uint32_t BigEndian32(const unsigned char* b)
{
    return std::uint32_t(b[0]) << 24 | std::uint32_t(b[1]) << 16 | std::uint32_t(b[2]) << 8 | b[3];
}

std::uint32_t LittleEndian32(const unsigned char* b)
{
    return std::uint32_t(b[3]) << 24 | std::uint32_t(b[2]) << 16 | std::uint32_t(b[1]) << 8 | b[0];
}

std::uint16_t LittleEndian16(const unsigned char* b)
{
    return static_cast<std::uint16_t>(b[1] << 8 | b[0]);
}

/// The bytes an ID3v2 tag at the file's start takes (header, body and a v2.4 footer), 0
/// when the file does not begin with one. head holds the file's first 10 bytes.
std::uint64_t Id3v2Length(const unsigned char* head)
{
    if (std::memcmp(head, "ID3", 3) != 0) return 0;
    const std::uint64_t body = std::uint64_t(head[6] & 0x7F) << 21 | std::uint64_t(head[7] & 0x7F) << 14 |
                               std::uint64_t(head[8] & 0x7F) << 7 | std::uint64_t(head[9] & 0x7F);
    // Version 4 may close the tag with a copy of its header ("3DI"), flagged in bit 4.
    const bool footer = head[3] == 4 && (head[5] & 0x10) != 0;
    return 10 + body + (footer ? 10 : 0);
}

// ---------------------------------------------------------------- MPEG frame headers

/// One MPEG audio frame header taken apart.
struct MpegHeader {
    int version = 0;     ///< 0 MPEG-1, 1 MPEG-2, 2 MPEG-2.5
    int layer = 0;       ///< 1, 2 or 3
    int bitrateKbps = 0; ///< 0 for free format
    int sampleRate = 0;
    int samples = 0;  ///< samples per frame
    int sideInfo = 0; ///< side information bytes after the header (Layer III's table)
    int length = 0;   ///< frame bytes, header included; 0 for free format
    int bitrateIndex = 0;
};

/// The bit rate (kbit/s) of a version (0 MPEG-1, else MPEG-2 and 2.5), layer and index 0..14.
int BitrateKbps(int version, int layer, int index)
{
    static const int kBitrates[2][3][15] = {
        {{0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448},
         {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384},
         {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320}},
        {{0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256},
         {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160},
         {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160}}};
    return kBitrates[version == 0 ? 0 : 1][layer - 1][index];
}

/// The bytes of a frame of h's stream at a bit rate, header included; 0 for free format.
int FrameBytes(const MpegHeader& h, int kbps, int padding)
{
    if (kbps == 0) return 0;
    if (h.layer == 1) return (12 * kbps * 1000 / h.sampleRate + padding) * 4;
    // Layer III of MPEG-2 and 2.5 has half the frame of the other layers.
    const int factor = (h.layer == 3 && h.version != 0) ? 72 : 144;
    return factor * kbps * 1000 / h.sampleRate + padding;
}

/// Reads a frame header from four bytes; false when they cannot be one (no sync, a
/// reserved version, layer, bit-rate or sample-rate index).
bool ParseMpegHeader(const unsigned char* b, MpegHeader& h)
{
    if (b[0] != 0xFF || (b[1] & 0xE0) != 0xE0) return false;
    const int versionBits = (b[1] >> 3) & 3;
    const int layerBits = (b[1] >> 1) & 3;
    const int bitrateIndex = b[2] >> 4;
    const int rateIndex = (b[2] >> 2) & 3;
    if (versionBits == 1 || layerBits == 0 || bitrateIndex == 15 || rateIndex == 3) return false;
    static const int kVersion[4] = {2, -1, 1, 0};
    static const int kRates[3] = {44100, 48000, 32000};
    h.version = kVersion[versionBits];
    h.layer = 4 - layerBits;
    h.bitrateIndex = bitrateIndex;
    h.bitrateKbps = BitrateKbps(h.version, h.layer, bitrateIndex);
    h.sampleRate = kRates[rateIndex] >> h.version;
    const bool mono = (b[3] >> 6) == 3;
    if (h.layer == 1)
        h.samples = 384;
    else if (h.layer == 2 || h.version == 0)
        h.samples = 1152;
    else
        h.samples = 576;
    h.sideInfo = h.version == 0 ? (mono ? 17 : 32) : (mono ? 9 : 17);
    h.length = FrameBytes(h, h.bitrateKbps, (b[2] >> 1) & 1);
    return true;
}

/// Whether a header frame's claim (frames, and the stream's bytes when it gives them) fits
/// the bytes that follow the frame's start. Any frame of the stream takes at least the
/// lowest bit rate's bytes, and a byte count may miss the end by less than one frame.
bool ClaimFits(const MpegHeader& h, std::uint64_t frames, std::uint64_t claimedBytes, std::uint64_t present)
{
    const std::uint64_t smallest =
        static_cast<std::uint64_t>(FrameBytes(h, BitrateKbps(h.version, h.layer, 1), 0));
    const std::uint64_t largest =
        static_cast<std::uint64_t>(FrameBytes(h, BitrateKbps(h.version, h.layer, 14), 1));
    if (frames * smallest > present) return false;
    return claimedBytes == 0 || present + largest >= claimedBytes;
}

/// Whether two headers belong to one stream (same version, layer and sample rate).
bool SameStream(const MpegHeader& a, const MpegHeader& b)
{
    return a.version == b.version && a.layer == b.layer && a.sampleRate == b.sampleRate;
}

/// The part of a file the frame search looks at, read on demand in 4 KiB blocks and kept
/// whole, so a header that straddles two blocks is seen like any other.
class Window {
public:
    Window(InFile& file, std::uint64_t start, std::uint64_t fileSize)
        : file_(file), start_(start), size_(fileSize)
    {
    }
    /// Makes bytes [start, start + n) available as far as the file has them; the number available.
    std::size_t Have(std::size_t n)
    {
        while (bytes_.size() < n && !failed_ && start_ + bytes_.size() < size_) {
            const std::size_t old = bytes_.size();
            const std::size_t want =
                static_cast<std::size_t>(std::min<std::uint64_t>(4096, size_ - (start_ + old)));
            bytes_.resize(old + want);
            if (!file_.ReadAt(start_ + old, bytes_.data() + old, want)) {
                bytes_.resize(old);
                failed_ = true;
            }
        }
        return std::min(n, bytes_.size());
    }
    const unsigned char* At(std::size_t i) const { return bytes_.data() + i; }

private:
    InFile& file_;
    std::uint64_t start_;
    std::uint64_t size_;
    std::vector<unsigned char> bytes_;
    bool failed_ = false;
};

/// Whether the frame at offset i of the window is a real one: the header after it (when
/// the file goes on that far) belongs to the same stream. A lone 0xFF 0xEx in a tag's or
/// junk's bytes rarely has a matching header a frame length later.
bool FollowedByFrame(Window& window, std::size_t i, const MpegHeader& h, std::uint64_t bytesAfterStart)
{
    if (h.length <= 0) return true; // free format: nothing to check against
    const std::size_t next = i + static_cast<std::size_t>(h.length);
    if (next + 4 > bytesAfterStart) return true; // the frame reaches the end of the file
    if (window.Have(next + 4) < next + 4) return false;
    MpegHeader n;
    if (ParseMpegHeader(window.At(next), n) && SameStream(h, n)) return true;
    // A lone frame may be followed by the tags that close a file (ID3v1, APE).
    return std::memcmp(window.At(next), "TAG", 3) == 0 || std::memcmp(window.At(next), "APET", 4) == 0;
}

/// Counts frames over [from, size): a sum of samples, resynchronising past bytes that do
/// not start a frame of the stream. Only whole frames count. Reads the file 64 KiB at a time.
std::uint64_t CountSamples(InFile& file, std::uint64_t from, std::uint64_t size, const MpegHeader& first)
{
    constexpr std::size_t kReadBytes = 64 * 1024;
    std::vector<unsigned char> buf;
    std::uint64_t bufStart = from;
    std::uint64_t samples = 0;
    std::uint64_t pos = from;
    auto ensure = [&](std::uint64_t at, std::size_t n) -> const unsigned char* {
        if (at >= bufStart && at + n <= bufStart + buf.size()) return buf.data() + (at - bufStart);
        if (at + n > size) return nullptr;
        const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(kReadBytes, size - at));
        if (want < n) return nullptr;
        buf.resize(want);
        if (!file.ReadAt(at, buf.data(), want)) return nullptr;
        bufStart = at;
        return buf.data();
    };
    while (pos + 4 <= size) {
        const unsigned char* b = ensure(pos, 4);
        if (!b) break;
        MpegHeader h;
        if (ParseMpegHeader(b, h) && SameStream(h, first) && h.length > 0) {
            if (pos + static_cast<std::uint64_t>(h.length) > size) break; // a cut-off last frame
            samples += static_cast<std::uint64_t>(h.samples);
            pos += static_cast<std::uint64_t>(h.length);
        } else {
            ++pos;
        }
    }
    return samples;
}

/// Whether frames with another bit rate than the first frame's show up: the first frames
/// one after the other, then a frame found near each of a few points spread over the file.
bool LooksVariable(InFile& file, Window& window, std::size_t firstAt, std::uint64_t start, std::uint64_t size,
                   const MpegHeader& first)
{
    const std::uint64_t span = size - start;
    // The opening frames, as far as the window holds them.
    std::size_t at = firstAt;
    for (int k = 0; k < 16; ++k) {
        if (window.Have(at + 4) < at + 4) break;
        MpegHeader h;
        if (!ParseMpegHeader(window.At(at), h) || !SameStream(h, first) || h.length <= 0) break;
        if (h.bitrateIndex != first.bitrateIndex) return true;
        at += static_cast<std::size_t>(h.length);
        if (at >= span) break;
    }
    // Probes: at each point the first header followed by a header of the same stream.
    std::array<unsigned char, 4096> block{};
    for (int p = 1; p <= 8; ++p) {
        const std::uint64_t point = start + span * static_cast<std::uint64_t>(p) / 9;
        if (point + 8 > size) break;
        const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(block.size(), size - point));
        if (!file.ReadAt(point, block.data(), n)) break;
        for (std::size_t i = 0; i + 4 <= n; ++i) {
            MpegHeader h;
            if (!ParseMpegHeader(block.data() + i, h) || !SameStream(h, first) || h.length <= 0) continue;
            const std::size_t next = i + static_cast<std::size_t>(h.length);
            if (next + 4 > n) break; // cannot confirm within the block: leave this point
            MpegHeader after;
            if (!ParseMpegHeader(block.data() + next, after) || !SameStream(after, first)) continue;
            if (h.bitrateIndex != first.bitrateIndex || after.bitrateIndex != first.bitrateIndex) return true;
            break;
        }
    }
    return false;
}

AudioFileReading ReadMp3(const fs::path& path)
{
    AudioFileReading none;
    InFile file(path);
    if (!file) return none;
    std::error_code ec;
    const std::uint64_t size = fs::file_size(path, ec);
    if (ec) return none;
    unsigned char head[10];
    if (!file.Read(head, sizeof head)) return none;
    const std::uint64_t start = Id3v2Length(head);
    if (start >= size) return none;

    // The first frame: the first header within 64 KiB after the tag that a header of the
    // same stream follows.
    const std::uint64_t limit = std::min<std::uint64_t>(start + 65536, size);
    const std::size_t windowBytes = static_cast<std::size_t>(limit - start);
    Window window(file, start, size);
    std::size_t found = 0;
    bool haveFrame = false;
    MpegHeader h;
    for (std::size_t i = 0; i + 4 <= windowBytes; ++i) {
        if (window.Have(i + 4) < i + 4) break;
        const unsigned char* b = window.At(i);
        if (b[0] != 0xFF) continue;
        if (!ParseMpegHeader(b, h)) continue;
        if (!FollowedByFrame(window, i, h, size - start)) continue;
        found = i;
        haveFrame = true;
        break;
    }
    if (!haveFrame) return none;
    const std::uint64_t frameAt = start + found;
    const double rate = h.sampleRate;
    AudioFileReading out;

    // A header frame's count, judged against the bytes that are there: a file cut short (or
    // a count no file of this size can hold) gets the length of the whole frames it has.
    // The header frame itself carries no audio.
    const auto fromHeaderFrame = [&](std::uint32_t frames, std::uint64_t claimedBytes) {
        out.seconds = static_cast<double>(std::uint64_t(h.samples) * frames) / rate;
        if (ClaimFits(h, frames, claimedBytes, size - frameAt)) return out;
        out.problem = AudioFileProblem::EndsEarly;
        out.promisedSeconds = out.seconds;
        const std::uint64_t audioAt = frameAt + static_cast<std::uint64_t>(h.length);
        out.seconds = static_cast<double>(CountSamples(file, audioAt, size, h)) / rate;
        return out;
    };

    // Xing or Info (VBR or CBR with a frame count), right after the side information; its
    // flags say which of frame count (bit 0) and byte count (bit 1) follow, in that order.
    const std::uint64_t xingAt = frameAt + 4 + static_cast<std::uint64_t>(h.sideInfo);
    unsigned char tag[4];
    if (xingAt + 4 <= size && file.ReadAt(xingAt, tag, 4) &&
        (std::memcmp(tag, "Xing", 4) == 0 || std::memcmp(tag, "Info", 4) == 0)) {
        unsigned char flags[4];
        if (xingAt + 8 > size || !file.ReadAt(xingAt + 4, flags, 4)) return none;
        unsigned char count[4];
        if ((flags[3] & 1) != 0 && xingAt + 12 <= size && file.ReadAt(xingAt + 8, count, 4)) {
            const std::uint32_t frames = BigEndian32(count);
            unsigned char bytes[4];
            const std::uint64_t claimedBytes =
                (flags[3] & 2) != 0 && xingAt + 16 <= size && file.ReadAt(xingAt + 12, bytes, 4)
                    ? BigEndian32(bytes)
                    : 0;
            if (frames > 0) return fromHeaderFrame(frames, claimedBytes);
        }
    }
    // VBRI (Fraunhofer), 32 bytes after the header: the stream's bytes 10 bytes further, its
    // frame count 14.
    if (frameAt + 40 <= size && file.ReadAt(frameAt + 36, tag, 4) && std::memcmp(tag, "VBRI", 4) == 0) {
        unsigned char count[4];
        if (frameAt + 54 <= size && file.ReadAt(frameAt + 50, count, 4)) {
            const std::uint32_t frames = BigEndian32(count);
            unsigned char bytes[4];
            const std::uint64_t claimedBytes = file.ReadAt(frameAt + 46, bytes, 4) ? BigEndian32(bytes) : 0;
            if (frames > 0) return fromHeaderFrame(frames, claimedBytes);
        }
    }

    if (h.bitrateKbps <= 0) return none;
    // Without a header frame: a changing bit rate means the frames must be counted; a
    // constant one gives the time from the byte count. Both go by the bytes that are there.
    if (LooksVariable(file, window, found, start, size, h))
        out.seconds = static_cast<double>(CountSamples(file, frameAt, size, h)) / rate;
    else
        out.seconds = 0.008 / h.bitrateKbps * static_cast<double>(size - start);
    return out;
}

/// The WAV reading behind ReadWavStreamLength, with what is wrong with the file.
bool ReadWav(const fs::path& path, AudioStreamLength& out, AudioFileReading& reading)
{
    out = AudioStreamLength();
    reading = AudioFileReading();
    InFile file(path);
    if (!file) return false;
    std::error_code ec;
    const std::uint64_t size = fs::file_size(path, ec);
    if (ec) return false;
    unsigned char riff[12];
    if (!file.Read(riff, sizeof riff)) return false;
    if (std::memcmp(riff, "RIFF", 4) != 0 || std::memcmp(riff + 8, "WAVE", 4) != 0) return false;

    std::uint32_t channels = 0, sampleRate = 0, bits = 0;
    std::uint64_t dataBytes = 0;
    std::uint64_t announcedBytes = 0;
    for (;;) {
        unsigned char chunk[8];
        if (!file.Read(chunk, sizeof chunk)) return false;
        const std::uint32_t length = LittleEndian32(chunk + 4);
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            unsigned char fmt[16];
            if (length < 16 || !file.Read(fmt, sizeof fmt)) return false;
            channels = LittleEndian16(fmt + 2);
            sampleRate = LittleEndian32(fmt + 4);
            bits = LittleEndian16(fmt + 14);
            // The rest (an extensible format's fields) and the pad byte of an odd size.
            if (!file.Skip(std::uint64_t(length) - 16 + (length & 1))) return false;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            // A file cut short holds less than the chunk announces: count what is there.
            const std::uint64_t at = file.Tell();
            announcedBytes = length;
            dataBytes = std::min<std::uint64_t>(length, at < size ? size - at : 0);
            break;
        } else {
            // Chunks are padded to an even size; the pad byte is not in the size field.
            const std::uint64_t next = file.Tell() + length + (length & 1);
            if (next >= size || !file.Skip(std::uint64_t(length) + (length & 1))) return false;
        }
    }
    if (channels > kMaxWavChannels) {
        // Damage, not a format: the decoders must never be handed such a header.
        reading.problem = AudioFileProblem::UnplayableChannels;
        reading.channels = channels;
        return false;
    }
    if (sampleRate == 0 || channels == 0 || bits == 0 || dataBytes == 0) return false;
    const double bytesPerFrame = static_cast<double>(channels) * bits * 0.125;
    out.sampleRate = sampleRate;
    out.frames = static_cast<std::int64_t>(static_cast<double>(dataBytes) / bytesPerFrame);
    out.seconds = static_cast<double>(dataBytes) / (bytesPerFrame * sampleRate);
    reading.seconds = out.seconds;
    if (dataBytes < announcedBytes) {
        reading.problem = AudioFileProblem::EndsEarly;
        reading.promisedSeconds = static_cast<double>(announcedBytes) / (bytesPerFrame * sampleRate);
    }
    return out.seconds > 0;
}

} // namespace

double ReadMp3Duration(const fs::path& path)
{
    return ReadMp3(path).seconds;
}

bool ReadWavStreamLength(const fs::path& path, AudioStreamLength& out)
{
    AudioFileReading reading;
    return ReadWav(path, out, reading);
}

double ReadWavDuration(const fs::path& path)
{
    AudioStreamLength length;
    return ReadWavStreamLength(path, length) ? length.seconds : 0.0;
}

bool ReadFlacStreamLength(const fs::path& path, AudioStreamLength& out)
{
    out = AudioStreamLength();
    InFile file(path);
    if (!file) return false;
    unsigned char head[10];
    if (!file.Read(head, 4)) return false;
    // Some taggers put an ID3v2 tag in front of the stream.
    if (std::memcmp(head, "ID3", 3) == 0) {
        if (!file.Read(head + 4, 6)) return false;
        if (!file.Seek(Id3v2Length(head)) || !file.Read(head, 4)) return false;
    }
    if (std::memcmp(head, "fLaC", 4) != 0) return false;
    for (;;) {
        unsigned char block[4];
        if (!file.Read(block, sizeof block)) return false;
        const int type = block[0] & 0x7F;
        const bool last = (block[0] & 0x80) != 0;
        const std::uint32_t length = std::uint32_t(block[1]) << 16 | std::uint32_t(block[2]) << 8 | block[3];
        if (type != 0) {
            if (last || !file.Skip(length)) return false;
            continue;
        }
        unsigned char info[34];
        if (length < 34 || !file.Read(info, sizeof info)) return false;
        std::uint64_t v = 0;
        for (int i = 10; i < 18; ++i) v = v << 8 | info[i];
        const std::uint64_t rate = v >> 44;
        const std::uint64_t samples = v & 0xFFFFFFFFFULL;
        if (rate == 0 || samples == 0) return false;
        out.frames = static_cast<std::int64_t>(samples);
        out.sampleRate = static_cast<double>(rate);
        out.seconds = static_cast<double>(samples) / static_cast<double>(rate);
        return true;
    }
}

double ReadFlacDuration(const fs::path& path)
{
    AudioStreamLength length;
    return ReadFlacStreamLength(path, length) ? length.seconds : 0.0;
}

double ReadAudioDuration(const fs::path& path)
{
    return ReadAudioFile(path).seconds;
}

AudioFileReading ReadAudioFile(const fs::path& path)
{
    const std::string ext = AsciiLower(path.extension().string());
    AudioFileReading reading;
    if (ext == ".mp3") return ReadMp3(path);
    if (ext == ".wav") {
        AudioStreamLength length;
        ReadWav(path, length, reading);
    } else if (ext == ".flac") {
        reading.seconds = ReadFlacDuration(path);
    }
    return reading;
}
