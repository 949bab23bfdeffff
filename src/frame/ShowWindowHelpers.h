#pragma once
// What the show builders' handlers share on the window side and that needs no window:
// the progress dialog the builders run in, the tree selection, the export folder, the
// marker colour choice and their message boxes.
#include "show/ShowProject.h"

#include <wx/progdlg.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

class wxChoice;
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

/// Relative paths of the pictures of the tree's selection, in selection order, repeats
/// kept: file nodes themselves, folder nodes with every file below them. Items without
/// item data (the root, the placeholder) add nothing unless wholeSubtrees is set, which
/// also walks them, and takes the root when nothing is selected.
std::vector<std::string> SelectedTreePicturePaths(wxTreeCtrl* tree, bool wholeSubtrees);

/// Creates the export folder with its parents when it is missing; false with the reason.
bool MakeExportFolder(const std::string& folder, std::string& error);

/// An unexpected fault inside a show handler: logged with the handler's name, shown in an
/// error box with the feature's caption.
void ReportShowFault(const char* handler, const wxString& caption, const std::string& what);

/// A message box of the show builders (no parent window, like the rest of their boxes).
int ShowBuilderBox(const std::string& text, const wxString& caption, long style);

/// The DaVinci Resolve marker token for the marker colour choice's selected text.
std::string MarkerColorToken(wxChoice* choice);
