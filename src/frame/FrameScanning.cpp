// Library scanning: the scan handlers, the unfinished-scan check and the
// resume bookkeeping. The bodies below are placeholders until that feature lands.
#include "frame/PictavoBaseFrame.h"

bool g_firstScanBatchActive = false;
std::vector<nlohmann::json> g_firstScanQueue;
int g_firstScanBatchTotal = 0;
int g_firstScanBatchDone = 0;
std::chrono::steady_clock::time_point g_firstScanBatchStartTime{};
std::map<std::string, int> g_firstScanAddedByLibrary;
int g_firstScanAddedTotal = 0;
bool g_firstScanTotalsReset = false;
bool g_batchScansActive = false;
std::vector<nlohmann::json> g_batchEntries;
bool g_batchSummaryEnabled = false;
bool g_batchCancelAll = false;
int g_batchTotal = 0;
int g_batchDone = 0;
std::chrono::steady_clock::time_point g_batchStartTime{};
std::map<std::string, int> g_batchAddedByLibrary;
int g_batchAddedTotal = 0;

bool PictavoBaseFrame::TryStartImageScan(const std::string&, const std::string&, bool) { return false; }
void PictavoBaseFrame::SkipUnstartableFirstScanSteps(const std::string&) {}
void PictavoBaseFrame::PromptResumeForDatabase() {}

void PictavoBaseFrame::CheckScanResumeOnStartup() {}

void PictavoBaseFrame::StartImageScan(const std::string&, const std::string&, bool) {}

void PictavoBaseFrame::ResumeScanEntry(const ScanQueueEntry&) {}

void PictavoBaseFrame::SaveScanResumeState(int, int, bool, const std::string&) {}

void PictavoBaseFrame::OnStartScanClick(wxCommandEvent& event) { event.Skip(); }
void PictavoBaseFrame::OnUpdateLibraryClick(wxCommandEvent& event) { event.Skip(); }
void PictavoBaseFrame::OnBatchUpdateLibrariesClick(wxCommandEvent& event) { event.Skip(); }
void PictavoBaseFrame::OnCancelScanClick(wxCommandEvent& event) { event.Skip(); }
void PictavoBaseFrame::OnViewScanLogButtonClick(wxCommandEvent& event) { event.Skip(); }
void PictavoBaseFrame::OnScanMusicClick(wxCommandEvent& event) { event.Skip(); }
void PictavoBaseFrame::OnUpdateMusicClick(wxCommandEvent& event) { event.Skip(); }
