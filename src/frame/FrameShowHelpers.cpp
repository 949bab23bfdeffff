// Window-side helpers of the show builders (see ShowWindowHelpers.h).
#include "frame/ShowWindowHelpers.h"

#include "core/LoggerUtils.h"
#include "export/EdlWriter.h"
#include "frame/PictavoBaseFrame.h"

#include <wx/app.h>
#include <wx/choice.h>
#include <wx/msgdlg.h>

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace {
// Between percentage steps the dialog is still pumped this often, so a long stage (one
// big file, or a thousand small ones inside one percent) keeps the window painted and
// Cancel answered.
constexpr auto kPumpInterval = std::chrono::milliseconds(40);
} // namespace

// The dialog's range is 100, so the percentages given to Report go in unscaled. lastUpdate_ is set
// once the dialog exists, so the first measured gap leaves out the time spent creating it.
ShowProgressPump::ShowProgressPump(wxWindow* parent, const wxString& title, const wxString& message)
{
    EnsureActiveEventLoop();
    dialog_ = std::make_unique<wxProgressDialog>(
        title, message, 100, parent, wxPD_CAN_ABORT | wxPD_APP_MODAL | wxPD_ELAPSED_TIME | wxPD_SMOOTH);
    lastUpdate_ = std::chrono::steady_clock::now();
}

ShowProgressPump::~ShowProgressPump()
{
    Close();
}

// A second call, such as the destructor's after an explicit Close, finds dialog_ null and returns.
void ShowProgressPump::Close()
{
    if (!dialog_) return;
    dialog_->Hide();
    dialog_.reset();
}

// False tells the caller to stop. A cancel is remembered, so later calls return false without
// touching the dialog; after Close, an uncancelled pump goes on returning true.
bool ShowProgressPump::Report(int percent, const std::string& message)
{
    if (cancelled_) return false;
    if (!dialog_) return true;
    percent = std::clamp(percent, 0, 100);
    const auto now = std::chrono::steady_clock::now();
    // Only a repeated percentage is held back: 42 again after 10 ms is dropped together with its
    // message, while 43 after 10 ms is shown.
    if (percent == lastPercent_ && now - lastUpdate_ < kPumpInterval) return true;
    lastPercent_ = percent;
    longestGap_ = std::max(longestGap_, now - lastUpdate_);
    lastUpdate_ = now;
    ++updates_;
    // The last step reaches the maximum, which would end a generic dialog by itself.
    if (!dialog_->Update(std::min(percent, 99), wxString::FromUTF8(message))) cancelled_ = true;
    return !cancelled_;
}

// The callback holds a plain pointer to this pump, so the pump must outlive it.
ShowProgress ShowProgressPump::Callback()
{
    return [this](int percent, const std::string& message) { return Report(percent, message); };
}

std::vector<std::string> SelectedTreePicturePaths(wxTreeCtrl* tree, bool wholeSubtrees)
{
    std::vector<std::string> paths;
    if (!tree) return paths;
    paths.reserve(4096);
    wxArrayTreeItemIds items;
    tree->GetSelections(items);
    // With nothing selected, the root stands in for the selection, but only when whole subtrees
    // are wanted; otherwise the result is empty.
    if (items.empty() && wholeSubtrees && tree->GetRootItem().IsOk()) items.push_back(tree->GetRootItem());
    for (const wxTreeItemId item : items) {
        auto* data = dynamic_cast<CustomTreeItemData*>(tree->GetItemData(item));
        if (!data && !wholeSubtrees) continue;
        if (data && data->IsFile())
            paths.push_back(data->GetPath());
        else
            CollectTreeFilePaths(tree, item, paths);
    }
    return paths;
}

bool MakeExportFolder(const std::string& folder, std::string& error)
{
    std::error_code ec;
    const std::filesystem::path path = std::filesystem::u8path(folder);
    if (std::filesystem::exists(path, ec)) return true;
    std::filesystem::create_directories(path, ec);
    // The error code decides, not the return value, because create_directories also returns false
    // when there was nothing to create.
    if (ec) {
        error = ec.message();
        return false;
    }
    return true;
}

void ReportShowFault(const char* handler, const wxString& caption, const std::string& what)
{
    LoggerUtils::LogError(std::string(handler) + ": " + what);
    ShowBuilderBox(what, caption, wxOK | wxICON_ERROR);
}

// Returns the dialog's wxID_ value, such as wxID_YES, not the wxYES that wxMessageBox would give.
int ShowBuilderBox(const std::string& text, const wxString& caption, long style)
{
    wxMessageDialog box(nullptr, wxString::FromUTF8(text), caption, style);
    return box.ShowModal();
}

std::string MarkerColorToken(wxChoice* choice)
{
    if (!choice) return MarkerColorTokenForText(std::string());
    return MarkerColorTokenForText(choice->GetStringSelection().utf8_string());
}
