#pragma once
// Decodes pictures and encodes their half-size thumbnails on a pool of threads, ahead of
// the scan worker, which takes the results strictly in list order. The pool only touches
// wxImage (not a GUI object); the image handlers must be registered before it starts.

#include "scan/ScanThumbnails.h"

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

/// Loads one picture (decoder chosen by content), scales it to half size with nearest-
/// neighbour resampling (at least 1 x 1; on even sizes a truncated 2 x 2 mean) and encodes
/// it as PNG when asPng, else as JPEG. A file that is no picture it can decode (empty, cut
/// or damaged, an absurd size in its header, content no decoder takes: PictureFault, then
/// the decoder) throws UnreadablePicture with the reason; an encoder failure gives empty
/// bytes. A JPEG of even size going to JPEG takes the one-pass path of JpegHalfThumbnail.h,
/// which gives the same bytes.
std::vector<unsigned char> MakeHalfSizeThumbnail(const std::string& utf8Path, bool asPng);
/// The same, every picture through the toolkit's load, scale and save, without the checks:
/// a picture that does not load gives empty bytes.
std::vector<unsigned char> MakeHalfSizeThumbnailWithToolkit(const std::string& utf8Path, bool asPng);
/// Whether MakeHalfSizeThumbnail may take the one-pass JPEG path (default on; off lets a
/// measurement compare both paths).
void SetFusedJpegThumbnails(bool enabled);

/// Registers the JPEG and PNG image handlers once per process (call on the main thread
/// before workers start; later calls do nothing).
void EnsureScanImageHandlers();

/// Number of decode threads a scan uses (default: every hardware thread; 0 or 1 decode on
/// the scan worker itself).
std::size_t ScanDecodeThreads();
/// Overrides the number of decode threads (0 restores the default).
void SetScanDecodeThreads(std::size_t threads);

/// Makes thumbnails for a list of pictures on a pool of threads, keeping at most `window`
/// finished-or-running results ahead of the consumer; results come out in list order.
class ImageDecodePool {
public:
    using Job = ScanThumbnailJob;

    /// Starts `threads` decode threads over jobs[first..]; threads <= 1 decodes lazily on
    /// the caller's thread inside Take.
    ImageDecodePool(std::vector<Job> jobs, std::size_t first, std::size_t threads);
    ~ImageDecodePool();
    ImageDecodePool(const ImageDecodePool&) = delete;
    ImageDecodePool& operator=(const ImageDecodePool&) = delete;

    /// The result of job `index` (must be called with first, first+1, ... in order).
    ThumbnailResult Take(std::size_t index);
    /// Stops the decode threads (jobs not yet started are dropped) and joins them.
    void Stop();

private:
    struct Slot {
        bool ready = false;
        ThumbnailResult result;
    };
    void Run();
    static ThumbnailResult MakeResult(const Job& job);

    std::vector<Job> jobs_;
    std::vector<Slot> slots_;
    std::size_t window_;
    std::size_t nextClaim_; ///< next job a thread may start
    std::size_t consumed_;  ///< next job the consumer takes
    bool stop_ = false;
    std::mutex mutex_;
    std::condition_variable readyCv_; ///< a result became ready
    std::condition_variable spaceCv_; ///< the consumer moved on
    std::vector<std::thread> threads_;
};

/// A scan's thumbnails decoded ahead of its import on an ImageDecodePool of
/// ScanDecodeThreads() threads (no more than there are pictures left).
class DecodePoolThumbnailer : public ScanThumbnailer {
public:
    void Begin(std::vector<ScanThumbnailJob> jobs, std::size_t first) override;
    ThumbnailResult Take(std::size_t index) override { return pool_->Take(index); }
    void End() override;

private:
    std::unique_ptr<ImageDecodePool> pool_;
};
