#include <orvek/cv/Labels.h>

#include <orvek/cv/Mat.h>

#include <opencv2/imgproc.hpp>

#include <cstdint>

namespace orvek::cv {

struct LabelImage::Data {
    ::cv::Mat labels;     // CV_32S, one region number per pixel
    ::cv::Mat stats;      // one row per region, the background's first (OpenCV's CC_STAT_* columns)
    ::cv::Mat centroids;  // one row per region, x and y as doubles
    int count = 0;
};

LabelImage::LabelImage() = default;
LabelImage::~LabelImage() = default;
LabelImage::LabelImage(const LabelImage&) = default;
LabelImage& LabelImage::operator=(const LabelImage&) = default;
LabelImage::LabelImage(std::shared_ptr<const Data> data) : m_data(std::move(data)) {}

int LabelImage::width() const
{
    return m_data ? m_data->labels.cols : 0;
}

int LabelImage::height() const
{
    return m_data ? m_data->labels.rows : 0;
}

int LabelImage::count() const
{
    return m_data ? m_data->count : 0;
}

int LabelImage::labelAt(int x, int y) const
{
    if (!m_data || x < 0 || y < 0 || x >= width() || y >= height()) {
        return 0;
    }
    return m_data->labels.at<std::int32_t>(y, x);
}

namespace {

// Foreground of a picture of three or four channels: 255 where one of the first three channels is not 0. A plain
// loop, which the compiler vectorises, is several times faster here than OpenCV's split and maximum.
::cv::Mat colourMask(const ::cv::Mat& picture)
{
    ::cv::Mat mask(picture.rows, picture.cols, CV_8UC1);
    const int channels = picture.channels();
    for (int row = 0; row < picture.rows; ++row) {
        const std::uint8_t* in = picture.ptr<std::uint8_t>(row);
        std::uint8_t* out = mask.ptr<std::uint8_t>(row);
        for (int column = 0; column < picture.cols; ++column, in += channels) {
            out[column] = (in[0] | in[1] | in[2]) ? 255 : 0;
        }
    }
    return mask;
}

} // namespace

LabelImage labelmarkers(const core::image::Image& image, int& count)
{
    count = 0;
    if (image.isEmpty()) {
        return LabelImage();
    }
    const ::cv::Mat picture = toMat(image);
    // A picture of one or two channels is labelled by its first channel; OpenCV counts every value but 0 as
    // foreground.
    ::cv::Mat mask;
    if (image.channels() >= 3) {
        mask = colourMask(picture);
    } else if (image.channels() == 2) {
        ::cv::extractChannel(picture, mask, 0);
    } else {
        mask = picture;
    }
    auto data = std::make_shared<LabelImage::Data>();
    const int labels = ::cv::connectedComponentsWithStats(mask, data->labels, data->stats, data->centroids, 8,
                                                          CV_32S);
    data->count = labels > 0 ? labels - 1 : 0;
    count = data->count;
    return LabelImage(std::move(data));
}

void labelmarkersinfo(const LabelImage& labels, int minArea, core::Vector<core::Point>& centres,
                      core::Vector<int>& areas)
{
    centres.clear();
    areas.clear();
    if (!labels.m_data) {
        return;
    }
    const LabelImage::Data& data = *labels.m_data;
    centres.reserve(static_cast<std::size_t>(data.count));
    areas.reserve(static_cast<std::size_t>(data.count));
    for (int region = 1; region <= data.count; ++region) {
        const int area = data.stats.at<std::int32_t>(region, ::cv::CC_STAT_AREA);
        if (area < minArea) {
            continue;
        }
        centres.push_back(core::Point{::cv::saturate_cast<int>(data.centroids.at<double>(region, 0)),
                                      ::cv::saturate_cast<int>(data.centroids.at<double>(region, 1))});
        areas.push_back(area);
    }
}

} // namespace orvek::cv
