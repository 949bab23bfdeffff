#include "support/SongFiles.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace pictavo_test {

namespace {

int SampleRateIndex(MpegVersion version, int rate)
{
    static const int kRates[3][3] = {{44100, 48000, 32000}, {22050, 24000, 16000}, {11025, 12000, 8000}};
    const auto& rates = kRates[static_cast<int>(version)];
    for (int i = 0; i < 3; ++i)
        if (rates[i] == rate) return i;
    return -1;
}

// Layer III bit rates in kbit/s by index; index 0 (free format) is not used.
const int* BitrateTable(MpegVersion version)
{
    static const int kMpeg1[] = {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320};
    static const int kMpeg2[] = {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160};
    return version == MpegVersion::Mpeg1 ? kMpeg1 : kMpeg2;
}

int BitrateIndex(MpegVersion version, int kbps)
{
    for (int i = 1; i < 15; ++i)
        if (BitrateTable(version)[i] == kbps) return i;
    return -1;
}

int SideInfoBytes(MpegVersion version, bool stereo)
{
    if (version == MpegVersion::Mpeg1) return stereo ? 32 : 17;
    return stereo ? 17 : 9;
}

// One Layer III frame without CRC or padding: the header, then zeros (side information
// and main data), which decode as silence. Empty for a rate or bit rate the version lacks.
std::vector<unsigned char> SilentFrame(const SilentMp3& mp3, int kbps, bool pad = false)
{
    const int rateIndex = SampleRateIndex(mp3.version, mp3.sampleRate);
    const int bitrateIndex = BitrateIndex(mp3.version, kbps);
    if (rateIndex < 0 || bitrateIndex < 0) return {};
    const int coefficient = mp3.version == MpegVersion::Mpeg1 ? 144000 : 72000;
    std::vector<unsigned char> frame(static_cast<size_t>(coefficient * kbps / mp3.sampleRate + (pad ? 1 : 0)),
                                     0);
    static const int kVersionBits[] = {3, 2, 0};
    frame[0] = 0xFF;
    // Sync, version, layer III (01), no CRC.
    frame[1] = static_cast<unsigned char>(0xE0 | kVersionBits[static_cast<int>(mp3.version)] << 3 | 0x03);
    frame[2] = static_cast<unsigned char>(bitrateIndex << 4 | rateIndex << 2 | (pad ? 2 : 0));
    // Joint stereo (mid/side) or single channel; original.
    frame[3] = mp3.stereo ? 0x64 : 0xC4;
    return frame;
}

void PutBigEndian(std::vector<unsigned char>& out, size_t at, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out[at + static_cast<size_t>(i)] = static_cast<unsigned char>(value >> (24 - 8 * i));
}

void PutSynchsafe(std::vector<unsigned char>& out, size_t at, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out[at + static_cast<size_t>(i)] = static_cast<unsigned char>((value >> (21 - 7 * i)) & 0x7F);
}

// An ID3v2.4 tag of exactly `bytes` bytes: one PRIV frame whose data looks like MPEG
// frame headers, then zero padding. Empty when it does not fit.
std::vector<unsigned char> Id3v2Tag(int bytes, bool footer)
{
    const std::string owner = "pictavo";
    std::vector<unsigned char> body(owner.begin(), owner.end());
    body.push_back(0);
    for (int i = 0; i < 4; ++i) body.insert(body.end(), {0xFF, 0xFB, 0x90, 0x64});
    const size_t used = 10 + 10 + body.size();
    if (bytes < 0 || static_cast<size_t>(bytes) < used) return {};
    std::vector<unsigned char> tag(static_cast<size_t>(bytes), 0);
    tag[0] = 'I';
    tag[1] = 'D';
    tag[2] = '3';
    tag[3] = 4;
    PutSynchsafe(tag, 6, static_cast<uint32_t>(bytes - 10));
    const char* id = "PRIV";
    std::copy(id, id + 4, tag.begin() + 10);
    PutSynchsafe(tag, 14, static_cast<uint32_t>(body.size()));
    std::copy(body.begin(), body.end(), tag.begin() + 20);
    if (footer) {
        // The footer repeats the header with "3DI"; the tag size counts neither of them.
        tag[5] |= 0x10;
        std::vector<unsigned char> foot(tag.begin(), tag.begin() + 10);
        foot[0] = '3';
        foot[1] = 'D';
        foot[2] = 'I';
        tag.insert(tag.end(), foot.begin(), foot.end());
    }
    return tag;
}

uint16_t LameTagCrc(const unsigned char* data, size_t size)
{
    // CRC-16 (polynomial 0x8005, reflected, starting at 0), as the LAME tag stores it.
    uint16_t crc = 0;
    for (size_t i = 0; i < size; ++i) {
        crc ^= data[i];
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 1) ? static_cast<uint16_t>((crc >> 1) ^ 0xA001) : static_cast<uint16_t>(crc >> 1);
    }
    return crc;
}

// The header frame LAME writes before the audio: silent, with, right after the side
// information, the Xing fields (tag, flags, frame count, byte count, seek table,
// quality) and the LAME extension, whose encoder delay and padding a gapless decoder
// would trim. At the smallest bit rate whose frame holds all of it.
// The header frame Fraunhofer encoders write: "VBRI" 32 bytes after the frame header, then
// version, delay, quality, byte count, frame count and an empty seek table.
std::vector<unsigned char> VbriFrame(const SilentMp3& mp3, size_t audioBytes)
{
    std::vector<unsigned char> frame;
    for (int i = 1; i < 15 && frame.size() < 62; ++i) frame = SilentFrame(mp3, BitrateTable(mp3.version)[i]);
    if (frame.size() < 62) return {};
    const char* tag = "VBRI";
    std::copy(tag, tag + 4, frame.begin() + 36);
    frame[40] = 0;
    frame[41] = 1; // version
    frame[44] = 0;
    frame[45] = 75; // quality
    PutBigEndian(frame, 46, static_cast<uint32_t>(frame.size() + audioBytes));
    const int frames = mp3.headerFrameCount >= 0 ? mp3.headerFrameCount : mp3.frameCount;
    PutBigEndian(frame, 50, static_cast<uint32_t>(frames));
    frame[57] = 1; // table scale
    frame[59] = 2; // bytes per table entry
    frame[61] = 1; // frames per table entry
    return frame;
}

std::vector<unsigned char> HeaderFrame(const SilentMp3& mp3, size_t audioBytes)
{
    if (mp3.headerFrame == Mp3HeaderFrame::Vbri) return VbriFrame(mp3, audioBytes);
    const size_t at = 4 + static_cast<size_t>(SideInfoBytes(mp3.version, mp3.stereo));
    const size_t lameAt = at + 4 + 4 + 4 + 4 + 100 + 4;
    const size_t crcAt = lameAt + 34;
    std::vector<unsigned char> frame;
    for (int i = 1; i < 15 && frame.size() < crcAt + 2; ++i)
        frame = SilentFrame(mp3, BitrateTable(mp3.version)[i]);
    if (frame.size() < crcAt + 2) return {};

    const char* tag = mp3.headerFrame == Mp3HeaderFrame::Xing ? "Xing" : "Info";
    std::copy(tag, tag + 4, frame.begin() + static_cast<std::ptrdiff_t>(at));
    PutBigEndian(frame, at + 4, 0xF); // frames, bytes, seek table and quality present
    const int frames = mp3.headerFrameCount >= 0 ? mp3.headerFrameCount : mp3.frameCount;
    PutBigEndian(frame, at + 8, static_cast<uint32_t>(frames));
    const auto totalBytes = static_cast<uint32_t>(frame.size() + audioBytes);
    PutBigEndian(frame, at + 12, totalBytes);
    for (size_t i = 0; i < 100; ++i) frame[at + 16 + i] = static_cast<unsigned char>(i * 256 / 100);
    PutBigEndian(frame, at + 116, 50);

    const std::string encoder = "LAME3.100";
    std::copy(encoder.begin(), encoder.end(), frame.begin() + static_cast<std::ptrdiff_t>(lameAt));
    frame[lameAt + 9] = mp3.headerFrame == Mp3HeaderFrame::Xing ? 0x04 : 0x01; // VBR or CBR
    frame[lameAt + 10] = 0xC4;                                                 // lowpass 19.6 kHz
    // Encoder delay and padding, 12 bits each.
    const uint32_t delayAndPadding = kMp3EncoderDelay << 12 | kMp3EncoderPadding;
    frame[lameAt + 21] = static_cast<unsigned char>(delayAndPadding >> 16);
    frame[lameAt + 22] = static_cast<unsigned char>(delayAndPadding >> 8);
    frame[lameAt + 23] = static_cast<unsigned char>(delayAndPadding);
    PutBigEndian(frame, lameAt + 28, totalBytes); // music length
    const uint16_t crc = LameTagCrc(frame.data(), crcAt);
    frame[crcAt] = static_cast<unsigned char>(crc >> 8);
    frame[crcAt + 1] = static_cast<unsigned char>(crc);
    return frame;
}

} // namespace

int Mp3SamplesPerFrame(MpegVersion version)
{
    return version == MpegVersion::Mpeg1 ? 1152 : 576;
}

bool WriteSilentMp3(const std::string& path, const SilentMp3& mp3)
{
    if (mp3.bitratesKbps.empty() || mp3.frameCount < 0) return false;
    std::vector<unsigned char> audio;
    const int coefficient = mp3.version == MpegVersion::Mpeg1 ? 144000 : 72000;
    long long rest = 0;
    for (int i = 0; i < mp3.frameCount; ++i) {
        const int kbps = mp3.bitratesKbps[static_cast<size_t>(i) % mp3.bitratesKbps.size()];
        bool pad = false;
        if (mp3.padding && mp3.sampleRate > 0) {
            // As encoders do: carry the fraction of a byte each frame leaves over.
            rest += static_cast<long long>(coefficient) * kbps % mp3.sampleRate;
            if (rest >= mp3.sampleRate) {
                rest -= mp3.sampleRate;
                pad = true;
            }
        }
        const auto frame = SilentFrame(mp3, kbps, pad);
        if (frame.empty()) return false;
        audio.insert(audio.end(), frame.begin(), frame.end());
    }

    std::vector<unsigned char> headerFrame;
    if (mp3.headerFrame != Mp3HeaderFrame::None) {
        headerFrame = HeaderFrame(mp3, audio.size());
        if (headerFrame.empty()) return false;
    }

    std::vector<unsigned char> tag;
    if (mp3.id3v2Bytes > 0) {
        tag = Id3v2Tag(mp3.id3v2Bytes, mp3.id3v2Footer);
        if (tag.empty()) return false;
    }

    std::filesystem::create_directories(
        std::filesystem::absolute(std::filesystem::u8path(path)).parent_path());
    std::ofstream out(std::filesystem::u8path(path), std::ios::binary | std::ios::trunc);
    if (!out) return false;
    const std::vector<unsigned char>* parts[] = {&tag, &mp3.leadingBytes, &headerFrame, &audio};
    for (const std::vector<unsigned char>* part : parts)
        out.write(reinterpret_cast<const char*>(part->data()), static_cast<std::streamsize>(part->size()));
    return static_cast<bool>(out);
}

bool WriteSilentMp3(const std::string& path, int frameCount)
{
    // MPEG-1 Layer III, 128 kbit/s at 44.1 kHz, joint stereo: 417-byte frames.
    SilentMp3 mp3;
    mp3.frameCount = frameCount;
    return WriteSilentMp3(path, mp3);
}

namespace {

void PutLittleEndian(std::vector<unsigned char>& out, uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<unsigned char>(value >> (8 * i)));
}

void PutChunk(std::vector<unsigned char>& out, const std::string& id, const std::vector<unsigned char>& body)
{
    out.insert(out.end(), id.begin(), id.end());
    PutLittleEndian(out, static_cast<uint32_t>(body.size()), 4);
    out.insert(out.end(), body.begin(), body.end());
    if (body.size() % 2 != 0) out.push_back(0); // the pad byte, not counted in the size
}

bool WriteBytes(const std::string& path, const std::vector<unsigned char>& bytes)
{
    std::filesystem::create_directories(
        std::filesystem::absolute(std::filesystem::u8path(path)).parent_path());
    std::ofstream out(std::filesystem::u8path(path), std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

std::vector<unsigned char> FlacBlock(int type, bool last, size_t length)
{
    std::vector<unsigned char> block = {static_cast<unsigned char>((last ? 0x80 : 0) | (type & 0x7F)),
                                        static_cast<unsigned char>(length >> 16),
                                        static_cast<unsigned char>(length >> 8),
                                        static_cast<unsigned char>(length)};
    block.resize(4 + length, 0);
    return block;
}

/// A metadata block's body length for the k-th added block: odd and even sizes in turn.
size_t FlacBodyLength(size_t k)
{
    return k % 2 == 0 ? 33 : 64;
}

} // namespace

bool WriteWav(const std::string& path, const WavFile& wav)
{
    const uint32_t blockAlign = static_cast<uint32_t>(wav.channels * wav.bitsPerSample / 8);
    std::vector<unsigned char> fmt;
    PutLittleEndian(fmt, wav.extensible ? 0xFFFE : 1, 2);
    PutLittleEndian(fmt, static_cast<uint32_t>(wav.channels), 2);
    PutLittleEndian(fmt, static_cast<uint32_t>(wav.sampleRate), 4);
    PutLittleEndian(fmt, static_cast<uint32_t>(wav.sampleRate) * blockAlign, 4);
    PutLittleEndian(fmt, blockAlign, 2);
    PutLittleEndian(fmt, static_cast<uint32_t>(wav.bitsPerSample), 2);
    if (wav.extensible) {
        PutLittleEndian(fmt, 22, 2);                                       // extension size
        PutLittleEndian(fmt, static_cast<uint32_t>(wav.bitsPerSample), 2); // valid bits
        PutLittleEndian(fmt, wav.channels == 1 ? 0x4 : 0x3, 4);            // speaker mask
        static const unsigned char kPcmGuid[16] = {0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x10, 0x00,
                                                   0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
        fmt.insert(fmt.end(), std::begin(kPcmGuid), std::end(kPcmGuid));
    }
    const std::vector<unsigned char> data(static_cast<size_t>(wav.frames) * blockAlign, 0);
    std::vector<unsigned char> body = {'W', 'A', 'V', 'E'};
    if (wav.dataFirst) PutChunk(body, "data", data);
    PutChunk(body, "fmt ", fmt);
    for (const auto& chunk : wav.extraChunks) PutChunk(body, chunk.first, chunk.second);
    if (!wav.dataFirst) PutChunk(body, "data", data);
    std::vector<unsigned char> file = {'R', 'I', 'F', 'F'};
    PutLittleEndian(file, static_cast<uint32_t>(body.size()), 4);
    file.insert(file.end(), body.begin(), body.end());
    return WriteBytes(path, file);
}

bool WriteFlacHeader(const std::string& path, const FlacHeader& flac)
{
    std::vector<unsigned char> file = {'f', 'L', 'a', 'C'};
    const size_t blocks = flac.blocksBefore.size() + 1 + flac.blocksAfter.size();
    size_t written = 0;
    auto add = [&](const std::vector<unsigned char>& block) {
        file.insert(file.end(), block.begin(), block.end());
        ++written;
    };
    for (size_t k = 0; k < flac.blocksBefore.size(); ++k)
        add(FlacBlock(flac.blocksBefore[k], false, FlacBodyLength(k)));
    std::vector<unsigned char> info = FlacBlock(0, written + 1 == blocks, 34);
    // Block sizes 4096, frame sizes unknown, then rate (20 bits), channels - 1 (3),
    // bits - 1 (5) and total samples (36), and an empty MD5.
    info[4] = 0x10;
    info[6] = 0x10;
    const uint64_t packed =
        static_cast<uint64_t>(flac.sampleRate) << 44 | static_cast<uint64_t>(flac.channels - 1) << 41 |
        static_cast<uint64_t>(flac.bitsPerSample - 1) << 36 | (flac.totalSamples & 0xFFFFFFFFFULL);
    for (int i = 0; i < 8; ++i)
        info[4 + 10 + static_cast<size_t>(i)] = static_cast<unsigned char>(packed >> (56 - 8 * i));
    add(info);
    for (size_t k = 0; k < flac.blocksAfter.size(); ++k)
        add(FlacBlock(flac.blocksAfter[k], written + 1 == blocks, FlacBodyLength(k)));
    return WriteBytes(path, file);
}

bool AddFlacMetadataBlocks(const std::string& path, const std::vector<int>& types)
{
    std::ifstream in(std::filesystem::u8path(path), std::ios::binary);
    std::vector<unsigned char> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (file.size() < 8 || std::string(file.begin(), file.begin() + 4) != "fLaC" || types.empty())
        return false;
    size_t at = 4;
    for (;;) {
        if (at + 4 > file.size()) return false;
        const size_t length = size_t(file[at + 1]) << 16 | size_t(file[at + 2]) << 8 | file[at + 3];
        if (file[at] & 0x80) {
            file[at] &= 0x7F;
            at += 4 + length;
            break;
        }
        at += 4 + length;
    }
    std::vector<unsigned char> added;
    for (size_t k = 0; k < types.size(); ++k) {
        const auto block = FlacBlock(types[k], k + 1 == types.size(), FlacBodyLength(k));
        added.insert(added.end(), block.begin(), block.end());
    }
    file.insert(file.begin() + static_cast<std::ptrdiff_t>(at), added.begin(), added.end());
    in.close();
    return WriteBytes(path, file);
}

bool TruncateFile(const std::string& path, std::uint64_t bytes)
{
    std::error_code ec;
    std::filesystem::resize_file(std::filesystem::u8path(path), bytes, ec);
    return !ec;
}

} // namespace pictavo_test
