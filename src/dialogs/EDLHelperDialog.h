#pragma once
#include <wx/dialog.h>
#include <wx/string.h>

#include <functional>
#include <string>
#include <vector>

class wxButton;
class wxListBox;
class wxTextCtrl;
class wxCommandEvent;

/// One song line of the loaded summary.
struct EdlHelperTrack {
    wxString label;
    wxString title;
    wxString artist;
};

/// Puts plain text on the system clipboard; does nothing when it cannot be opened.
void CopyTextToClipboard(const wxString& text);

/// "EDL Edit Helper": lists the songs of an export's newest summary and copies titles and
/// artists to the clipboard for the video editor's markers. It only reads files.
class EDLHelperDialog : public wxDialog {
public:
    EDLHelperDialog(wxWindow* parent, const std::string& exportBase);
    ~EDLHelperDialog() override;

    /// Chooses the project folder; true with the path, false when cancelled.
    /// Replaceable so the dialog can be driven without a person.
    std::function<bool(const wxString& start, std::string& chosen)> chooseFolder;
    /// Receives the "Copy" texts (the system clipboard by default).
    std::function<void(const wxString&)> copyText = CopyTextToClipboard;

    /// "Select Project..." and the first step after opening.
    void OnSelectProject();
    /// Loads the song lines of a summary file; true when at least one was read.
    bool LoadSummary(const std::string& summaryPath);
    /// Shows the title and artist of a track (both emptied for an invalid index).
    void ShowTrack(int index);
    /// Enables "<< Previous" and "Next >>" for the current selection.
    void UpdateNavButtons();

    const std::vector<EdlHelperTrack>& Tracks() const { return tracks; }
    const std::string& ProjectFolder() const { return projectFolder; }
    wxListBox* TrackList() const { return trackList_; }
    wxTextCtrl* TitleText() const { return titleText_; }
    wxTextCtrl* ArtistText() const { return artistText_; }
    wxTextCtrl* ProjectText() const { return projectText_; }
    wxButton* PreviousButton() const { return prevButton_; }
    wxButton* NextButton() const { return nextButton_; }

    void OnTrackSelected(wxCommandEvent& event);
    void OnPrevious(wxCommandEvent& event);
    void OnNext(wxCommandEvent& event);

private:
    void CloseDialog();
    void ClearTracks();

    std::string exportBase;
    std::string projectFolder;
    std::vector<EdlHelperTrack> tracks;

    wxTextCtrl* projectText_ = nullptr;
    wxListBox* trackList_ = nullptr;
    wxButton* prevButton_ = nullptr;
    wxButton* nextButton_ = nullptr;
    wxTextCtrl* titleText_ = nullptr;
    wxTextCtrl* artistText_ = nullptr;
};
