// audio_renames.journal.json is read at start-up to finish a rename pass that was cut
// short; a kill while it is written or a hand edit can leave anything in it. Its reading
// must answer every text with entries or, when it cannot tell, with none and "unreadable"
// (so the file is kept aside), and never with both.

#include "FuzzSupport.h"

#include "audio/AudioFilenameFix.h"

#include <cstdint>
#include <string>
#include <vector>

using fuzzsupport::Check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    bool unreadable = true;
    const std::vector<AudioRenameJournalEntry> entries = ParseAudioRenameJournal(text, &unreadable);
    if (unreadable) Check(entries.empty(), "an unreadable journal gives no entries");
    Check(ParseAudioRenameJournal(text).size() == entries.size(), "the reading does not depend on the flag");
    return 0;
}
