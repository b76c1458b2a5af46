// Colour segments taught from pictures, their text form in project files, the segmenter that finds them, and the
// cutting of a picture to its region of interest.

#include <orvek/cv/Init.h>
#include <orvek/cv/Roi.h>
#include <orvek/cv/Segment.h>
#include <orvek/cv/Segmenter.h>

#include <orvek/core/image/Format.h>
#include <orvek/core/image/Segmentation.h>
#include <orvek/core/variant/Serializer.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using orvek::core::Color;
using orvek::core::Roi;
using orvek::core::Variant;
using orvek::core::image::Image;
using orvek::cv::Segment;
using orvek::cv::SegmentColorIndex;
using orvek::cv::SegmentList;
namespace image = orvek::core::image;

/// The accepted values of an index.
std::vector<int> accepted(const SegmentColorIndex& index) {
    // Tries every value from 0 to 255 in turn, so the result is sorted ascending and can be
    // compared with a plain vector.
    std::vector<int> values;
    for (int value = 0; value < 256; ++value)
        if (index.contains(value))
            values.push_back(value);
    return values;
}

// Inserts each listed value, in order, into a default-constructed index.
SegmentColorIndex indexOf(std::initializer_list<int> values) {
    SegmentColorIndex index;
    for (int value : values)
        index.insert(value);
    return index;
}

/// A BGR picture of `width` x 1 pixels with the given colours.
Image row(const std::vector<Color>& colors) {
    // The picture has three channels and one row. Colours are written blue, green, red, so
    // Color{200, 10, 20} becomes the bytes 20, 10, 200.
    Image picture(static_cast<int>(colors.size()), 1, 3);
    auto& data = picture.mutableData();
    for (std::size_t i = 0; i < colors.size(); ++i) {
        data[3 * i] = colors[i].b;
        data[3 * i + 1] = colors[i].g;
        data[3 * i + 2] = colors[i].r;
    }
    return picture;
}

TEST(SegmentColorIndex, DilationWidensAndNarrowsEveryRunWithinTheValueRange) {
    // After dilate(1), the runs are {0,1}, 9 to 13, 99 to 101 and {254,255}; values beyond 0 and
    // 255 are not added.
    SegmentColorIndex index = indexOf({0, 10, 11, 12, 100, 255});
    index.dilate(1);
    EXPECT_EQ(accepted(index), (std::vector<int>{0, 1, 9, 10, 11, 12, 13, 99, 100, 101, 254, 255}));
    // Narrowing by one removes the two end runs entirely, since they also lose their value at the
    // edge of the range, and shrinks the middle runs back to 10 to 12 and 100.
    index.dilate(-1);
    EXPECT_EQ(accepted(index), (std::vector<int>{10, 11, 12, 100})) << "runs at the ends lose their outer value";
    // Narrowing by two removes both sides of the three-value run, and the single value 100 goes as
    // well.
    index.dilate(-2);
    EXPECT_TRUE(index.isEmpty()) << "runs narrower than the narrowing disappear";
    // Values outside 0 to 255 are ignored by insert.
    index.insert(300);
    index.insert(-1);
    EXPECT_TRUE(index.isEmpty());
}

TEST(SegmentColorIndex, TheHexadecimalFormReadsBackAndRefusesOtherTexts) {
    const SegmentColorIndex index = indexOf({0, 1, 7, 128, 255});
    // Sixty-four hex digits give 256 bits, one per value, highest value first; 0x83 in the last
    // two digits sets the bits for 7, 1 and 0.
    const std::string hex = index.toHex();
    ASSERT_EQ(hex.size(), 64u);
    EXPECT_EQ(hex.front(), '8') << "the first digit holds 255 down to 252";
    EXPECT_EQ(hex.substr(62), "83") << "the last two hold 7 down to 0";
    SegmentColorIndex read;
    EXPECT_TRUE(read.fromHex(hex));
    EXPECT_EQ(read, index);
    // A text one digit short and a text of non-hex digits are both refused, and `read` keeps its
    // earlier contents.
    EXPECT_FALSE(read.fromHex(hex.substr(1)));
    EXPECT_FALSE(read.fromHex(std::string(64, 'g')));
    EXPECT_EQ(read, index) << "a refused text leaves the index";
}

TEST(Segment, TeachingAPixelWidensEachChannelAndMovesTheMeanColour) {
    const Image picture = row({Color{200, 10, 20}, Color{100, 30, 40}});
    Segment segment("0");
    // Each channel learns the values seen; the mean of the two taught pixels is 150, 20, 30, with
    // alpha 255.
    segment.addPixel(picture, 0, 0);
    segment.addPixel(picture, 1, 0);
    segment.addPixel(picture, 2, 0);
    EXPECT_EQ(segment.pixelCount(), 2u) << "pixels outside the picture are ignored";
    ASSERT_EQ(segment.channelCount(), 3);
    EXPECT_EQ(accepted(segment.colorIndex(0)), (std::vector<int>{20, 40})) << "blue first";
    EXPECT_EQ(accepted(segment.colorIndex(2)), (std::vector<int>{100, 200}));
    EXPECT_EQ(segment.meanColor(), (Color{150, 20, 30, 255}));

    // Blue 40 comes from the second pixel, and green 10 and red 200 from the first; each channel
    // is checked on its own.
    const std::uint8_t inside[] = {40, 10, 200};
    const std::uint8_t outside[] = {40, 11, 200};
    EXPECT_TRUE(segment.accepts(inside, 3)) << "a box: the values need not have been taught together";
    EXPECT_FALSE(segment.accepts(outside, 3));
    EXPECT_FALSE(Segment().accepts(inside, 3)) << "a segment without channels accepts nothing";

    // After the dilation is applied, green 11, next to the taught 10, is accepted. A channel that
    // does not exist reads a dilation of 0.
    segment.setDilation(1, 1);
    segment.applyDilation();
    EXPECT_TRUE(segment.accepts(outside, 3));
    EXPECT_EQ(segment.dilation(1), 1);
    EXPECT_EQ(segment.dilation(5), 0);
}

TEST(SegmentList, TheTextFormReadsBackAndRefusesBrokenTexts) {
    Segment first("0");
    first.addPixel(row({Color{1, 2, 3}}), 0, 0);
    first.setDilation(2, -1);
    // The quotes and backslash in the name exercise escaping in the text form.
    Segment second("a \"b\"\\c");
    second.setColorIndex(0, indexOf({5}));
    const SegmentList list{first, second};

    const std::string text = orvek::cv::toText(list);
    SegmentList read;
    ASSERT_TRUE(orvek::cv::fromText(text, read)) << text;
    EXPECT_EQ(read, list);
    EXPECT_EQ(orvek::cv::toText(SegmentList()), "()");

    // Each broken text is refused, and after all of them `read` still equals the list read before.
    for (const std::string broken : {"", "(", "((\"0\" 1 2 3 4 () ()))x", "((\"0\" 300 2 3 4 () ()))",
                                     "((\"0\" 1 2 3 4 (0) ()))", "((\"0\" 1 2 3 4 (0) (12)))", "((0 1 2 3 4 () ()))"})
        EXPECT_FALSE(orvek::cv::fromText(broken, read)) << broken;
    EXPECT_EQ(read, list) << "a refused text leaves the list";
}

TEST(SegmentList, ProjectsStoreSegmentListsAndRegionsAsText) {
    // init() runs before the serializer is asked for the "segmentlist" and "roi" types.
    orvek::cv::init();
    auto& serializer = orvek::core::variant::Serializer::singleton();
    Segment segment("3");
    segment.setColorIndex(1, indexOf({9, 10}));
    const Variant list{SegmentList{segment}};
    bool ok = false;
    const std::string text = serializer.save(list, &ok);
    ASSERT_TRUE(ok);
    EXPECT_EQ(serializer.load(text, "segmentlist"), list);
    EXPECT_EQ(serializer.save(Variant(Roi{1, 2, 30, 40})), "(1 2 30 40)");
    // Loading accepts the region without the parentheses that saving writes; three numbers are
    // refused with an empty Variant.
    EXPECT_EQ(serializer.load("1 2 30 40", "roi").value<Roi>(), (Roi{1, 2, 30, 40}));
    EXPECT_TRUE(serializer.load("(1 2 30)", "roi", &ok).isEmpty());
    EXPECT_FALSE(ok);
}

TEST(Segmenter, EachPixelBelongsToTheFirstSegmentThatAcceptsIt) {
    // The pixels are red, green, blue and red again. The empty first segment matches none of them,
    // so blue falls through to "all", segment 3, which gives label 4.
    const Image picture = row({Color{200, 0, 0}, Color{0, 200, 0}, Color{0, 0, 200}, Color{200, 0, 0}});
    Segment red("red");
    red.addPixel(picture, 0, 0);
    Segment green("green");
    green.addPixel(picture, 1, 0);
    Segment all("all");
    for (int channel = 0; channel < 3; ++channel) {
        SegmentColorIndex every;
        for (int value = 0; value < 256; ++value)
            every.insert(value);
        all.setColorIndex(channel, every);
    }
    orvek::cv::Segmenter segmenter;
    segmenter.setColorSegments(SegmentList{Segment(), red, green, all});
    const Image result = segmenter.process(picture);

    // The result shares the input's pixels, but the segmentation is attached only to the result.
    EXPECT_TRUE(result.sharesPixelsWith(picture));
    const image::Segmentation segmentation = image::getSegmentation(result);
    ASSERT_FALSE(segmentation.isEmpty());
    EXPECT_EQ(segmentation.labels.data(), (std::vector<std::uint8_t>{2, 3, 4, 2}))
        << "labels are the segment number plus 1; an empty segment finds nothing";
    ASSERT_EQ(segmentation.colors.size(), 4u);
    // Entry 1 holds the mean colour of segment "red", the one colour it was taught.
    EXPECT_EQ(segmentation.colors[1], (Color{200, 0, 0, 255}));
    EXPECT_TRUE(image::getSegmentation(picture).isEmpty()) << "the input keeps its custom data";
    EXPECT_TRUE(segmenter.process(Image()).isEmpty());
}

TEST(Roi, CopyRoiCutsThePictureToItsClippedRegion) {
    // A grey picture of 4 × 3 pixels whose bytes are 0 to 11, row by row; without a region, the
    // copy has the same bytes.
    Image picture(4, 3, 1);
    auto& data = picture.mutableData();
    for (std::size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<std::uint8_t>(i);
    EXPECT_EQ(orvek::cv::copyRoi(picture).data(), picture.data());

    // Width 5 is clipped to the 2 columns left from x 2, so row 1 gives bytes 4 + 2 and 4 + 3,
    // which are 6 and 7.
    picture.setRoi(Roi{2, 1, 5, 1});
    image::setFormat(picture, image::Format_Grey);
    const Image part = orvek::cv::copyRoi(picture);
    EXPECT_EQ(part.width(), 2);
    EXPECT_EQ(part.height(), 1);
    EXPECT_EQ(part.data(), (std::vector<std::uint8_t>{6, 7}));
    EXPECT_FALSE(part.hasRoi());
    EXPECT_TRUE(part.customDataConst().contains(image::formatKey));

    // A region that starts at x 5, past the picture's width of 4, leaves nothing to copy.
    picture.setRoi(Roi{5, 0, 2, 2});
    EXPECT_TRUE(orvek::cv::copyRoi(picture).isEmpty());
}

} // namespace
