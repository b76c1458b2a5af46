// The image writer and the image reader as the engine drives them: the modules loaded by name, a unit object per
// run, with the pictures in a temporary folder; the numbered files written and read back pixel for pixel, the
// entries shown for each "number", the test image, and the folders that cannot be used. The user's home is a
// temporary folder too, so that the picture folder is one of the test's.

#include <imagefiles/ImageFiles.h>

#include <plugintest/LoadedUnit.h>
#include <plugintest/Warnings.h>

#include <common/LogCapture.h>
#include <common/TempFolder.h>

#include <plugin/simulation/Interface.h>
#include <plugin/simulation/ProjectDirectory.h>
#include <plugin/simulation/Unit.h>

#include <orvek/core/StringList.h>
#include <orvek/core/image/Image.h>

#include <gtest/gtest.h>

#include <QImage>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

using orvek::core::StringList;
using orvek::core::Variant;
using orvek::core::image::Image;
using plugin::simulation::Unit;
using plugintest::Events;
using plugintest::LoadedUnit;
using plugintest::warnings;

/// A picture of 6 x 4 pixels whose bytes all differ and depend on the seed.
Image picture(int seed) {
    // A 6 × 4 × 3 image has 72 bytes. i * 3 runs from 0 to 213, below 256, so within one seed no
    // two bytes are equal.
    Image image(6, 4, 3);
    auto& pixels = image.mutableData();
    for (std::size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = static_cast<std::uint8_t>(seed * 31 + i * 3);
    return image;
}

/// The blue, green and red bytes of a pixel.
std::vector<std::uint8_t> bgr(const Image& image, int x, int y) {
    // Pixels are stored row by row, channel bytes together: for x = 1, y = 2 in this 6-wide image,
    // the offset is (2 * 6 + 1) * 3 = 39.
    const auto* at = image.data().data() + (static_cast<std::size_t>(y) * image.width() + x) * image.channels();
    return {at[0], at[1], at[2]};
}

class ImageUnitsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // Before the modules are loaded, which look the picture folder up then.
        home_ = new lumgen::test::TempFolder;
        ::setenv("HOME", home_->path().c_str(), 1);
        ::unsetenv("XDG_CONFIG_HOME");
        // The empty-directory test expects its file here, so the folder must exist.
        std::filesystem::create_directories(home_->path() / "Pictures");
    }
    static void TearDownTestSuite() { delete home_; }

    // Relative directories such as "shots" resolve below this temporary project folder.
    void SetUp() override { plugin::simulation::setProjectDirectory(folder.path().string()); }
    void TearDown() override { plugin::simulation::setProjectDirectory(""); }

    /// The index of the format in Qt's list of writable formats.
    static int formatIndex(const char* name) { return static_cast<int>(imagefiles::writableFormats().indexOf(name)); }

    /// An image writer, built and started with these settings.
    std::unique_ptr<LoadedUnit> writer(const std::string& directory, const std::string& prefix, int digits, int format) {
        // Each call loads the module by name and builds a new unit object, as one run of the
        // engine does.
        auto run = std::make_unique<LoadedUnit>(PLUGIN_MODULE_DIR, "blk_dataexchange_imagewriter_sim", "Orvek GmbH Image Writer");
        if (!run->unit) {
            ADD_FAILURE() << "no image writer";
            return run;
        }
        run->vars.set("directory", directory);
        run->vars.set("prefix", prefix);
        run->vars.set("numzeros", digits);
        run->vars.set("format", format);
        run->vars.set("enable", true);
        // Started after all inputs are set, since start reads the settings once.
        run->unit->start();
        return run;
    }
    /// An image reader, built and started on the folder.
    std::unique_ptr<LoadedUnit> reader(const std::string& directory, const std::string& prefix, int number) {
        auto run = std::make_unique<LoadedUnit>(PLUGIN_MODULE_DIR, "blk_dataexchange_imagereader_sim", "Orvek GmbH Image Reader");
        if (!run->unit) {
            ADD_FAILURE() << "no image reader";
            return run;
        }
        run->vars.set("directory", directory);
        run->vars.set("prefix", prefix);
        run->vars.set("number", number);
        // With "test" false at start, the reader shows files; a test can switch it on before
        // stepping.
        run->vars.set("test", false);
        run->unit->start();
        return run;
    }

    /// Saves each picture in a step of its own.
    static void save(LoadedUnit& run, const std::vector<Image>& pictures) {
        for (const Image& image : pictures) {
            run.vars.set("image", image);
            // One step per picture gives each picture its own counter value and file.
            run.unit->step();
        }
    }

    /// The names of the files in a folder, in name order.
    static std::vector<std::string> filesIn(const std::filesystem::path& path) {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(path))
            names.push_back(entry.path().filename().string());
        // directory_iterator gives no defined order, so the names are sorted before they are
        // compared.
        std::sort(names.begin(), names.end());
        return names;
    }

    lumgen::test::TempFolder folder;
    static lumgen::test::TempFolder* home_;
};

// Shared by the whole suite, so the picture folder lives as long as every test.
lumgen::test::TempFolder* ImageUnitsTest::home_ = nullptr;

TEST_F(ImageUnitsTest, TheWriterSavesNumberedFilesInTheFolder) {
    std::filesystem::create_directories(folder.path() / "shots");
    auto run = writer("shots", "img", 3, formatIndex("png"));
    ASSERT_TRUE(run->unit);
    EXPECT_EQ(run->unit->behavior(), plugin::simulation::UnitBehavior_OnInputChange);
    EXPECT_EQ(run->vars.take(), (Events{{"state running", Variant(true)}}));
    save(*run, {picture(1), picture(2), picture(3)});
    run->unit->stop();
    // Counter from 0, padded to three digits after the prefix and an underscore.
    EXPECT_EQ(filesIn(folder.path() / "shots"), (std::vector<std::string>{"img_000.png", "img_001.png",
                                                                          "img_002.png"}));
    for (int i = 0; i < 3; ++i) {
        const Image read = imagefiles::fromQImage(QImage(QString::fromStdString(folder / "shots") +
                                                         QString("/img_00%1.png").arg(i)));
        EXPECT_EQ(read, picture(i + 1)) << i;
    }
    // Each saved file raises the "step" state by one; stop then reports the run over.
    EXPECT_EQ(run->vars.take(), (Events{{"state step", Variant(std::uint32_t(1))},
                                        {"state step", Variant(std::uint32_t(2))},
                                        {"state step", Variant(std::uint32_t(3))},
                                        {"state running", Variant(false)}}));

    // A counter beyond the digits is written in full; a format outside the list is bmp.
    auto longer = writer(folder.path().string(), "cam", 1, -1);
    for (int i = 0; i < 11; ++i)
        save(*longer, {picture(i)});
    EXPECT_TRUE(std::filesystem::exists(folder.path() / "cam_10.bmp"));
    EXPECT_EQ(imagefiles::fromQImage(QImage(QString::fromStdString(folder / "cam_10.bmp"))), picture(10));
}

TEST_F(ImageUnitsTest, AnEmptyDirectoryIsTheUsersPictureFolder) {
    auto run = writer("", "shot", 2, 9999);
    save(*run, {picture(5)});
    EXPECT_EQ(filesIn(home_->path() / "Pictures"), std::vector<std::string>{"shot_00.bmp"});
    // Removed so the shared picture folder holds no file from this test.
    std::filesystem::remove(home_->path() / "Pictures" / "shot_00.bmp");
}

TEST_F(ImageUnitsTest, WithoutItsFolderTheWriterDoesNothingAndSaysSoOnce) {
    lumgen::test::LogCapture log;
    auto run = writer("missing", "img", 3, formatIndex("png"));
    save(*run, {picture(1), picture(2)});
    // The writer neither creates the folder nor counts steps without it.
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "missing"));
    EXPECT_TRUE(run->vars.values("state step").empty());
    // Two saves, yet only one warning for the run.
    EXPECT_EQ(warnings(log), std::vector<std::string>{"Image writer: the folder \"" + (folder / "missing") +
                                                      "\" does not exist."});

    // A picture that cannot be saved still uses up its number.
    log.clear();
    auto empty = writer(folder.path().string(), "none", 1, formatIndex("png"));
    // Empty images cannot be saved: both still raise "step", no file appears, and only one warning
    // is given.
    save(*empty, {Image(), Image()});
    EXPECT_EQ(empty->vars.values("state step").size(), 2u);
    EXPECT_EQ(filesIn(folder.path()), std::vector<std::string>());
    EXPECT_EQ(warnings(log), std::vector<std::string>{"Image writer: cannot save images as png in the folder \"" +
                                                      folder.path().string() + "\"."});
}

TEST_F(ImageUnitsTest, TheReaderShowsTheNextFileInEveryCycleWhileNumberIsNegative) {
    auto run = writer(folder.path().string(), "cam", 4, formatIndex("png"));
    save(*run, {picture(0), picture(1), picture(2), picture(3), picture(4)});
    // Neither file may be listed: one has the prefix but no image extension, and the other has the
    // wrong prefix.
    folder.write("cam_notes.txt", "not a picture");
    folder.write("other_0000.png", "");

    auto read = reader(folder.path().string(), "cam", -1);
    ASSERT_TRUE(read->unit);
    EXPECT_EQ(read->unit->behavior(), plugin::simulation::UnitBehavior_EveryCycle);
    EXPECT_EQ(read->vars.take(),
              (Events{{"output files", Variant(StringList{"cam_0000.png", "cam_0001.png", "cam_0002.png",
                                                          "cam_0003.png", "cam_0004.png"})},
                      {"state running", Variant(true)}}));
    for (int cycle = 0; cycle < 7; ++cycle) {
        read->unit->step();
        // Entry 5 wraps: entry_ goes from 4 to 5 and 5 % 5 = 0, so the sixth and seventh cycles
        // show pictures 0 and 1.
        EXPECT_EQ(read->vars.take(), (Events{{"output image", Variant(picture(cycle % 5))},
                                             {"output index", Variant(cycle % 5)}}))
            << cycle;
    }
}

TEST_F(ImageUnitsTest, AChosenNumberIsShownOnceAndANumberBeyondTheListAgainAndAgain) {
    auto run = writer(folder.path().string(), "cam", 1, formatIndex("png"));
    save(*run, {picture(0), picture(1), picture(2), picture(3), picture(4)});

    auto read = reader(folder.path().string(), "cam", 2);
    read->vars.take();
    read->unit->step();
    // entry_ starts at -1, differs from 2, becomes 2, and picture 2 is shown.
    EXPECT_EQ(read->vars.take(), (Events{{"output image", Variant(picture(2))}, {"output index", Variant(2)}}));
    read->unit->step();
    // The number still equals entry_, so step returns before writing anything.
    EXPECT_TRUE(read->vars.take().empty());

    // 7 becomes entry_, then 7 % 5 = 2. The next cycle compares 7 with 2 again, so the same
    // picture repeats each cycle.
    read->vars.set("number", 7);
    for (int cycle = 0; cycle < 2; ++cycle) {
        read->unit->step();
        EXPECT_EQ(read->vars.take(), (Events{{"output image", Variant(picture(2))}, {"output index", Variant(2)}}));
    }
}

TEST_F(ImageUnitsTest, TheListHoldsEveryImageFileOfThePrefixInCaseSensitiveNameOrder) {
    for (const char* name : {"a.png", "B.png", "c.bmp", "notes.txt", "d.PNG"})
        folder.write(name, "");
    // A folder whose name looks like an image must not be listed, since only files are kept.
    std::filesystem::create_directories(folder.path() / "sub.png");
    auto read = reader(folder.path().string(), "", -1);
    const auto files = read->vars.outputs["files"].value<StringList>();
    EXPECT_EQ(std::vector<std::string>(files.begin(), files.end()),
              (std::vector<std::string>{"B.png", "a.png", "c.bmp", "d.PNG"}));
}

TEST_F(ImageUnitsTest, WithoutFilesTheReaderWritesOnlyTheIndex) {
    lumgen::test::LogCapture log;
    auto read = reader("missing", "cam", -1);
    EXPECT_EQ(read->vars.outputs["files"], Variant(StringList()));
    read->vars.take();
    for (int cycle = 0; cycle < 3; ++cycle) {
        read->unit->step();
        // With no files, entry_ still counts up from 0 each cycle, and only the index is written.
        EXPECT_EQ(read->vars.take(), (Events{{"output index", Variant(cycle)}}));
    }
    EXPECT_EQ(warnings(log), std::vector<std::string>{"Image reader: the folder \"" + (folder / "missing") +
                                                      "\" does not exist."});

    // A file that cannot be read gives no picture, but its index.
    folder.write("cam_broken.png", "no picture");
    auto broken = reader(folder.path().string(), "cam", -1);
    broken->vars.take();
    broken->unit->step();
    // The unreadable file is listed, but it gives an empty image, so only index 0 is written.
    EXPECT_EQ(broken->vars.take(), (Events{{"output index", Variant(0)}}));
}

TEST_F(ImageUnitsTest, TheTestImageMovesThreeDotsAtThreeSpeeds) {
    auto read = reader(folder.path().string(), "cam", -1);
    // Set after start, because step reads "test" in every cycle.
    read->vars.set("test", true);
    read->vars.take();
    using Bytes = std::vector<std::uint8_t>;
    const Bytes white{255, 255, 255}, red{0, 0, 255}, green{0, 255, 0}, blue{255, 0, 0};
    for (int n = 0; n < 200; ++n) {
        read->unit->step();
        const auto events = read->vars.take();
        // The test branch returns before the index is written.
        ASSERT_EQ(events.size(), 1u) << "only the image, no index";
        ASSERT_EQ(events[0].what, "output image");
        const Image image = events[0].value.value<Image>();
        ASSERT_EQ(image.width(), 320);
        ASSERT_EQ(image.height(), 240);
        // Mirrors the reader's bounce: a distance of 680 gives 680 % 640 = 40, and 400 gives 640 −
        // 400 = 240.
        const auto x = [](int distance) { return distance % 640 < 320 ? distance % 640 : 640 - distance % 640; };
        if (n == 0 || n == 100 || n == 170) {
            SCOPED_TRACE(n);
            // At n = 100 the dots stand at x = 200, 300 and 240; at n = 170 at 300, 130 and 40.
            // The min only keeps x within the 320 columns.
            EXPECT_EQ(bgr(image, std::min(x(2 * n), 319), 50), red);
            EXPECT_EQ(bgr(image, std::min(x(3 * n), 319), 100), green);
            EXPECT_EQ(bgr(image, std::min(x(4 * n), 319), 150), blue);
            // Row 220 lies well below the blue dot's row 150 and its 50-pixel pen, so it must stay
            // white.
            EXPECT_EQ(bgr(image, 160, 220), white);
        }
    }
}

} // namespace
