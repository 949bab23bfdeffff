#pragma once
// The library removals as commands of the one order (core/UserFileCommand): Remove Database,
// the reset and the file delete of Delete Image Database, Remove All and Reset All. Their
// checks, questions and work are the library session's; the commands put them in order, so a
// removal that would find nothing to delete is refused before the question, and the window's
// own state (selector, tree) is brought up to date before the user is told.

#include "core/UserFileCommand.h"
#include "library/LibrarySession.h"

#include <functional>
#include <string>

/// Remove Database: the library's files, registry entry and scan-queue entries.
class RemoveLibraryCommand : public UserFileCommand {
public:
    /// scanLibrary / deleteLibrary: what a running scan or image delete writes into ("" none).
    /// onRemoved: the selector and tree follow, before the user is told.
    RemoveLibraryCommand(LibrarySession& session, std::string name, std::string scanLibrary,
                         std::string deleteLibrary, std::function<void()> onRemoved);
    std::string LogName() const override { return "OnRemoveDatabaseClick"; }
    std::string Caption() const override { return "Error"; }
    CommandPlan Plan() override;
    CommandResult Act(CommandPrompt& prompt, const ProtectedFolders& guard) override;
    void Record(CommandResult& result) override;

private:
    LibrarySession& session_;
    std::string name_, scanLibrary_, deleteLibrary_;
    std::function<void()> onRemoved_;
};

/// Delete Image Database (click): empties the library; it stays and can be scanned again.
class ResetLibraryCommand : public UserFileCommand {
public:
    /// onReset: the tree is rebuilt, before the user is told.
    ResetLibraryCommand(LibrarySession& session, std::string name, bool scanRunning,
                        std::string deleteLibrary, std::function<void()> onReset);
    std::string LogName() const override { return "ResetSelectedLibrary"; }
    std::string Caption() const override { return "Error"; }
    CommandPlan Plan() override;
    CommandResult Act(CommandPrompt& prompt, const ProtectedFolders& guard) override;
    void Record(CommandResult& result) override;

private:
    LibrarySession& session_;
    std::string name_;
    bool scanRunning_;
    std::string deleteLibrary_;
    std::function<void()> onReset_;
};

/// Delete Image Database (double-click): the library's own database file only; refused before
/// the question when there is no such file.
class DeleteLibraryFileCommand : public UserFileCommand {
public:
    DeleteLibraryFileCommand(LibrarySession& session, std::string databaseFolder, std::string name,
                             bool scanRunning, std::string deleteLibrary);
    std::string LogName() const override { return "DeleteSelectedLibraryFile"; }
    std::string Caption() const override { return "Error"; }
    CommandPlan Plan() override;
    CommandResult Act(CommandPrompt& prompt, const ProtectedFolders& guard) override;
    /// Runs first thing in the act, after the question: whatever still reads the libraries in
    /// the background (the tree's fill) stops before any file goes.
    void StopReadersBeforeAct(std::function<void()> stop) { stopReaders_ = std::move(stop); }

private:
    LibrarySession& session_;
    std::string databaseFolder_, name_;
    bool scanRunning_;
    std::string deleteLibrary_;
    std::function<void()> stopReaders_;
};

/// Remove All (reset = false) or Reset All (reset = true) over every registered library, with
/// a progress that cannot be cancelled half-way.
class AllLibrariesCommand : public UserFileCommand {
public:
    /// busy: a scan or another worker runs. onDone: the selector and tree follow, before the
    /// summary is shown.
    AllLibrariesCommand(LibrarySession& session, bool reset, bool busy, std::function<void()> onDone);
    std::string LogName() const override
    {
        return reset_ ? "OnResetAllDatabasesClick" : "OnRemoveAllDatabasesClick";
    }
    std::string Caption() const override { return reset_ ? "Reset All Databases" : "Remove All Databases"; }
    CommandPlan Plan() override;
    CommandResult Act(CommandPrompt& prompt, const ProtectedFolders& guard) override;
    void Record(CommandResult& result) override;
    /// Runs first thing in the act, after the question: whatever still reads the libraries in
    /// the background (the tree's fill) stops before any file goes.
    void StopReadersBeforeAct(std::function<void()> stop) { stopReaders_ = std::move(stop); }

private:
    LibrarySession& session_;
    bool reset_;
    bool busy_;
    std::function<void()> onDone_;
    std::function<void()> stopReaders_;
    std::size_t count_ = 0;
};
