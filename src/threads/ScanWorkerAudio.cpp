#include "threads/ScanWorkerThread.h"

// The audio scan is filled in together with the audio library. Until then an audio scan
// runs nothing: Entry still queues its completion (task code 1, no payload).
void ScanWorkerThread::performAudioScan() {}
