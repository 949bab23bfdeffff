#pragma once
// The one order every command that deletes, moves, copies or overwrites where the user
// pointed it follows, written here once:
//
//   refuse  what the command cannot do now, what the folder guard refuses, what stands
//           where it would write, and what has nothing to do: before any question;
//   gather  what only the user can type or pick (a project name, an assets folder), and
//           refuse again with it;
//   ask     the one question, only about what can really happen;
//   act     the change (a command whose act a kill could leave half done journals its
//           intent before its first change);
//   record  what the change leaves to keep (used marks, trash lists);
//   tell    the outcome, last.
//
// A command supplies its steps (UserFileCommand); RunUserFileCommand runs them in that
// order. It talks to the user only through CommandPrompt, a toolkit-neutral face that the
// window implements with its dialogs and tests implement with a recording stand-in, so
// every command's refusals, questions and outcomes are tested without a window.

#include "core/WorkFolderGuard.h"

#include <optional>
#include <string>
#include <vector>

enum class CommandIcon { Information, Warning, Error };

/// A message box: text, caption and icon. An empty text shows nothing.
struct CommandMessage {
    std::string text;
    std::string caption;
    CommandIcon icon = CommandIcon::Information;

    bool empty() const { return text.empty(); }
};

enum class CommandButtons { YesNo, YesNoCancel, OkCancel };
enum class CommandAnswer { Yes, No, Ok, Cancel };

/// The question asked before a command acts.
struct CommandQuestion {
    std::string text;
    std::string caption;
    CommandButtons buttons = CommandButtons::YesNo;
    CommandIcon icon = CommandIcon::Warning;
    /// No is the default button (a question whose Yes cannot be undone).
    bool noByDefault = false;
};

/// What the user types or picks before the question.
struct CommandInput {
    enum class Kind { Text, Folder };
    Kind kind = Kind::Text;
    std::string prompt;
    std::string caption;
    /// The text offered, or the folder the chooser opens in.
    std::string start;
};

/// A folder a command writes into, empties or takes files out of: the guard checks it
/// before anything is asked.
struct GuardedFolder {
    enum class Role {
        ExportFolder, ///< projects are made and replaced under it (ExportFolderRefusal)
        WorkFolder,   ///< emptied, or every file in it moved away (WorkFolderRefusal)
        AssetsFolder, ///< a timeline and its EDL and summary are written into it (AssetsFolderRefusal)
    };
    Role role;
    std::string folder;
};

/// Everything a command will touch, worked out without changing anything.
struct CommandPlan {
    /// Cannot run now: busy, a setting unset, a control missing.
    CommandMessage blocked;
    /// Checked in order after blocked; a refusal is shown with guardCaption and the error icon.
    std::vector<GuardedFolder> guarded;
    std::string guardCaption;
    /// Something of the user's stands where the command would write, or what was typed is unusable.
    CommandMessage conflict;
    /// The command would change nothing.
    CommandMessage nothingToDo;
    /// Still to be typed or picked; the command is planned again once it is taken.
    std::optional<CommandInput> input;
    /// Asked once nothing refuses; unset when there is nothing to ask.
    std::optional<CommandQuestion> question;
};

/// How a command ended.
enum class CommandEnd {
    Refused,   ///< a refusal was told; nothing changed
    Declined,  ///< the user cancelled an input or said no; nothing changed, nothing told
    Cancelled, ///< the user pressed Cancel during the act; what was done by then stays, nothing told
    Failed,    ///< the act failed; told
    Done,      ///< the act is complete; recorded, then told
};

struct CommandResult {
    CommandEnd end = CommandEnd::Failed;
    /// Told last, when not empty: the refusal, the failure or the outcome.
    CommandMessage message;
    /// The status-bar text after the message ("" leaves it alone).
    std::string status;
};

/// How a command talks to the user: the window implements it with its dialogs, tests with a
/// recording stand-in.
class CommandPrompt {
public:
    virtual ~CommandPrompt() = default;
    virtual CommandAnswer Ask(const CommandQuestion& question) = 0;
    /// The text typed or the folder picked; nullopt when the user cancelled.
    virtual std::optional<std::string> Gather(const CommandInput& input) = 0;
    virtual void Tell(const CommandMessage& message) = 0;
    virtual void Status(const std::string& text) = 0;
    /// Opens the progress an act reports through (with a Cancel button when cancellable).
    virtual void BeginProgress(const std::string& title, const std::string& message, bool cancellable) {}
    /// Moves the progress; false once the user pressed Cancel.
    virtual bool Progress(int percent, const std::string& message) { return true; }
    /// Closes the progress (before anything is told).
    virtual void EndProgress() {}
};

/// The steps of one command. Plan and Take change nothing on disk; Act does the change.
class UserFileCommand {
public:
    virtual ~UserFileCommand() = default;
    /// Names the command in log lines ("OnRandomSlideShowClick").
    virtual std::string LogName() const = 0;
    /// The caption of a box about an unexpected fault.
    virtual std::string Caption() const = 0;
    /// What the command will touch and why it may not, as far as it is known now.
    virtual CommandPlan Plan() = 0;
    /// Makes what an input needs (the export folder a chooser opens in); a message ends the
    /// command with it, as a failure.
    virtual CommandMessage PrepareInput() { return {}; }
    /// Takes what the user typed or picked for the plan's input.
    virtual void Take(const std::string& input) {}
    /// The user's answer to the plan's question; false ends the command quietly.
    virtual bool Answered(CommandAnswer answer) { return answer == CommandAnswer::Yes; }
    /// The change, checked by guard before (it guards the folders it empties with it again).
    /// Reports through prompt's progress; a kill part-way must leave nothing the next start
    /// cannot put right (journal first where it could).
    virtual CommandResult Act(CommandPrompt& prompt, const ProtectedFolders& guard) = 0;
    /// Keeps what a complete act leaves to keep (used marks, trash lists), before the user is told.
    virtual void Record(CommandResult& result) {}
};

/// The first refusal of a plan, in the order the runner checks it: blocked, the guarded
/// folders, the conflict, nothing to do. Empty when the command may go on.
CommandMessage PlanRefusal(const CommandPlan& plan, const ProtectedFolders& guard);

/// Runs command in the one order: refuse, gather (and refuse again), ask, act, record, tell.
/// Never throws: an unexpected fault is logged with the command's name and told as a failure.
CommandResult RunUserFileCommand(UserFileCommand& command, const ProtectedFolders& guard,
                                 CommandPrompt& prompt);

/// "Failed to delete: <entry>\nError: <reason>": the entry a clear stopped at, and why.
std::string DeleteFailureText(const ClearOutcome& cleared);
