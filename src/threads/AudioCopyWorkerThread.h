#pragma once
#include "audio/AudioCopy.h"
#include "threads/BaseWorkerThread.h"

#include <string>
#include <vector>

/// Copies the prepared songs into the audio work folder off the window's thread; reports
/// after every song (task code -100) and ends with one completion whose payload counts the
/// songs that arrived and failed.
class AudioCopyWorkerThread : public BaseWorkerThread {
public:
    AudioCopyWorkerThread(wxEvtHandler* handler, std::vector<AudioCopyItem> items,
                          std::string destinationFolder);

protected:
    ExitCode Entry() override;

private:
    std::vector<AudioCopyItem> items;
    std::string destinationFolder;
};
