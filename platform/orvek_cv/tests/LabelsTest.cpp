// Labelling the regions of segmented pictures: which pixels form a region, the order of the regions, and
// the centres and pixel counts that the segment tracker follows.

#include <orvek/cv/Labels.h>
#include <orvek/cv/Mat.h>

#include <opencv2/imgproc.hpp>

#include <gtest/gtest.h>

#include <vector>

namespace {

using orvek::core::Point;
using orvek::core::Vector;
using orvek::core::image::Image;

// What regionsOf gathers for one picture: the region count, and the centres and areas of regions
// at or above the minimum area.
struct Regions {
    int count = 0;
    Vector<Point> centres;
    Vector<int> areas;
};

Regions regionsOf(const cv::Mat& picture, int minArea = 0) {
    Regions result;
    // The label image's own count must agree with the count returned through the argument.
    const auto labels = orvek::cv::labelmarkers(orvek::cv::fromMat(picture), result.count);
    EXPECT_EQ(labels.count(), result.count);
    orvek::cv::labelmarkersinfo(labels, minArea, result.centres, result.areas);
    return result;
}

TEST(Labelling, RegionsAreConnectedNonBlackPixelsInTheOrderAScanMeetsThem) {
    cv::Mat picture(60, 80, CV_8UC3, cv::Scalar::all(0));
    // A single non-zero channel is enough, so this nearly black rectangle is a region. Its top row
    // 5 is met first by the scan.
    cv::rectangle(picture, cv::Rect(50, 5, 9, 5), cv::Scalar(0, 0, 1), cv::FILLED);     // 45 pixels, barely red
    cv::rectangle(picture, cv::Rect(10, 20, 5, 5), cv::Scalar(255, 0, 0), cv::FILLED);  // 25 pixels
    // Touching the 25-pixel square at a corner only: still the same region.
    picture.at<cv::Vec3b>(25, 15) = cv::Vec3b(0, 80, 0);
    cv::rectangle(picture, cv::Rect(30, 40, 3, 3), cv::Scalar(9, 9, 9), cv::FILLED);  // 9 pixels

    const Regions all = regionsOf(picture);
    EXPECT_EQ(all.count, 3);
    // x 50 to 58 and y 5 to 9 give centre (54, 7). The 25-pixel square plus its corner pixel makes
    // 26 pixels with centre (315/26, 575/26), rounded to (12, 22).
    EXPECT_EQ(all.centres, (Vector<Point>{{54, 7}, {12, 22}, {31, 41}}));
    EXPECT_EQ(all.areas, (Vector<int>{45, 26, 9}));

    // The minimum area counts as enough.
    const Regions large = regionsOf(picture, 26);
    EXPECT_EQ(large.count, 3);
    EXPECT_EQ(large.centres, (Vector<Point>{{54, 7}, {12, 22}}));
    EXPECT_EQ(large.areas, (Vector<int>{45, 26}));
}

TEST(Labelling, OpacityDoesNotMakeAPixelForegroundButAGreyValueDoes) {
    cv::Mat withOpacity(10, 10, CV_8UC4, cv::Scalar(0, 0, 0, 255));
    // Opaque black stays background, and one pixel with a little green becomes a region of one
    // pixel.
    withOpacity.at<cv::Vec4b>(4, 4) = cv::Vec4b(0, 3, 0, 255);
    EXPECT_EQ(regionsOf(withOpacity).areas, (Vector<int>{1}));

    cv::Mat grey(10, 10, CV_8UC1, cv::Scalar(0));
    grey(cv::Rect(0, 0, 2, 10)).setTo(1);
    grey(cv::Rect(8, 0, 2, 10)).setTo(255);
    const Regions two = regionsOf(grey);
    EXPECT_EQ(two.count, 2);
    EXPECT_EQ(two.areas, (Vector<int>{20, 20}));

    int count = -1;
    // An empty image gives no regions and clears any centres and areas left in the output vectors.
    const auto none = orvek::cv::labelmarkers(Image(), count);
    EXPECT_EQ(count, 0);
    Vector<Point> centres{{1, 1}};
    Vector<int> areas{5};
    orvek::cv::labelmarkersinfo(none, 0, centres, areas);
    EXPECT_TRUE(centres.empty());
    EXPECT_TRUE(areas.empty());
}

TEST(Labelling, TheLabelImageNamesTheRegionOfEachPixel) {
    cv::Mat picture(4, 6, CV_8UC1, cv::Scalar(0));
    picture.at<std::uint8_t>(0, 5) = 1;
    picture.at<std::uint8_t>(3, 0) = 1;
    int count = 0;
    const auto labels = orvek::cv::labelmarkers(orvek::cv::fromMat(picture), count);
    EXPECT_EQ(labels.width(), 6);
    EXPECT_EQ(labels.height(), 4);
    // Regions are numbered from 1 in scan order, so (5, 0) in row 0 comes before (0, 3). labelAt
    // answers 0 for background and for points outside the image.
    EXPECT_EQ(labels.labelAt(5, 0), 1);
    EXPECT_EQ(labels.labelAt(0, 3), 2);
    EXPECT_EQ(labels.labelAt(2, 2), 0);
    EXPECT_EQ(labels.labelAt(-1, 0), 0);
    EXPECT_EQ(labels.labelAt(6, 0), 0);
}

} // namespace
