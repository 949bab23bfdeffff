#pragma once
#include "trivia/TriviaSettings.h"

#include <cstddef>
#include <memory>
#include <set>
#include <string>

class TriviaBackground;
class wxWindow;

/// Progress reporting of a generation run; the window form is a modal progress dialog.
class TriviaProgress {
public:
    virtual ~TriviaProgress() = default;
    /// Opens the progress display for one file.
    virtual void Begin(const std::string& title, int maximum) = 0;
    /// Moves it to value; false once the user asked to cancel.
    virtual bool Update(int value, const std::string& message) = 0;
    /// Closes the progress display of the file.
    virtual void End() = 0;
};

/// The progress dialog "Generating images" with a Cancel button, modal to the application.
std::unique_ptr<TriviaProgress> MakeTriviaProgressDialog(wxWindow* parent);

/// Threads that encode a run's slides (default: every hardware thread; 1 encodes each slide on
/// the caller's thread right after drawing it).
std::size_t TriviaEncodeThreads();
/// Overrides the number of encoding threads (0 restores the default).
void SetTriviaEncodeThreads(std::size_t threads);

/// What one file of a run produced.
struct TriviaFileResult {
    int entriesUsed = 0;
    int blanks = 0;
    int planned = 0;
    int saved = 0;          // distinct files written
    bool cancelled = false; // stopped before its last slide
};

/// Renders and saves the slides of one file's entries into folder, numbered from 1 with blanks
/// spread between them. writtenPaths collects every path saved during the run.
TriviaFileResult GenerateTriviaFileSlides(const TriviaSettings& settings,
                                          const std::vector<std::string>& entries, const std::string& subject,
                                          const std::string& folder, const std::string& pattern,
                                          const std::string& title, TriviaBackground& background,
                                          TriviaProgress& progress, std::set<std::string>& writtenPaths);

/// The closing message of a run.
struct TriviaRunOutcome {
    std::string caption;
    std::string message;
    bool cancelled = false;
    int saved = 0;
    int planned = 0;
};

/// Runs a whole generation (one file, or every file of a batch into its own sub-folder) with the
/// output folder and pattern as the output page holds them; updates outputFolder, pattern and,
/// in a batch, entries and subject of the record.
TriviaRunOutcome RunTriviaGeneration(TriviaSettings& settings, const std::string& outputFolder,
                                     const std::string& pattern, TriviaProgress& progress);
