/*
 * Reads the library once into rows, derives the genre choice from them and the stored genres, and
 * then builds the song list for that choice.
 */
#include "audio/PreparedSongList.h"

#include "database/AudioLibraryFile.h"
#include "database/StoreRevision.h"

#include <algorithm>
#include <unordered_set>

PreparedSongList PrepareSongList(const std::string& audioDbPath, const std::string& previousGenre)
{
    PreparedSongList out;
    // Taken first so that a write during the reads leaves an older number here, and the list
    // counts as outdated.
    out.revision = dbutil::StoreRevision(audioDbPath);
    const std::vector<AudioTrackRow> rows = audiolibrary::ReadSongsWithGenres(audioDbPath, -1);
    std::unordered_set<int> assigned = audiolibrary::ReadAssignedGenreIds(audioDbPath);
    // The window fills its genre box the same way: from the loaded songs when the library
    // gives no assignments.
    if (assigned.empty()) assigned = CollectAssignedGenreIds(TracksFromRows(rows, GenreListRule::Full));
    out.genres = BuildGenreChoice(audiolibrary::ReadGenres(audioDbPath), assigned, previousGenre);
    out.anySongs = std::any_of(rows.begin(), rows.end(), [](const AudioTrackRow& r) { return !r.deleted; });
    // Needs the genre choice made above; anySongs looks at the unfiltered rows instead, so it can
    // be true while this list is empty.
    out.songs.tracks = TracksFromRows(rows, GenreListRule::Genre, out.genres.ChosenId());
    out.songs.keys = PrepareLibraryKeys(out.songs.tracks);
    return out;
}
