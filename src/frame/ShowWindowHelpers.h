#pragma once
// What the show builders' handlers share on the window side: the progress dialog the
// builders run in, the settings a timeline is written with, the tree selection, the
// duration and slide-count spins, and the refusal while a worker writes a work folder.
#include "show/ShowProject.h"

#include <wx/progdlg.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

class PictavoBaseFrame;
class wxTreeCtrl;

/// A modal progress dialog with Cancel that a builder's progress callback moves. The
/// builder reports every file; the dialog is updated (and the event loop run, so the
/// window repaints and Cancel is seen) whenever the percentage changes and otherwise at
/// most every few tens of milliseconds.
class ShowProgressPump {
public:
    ShowProgressPump(wxWindow* parent, const wxString& title, const wxString& message);
    ~ShowProgressPump();
    ShowProgressPump(const ShowProgressPump&) = delete;
    ShowProgressPump& operator=(const ShowProgressPump&) = delete;

    /// Moves the dialog; false once the user pressed Cancel.
    bool Report(int percent, const std::string& message);
    /// A callback for the core that reports through this pump.
    ShowProgress Callback();
    bool Cancelled() const { return cancelled_; }
    /// How often the dialog was updated (and the event loop run) so far.
    int Updates() const { return updates_; }
    /// The longest time between two updates: how long the window went without repainting.
    std::chrono::steady_clock::duration LongestGap() const { return longestGap_; }
    /// Closes the dialog now (before a result box).
    void Close();

private:
    std::unique_ptr<wxProgressDialog> dialog_;
    int lastPercent_ = -1;
    std::chrono::steady_clock::time_point lastUpdate_{};
    bool cancelled_ = false;
    int updates_ = 0;
    std::chrono::steady_clock::duration longestGap_{};
};

/// The timeline settings of the moment: image length, transition, size, Export EDL and the
/// marker colour as their controls show them, song lengths read from the files.
ShowTimelineSettings CurrentTimelineSettings(const PictavoBaseFrame& frame);

/// The active image library's source folder from databases.json; false with the box text.
bool ActiveLibrarySourceFolder(const PictavoBaseFrame& frame, std::string& folder, std::string& message);

/// Relative paths of the pictures of the tree's selection, in selection order, repeats
/// kept: file nodes themselves, folder nodes with every file below them. Items without
/// item data (the root, the placeholder) add nothing unless wholeSubtrees is set, which
/// also walks them, and takes the root when nothing is selected.
std::vector<std::string> SelectedTreePicturePaths(wxTreeCtrl* tree, bool wholeSubtrees);

/// Whole seconds of the three video-duration spins (a missing spin counts 0).
int VideoDurationSpinSeconds(const PictavoBaseFrame& frame);
/// Shows whole seconds in the three video-duration spins.
void ShowVideoDurationSpins(PictavoBaseFrame& frame, long long seconds);
/// Writes a slide count into both slide-count spins.
void ShowSlideCountSpins(PictavoBaseFrame& frame, int count);
/// The slide count the images-needed spin holds (0 without the spin).
int CurrentSlideCount(const PictavoBaseFrame& frame);

/// Why a show builder may not start now (a scan, the audio copy or the slide copy runs), or "".
std::string ShowBuilderBusyReason(const PictavoBaseFrame& frame);

/// How a build marks its songs used: through the window's used-songs record when Unique
/// Songs is on, not at all otherwise.
ShowUsedMarking BuildUsedMarking(PictavoBaseFrame& frame);

/// What every show build of the moment starts from: the export and work folders, the
/// timeline settings, the journal and the used marking (no songs, slides or name yet).
ShowBuildRequest CurrentShowBuildRequest(PictavoBaseFrame& frame);

/// Cleans up what killed builds left behind (staging folders, an earlier project renamed
/// aside, the used marks of projects that never appeared) and logs what it did. Run at
/// start-up and before each build.
void CleanUpShowLeftovers(PictavoBaseFrame& frame);

/// Creates the export folder with its parents when it is missing; false with the reason.
bool MakeExportFolder(const std::string& folder, std::string& error);

/// An unexpected fault inside a show handler: logged with the handler's name, shown in an
/// error box with the feature's caption.
void ReportShowFault(const char* handler, const wxString& caption, const std::string& what);

/// A message box of the show builders (no parent window, like the rest of their boxes).
int ShowBuilderBox(const std::string& text, const wxString& caption, long style);
