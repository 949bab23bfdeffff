/*
 * Drives one command from its plan to its reported outcome, turning exceptions into a failure
 * result. A plan is first checked for refusals, then completed by a loop that gathers input and
 * plans again, and only after the user's answer does the command act. The same refusal check
 * serves the first plan and each later one, so typed input cannot bypass the folder guard.
 */
#include "core/UserFileCommand.h"

#include "core/LoggerUtils.h"

#include <exception>

namespace {

std::string GuardRefusal(const GuardedFolder& g, const ProtectedFolders& guard)
{
    switch (g.role) {
    case GuardedFolder::Role::ExportFolder: return ExportFolderRefusal(g.folder, guard);
    case GuardedFolder::Role::WorkFolder: return WorkFolderRefusal(g.folder, guard);
    case GuardedFolder::Role::AssetsFolder: return AssetsFolderRefusal(g.folder, guard);
    }
    // Reached only by a role value outside the enumerators; the empty text counts as no refusal.
    return {};
}

CommandResult Ended(CommandEnd end, CommandMessage message = {})
{
    CommandResult r;
    r.end = end;
    r.message = std::move(message);
    return r;
}

/// Tells a refusal and ends there.
CommandResult Refused(CommandPrompt& prompt, const CommandMessage& why)
{
    prompt.Tell(why);
    return Ended(CommandEnd::Refused, why);
}

CommandResult Run(UserFileCommand& command, const ProtectedFolders& guard, CommandPrompt& prompt)
{
    CommandPlan plan = command.Plan();
    if (CommandMessage why = PlanRefusal(plan, guard); !why.empty()) return Refused(prompt, why);

    // Only what the plan still needs is asked for, and only once nothing refuses without it.
    while (plan.input) {
        // Runs before the prompt opens, in each round of the loop, so a command that asks for
        // several inputs has it called for each.
        if (CommandMessage failed = command.PrepareInput(); !failed.empty()) {
            LoggerUtils::LogError(command.LogName() + ": " + failed.text);
            prompt.Tell(failed);
            return Ended(CommandEnd::Failed, failed);
        }
        const std::optional<std::string> typed = prompt.Gather(*plan.input);
        if (!typed) return Ended(CommandEnd::Declined);
        command.Take(*typed);
        // The old plan was made without the input. The loop ends only when a new plan no longer
        // asks for one, so Plan must reflect what Take stored.
        plan = command.Plan();
        if (CommandMessage why = PlanRefusal(plan, guard); !why.empty()) return Refused(prompt, why);
    }

    // A plan without a question goes straight to the act, and Answered is then not called.
    if (plan.question && !command.Answered(prompt.Ask(*plan.question))) return Ended(CommandEnd::Declined);

    CommandResult result = command.Act(prompt, guard);
    // Closed before any message box, and also when the act never opened a progress.
    prompt.EndProgress();
    // Record gets the result by reference before its message and status are read, so what it
    // changes there is what the user sees.
    if (result.end == CommandEnd::Done) command.Record(result);
    if (result.end == CommandEnd::Failed)
        LoggerUtils::LogError(command.LogName() + ": " + result.message.text);
    // A message set on a cancelled or declined result stays untold, though its status text is
    // still shown below.
    if (!result.message.empty() && result.end != CommandEnd::Cancelled && result.end != CommandEnd::Declined)
        prompt.Tell(result.message);
    if (!result.status.empty()) prompt.Status(result.status);
    return result;
}

} // namespace

CommandMessage PlanRefusal(const CommandPlan& plan, const ProtectedFolders& guard)
{
    if (!plan.blocked.empty()) return plan.blocked;
    // The first guarded folder that is refused decides the message; later ones are not looked at.
    for (const GuardedFolder& g : plan.guarded)
        if (std::string why = GuardRefusal(g, guard); !why.empty())
            return {std::move(why), plan.guardCaption, CommandIcon::Error};
    if (!plan.conflict.empty()) return plan.conflict;
    if (!plan.nothingToDo.empty()) return plan.nothingToDo;
    return {};
}

CommandResult RunUserFileCommand(UserFileCommand& command, const ProtectedFolders& guard,
                                 CommandPrompt& prompt)
{
    std::string fault;
    try {
        return Run(command, guard, prompt);
    } catch (const std::exception& ex) {
        fault = ex.what();
    } catch (...) {
        fault = "unknown error";
    }
    // The exception may have left Act with its progress still open. One thrown by Record or Tell
    // lands here too, so Failed can be returned after the change itself was made.
    prompt.EndProgress();
    LoggerUtils::LogError(command.LogName() + ": " + fault);
    const CommandMessage told{fault, command.Caption(), CommandIcon::Error};
    prompt.Tell(told);
    return Ended(CommandEnd::Failed, told);
}

std::string DeleteFailureText(const ClearOutcome& cleared)
{
    return "Failed to delete: " + cleared.failedEntry + "\nError: " + cleared.failedReason;
}
