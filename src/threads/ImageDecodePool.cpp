#include "threads/ImageDecodePool.h"

#include "scan/JpegHalfThumbnail.h"
#include "scan/PictureCheck.h"

#include <wx/image.h>
#include <wx/log.h>
#include <wx/mstream.h>

#include <filesystem>
#include <fstream>
#include <mutex>

namespace {
std::atomic<std::size_t> g_decodeThreadsOverride{0};
std::atomic<bool> g_fusedJpegThumbnails{true};
} // namespace

void EnsureScanImageHandlers()
{
    static std::once_flag once;
    std::call_once(once, [] {
        if (!wxImage::FindHandler(wxBITMAP_TYPE_JPEG)) wxImage::AddHandler(new wxJPEGHandler);
        if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxImage::AddHandler(new wxPNGHandler);
    });
}

std::size_t ScanDecodeThreads()
{
    const std::size_t forced = g_decodeThreadsOverride.load();
    if (forced > 0) return forced;
    const unsigned hw = std::thread::hardware_concurrency();
    return hw > 0 ? hw : 1;
}

void SetScanDecodeThreads(std::size_t threads)
{
    g_decodeThreadsOverride.store(threads);
}

void SetFusedJpegThumbnails(bool enabled)
{
    g_fusedJpegThumbnails.store(enabled);
}

namespace {

/// Scales a loaded picture to half size (at least 1 x 1) and encodes it; empty bytes when the
/// encoder fails.
std::vector<unsigned char> HalveAndEncode(wxImage& image, bool asPng)
{
    std::vector<unsigned char> bytes;
    int w = static_cast<int>(image.GetWidth() * 0.5);
    int h = static_cast<int>(image.GetHeight() * 0.5);
    if (w < 1) w = 1;
    if (h < 1) h = 1;
    wxImage scaled = image.Scale(w, h, wxIMAGE_QUALITY_NORMAL);
    image = wxImage(); // release the full-size pixels before encoding
    wxMemoryOutputStream out;
    if (!scaled.SaveFile(out, asPng ? wxBITMAP_TYPE_PNG : wxBITMAP_TYPE_JPEG)) return bytes;
    const std::size_t size = out.GetSize();
    bytes.resize(size);
    if (size > 0) out.CopyTo(bytes.data(), size);
    return bytes;
}

} // namespace

std::vector<unsigned char> MakeHalfSizeThumbnail(const std::string& utf8Path, bool asPng)
{
    std::vector<unsigned char> file;
    {
        std::ifstream in(std::filesystem::u8path(utf8Path), std::ios::binary | std::ios::ate);
        if (!in) throw UnreadablePicture("the file cannot be opened");
        const std::streamoff size = in.tellg();
        if (size < 0) throw UnreadablePicture("the file cannot be read");
        file.resize(static_cast<std::size_t>(size));
        in.seekg(0);
        if (size > 0 && !in.read(reinterpret_cast<char*>(file.data()), size))
            throw UnreadablePicture("the file cannot be read");
    }
    // Refused before any decoder allocates for it: empty, a damaged header, absurd sizes.
    std::string fault = PictureHeaderFault(file.data(), file.size());
    if (!fault.empty()) throw UnreadablePicture(fault);
    // Most pictures are JPEGs of even size: one pass decodes, halves and encodes them with
    // the bytes the toolkit's three steps would give, in a fraction of the time and memory.
    // It gives up on any warning of the decoder, so what it makes is a sound picture.
    if (!asPng && g_fusedJpegThumbnails.load(std::memory_order_relaxed))
        if (auto fused = MakeHalfSizeJpegThumbnailFromBytes(file.data(), file.size()))
            return std::move(*fused);
    // The toolkit patches a cut or damaged JPEG over with grey and calls it loaded: the data
    // is checked first.
    fault = PictureFault(file.data(), file.size());
    if (!fault.empty()) throw UnreadablePicture(fault);
    // The decoders' own complaints stay out of the user's log (this switch is per thread).
    wxLogNull quiet;
    wxImage image;
    {
        wxMemoryInputStream in(file.data(), file.size());
        if (!image.LoadFile(in, wxBITMAP_TYPE_ANY) || !image.IsOk())
            throw UnreadablePicture("the picture cannot be decoded");
    }
    file = std::vector<unsigned char>();
    return HalveAndEncode(image, asPng);
}

std::vector<unsigned char> MakeHalfSizeThumbnailWithToolkit(const std::string& utf8Path, bool asPng)
{
    // A picture that does not load gives no bytes; keep the decoders' own complaints out of
    // the user's log (this switch is per thread).
    wxLogNull quiet;
    wxImage image;
    if (!image.LoadFile(wxString::FromUTF8(utf8Path.c_str()), wxBITMAP_TYPE_ANY) || !image.IsOk()) return {};
    return HalveAndEncode(image, asPng);
}

ThumbnailResult ImageDecodePool::MakeResult(const Job& job)
{
    return CaptureThumbnail([&] { return MakeHalfSizeThumbnail(job.path, job.asPng); });
}

ImageDecodePool::ImageDecodePool(std::vector<Job> jobs, std::size_t first, std::size_t threads)
    : jobs_(std::move(jobs)), slots_(jobs_.size()),
      // Enough finished thumbnails queued up that a slow insert never starves the pool,
      // few enough that memory stays bounded.
      window_(threads * 4 + 4), nextClaim_(first), consumed_(first)
{
    if (threads <= 1) return;
    threads_.reserve(threads);
    for (std::size_t t = 0; t < threads; ++t) threads_.emplace_back([this] { Run(); });
}

ImageDecodePool::~ImageDecodePool()
{
    Stop();
}

void ImageDecodePool::Stop()
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stop_ = true;
    }
    spaceCv_.notify_all();
    readyCv_.notify_all();
    for (auto& t : threads_)
        if (t.joinable()) t.join();
    threads_.clear();
}

void ImageDecodePool::Run()
{
    for (;;) {
        std::size_t index;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            spaceCv_.wait(lock, [this] {
                return stop_ || nextClaim_ >= jobs_.size() || nextClaim_ < consumed_ + window_;
            });
            if (stop_ || nextClaim_ >= jobs_.size()) return;
            index = nextClaim_++;
        }
        ThumbnailResult r = MakeResult(jobs_[index]);
        {
            std::lock_guard<std::mutex> lock(mutex_);
            slots_[index].result = std::move(r);
            slots_[index].ready = true;
        }
        readyCv_.notify_all();
    }
}

ThumbnailResult ImageDecodePool::Take(std::size_t index)
{
    if (threads_.empty()) {
        consumed_ = index + 1;
        return MakeResult(jobs_[index]);
    }
    ThumbnailResult r;
    {
        std::unique_lock<std::mutex> lock(mutex_);
        readyCv_.wait(lock, [&] { return slots_[index].ready || stop_; });
        if (!slots_[index].ready) return r;
        r = std::move(slots_[index].result);
        slots_[index].result = ThumbnailResult();
        consumed_ = index + 1;
    }
    spaceCv_.notify_all();
    return r;
}

void DecodePoolThumbnailer::Begin(std::vector<ScanThumbnailJob> jobs, std::size_t first)
{
    EnsureScanImageHandlers();
    std::size_t threads = ScanDecodeThreads();
    const std::size_t remaining = jobs.size() > first ? jobs.size() - first : 0;
    if (threads > remaining) threads = remaining;
    pool_ = std::make_unique<ImageDecodePool>(std::move(jobs), first, threads);
}

void DecodePoolThumbnailer::End()
{
    if (pool_) pool_->Stop();
    pool_.reset();
}
