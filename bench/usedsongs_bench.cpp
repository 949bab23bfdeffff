// Testing every song row of the audio lists against the used-songs record. The lists
// are rebuilt at each keystroke of the search over 20,000 songs, so the test per row
// must be a few hash lookups: measured over the whole library, with the probes built
// per call (as a list rebuild does) and built once beforehand, against a record of
// 2,000 used songs marked in a show.
#include "audio/UsedSongs.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

std::vector<AudioTrack> Library(int count)
{
    std::vector<AudioTrack> songs;
    songs.reserve(count);
    for (int i = 0; i < count; ++i) {
        AudioTrack t;
        t.id = i + 1;
        t.artist = "Artist Number " + std::to_string(i / 12);
        t.album = "Album " + std::to_string(i / 12);
        t.title = "Some Longer Song Title " + std::to_string(i);
        t.fileName = "Some Longer Song Title " + std::to_string(i) + ".mp3";
        t.filePath = "/home/user/Music/" + t.artist + "/" + t.album + "/" + t.fileName;
        t.duration = 180 + i % 120;
        songs.push_back(std::move(t));
    }
    return songs;
}

void IsSongUsedPerRow(benchmark::State& state)
{
    const std::vector<AudioTrack> library = Library(20000);
    UsedSongsStore store;
    std::vector<AudioTrack> used;
    for (size_t i = 0; i < library.size(); i += 10) used.push_back(library[i]);
    store.Mark(used);
    for (auto _ : state) {
        int count = 0;
        for (const AudioTrack& t : library) count += store.IsUsed(t) ? 1 : 0;
        benchmark::DoNotOptimize(count);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(library.size()));
}
BENCHMARK(IsSongUsedPerRow)->Unit(benchmark::kMillisecond);

void IsSongUsedWithPrebuiltProbes(benchmark::State& state)
{
    const std::vector<AudioTrack> library = Library(20000);
    UsedSongsStore store;
    std::vector<AudioTrack> used;
    for (size_t i = 0; i < library.size(); i += 10) used.push_back(library[i]);
    store.Mark(used);
    std::vector<UsedSongProbe> probes;
    probes.reserve(library.size());
    for (const AudioTrack& t : library) probes.push_back(MakeUsedSongProbe(t));
    for (auto _ : state) {
        int count = 0;
        for (const UsedSongProbe& p : probes) count += store.IsUsed(p) ? 1 : 0;
        benchmark::DoNotOptimize(count);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(probes.size()));
}
BENCHMARK(IsSongUsedWithPrebuiltProbes)->Unit(benchmark::kMillisecond);

} // namespace
