// Song files come from anywhere, damaged or cut short. The header readers that give the
// scan its durations and the export its song lengths must answer every file with a finite,
// non-negative length (0 when they cannot tell), and the two readings of one file agree.

#include "FuzzSupport.h"

#include "scan/AudioDuration.h"

#include <cmath>
#include <cstdint>
#include <string>

using fuzzsupport::Check;

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzsupport::UsePrivateHome();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    for (const char* name : {"song.wav", "song.flac", "song.mp3"}) {
        const std::string path = fuzzsupport::Root() + "/" + name;
        fuzzsupport::WriteBytes(path, bytes);
        const double seconds = ReadAudioDuration(path);
        Check(std::isfinite(seconds) && seconds >= 0.0, "a duration is finite and not negative");
    }
    AudioStreamLength wav, flac;
    const std::string wavPath = fuzzsupport::Root() + "/song.wav";
    if (ReadWavStreamLength(wavPath, wav)) {
        Check(wav.frames >= 0 && wav.sampleRate > 0.0, "a WAV length has frames and a rate");
        Check(wav.seconds == ReadWavDuration(wavPath), "both WAV readings agree");
    } else {
        Check(ReadWavDuration(wavPath) == 0.0, "a refused WAV lasts 0 s");
    }
    const std::string flacPath = fuzzsupport::Root() + "/song.flac";
    if (ReadFlacStreamLength(flacPath, flac))
        Check(flac.frames > 0 && flac.sampleRate > 0.0, "a FLAC length has frames and a rate");
    else
        Check(ReadFlacDuration(flacPath) == 0.0, "a refused FLAC lasts 0 s");
    return 0;
}
