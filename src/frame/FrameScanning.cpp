// Library scanning: the scan handlers, the unfinished-scan check and the
// resume bookkeeping. The bodies below are placeholders until that feature lands.
#include "frame/PictavoBaseFrame.h"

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
