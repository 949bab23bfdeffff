#pragma once
// Choosing songs whose total length comes close to a video's length: a randomised
// search of many shuffled attempts that keeps the best, preferring to reach the target
// rather than fall short, then tops a short best up greedily. Random Slide Show runs it
// over a genre's songs; Random Select Audio over the songs the user selected.
//
// The search works on indices and durations only; songs are copied once, for the result.

#include "audio/AudioTrack.h"
#include "audio/AudioViews.h"

#include <cstddef>
#include <functional>
#include <random>
#include <string>
#include <vector>

/// Progress of a long search: percent and message; false means the user cancelled.
using FitProgress = std::function<bool(int percent, const std::string& message)>;
/// Whether a song is already used (the used-songs record lives with the window).
using SongUsedTest = std::function<bool(const AudioTrack&)>;

enum class SongFitStatus { Fitted, NoCandidates, NotEnough, Cancelled };

/// Outcome of a search.
struct SongFitResult {
    SongFitStatus status = SongFitStatus::NoCandidates;
    /// The refusal text for NoCandidates and NotEnough; empty otherwise.
    std::string message;
    /// Positions in the pool (or candidate list) of the chosen songs, in show order.
    std::vector<std::size_t> picks;
    /// Copies of the chosen songs, in show order.
    std::vector<AudioTrack> songs;
    double totalSeconds = 0.0;
    std::size_t candidateCount = 0;
    int attemptsPlanned = 0;
    int attemptsRun = 0;
};

/// Attempts of the song-fitting search: twice the candidates, at least 300, at most 2000.
int FitAttemptCount(std::size_t candidates);

/// Positions of the pool's songs that may be chosen, in pool order: a duration above 0,
/// not used when uniqueSongs (isUsed may be empty: nothing counts as used), and a used-song
/// key that is not empty and not taken by an earlier song.
std::vector<std::size_t> FittingCandidates(const std::vector<AudioTrack>& pool, bool uniqueSongs,
                                           const SongUsedTest& isUsed);

/// Picks songs of pool whose total comes closest to targetSeconds (which must be above 0).
/// The candidates are shuffled once (the top-up order), then FitAttemptCount attempts each
/// draw songs in a fresh random order until the target is reached; an attempt within 0.5 s
/// ends the search. Progress (optional) is asked every 50 attempts with 5..25 percent; a
/// false answer cancels. genreLabel names the genre in the refusal texts.
SongFitResult FitSongsToDuration(const std::vector<AudioTrack>& pool, int targetSeconds, bool uniqueSongs,
                                 const std::string& genreLabel, const SongUsedTest& isUsed,
                                 std::mt19937& generator, const FitProgress& progress = {});

/// Attempts of Random Select Audio's search: fixed, whatever the number of songs.
inline constexpr int kSelectAudioAttempts = 250;

/// The search of Random Select Audio over candidates already collected: 250 attempts, no
/// progress, and a top-up that walks the candidates in their given order. picks index
/// candidates. Refusal texts are Random Select Audio's.
SongFitResult RandomSelectAudioSearch(const std::vector<AudioTrack>& candidates, int targetSeconds,
                                      bool uniqueSongs, std::mt19937& generator);

/// What the available list shows and which of its rows are selected.
struct AudioSelection {
    int viewMode = 0; ///< 0 songs, 1 artists, 2 albums
    std::vector<int> selectedRows;
    const std::vector<AudioTrack>* viewTracks = nullptr;
    const std::vector<AudioGroupRow>* groupRows = nullptr;
    const std::vector<AudioTrack>* libraryTracks = nullptr;
};

/// Outcome of Random Select Audio.
struct SelectAudioResult {
    bool ok = false;
    /// The box text when !ok; errorIcon when it is the unsupported-view error.
    std::string message;
    bool errorIcon = false;
    std::vector<AudioTrack> songs;
    double totalSeconds = 0.0;
    /// The status-bar line when ok.
    std::string statusText;
};

/// Songs behind the selection that qualify for Random Select Audio, each once.
std::vector<AudioTrack> CollectSelectedAudio(const AudioSelection& selection, bool uniqueSongs,
                                             const SongUsedTest& isUsed, std::string& refusal,
                                             bool& errorIcon);

/// Random Select Audio as one call: checks, collection and search. The caller replaces the
/// generated list with songs when ok.
SelectAudioResult RandomSelectAudio(const AudioSelection& selection, int targetSeconds, bool uniqueSongs,
                                    const SongUsedTest& isUsed, std::mt19937& generator);
