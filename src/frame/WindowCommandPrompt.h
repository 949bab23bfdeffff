#pragma once
// The window's side of the commands that touch the user's files (core/UserFileCommand): their
// questions, inputs and outcomes as the program's message boxes, text-entry dialogs and folder
// chooser, their progress in a modal progress dialog, their status lines in the status bar.
#include "core/UserFileCommand.h"

#include <memory>
#include <string>

class wxFrame;
class wxProgressDialog;
class ShowProgressPump;

class WindowCommandPrompt : public CommandPrompt {
public:
    /// frame owns the input dialogs and shows the status lines.
    explicit WindowCommandPrompt(wxFrame* frame);
    ~WindowCommandPrompt() override;

    CommandAnswer Ask(const CommandQuestion& question) override;
    std::optional<std::string> Gather(const CommandInput& input) override;
    void Tell(const CommandMessage& message) override;
    void Status(const std::string& text) override;
    void BeginProgress(const std::string& title, const std::string& message, bool cancellable) override;
    bool Progress(int percent, const std::string& message) override;
    void EndProgress() override;

private:
    wxFrame* frame_;
    /// A cancellable act's progress (the show builders'), pumped between percentage steps.
    std::unique_ptr<ShowProgressPump> pump_;
    /// An act that cannot be cancelled (Remove All, Reset All).
    std::unique_ptr<wxProgressDialog> plain_;
};

/// The message-box style of a command's icon.
long CommandIconStyle(CommandIcon icon);

/// Runs command with the window's prompt and the protected folders of the moment.
CommandResult RunInWindow(UserFileCommand& command, const ProtectedFolders& guard, wxFrame* frame);
