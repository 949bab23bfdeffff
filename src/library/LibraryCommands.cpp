/*
 * Fits the library removals and resets into the steps Plan, Act and Record. Plan asks the session
 * whether the operation may run and turns the answer into a refusal or a yes/no question; Act
 * calls the matching session operation and translates its outcome; Record, where a command
 * overrides it, runs the callback that brings the window up to date. What is known about running
 * scans and deletes is handed over at construction, so a command describes the state at that
 * moment and should be built for a single use.
 */
#include "library/LibraryCommands.h"

#include "core/LoggerUtils.h"
#include "library/LibraryRemoval.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace {

CommandIcon IconOf(SessionMessage::Icon icon)
{
    switch (icon) {
    case SessionMessage::Icon::Information: return CommandIcon::Information;
    case SessionMessage::Icon::Warning: return CommandIcon::Warning;
    case SessionMessage::Icon::Error: return CommandIcon::Error;
    }
    // Reached for a value outside the enumerators. The switch has no default case, so compilers
    // can warn when an icon is added without a mapping.
    return CommandIcon::Information;
}

CommandMessage MessageOf(const SessionMessage& m)
{
    return {m.text, m.caption, IconOf(m.icon)};
}

/// A check of the session as a plan's refusal.
CommandMessage Blocked(const SessionOutcome& check)
{
    // An empty message stands for "not blocked", which is how DeleteLibraryFileCommand::Plan tests
    // it.
    return check.ok ? CommandMessage{} : MessageOf(check.message);
}

/// What a session operation did, as a command's end.
CommandResult ResultOf(const SessionOutcome& outcome)
{
    CommandResult r;
    // The session supplies the message for success and failure alike; just the end differs here.
    r.end = outcome.ok ? CommandEnd::Done : CommandEnd::Failed;
    r.message = MessageOf(outcome.message);
    r.status = outcome.status;
    return r;
}

CommandQuestion Confirm(const std::string& text, const std::string& caption, bool noByDefault = false)
{
    return CommandQuestion{text, caption, CommandButtons::YesNo, CommandIcon::Warning, noByDefault};
}

} // namespace

// ---- Remove Database

RemoveLibraryCommand::RemoveLibraryCommand(LibrarySession& session, std::string name, std::string scanLibrary,
                                           std::string deleteLibrary, std::function<void()> onRemoved)
    : session_(session), name_(std::move(name)), scanLibrary_(std::move(scanLibrary)),
      deleteLibrary_(std::move(deleteLibrary)), onRemoved_(std::move(onRemoved))
{
}

CommandPlan RemoveLibraryCommand::Plan()
{
    CommandPlan plan;
    // The question is set even when the check refuses, so blocked has to be looked at first.
    plan.blocked = Blocked(session_.CheckRemove(name_, scanLibrary_, deleteLibrary_));
    plan.question =
        Confirm("Are you sure you want to remove the database '" + name_ + "'?", "Confirm Removal");
    return plan;
}

CommandResult RemoveLibraryCommand::Act(CommandPrompt& /*prompt*/, const ProtectedFolders& /*guard*/)
{
    return ResultOf(session_.Remove(name_));
}

void RemoveLibraryCommand::Record(CommandResult& /*result*/)
{
    // Runs the caller's update of the window; an empty callback is allowed and skipped.
    if (onRemoved_) onRemoved_();
}

// ---- Delete Image Database, click

ResetLibraryCommand::ResetLibraryCommand(LibrarySession& session, std::string name, bool scanRunning,
                                         std::string deleteLibrary, std::function<void()> onReset)
    : session_(session), name_(std::move(name)), scanRunning_(scanRunning),
      deleteLibrary_(std::move(deleteLibrary)), onReset_(std::move(onReset))
{
}

CommandPlan ResetLibraryCommand::Plan()
{
    CommandPlan plan;
    // Unlike Remove Database, this check learns just that a scan is running, not which library it
    // writes into.
    plan.blocked = Blocked(session_.CheckReset(name_, scanRunning_, deleteLibrary_));
    plan.question = Confirm("This will clear all records from '" + name_ +
                                "' and leave the database ready to scan again.\n\nContinue?",
                            "Confirm Reset");
    return plan;
}

CommandResult ResetLibraryCommand::Act(CommandPrompt& /*prompt*/, const ProtectedFolders& /*guard*/)
{
    return ResultOf(session_.Reset(name_));
}

void ResetLibraryCommand::Record(CommandResult& /*result*/)
{
    if (onReset_) onReset_();
}

// ---- Delete Image Database, double-click

DeleteLibraryFileCommand::DeleteLibraryFileCommand(LibrarySession& session, std::string databaseFolder,
                                                   std::string name, bool scanRunning,
                                                   std::string deleteLibrary)
    : session_(session), databaseFolder_(std::move(databaseFolder)), name_(std::move(name)),
      scanRunning_(scanRunning), deleteLibrary_(std::move(deleteLibrary))
{
}

CommandPlan DeleteLibraryFileCommand::Plan()
{
    CommandPlan plan;
    plan.blocked = Blocked(session_.CheckDeleteFile(name_, scanRunning_, deleteLibrary_));
    // A refusal ends the plan here, before the disk is looked at.
    if (!plan.blocked.empty()) return plan;
    // Nothing to delete is said before the question, not after it.
    const LibraryDbFile own = LibraryDatabaseFiles(databaseFolder_, name_, nullptr).front();
    std::error_code ec;
    // The link itself is examined, so a dangling symbolic link counts as present. The error code
    // keeps a failed lookup from throwing; any result other than not_found, such as denied access,
    // goes on to the question, and so does a path that is not allowed.
    if (own.allowed && fs::symlink_status(fs::u8path(own.path), ec).type() == fs::file_type::not_found) {
        LoggerUtils::LogError("Database file does not exist: " + own.path);
        plan.nothingToDo = {"Database file does not exist.", "Error", CommandIcon::Error};
        return plan;
    }
    plan.question = Confirm("Are you sure you want to delete the database file for '" + name_ +
                                "'? The database will remain in the selector.",
                            "Confirm Deletion");
    return plan;
}

CommandResult DeleteLibraryFileCommand::Act(CommandPrompt& /*prompt*/, const ProtectedFolders& /*guard*/)
{
    // Must come before the delete: on Windows a file that a reader still holds open can refuse to
    // be removed.
    if (stopReaders_) stopReaders_();
    return ResultOf(session_.DeleteFile(name_));
}

// ---- Remove All and Reset All

AllLibrariesCommand::AllLibrariesCommand(LibrarySession& session, bool reset, bool busy,
                                         std::function<void()> onDone)
    : session_(session), reset_(reset), busy_(busy), onDone_(std::move(onDone))
{
}

CommandPlan AllLibrariesCommand::Plan()
{
    CommandPlan plan;
    const AllLibrariesCheck check = session_.CheckAll(busy_, reset_);
    // A count of 0 covers refusals as well as an empty registry, so the message's icon has to tell
    // them apart below.
    count_ = check.count;
    if (check.count == 0) {
        // Busy and an unreadable registry block; an empty registry has nothing to do.
        if (check.message.icon == SessionMessage::Icon::Information)
            plan.nothingToDo = MessageOf(check.message);
        else
            plan.blocked = MessageOf(check.message);
        return plan;
    }
    const std::string libraries = "\n\nLibraries: " + std::to_string(check.count) + "\n\nContinue?";
    // Both questions pass true for noByDefault, unlike those about a single library, because the
    // answer affects all of them.
    plan.question =
        reset_
            ? Confirm(
                  "This will clear all records in ALL image databases (files remain and are ready to scan)." +
                      libraries,
                  "Confirm Reset All", true)
            : Confirm("This will remove ALL image databases from the selector and delete their .db files." +
                          libraries,
                      "Confirm Remove All", true);
    return plan;
}

CommandResult AllLibrariesCommand::Act(CommandPrompt& prompt, const ProtectedFolders& /*guard*/)
{
    if (stopReaders_) stopReaders_();
    prompt.BeginProgress(reset_ ? "Resetting All Databases" : "Removing All Databases", "Preparing...",
                         false);
    const std::string verb = reset_ ? "Resetting" : "Removing";
    // Captures the prompt and verb by reference, so it is valid only while this call runs.
    const LibraryLoopStep step = [&](std::size_t i, std::size_t n, const std::string& name) {
        // Shown for the library about to be handled, with i counted from 0: three libraries give
        // 0, 33 and 66 percent, labelled 1/3 to 3/3. The cap of 99 leaves 100 to the closing step.
        prompt.Progress(static_cast<int>(std::min<std::size_t>(i * 100 / n, 99)),
                        verb + " '" + name + "' (" + std::to_string(i + 1) + "/" + std::to_string(n) +
                            ")...");
    };
    CommandResult r;
    // Stays Done even when single libraries fail; the summary text reports how the run went, and
    // for a removal the icon turns to a warning.
    r.end = CommandEnd::Done;
    if (reset_) {
        const ResetAllSummary summary = session_.ResetAll(step);
        r.message = {ResetAllSummaryText(summary), Caption(), CommandIcon::Information};
        r.status = ResetAllStatusText(summary);
    } else {
        const RemoveAllSummary summary = session_.RemoveAll(step);
        // Told at once and apart from the summary, which still follows, because the files may be
        // gone while the saved mapping still lists them.
        if (!summary.registrySaved)
            prompt.Tell(
                {"Failed to persist the updated database mapping file.", Caption(), CommandIcon::Error});
        r.message = {RemoveAllSummaryText(summary), Caption(),
                     summary.failures ? CommandIcon::Warning : CommandIcon::Information};
        r.status = RemoveAllStatusText(summary);
    }
    prompt.Progress(100, "Completed");
    return r;
}

void AllLibrariesCommand::Record(CommandResult& /*result*/)
{
    // The same callback serves both modes, so it has to cope with libraries that were emptied as
    // well as with ones that were removed.
    if (onDone_) onDone_();
}
