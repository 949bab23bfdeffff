#pragma once
// Stands in for the window when a command that touches the user's files runs in a test: it
// answers every question with one answer, types one name, picks one folder, and keeps what it
// was asked and told.
#include "core/UserFileCommand.h"

#include <optional>
#include <string>
#include <vector>

namespace pictavo_test {

class RecordingPrompt : public CommandPrompt {
public:
    /// The answer to every question.
    CommandAnswer answer = CommandAnswer::Yes;
    /// What is typed into a text input (nullopt: the input is cancelled).
    std::optional<std::string> typed = std::string("Show");
    /// The folder a chooser picks (nullopt: the chooser is cancelled).
    std::optional<std::string> folder;
    /// Returned by Progress from the given call on (-1: never cancels).
    int cancelAtProgress = -1;

    std::vector<CommandQuestion> asked;
    std::vector<CommandInput> gathered;
    std::vector<CommandMessage> told;
    std::vector<std::string> statuses;
    int progressCalls = 0;

    CommandAnswer Ask(const CommandQuestion& question) override
    {
        asked.push_back(question);
        return answer;
    }
    std::optional<std::string> Gather(const CommandInput& input) override
    {
        gathered.push_back(input);
        return input.kind == CommandInput::Kind::Folder ? folder : typed;
    }
    void Tell(const CommandMessage& message) override { told.push_back(message); }
    void Status(const std::string& text) override { statuses.push_back(text); }
    bool Progress(int, const std::string&) override
    {
        ++progressCalls;
        return cancelAtProgress < 0 || progressCalls < cancelAtProgress;
    }
    /// The last message told ("" when none).
    std::string LastTold() const { return told.empty() ? std::string() : told.back().text; }
};

} // namespace pictavo_test
