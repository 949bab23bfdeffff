#include "show/AudioLengthForVideo.h"

#include "export/TrackManifest.h"
#include "scan/AudioDuration.h"

#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

AudioLengthForVideo AudioLengthForVideoDuration(const std::vector<AudioTrack>& generated,
                                                const std::string& audioWorkFolder)
{
    AudioLengthForVideo out;
    out.seconds = SumTrackDurations(generated);
    out.songs = generated.size();
    if (!generated.empty() && out.seconds > 0) return out;

    out = AudioLengthForVideo();
    if (audioWorkFolder.empty()) return out;
    // The manifest lists the songs that arrived, in show order; a song still being copied or
    // left over from elsewhere is not among them.
    for (const auto& [file, source] : ReadTrackManifestSources(audioWorkFolder)) {
        const fs::path name = fs::u8path(file);
        // A name from the file, so it must stay inside the work folder.
        if (name.empty() || name != name.filename() || file == "." || file == "..") continue;
        const fs::path song = fs::u8path(audioWorkFolder) / name;
        std::error_code ec;
        if (!fs::is_regular_file(song, ec)) continue;
        const double seconds = ReadAudioDuration(song);
        if (!(seconds > 0)) continue;
        out.seconds += seconds;
        ++out.songs;
    }
    out.fromCopiedSongs = out.songs > 0;
    return out;
}
