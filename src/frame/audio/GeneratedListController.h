#pragma once
// The audio page's generated list: the songs the user lines up for a show, in play and copy
// order. Adding from the available list (with "Unique Songs" keeping used songs out and the
// offer to switch it off), removing, clearing, reordering through the list's menu, Random
// Select Audio, and the duration labels that follow the list. The list's rules live in
// audio/GeneratedList; the handlers here read the controls and show the outcome. Its routes
// are in GeneratedListRoutes.cpp.
#include "audio/AudioTrack.h"
#include "frame/PageController.h"

#include <vector>

class BaseFrame;
class WindowParts;
class SettingsSession;
class wxContextMenuEvent;
struct AudioTrackRow;

class GeneratedListController final : public PageController {
public:
    GeneratedListController(BaseFrame& view, SettingsSession& settings, WindowParts& parts);
    GeneratedListController(const GeneratedListController&) = delete;
    GeneratedListController& operator=(const GeneratedListController&) = delete;

    void BindRoutes(ViewPage page, EventRoutes& eventRoutes) override;

    /// The songs of the list, in order.
    const std::vector<AudioTrack>& Songs() const { return songs_; }
    /// The list becomes these songs: its rows and the durations follow.
    void Replace(std::vector<AudioTrack> songs);
    /// Drops the songs no longer in the library (rows: every stored song) and shows the list
    /// again when any went; returns how many went.
    int DropTrashedSongs(const std::vector<AudioTrackRow>& rows);

    /// ">> Add Selected >>" and the double-click on songs: adds the selected songs, then
    /// offers to switch "Unique Songs" off for those it left out. reportAdded: the status
    /// bar says how many were added before that question.
    void AddSelectedSongs(bool reportAdded);
    /// Refills the list's rows and its " Generated Duration:" value from the songs.
    void RefreshGeneratedList();
    /// The image page's "Audio Selected:" value: the list's total.
    void UpdateGeneratedDurationLabel();
    /// The audio page's "Remaining Time:" label: video duration less the list.
    void UpdateRemainingTimeLabel();
    /// The available list's selected time, the list's total and the video-duration label.
    void UpdateSelectedAudioDuration();

private:
    void OnAddSelectedAudioClick(wxCommandEvent& event);
    void OnRemoveSelectedAudioClick(wxCommandEvent& event);
    void OnClearGeneratedListClick(wxCommandEvent& event);
    void OnRandomSelectAudioClick(wxCommandEvent& event);
    /// The list's one selection handler: the durations, the play queue and the remaining
    /// time all follow the selection.
    void OnGeneratedListSelected(wxCommandEvent& event);
    void OnUniqueSongsChanged(wxCommandEvent& event);
    void ShowGeneratedListMenu(wxContextMenuEvent& event);
    void OnGeneratedListMenuCommand(wxCommandEvent& event);

    /// Appends these songs (picked in the available list's songs view) to the list; returns
    /// how many were appended.
    int AddSelectionToGenerated(const std::vector<AudioTrack>& songs);
    /// Asks whether to switch "Unique Songs" off and adds the skipped songs when the user
    /// agrees; picked are the selected songs, skipped their rows that were left out.
    void OfferAddingSkippedSongs(const std::vector<AudioTrack>& picked, const std::vector<int>& skipped,
                                 int selectedRows);
    /// Removes these rows of the list.
    void RemoveFromGenerated(const std::vector<int>& rows);
    /// Reorders the selected songs: 0 top, 1 bottom, 2 up, 3 down.
    void MoveGeneratedItems(int mode);
    /// Random Select Audio: the list becomes a fitted subset of the selected songs.
    void RandomSelectAudio();
    /// The rows, the durations and the remaining time after the list changed.
    void ShowChangedList();
    /// Shows "Stop audio playback ..." and returns true while a playback runs.
    bool RefuseWhilePlaying(const wxString& text);
    /// Whether a song counts as used (the used-songs record).
    bool IsUsed(const AudioTrack& song) const;

    BaseFrame& view_;
    SettingsSession& settings_;
    /// The other pages the list reads: the available list's browser, the used-songs record,
    /// playback and the show side's video duration.
    WindowParts& parts_;
    std::vector<AudioTrack> songs_;
};
