/*
 * Lets a user file command talk to the user through wx dialogs. RunInWindow makes one prompt per
 * command and hands it to RunUserFileCommand. The state the calls share is the progress dialog,
 * held in pump_ or plain_ but not in both. Questions, inputs, messages and a new progress run
 * close it first, so no box competes with a modal progress dialog; Status and Progress leave it
 * open.
 */
#include "frame/WindowCommandPrompt.h"

#include "gui/FolderChoosers.h"

#include "frame/PictavoBaseFrame.h"
#include "frame/ShowWindowHelpers.h"

#include <wx/dirdlg.h>
#include <wx/frame.h>
#include <wx/msgdlg.h>
#include <wx/progdlg.h>
#include <wx/textdlg.h>

#include <algorithm>

namespace {

wxString Utf8(const std::string& text)
{
    return wxString::FromUTF8(text);
}

} // namespace

long CommandIconStyle(CommandIcon icon)
{
    switch (icon) {
    case CommandIcon::Information: return wxICON_INFORMATION;
    case CommandIcon::Warning: return wxICON_WARNING;
    case CommandIcon::Error: return wxICON_ERROR;
    }
    return wxICON_INFORMATION;
}

WindowCommandPrompt::WindowCommandPrompt(wxFrame* frame) : frame_(frame) {}

// Defined here, where ShowProgressPump and wxProgressDialog are complete types, as the unique_ptr
// members need. A progress dialog left open by an early return or an exception closes with the
// prompt.
WindowCommandPrompt::~WindowCommandPrompt()
{
    EndProgress();
}

CommandAnswer WindowCommandPrompt::Ask(const CommandQuestion& question)
{
    EndProgress();
    long buttons = wxYES_NO;
    if (question.buttons == CommandButtons::YesNoCancel) buttons = wxYES_NO | wxCANCEL;
    if (question.buttons == CommandButtons::OkCancel) buttons = wxOK | wxCANCEL;
    if (question.noByDefault) buttons |= wxNO_DEFAULT;
    // The boxes of these commands have no parent window, as their other boxes.
    wxMessageDialog box(nullptr, Utf8(question.text), Utf8(question.caption),
                        buttons | CommandIconStyle(question.icon));
    switch (box.ShowModal()) {
    case wxID_YES: return CommandAnswer::Yes;
    case wxID_NO: return CommandAnswer::No;
    case wxID_OK: return CommandAnswer::Ok;
    // Whatever is not Yes, No or OK counts as Cancel, even for a question without a Cancel button.
    default: return CommandAnswer::Cancel;
    }
}

// Cancelling gives nullopt, while a text confirmed empty gives an empty string: callers must tell
// the two apart.
std::optional<std::string> WindowCommandPrompt::Gather(const CommandInput& input)
{
    EndProgress();
    if (input.kind == CommandInput::Kind::Folder) {
        wxDirDialog chooser(frame_, Utf8(input.prompt), FolderChooserStartFor(input.start),
                            wxDD_DEFAULT_STYLE | wxDD_DIR_MUST_EXIST);
        if (chooser.ShowModal() != wxID_OK) return std::nullopt;
        return chooser.GetPath().utf8_string();
    }
    wxTextEntryDialog ask(frame_, Utf8(input.prompt), Utf8(input.caption), Utf8(input.start),
                          wxOK | wxCANCEL | wxCENTRE);
    if (ask.ShowModal() != wxID_OK) return std::nullopt;
    return ask.GetValue().utf8_string();
}

void WindowCommandPrompt::Tell(const CommandMessage& message)
{
    EndProgress();
    // An empty message shows no box but has already ended the progress.
    if (message.empty()) return;
    ShowBuilderBox(message.text, Utf8(message.caption), wxOK | CommandIconStyle(message.icon));
}

void WindowCommandPrompt::Status(const std::string& text)
{
    if (frame_ && frame_->GetStatusBar()) frame_->SetStatusText(Utf8(text), 0);
}

void WindowCommandPrompt::BeginProgress(const std::string& title, const std::string& message,
                                        bool cancellable)
{
    EndProgress();
    if (cancellable) {
        pump_ = std::make_unique<ShowProgressPump>(frame_, Utf8(title), Utf8(message));
        return;
    }
    EnsureActiveEventLoop();
    // Without wxPD_AUTO_HIDE the update to 100 would wait for the user to close the dialog.
    plain_ = std::make_unique<wxProgressDialog>(Utf8(title), Utf8(message), 100, frame_,
                                                wxPD_APP_MODAL | wxPD_ELAPSED_TIME | wxPD_AUTO_HIDE);
}

// Only the pump can return false, after Cancel; with the plain dialog or none the answer is true.
// The plain dialog's range ends at 100, so 130 is shown as 100.
bool WindowCommandPrompt::Progress(int percent, const std::string& message)
{
    if (pump_) return pump_->Report(percent, message);
    // Update lets the pending interface events run, so the window keeps painting.
    if (plain_) plain_->Update(std::clamp(percent, 0, 100), Utf8(message));
    return true;
}

// Harmless when nothing is open, so it can be called repeatedly.
void WindowCommandPrompt::EndProgress()
{
    if (pump_) {
        pump_->Close();
        pump_.reset();
    }
    if (plain_) {
        plain_->Hide();
        plain_.reset();
    }
}

CommandResult RunInWindow(UserFileCommand& command, const ProtectedFolders& guard, wxFrame* frame)
{
    WindowCommandPrompt prompt(frame);
    return RunUserFileCommand(command, guard, prompt);
}
