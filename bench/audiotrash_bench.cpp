// Moving 20,000 songs to the audio trash the way the delete worker does: batches of 200
// ids, one transaction each (100 transactions), against a real audio library.
#include "audio/AudioDelete.h"
#include "core/Settings.h"
#include "database/AudioBulkInsert.h"
#include "database/DatabaseManager.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace {

// Each round makes a new library of invented songs, reads back their ids and times just the call
// that sends them to the trash. The refill is needed because the round before has already moved
// its songs. Progress reports are counted to work out the number of transactions.
constexpr int kSongs = 20000;

// mkdtemp replaces the X characters in pattern itself, so it has to be a writable array; a failure
// gives "".
std::string MakeFolder()
{
    char pattern[] = "/tmp/pictavo-audiotrash-XXXXXX";
    const char* made = mkdtemp(pattern);
    return made ? made : std::string();
}

void BM_TrashTwentyThousandSongs(benchmark::State& state)
{
    const std::string folder = MakeFolder();
    DatabaseManager* db = DatabaseManager::getInstance();
    db->setDatabaseFolder(folder);
    std::size_t batches = 0;
    for (auto _ : state) {
        state.PauseTiming();
        fs::remove(db->getAudioDbPath());
        db->initAudioDB();
        {
            // The enclosing block destroys the inserter before the ids are read back and the
            // delete starts.
            AudioBulkInsert insert(db->getAudioDbPath(), 1000);
            insert.Open();
            for (int i = 0; i < kSongs; ++i)
                insert.Add("/music/Artist " + std::to_string(i % 300) + "/song" + std::to_string(i) + ".mp3",
                           "song" + std::to_string(i) + ".mp3", "Artist", "Album", "Title", 180.0);
            insert.Finish();
        }
        AudioDeleteRequest request;
        for (const auto& row : db->getAllAudioWithGenres(-1))
            request.trackIds.push_back(row.id);
        FunctionJobControl control({}, [&](const JobProgress&) { ++batches; });
        batches = 0;
        state.ResumeTiming();

        const AudioDeleteOutcome outcome = RunAudioDelete(*db, request, control);
        if (outcome.done != static_cast<std::size_t>(kSongs) || outcome.failedBatches != 0)
            state.SkipWithError("not every song reached the trash");
    }
    // 20,000 songs in batches of 200 make 100 transactions, so 102 reports are expected. The
    // counter is reset each round and holds the last one.
    state.counters["transactions"] = static_cast<double>(batches - 2); // less the first and last report
    fs::remove_all(folder);
}
BENCHMARK(BM_TrashTwentyThousandSongs)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

} // namespace
