// The cameras of the V4L2 driver: device nodes found through sysfs, formats and frame sizes from the driver,
// capture through memory-mapped buffers, pictures turned into blue, green, red images.

#include <orvek/camera/Backends.h>

#include <orvek/core/Exception.h>
#include <orvek/cv/Mat.h>

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include <linux/videodev2.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

namespace orvek::camera {

namespace fs = std::filesystem;

namespace {

// Only a request: start() uses the count the driver grants.
constexpr unsigned bufferCount = 4;

// The four bytes are read low byte first, so V4L2_PIX_FMT_YUYV gives "YUYV"; spaces and NULs are
// dropped, so a code ending in a space gives three letters.
std::string fourccText(std::uint32_t code)
{
    std::string text;
    for (int i = 0; i < 4; ++i) {
        const char c = static_cast<char>((code >> (8 * i)) & 0xff);
        if (c != ' ' && c != '\0') {
            text += c;
        }
    }
    return text;
}

// The pixel formats that convert() handles; formats(false) hides the others.
bool canConvert(std::uint32_t pixelFormat)
{
    switch (pixelFormat) {
    case V4L2_PIX_FMT_YUYV:
    case V4L2_PIX_FMT_MJPEG:
    case V4L2_PIX_FMT_JPEG:
    case V4L2_PIX_FMT_RGB24:
    case V4L2_PIX_FMT_BGR24:
    case V4L2_PIX_FMT_GREY:
        return true;
    default:
        return false;
    }
}

// ioctl, repeated while a signal interrupts it.
int control(int fd, unsigned long request, void* argument)
{
    int result;
    do {
        result = ::ioctl(fd, request, argument);
    } while (result == -1 && errno == EINTR);
    return result;
}

// Frame sizes offered for stepwise and continuous ranges: the usual sizes within the range, and its largest.
const std::pair<int, int> usualSizes[] = {{160, 120},  {320, 240},  {640, 480},   {800, 600},
                                          {1024, 768}, {1280, 720}, {1280, 960}, {1920, 1080}};

// The number at the end of a sysfs entry name ("video12" gives 12); -1 without one.
int nodeNumber(const std::string& name)
{
    std::size_t digits = name.size();
    while (digits > 0 && std::isdigit(static_cast<unsigned char>(name[digits - 1]))) {
        --digits;
    }
    // Trailing digits are found by walking back from the end: "video12" stops at index 5 and gives
    // 12, while "video" has no digits and gives -1.
    return digits == name.size() ? -1 : std::stoi(name.substr(digits));
}

// cameras() scans sysfs into listed_. open(index) opens a node from that list and reads its
// formats, and start() maps buffers and starts streaming. sample() dequeues the newest filled
// buffer and converts it using layout_, which start() and currentFormat() refresh from the driver.
// The order is cameras, open, then start.
class V4l2Backend : public Backend {
public:
    V4l2Backend(std::string sysfsFolder, std::string deviceFolder)
        : sysfsFolder_(std::move(sysfsFolder)), deviceFolder_(std::move(deviceFolder))
    {
    }
    // close() stops streaming and unmaps buffers before the descriptor is closed.
    ~V4l2Backend() override { close(); }

    core::StringList cameras() override
    {
        std::vector<std::pair<int, std::string>> nodes;
        std::error_code error;
        for (fs::directory_iterator it(sysfsFolder_, error), end; !error && it != end; it.increment(error)) {
            const std::string name = it->path().filename().string();
            // rfind with position 0 tests for the "video" prefix; names without trailing digits
            // are skipped.
            if (name.rfind("video", 0) != 0 || nodeNumber(name) < 0) {
                continue;
            }
            // A device with several nodes (metadata, a second stream) numbers them; the pictures come from the
            // first. Drivers without the file have one node.
            std::ifstream index(it->path() / "index");
            int number = 0;
            // A missing index file leaves the stream closed and number at 0, and unreadable
            // content also falls back to 0, so both keep the node.
            if (index && !(index >> number)) {
                number = 0;
            }
            if (number == 0) {
                nodes.emplace_back(nodeNumber(name), (fs::path(deviceFolder_) / name).string());
            }
        }
        // Pairs sort by node number first, so video2 comes before video10, which a text sort would
        // reverse.
        std::sort(nodes.begin(), nodes.end());
        listed_.clear();
        core::StringList names;
        for (const auto& node : nodes) {
            listed_.push_back(node.second);
            // The names shown are the device paths, deviceFolder_ joined with the sysfs name.
            names.append(node.second);
        }
        return names;
    }

    void open(int index) override
    {
        close();
        if (index < 0 || index >= static_cast<int>(listed_.size())) {
            throw core::Exception("No video device at position " + std::to_string(index) + ".");
        }
        const std::string& node = listed_[static_cast<std::size_t>(index)];
        // O_NONBLOCK makes VIDIOC_DQBUF return EAGAIN instead of waiting, which the dequeue loop
        // in sample() relies on.
        const int fd = ::open(node.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) {
            throw core::Exception("Cannot open " + node + ": " + std::strerror(errno) + ".");
        }
        v4l2_capability capability{};
        if (control(fd, VIDIOC_QUERYCAP, &capability) == -1) {
            // errno is saved because close() may change it.
            const int reason = errno;
            ::close(fd);
            throw core::Exception(node + " is no video device: " + std::strerror(reason) + ".");
        }
        // With V4L2_CAP_DEVICE_CAPS set, device_caps describes this node; otherwise capabilities
        // is the only description.
        const std::uint32_t caps = (capability.capabilities & V4L2_CAP_DEVICE_CAPS) ? capability.device_caps
                                                                                    : capability.capabilities;
        if (!(caps & V4L2_CAP_VIDEO_CAPTURE) || !(caps & V4L2_CAP_STREAMING)) {
            ::close(fd);
            throw core::Exception(node + " cannot stream pictures.");
        }
        // The members take the descriptor only after every check; each failure above closes it
        // itself, and fd_ stays -1 from close().
        fd_ = fd;
        node_ = node;
        // Cleared so that a device reopened after being unplugged delivers pictures again.
        lost_ = false;
        readFormats();
    }

    void close() override
    {
        // Streaming is stopped while the descriptor is still open, because STREAMOFF and freeing
        // the buffers need it.
        stop();
        if (fd_ >= 0) {
            ::close(fd_);
        }
        fd_ = -1;
        formats_.clear();
        node_.clear();
    }

    void start() override
    {
        if (fd_ < 0) {
            throw core::Exception("No video device open.");
        }
        if (streaming_) {
            return;
        }
        // layout_ must match the stream that is about to start, because convert() takes the pixel
        // format, size and stride from it.
        readCurrentLayout();
        v4l2_requestbuffers request{};
        request.count = bufferCount;
        request.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        request.memory = V4L2_MEMORY_MMAP;
        // A granted count of 0 means the driver offers no memory-mapped buffers.
        if (control(fd_, VIDIOC_REQBUFS, &request) == -1 || request.count == 0) {
            fail("cannot get capture buffers");
        }
        for (unsigned i = 0; i < request.count; ++i) {
            v4l2_buffer buffer{};
            buffer.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
            buffer.memory = V4L2_MEMORY_MMAP;
            buffer.index = i;
            if (control(fd_, VIDIOC_QUERYBUF, &buffer) == -1) {
                // Unmaps the buffers mapped so far and frees the driver's buffers before the
                // exception.
                releaseBuffers();
                fail("cannot map capture buffers");
            }
            void* memory = ::mmap(nullptr, buffer.length, PROT_READ | PROT_WRITE, MAP_SHARED, fd_, buffer.m.offset);
            if (memory == MAP_FAILED) {
                releaseBuffers();
                fail("cannot map capture buffers");
            }
            // Buffers are appended in index order, so buffers_[index] is the mapping of driver
            // buffer index.
            buffers_.push_back({memory, buffer.length});
            if (control(fd_, VIDIOC_QBUF, &buffer) == -1) {
                releaseBuffers();
                fail("cannot queue capture buffers");
            }
        }
        v4l2_buf_type type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        if (control(fd_, VIDIOC_STREAMON, &type) == -1) {
            releaseBuffers();
            fail("cannot start capture");
        }
        // Set only after STREAMON succeeds, so each failure above leaves capture stopped.
        streaming_ = true;
    }

    void stop() override
    {
        if (!streaming_) {
            return;
        }
        v4l2_buf_type type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        // The result is ignored; the buffers are released either way.
        control(fd_, VIDIOC_STREAMOFF, &type);
        streaming_ = false;
        releaseBuffers();
    }

    core::Vector<Format> formats(bool all) override
    {
        core::Vector<Format> result;
        for (const Entry& entry : formats_) {
            // Ids are positions in formats_, so the filtered list can have gaps in its ids.
            if (all || canConvert(entry.code)) {
                result.push_back(entry.format);
            }
        }
        return result;
    }

    void setFormat(int id) override
    {
        // The lookup covers all entries, also those that convert() cannot handle.
        const auto entry = std::find_if(formats_.begin(), formats_.end(),
                                        [id](const Entry& candidate) { return candidate.format.id == id; });
        if (fd_ < 0 || entry == formats_.end()) {
            throw core::Exception("The camera has no format " + std::to_string(id) + ".");
        }
        const bool wasStreaming = streaming_;
        // Capture is stopped first so that the format can be changed with no buffers allocated. If
        // the driver refuses, capture stays stopped even if it was running.
        stop();
        v4l2_format format{};
        format.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        format.fmt.pix.width = static_cast<std::uint32_t>(entry->format.width);
        format.fmt.pix.height = static_cast<std::uint32_t>(entry->format.height);
        format.fmt.pix.pixelformat = entry->code;
        // The driver picks the field order and may adjust the size; currentFormat() reads back
        // what it chose.
        format.fmt.pix.field = V4L2_FIELD_ANY;
        if (control(fd_, VIDIOC_S_FMT, &format) == -1) {
            fail("refuses the format " + entry->format.toString());
        }
        if (wasStreaming) {
            start();
        }
    }

    Format currentFormat() override
    {
        if (fd_ < 0) {
            return Format();
        }
        // Asks the driver on each call, which also refreshes layout_ for convert().
        readCurrentLayout();
        for (const Entry& entry : formats_) {
            if (entry.code == layout_.pixelformat && entry.format.width == static_cast<int>(layout_.width)
                && entry.format.height == static_cast<int>(layout_.height)) {
                return entry.format;
            }
        }
        // A format the lists do not hold (set by another program): its text still names it.
        return Format{static_cast<int>(formats_.size()), static_cast<int>(layout_.width),
                      static_cast<int>(layout_.height), fourccText(layout_.pixelformat)};
    }

    core::image::Image sample() override
    {
        // After ENODEV, lost_ keeps sample() quiet until the device is opened again.
        if (!streaming_ || lost_) {
            return core::image::Image();
        }
        pollfd ready{fd_, POLLIN, 0};
        // A timeout of 0 never waits: without a ready picture the sample is simply empty.
        if (::poll(&ready, 1, 0) <= 0 || !(ready.revents & POLLIN)) {
            return core::image::Image();
        }
        // Take every filled buffer and keep the newest, so a slow reader sees the latest picture.
        v4l2_buffer newest{};
        bool have = false;
        // Each new dequeue gives the previous one back, so at most one buffer is held. With
        // buffers 0, 1 and 2 filled, 0 is requeued when 1 arrives, 1 when 2 arrives, EAGAIN ends
        // the loop and 2 is converted.
        for (;;) {
            v4l2_buffer buffer{};
            buffer.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
            buffer.memory = V4L2_MEMORY_MMAP;
            if (control(fd_, VIDIOC_DQBUF, &buffer) == -1) {
                if (errno == EAGAIN) {
                    break;
                }
                const int reason = errno;
                // The held buffer goes back to the driver before the throw so that capture keeps
                // its buffers.
                if (have) {
                    control(fd_, VIDIOC_QBUF, &newest);
                }
                // A camera unplugged stays silent from now on, so that the device's count of empty pictures
                // ends the connection instead of an error in every cycle.
                lost_ = reason == ENODEV;
                throw core::Exception("Cannot take a picture from " + node_ + ": " + std::strerror(reason) + ".");
            }
            if (have) {
                control(fd_, VIDIOC_QBUF, &newest);
            }
            newest = buffer;
            have = true;
        }
        if (!have) {
            return core::image::Image();
        }
        core::image::Image picture;
        // Buffers flagged as errors or holding no bytes give an empty image, but they are still
        // requeued.
        if (!(newest.flags & V4L2_BUF_FLAG_ERROR) && newest.bytesused > 0) {
            picture = convert(buffers_[newest.index].memory, newest.bytesused);
        }
        // Requeued only after convert() has read the mapped memory.
        control(fd_, VIDIOC_QBUF, &newest);
        return picture;
    }

private:
    struct Entry {
        Format format;
        std::uint32_t code;
    };
    struct Mapping {
        void* memory;
        std::size_t length;
    };

    [[noreturn]] void fail(const std::string& what) const
    {
        // errno is read when fail() is called, so the failing call must be the last one to set it.
        throw core::Exception(node_ + " " + what + ": " + std::strerror(errno) + ".");
    }

    // The mappings are undone first; REQBUFS with a count of 0 then frees the driver's buffers,
    // and its result is ignored.
    void releaseBuffers()
    {
        for (const Mapping& mapping : buffers_) {
            ::munmap(mapping.memory, mapping.length);
        }
        buffers_.clear();
        v4l2_requestbuffers request{};
        request.count = 0;
        request.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        request.memory = V4L2_MEMORY_MMAP;
        control(fd_, VIDIOC_REQBUFS, &request);
    }

    void addFormat(std::uint32_t code, int width, int height)
    {
        // The id is the entry's position, so ids run 0, 1, 2 … in the driver's enumeration order.
        formats_.push_back({Format{static_cast<int>(formats_.size()), width, height, fourccText(code)}, code});
    }

    void readFormats()
    {
        formats_.clear();
        v4l2_fmtdesc description{};
        description.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        // Both loops end when the driver returns an error for an index past its list.
        for (description.index = 0; control(fd_, VIDIOC_ENUM_FMT, &description) == 0; ++description.index) {
            v4l2_frmsizeenum size{};
            size.pixel_format = description.pixelformat;
            for (size.index = 0; control(fd_, VIDIOC_ENUM_FRAMESIZES, &size) == 0; ++size.index) {
                if (size.type == V4L2_FRMSIZE_TYPE_DISCRETE) {
                    addFormat(description.pixelformat, static_cast<int>(size.discrete.width),
                              static_cast<int>(size.discrete.height));
                    continue;
                }
                const auto& range = size.stepwise;
                const int maxWidth = static_cast<int>(range.max_width);
                const int maxHeight = static_cast<int>(range.max_height);
                // For a range from 160x120 to 1280x720, this adds 160x120, 320x240, 640x480 and
                // 800x600. 1024x768 is too tall, and 1280x720 is skipped here because it is the
                // largest, which the line below adds.
                for (const auto& [width, height] : usualSizes) {
                    if (width >= static_cast<int>(range.min_width) && width <= maxWidth
                        && height >= static_cast<int>(range.min_height) && height <= maxHeight
                        && (width != maxWidth || height != maxHeight)) {
                        addFormat(description.pixelformat, width, height);
                    }
                }
                addFormat(description.pixelformat, maxWidth, maxHeight);
                // A range is reported once, under index 0.
                break;
            }
        }
    }

    void readCurrentLayout()
    {
        v4l2_format format{};
        format.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        if (control(fd_, VIDIOC_G_FMT, &format) == -1) {
            fail("does not tell its format");
        }
        layout_ = format.fmt.pix;
    }

    core::image::Image convert(const void* memory, std::size_t bytes) const
    {
        const int width = static_cast<int>(layout_.width);
        const int height = static_cast<int>(layout_.height);
        // The Mat constructors take a non-const pointer; the data is only read.
        auto* data = static_cast<std::uint8_t*>(const_cast<void*>(memory));
        // Rows may be padded, so bytesperline rather than the width sets the step between rows,
        // and the size checks use stride × height.
        const std::size_t stride = layout_.bytesperline;
        ::cv::Mat bgr;
        switch (layout_.pixelformat) {
        case V4L2_PIX_FMT_YUYV:
            if (bytes < stride * static_cast<std::size_t>(height)) {
                return core::image::Image();
            }
            ::cv::cvtColor(::cv::Mat(height, width, CV_8UC2, data, stride), bgr, ::cv::COLOR_YUV2BGR_YUYV);
            break;
        case V4L2_PIX_FMT_MJPEG:
        case V4L2_PIX_FMT_JPEG:
            // JPEG data is decoded from the bytes actually used, not from the whole buffer.
            bgr = ::cv::imdecode(::cv::Mat(1, static_cast<int>(bytes), CV_8UC1, data), ::cv::IMREAD_COLOR);
            break;
        case V4L2_PIX_FMT_RGB24:
            if (bytes < stride * static_cast<std::size_t>(height)) {
                return core::image::Image();
            }
            ::cv::cvtColor(::cv::Mat(height, width, CV_8UC3, data, stride), bgr, ::cv::COLOR_RGB2BGR);
            break;
        case V4L2_PIX_FMT_BGR24:
        case V4L2_PIX_FMT_GREY: {
            const int type = layout_.pixelformat == V4L2_PIX_FMT_GREY ? CV_8UC1 : CV_8UC3;
            if (bytes < stride * static_cast<std::size_t>(height)) {
                return core::image::Image();
            }
            // These layouts are wrapped as they are: BGR24 as three channels, GREY as one.
            return orvek::cv::fromMat(::cv::Mat(height, width, type, data, stride));
        }
        default:
            return core::image::Image();
        }
        return orvek::cv::fromMat(bgr);
    }

    // sysfsFolder_ is scanned for "video" entries, and deviceFolder_ is joined with each entry's
    // name to give its device path.
    const std::string sysfsFolder_;
    const std::string deviceFolder_;
    /// The device nodes of the last cameras() list.
    std::vector<std::string> listed_;
    // -1 while no device is open.
    int fd_ = -1;
    std::string node_;
    std::vector<Entry> formats_;
    v4l2_pix_format layout_{};
    std::vector<Mapping> buffers_;
    bool streaming_ = false;
    bool lost_ = false;
};

} // namespace

std::unique_ptr<Backend> makeV4l2Backend(const std::string& sysfsFolder, const std::string& deviceFolder)
{
    return std::make_unique<V4l2Backend>(sysfsFolder, deviceFolder);
}

} // namespace orvek::camera
