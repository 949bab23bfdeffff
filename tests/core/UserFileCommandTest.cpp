// The one order of the commands that touch the user's files, with a scripted command that
// writes down each step: refusals in their order before anything is asked, the input before
// the question and planned again with it, the act only after Yes, the record before the
// user is told, and a fault told as a failure.
#include "core/LoggerUtils.h"
#include "core/UserFileCommand.h"
#include "support/RecordingPrompt.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

#include <stdexcept>

using pictavo_test::RecordingPrompt;

namespace {

/// A command whose plan and act are set by the test; every step it is asked to take is noted.
class ScriptedCommand : public UserFileCommand {
public:
    // Refers to the test's own list, which must outlive the command. Several commands in one test
    // write to the same list, and the test clears it between them.
    std::vector<std::string>& steps;
    // beforeInput is the plan handed out while the input is still awaited; afterInput is the plan
    // once it has been taken, or at once when no input is needed.
    CommandPlan beforeInput, afterInput;
    bool needsInput = false;
    CommandResult act{CommandEnd::Done, {"done", "Test", CommandIcon::Information}, "status"};
    bool throwInAct = false;

    explicit ScriptedCommand(std::vector<std::string>& s) : steps(s) {}
    std::string LogName() const override { return "Scripted"; }
    std::string Caption() const override { return "Test"; }
    // Called again after Take(), and by then typed_ is set, so the second call returns afterInput.
    // This lets a test hide a refusal until the input is known.
    CommandPlan Plan() override
    {
        steps.push_back("plan");
        if (!needsInput || typed_) return afterInput;
        CommandPlan p = beforeInput;
        // Filling in the input request is what makes the runner ask for text before it goes on.
        p.input = CommandInput{CommandInput::Kind::Text, "Name?", "Test", ""};
        return p;
    }
    // An empty message means there is no objection, and the runner goes on to ask for the input.
    CommandMessage PrepareInput() override
    {
        steps.push_back("prepare");
        return {};
    }
    void Take(const std::string& input) override
    {
        steps.push_back("take " + input);
        typed_ = true;
    }
    // The runner reports the answer whichever it is, so a "no" is noted as well; the returned
    // value decides whether the act may follow.
    bool Answered(CommandAnswer answer) override
    {
        steps.push_back(answer == CommandAnswer::Yes ? "yes" : "no");
        return answer == CommandAnswer::Yes;
    }
    CommandResult Act(CommandPrompt& p, const ProtectedFolders&) override
    {
        steps.push_back("act");
        // Thrown after the step is noted, so a test can tell a fault inside the act from an act
        // that was never reached.
        if (throwInAct) throw std::runtime_error("disk on fire");
        return act;
    }
    // Notes how many messages the prompt had shown by now; "record, told 0" proves that recording
    // precedes telling. It calls told, so a test whose run gets this far must set that function
    // first, as calling an empty one throws.
    void Record(CommandResult&) override { steps.push_back("record, told " + std::to_string(told())); }

    std::function<std::size_t()> told;

private:
    bool typed_ = false;
};

CommandQuestion Question()
{
    return {"Sure?", "Test", CommandButtons::YesNo, CommandIcon::Warning};
}

} // namespace

TEST(UserFileCommand, RefusalsComeInTheirOrderBeforeAnythingIsAsked)
{
    pictavo_test::TempDir dir;
    ProtectedFolders guard;
    // The protected music folder and the guarded work folder below are the same path, which is the
    // clash the second row must report.
    guard.musicSourceFolder = dir.file("Music");
    const CommandMessage blocked{"busy", "Test", CommandIcon::Information};
    const CommandMessage conflict{"a folder of yours is there", "Test", CommandIcon::Warning};
    const CommandMessage nothing{"nothing to do", "Test", CommandIcon::Information};
    const GuardedFolder music{GuardedFolder::Role::WorkFolder, dir.file("Music")};
    struct Case {
        CommandMessage blocked;
        std::vector<GuardedFolder> guarded;
        CommandMessage conflict, nothing;
        std::string told; // the start of what is told
    };
    // Each row clears the refusal that won in the row before, so the next in rank shows: blocked,
    // then the guarded folder, then the conflict, then nothing to do.
    const Case cases[] = {
        {blocked, {music}, conflict, nothing, "busy"},
        {{},
         {music},
         conflict,
         nothing,
         "The work folder \"" + dir.file("Music") + "\" is the music source folder"},
        {{}, {}, conflict, nothing, "a folder of yours is there"},
        {{}, {}, {}, nothing, "nothing to do"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.told);
        std::vector<std::string> steps;
        ScriptedCommand command(steps);
        command.afterInput.blocked = c.blocked;
        command.afterInput.guarded = c.guarded;
        command.afterInput.guardCaption = "Test";
        command.afterInput.conflict = c.conflict;
        command.afterInput.nothingToDo = c.nothing;
        // The question is set in each row; otherwise an empty prompt.asked would not prove that
        // the refusal came first.
        command.afterInput.question = Question();
        RecordingPrompt prompt;
        EXPECT_EQ(RunUserFileCommand(command, guard, prompt).end, CommandEnd::Refused);
        EXPECT_EQ(steps, (std::vector<std::string>{"plan"}));
        EXPECT_TRUE(prompt.asked.empty());
        ASSERT_EQ(prompt.told.size(), 1u);
        // rfind() with position 0 tests for a prefix. Only the beginning is compared, since the
        // message about a guarded folder may say more after it.
        EXPECT_EQ(prompt.told[0].text.rfind(c.told, 0), 0u) << prompt.told[0].text;
        EXPECT_EQ(prompt.told[0].caption, "Test");
    }
}

TEST(UserFileCommand, InputThenQuestionThenActThenRecordThenTell)
{
    std::vector<std::string> steps;
    ScriptedCommand command(steps);
    command.needsInput = true;
    command.afterInput.question = Question();
    RecordingPrompt prompt;
    prompt.typed = "Day";
    // Captures the prompt by reference, so the count is taken when Record() runs and not when the
    // function is set.
    command.told = [&] { return prompt.told.size(); };
    const CommandResult r = RunUserFileCommand(command, ProtectedFolders{}, prompt);
    EXPECT_EQ(r.end, CommandEnd::Done);
    // The second "plan" comes after the input because what is typed can change the plan; the
    // question must be based on the second one.
    EXPECT_EQ(steps, (std::vector<std::string>{"plan", "prepare", "take Day", "plan", "yes", "act",
                                               "record, told 0"}));
    ASSERT_EQ(prompt.told.size(), 1u);
    EXPECT_EQ(prompt.told[0].text, "done");
    EXPECT_EQ(prompt.statuses, (std::vector<std::string>{"status"}));

    // A refusal that only the input reveals is told after it, still before the question.
    steps.clear();
    ScriptedCommand named(steps);
    named.needsInput = true;
    named.afterInput.conflict = {"taken", "Test", CommandIcon::Error};
    named.afterInput.question = Question();
    // Its typed text is left at the prompt's initial value, which is why "take Show" appears in
    // the steps below.
    RecordingPrompt refused;
    EXPECT_EQ(RunUserFileCommand(named, ProtectedFolders{}, refused).end, CommandEnd::Refused);
    // The list ends with the second plan: with the conflict found there, the question is never
    // put, although the plan carries one.
    EXPECT_EQ(steps, (std::vector<std::string>{"plan", "prepare", "take Show", "plan"}));
    EXPECT_EQ(refused.LastTold(), "taken");
}

TEST(UserFileCommand, NoCancelAFailureAndAFaultEachEndAsTheyShould)
{
    // No: nothing acts, nothing is told.
    std::vector<std::string> steps;
    ScriptedCommand declined(steps);
    declined.afterInput.question = Question();
    RecordingPrompt no;
    no.answer = CommandAnswer::No;
    EXPECT_EQ(RunUserFileCommand(declined, ProtectedFolders{}, no).end, CommandEnd::Declined);
    // The command hears of the refusal through Answered(), but the act is not reached.
    EXPECT_EQ(steps, (std::vector<std::string>{"plan", "no"}));
    EXPECT_TRUE(no.told.empty());

    // A cancelled input: the same.
    steps.clear();
    ScriptedCommand unnamed(steps);
    unnamed.needsInput = true;
    RecordingPrompt cancel;
    // No value at all stands for a cancelled input, as distinct from a text that happens to be
    // empty.
    cancel.typed.reset();
    EXPECT_EQ(RunUserFileCommand(unnamed, ProtectedFolders{}, cancel).end, CommandEnd::Declined);
    // Neither Take() nor a second plan follows, so the command never learns of an input.
    EXPECT_EQ(steps, (std::vector<std::string>{"plan", "prepare"}));

    // Cancel during the act: what was done stays, nothing is recorded or told.
    steps.clear();
    ScriptedCommand cancelled(steps);
    cancelled.act = {CommandEnd::Cancelled, {}, {}};
    RecordingPrompt quiet;
    EXPECT_EQ(RunUserFileCommand(cancelled, ProtectedFolders{}, quiet).end, CommandEnd::Cancelled);
    // This plan has neither an input nor a question, so the act follows it directly with no "yes"
    // in between.
    EXPECT_EQ(steps, (std::vector<std::string>{"plan", "act"}));
    EXPECT_TRUE(quiet.told.empty());

    // A failure is told and logged, never recorded; a fault in the act the same.
    pictavo_test::TempDir logs;
    // Set before the two failing runs, so that both leave their lines in a log of this test's own.
    LoggerUtils::Init(logs.path());
    steps.clear();
    ScriptedCommand failed(steps);
    failed.act = {CommandEnd::Failed, {"could not", "Test", CommandIcon::Error}, {}};
    RecordingPrompt told;
    EXPECT_EQ(RunUserFileCommand(failed, ProtectedFolders{}, told).end, CommandEnd::Failed);
    // No "record" step: only an act that ends as done is recorded in these runs.
    EXPECT_EQ(steps, (std::vector<std::string>{"plan", "act"}));
    EXPECT_EQ(told.LastTold(), "could not");
    steps.clear();
    ScriptedCommand faulty(steps);
    faulty.throwInAct = true;
    RecordingPrompt fault;
    // The exception does not leave the runner. It is turned into a failed result whose message is
    // the exception's text, under the command's own Caption().
    EXPECT_EQ(RunUserFileCommand(faulty, ProtectedFolders{}, fault).end, CommandEnd::Failed);
    ASSERT_EQ(fault.told.size(), 1u);
    EXPECT_EQ(fault.told[0].text, "disk on fire");
    EXPECT_EQ(fault.told[0].caption, "Test");
    const std::string log = pictavo_test::ReadFile(logs.path() + "/app.log");
    // The name after "ERROR:" is the one given by LogName(). An ordinary failure and a thrown one
    // are logged in the same form.
    EXPECT_NE(log.find("ERROR: Scripted: could not"), std::string::npos) << log;
    EXPECT_NE(log.find("ERROR: Scripted: disk on fire"), std::string::npos) << log;
    LoggerUtils::Init("");
}
