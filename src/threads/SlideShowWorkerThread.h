#pragma once
#include "threads/BaseWorkerThread.h"

#include <string>
#include <vector>

/// Runs the slide copy of Create a Slide Show (show/SlideList's CopySlidesIntoFolder) into
/// the image work folder off the window's thread; reports "slideshow: ..." progress and one
/// "SLID" completion. A run that meets an error still completes: integer 0 and the error
/// text as payload, so the window always resets.
class SlideShowWorkerThread : public BaseWorkerThread {
public:
    SlideShowWorkerThread(wxEvtHandler* handler, std::vector<std::string> slides, std::string destination,
                          int limit);

protected:
    ExitCode Entry() override;

private:
    std::vector<std::string> slides;
    std::string destination;
    int limit;
};

/// What a failed slide copy's completion carries.
struct SlideCopyFailure {
    std::string error;
};
