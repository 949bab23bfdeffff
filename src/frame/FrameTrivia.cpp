// Trivia image generator entry point of the main window.
#include "frame/PictavoBaseFrame.h"

#include "core/Settings.h"
#include "platform/PlatformPaths.h"
#include "trivia/TriviaFiles.h"
#include "trivia/TriviaWizard.h"

#include <wx/filepicker.h>

// Hands the folder picker's path, or an empty string when there is no picker, to
// TriviaWizardRootFor along with the configured and Documents folders, and opens the wizard on the
// result.
void PictavoBaseFrame::OnGenerateTriviaLibraryClick(wxCommandEvent& WXUNUSED(event))
{
    const std::string picked =
        m_triviaFolderPicker ? std::string(m_triviaFolderPicker->GetPath().utf8_str()) : std::string();
    LaunchTriviaWizard(this, TriviaWizardRootFor(picked, Prefs().triviaBaseFolder, platform::DocumentsDir()),
                       Prefs().triviaBgPercent);
}
