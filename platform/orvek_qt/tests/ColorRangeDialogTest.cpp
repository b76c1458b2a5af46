// The colour-range dialog: its six values, their editing by the user and by a region of the picture, and the
// channel names that follow the picture's format.

#include "Application.h"

#include <orvek/qt/colorrangefinder/Dialog.h>
#include <orvek/qt/gui/widgets/ImageView.h>
#include <orvek/qt/translation/Manager.h>

#include <orvek/core/image/Format.h>

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QSignalSpy>
#include <QSpinBox>

#include <vector>

namespace {

using orvek::core::Roi;
using orvek::core::Vector;
using orvek::core::image::Image;
using orvek::qt::colorrangefinder::Dialog;
namespace image = orvek::core::image;

// Copies the dialog's ranges into a std::vector so GoogleTest can compare and print them.
std::vector<int> values(const Vector<int>& ranges) { return ranges.toStdVector(); }

class ColorRangeDialogTest : public ::testing::Test {
protected:
    void SetUp() override { orvek_qt_test::application(); }

    // Finds a spin box by its object name, such as minimum0 or maximum1; it gives null if there is
    // no such child.
    QSpinBox* box(const char* name) { return dialog.findChild<QSpinBox*>(QString::fromLatin1(name)); }

    // Declared before dialog, because members are built in declaration order, so the QApplication
    // exists before the widget is made.
    QApplication& app = orvek_qt_test::application();
    Dialog dialog;
};

TEST_F(ColorRangeDialogTest, RangesAreSixValuesWithinTheByteRange) {
    EXPECT_EQ(values(dialog.ranges()), (std::vector<int>{0, 255, 0, 255, 0, 255}));
    QSignalSpy changes(&dialog, &Dialog::valuesChanged);
    // Only three values are given: 10 stays, 300 is clamped to 255 and -4 to 0, and the three
    // values not given keep their earlier ones.
    dialog.setRanges(Vector<int>{10, 300, -4});
    EXPECT_EQ(values(dialog.ranges()), (std::vector<int>{10, 255, 0, 255, 0, 255}));
    // Only six values are kept, so the seventh is dropped.
    dialog.setRanges(Vector<int>{1, 2, 3, 4, 5, 6, 7});
    EXPECT_EQ(values(dialog.ranges()), (std::vector<int>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(changes.count(), 0) << "setting the ranges reports nothing";

    // maximum1 is the fourth value, the maximum of the second channel, so a user edit there
    // changes index 3 and emits valuesChanged once.
    box("maximum1")->setValue(40);
    EXPECT_EQ(changes.count(), 1);
    EXPECT_EQ(values(dialog.ranges()), (std::vector<int>{1, 2, 3, 40, 5, 6}));
}

TEST_F(ColorRangeDialogTest, ARegionOfThePictureGivesTheRangesOfItsChannels) {
    Image picture(4, 2, 3);
    // Two rows of four pixels, three bytes per pixel. The left two columns give channel ranges 10
    // to 13, 19 to 25 and 30 to 40, and every byte in the right two columns is 99.
    picture.mutableData() = {10, 20, 30, 11, 21, 31, 99, 99, 99, 99, 99, 99,
                             12, 19, 40, 13, 25, 35, 99, 99, 99, 99, 99, 99};
    dialog.setImage(picture);
    QSignalSpy changes(&dialog, &Dialog::valuesChanged);
    dialog.imageView()->setRoi(Roi{0, 0, 2, 2});
    EXPECT_EQ(changes.count(), 1);
    EXPECT_EQ(values(dialog.ranges()), (std::vector<int>{10, 13, 19, 25, 30, 40}));

    // A region of zero width selects no pixels.
    dialog.imageView()->setRoi(Roi{3, 0, 0, 2});
    EXPECT_EQ(changes.count(), 1) << "an empty region changes nothing";

    dialog.setRangeModifiersEnabled(false);
    EXPECT_FALSE(box("minimum0")->isEnabled());
    EXPECT_FALSE(dialog.imageView()->isRegionSelectionEnabled());
    // If this region were taken, its columns would give 99 in every channel.
    dialog.imageView()->setRoi(Roi{2, 0, 2, 2});
    EXPECT_EQ(changes.count(), 1) << "nor does a region while the ranges cannot be changed";
}

TEST_F(ColorRangeDialogTest, TheRowsAreNamedAfterThePicturesChannels) {
    // Collects the texts of labels ending in a colon, which are the row names, in child order.
    const auto labels = [this] {
        QStringList texts;
        for (QLabel* label : dialog.findChildren<QLabel*>())
            if (label->text().endsWith(QLatin1Char(':')))
                texts << label->text();
        return texts;
    };
    EXPECT_EQ(labels(), (QStringList{"Blue:", "Green:", "Red:"}));
    Image hsv(2, 2, 3);
    image::setFormat(hsv, image::Format_HSV);
    dialog.setImage(hsv);
    EXPECT_EQ(labels(), (QStringList{"Hue:", "Saturation:", "Value:"}));

    // In German from the shipped catalogue.
    auto& manager = orvek::qt::translation::Manager::singleton();
    // VANVIEW_SOURCE_DIR must point at the source tree that holds the catalogue; without it the
    // test stops here.
    const QString source = qEnvironmentVariable("VANVIEW_SOURCE_DIR");
    ASSERT_FALSE(source.isEmpty());
    ASSERT_TRUE(manager.load(QFileInfo(QDir(source).filePath("vanview2/translations/translations.xml"))))
        << manager.currentError().toStdString();
    manager.setLanguage(QStringLiteral("de"));
    EXPECT_EQ(labels(), (QStringList{"Farbton:", "Sättigung:", "Hellwert:"}));
    // Switches back to English, because the manager singleton outlives this test and the other
    // tests expect English texts.
    manager.setLanguage(QStringLiteral("en"));
}

} // namespace
