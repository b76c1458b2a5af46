// Our images seen as OpenCV matrices and back: a view reads the image's own pixels, a view for writing
// detaches them from the image's copies first, and a matrix becomes an image by a copy.

#include <orvek/cv/Init.h>
#include <orvek/cv/Mat.h>

#include <orvek/core/Exception.h>

#include <opencv2/core.hpp>

#include <gtest/gtest.h>

namespace {

using orvek::core::image::Image;

TEST(MatBridge, AViewReadsThePixelsInPlaceAndAWritableViewDetachesThemFirst) {
    Image picture(4, 3, 3);
    picture.mutableData()[3 * 4 + 3 * 1 + 2] = 200;  // row 1, column 1, red
    const Image shared = picture;

    const cv::Mat view = orvek::cv::toMat(picture);
    EXPECT_EQ(view.rows, 3);
    EXPECT_EQ(view.cols, 4);
    EXPECT_EQ(view.type(), CV_8UC3);
    EXPECT_EQ(view.step[0], 12u);
    EXPECT_EQ(view.data, picture.data().data());
    EXPECT_EQ(view.at<cv::Vec3b>(1, 1)[2], 200);

    cv::Mat writable = orvek::cv::mutableMat(picture);
    writable.setTo(cv::Scalar(7, 7, 7));
    EXPECT_EQ(picture.data()[0], 7);
    EXPECT_EQ(shared.data()[0], 0);
    EXPECT_EQ(shared.data()[3 * 4 + 3 + 2], 200);
    EXPECT_TRUE(orvek::cv::toMat(Image()).empty());
}

TEST(MatBridge, AMatrixBecomesAnImageByACopyOfItsRows) {
    cv::Mat whole(6, 8, CV_8UC1);
    for (int row = 0; row < whole.rows; ++row)
        for (int column = 0; column < whole.cols; ++column)
            whole.at<std::uint8_t>(row, column) = static_cast<std::uint8_t>(row * 10 + column);
    // A part of a matrix has gaps between its rows.
    const cv::Mat part = whole(cv::Rect(2, 1, 3, 4));
    ASSERT_FALSE(part.isContinuous());
    const Image image = orvek::cv::fromMat(part);
    ASSERT_EQ(image.width(), 3);
    ASSERT_EQ(image.height(), 4);
    EXPECT_EQ(image.channels(), 1);
    EXPECT_EQ(image.data()[0], 12);
    EXPECT_EQ(image.data()[3 * 3 + 2], 44);
    whole.setTo(0);
    EXPECT_EQ(image.data()[0], 12);

    EXPECT_TRUE(orvek::cv::fromMat(cv::Mat()).isEmpty());
    EXPECT_THROW(orvek::cv::fromMat(cv::Mat(2, 2, CV_16UC1)), orvek::core::Exception);
    EXPECT_THROW(orvek::cv::fromMat(cv::Mat(2, 2, CV_8UC(5))), orvek::core::Exception);
}

TEST(Init, TheLibraryKeepsOpenCVOnTheCallingThreadAndMayBeInitialisedTwice) {
    orvek::cv::init();
    orvek::cv::init();
    EXPECT_EQ(cv::getNumThreads(), 1);
}

} // namespace
