// The calibration unit's dialog, loaded by name on the fake editor, with camera-parameter files written for the
// test: stored calibrations are listed, loaded files extend the calibrations of "params" and fill the unit's 16
// inputs in key order, a rejected file changes nothing, and Clear empties everything.

#include <plugtest/FakeHost.h>
#include <visiontest/UiTest.h>

#include <aruco/CameraParameters.h>
#include <orvek/qt/FileDialog.h>
#include <orvek/qt/MessageBox.h>
#include <orvek/qt/Process.h>

#include <gtest/gtest.h>

#include <opencv2/core.hpp>

#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>

#include <string>
#include <vector>

namespace {

using orvek::qt::MessageBox;
using plugtest::FakeUnitHost;
using plugtest::Lines;
using plugtest::Variant;
using plugtest::VariableKind;
using visiontest::child;

const char* const typeId = "Orvek GmbH Calibration";
using CalibrationMap = QMap<QString, aruco::CameraParameters>;

/// A calibration of that size whose focal length tells files apart.
aruco::CameraParameters calibration(int width, int height, float focal) {
    // The focal length sits on the diagonal and the principal point at the image centre, so for
    // 640 by 480 the centre is (320, 240).
    const cv::Mat matrix = (cv::Mat_<float>(3, 3) << focal, 0, width / 2.0f, 0, focal, height / 2.0f, 0, 0, 1);
    // The distortion coefficients are fixed, so only size and focal length differ between test
    // calibrations.
    const cv::Mat distortion = (cv::Mat_<float>(1, 5) << 0.1f, -0.2f, 0.0f, 0.0f, 0.05f);
    return aruco::CameraParameters(matrix, distortion, cv::Size(width, height));
}

/// The calibration an input's document holds (not calibrated for an empty or broken one).
aruco::CameraParameters parsed(const std::string& document, const QTemporaryDir& directory) {
    // Every call uses the same file name in the test folder and overwrites the previous file.
    const QString path = directory.filePath(QStringLiteral("parsed.xml"));
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(document.data(), static_cast<qint64>(document.size()));
    file.close();
    aruco::CameraParameters parameters;
    // A rejected document is swallowed, so the caller gets default parameters and a failing size
    // check instead of an aborted test.
    try {
        parameters.readFromXMLFile(path.toStdString());
    } catch (const cv::Exception&) {
    }
    return parameters;
}

QStringList items(QListWidget* list) {
    QStringList texts;
    for (int row = 0; row < list->count(); ++row)
        texts << list->item(row)->text();
    return texts;
}

class CalibrationDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        interface = visiontest::unitDialogModule("blk_imageprocessing_calibration_ui", "Imageprocessing", typeId);
        ASSERT_NE(interface, nullptr);
        ASSERT_TRUE(files.isValid());
        // Replaces the file dialog: each question is recorded as "caption|directory|filter" and
        // answered with the current answer list, so a test picks files by setting answer before
        // clicking Load.
        orvek::qt::setOpenFilesRunner([this](QWidget*, const QString& caption, const QString& directory,
                                             const QString& filter) {
            questions.push_back(caption + QLatin1Char('|') + directory + QLatin1Char('|') + filter);
            return answer;
        });
        // Each message box is recorded as "title|text" and answered with Ok, without being shown.
        MessageBox::setHandler([this](const MessageBox::Request& request) {
            boxes.push_back(request.title + QLatin1Char('|') + request.text);
            return QMessageBox::Ok;
        });
    }

    void TearDown() override {
        orvek::qt::setOpenFilesRunner({});
        MessageBox::setHandler({});
    }

    /// Writes a calibration file (YAML, as the calibration program writes them) and gives its path.
    QString file(const char* name, const aruco::CameraParameters& parameters) {
        const QString path = files.filePath(QString::fromLatin1(name));
        parameters.saveToFile(path.toStdString(), false);
        return path;
    }

    /// The document an XML calibration file of these parameters holds.
    std::string document(const aruco::CameraParameters& parameters) {
        const QString path = files.filePath(QStringLiteral("document.xml"));
        // Saved with true, this is the XML form the dialog writes into its inputs, so a document
        // made here can stand in for a stored input.
        parameters.saveToFile(path.toStdString(), true);
        QFile read(path);
        EXPECT_TRUE(read.open(QIODevice::ReadOnly));
        return read.readAll().toStdString();
    }

    std::string inputText(int index) { return host.value(VariableKind::Input, "c" + std::to_string(index)).toString(); }

    void load() {
        // The dialog is built after the test has set the host's stored values, because its
        // constructor reads the inputs only once.
        dialog = host.loadWidget(*interface, typeId, "dialog");
        ASSERT_NE(dialog, nullptr);
        list = child<QListWidget>(dialog.get(), "calibrations");
    }

    // Declared first, so the application is created before any widget member and destroyed after
    // them.
    QApplication& app = visiontest::application();
    plugin::gui::Interface* interface = nullptr;
    FakeUnitHost host;
    QTemporaryDir files;
    QStringList answer;
    std::vector<QString> questions;
    std::vector<QString> boxes;
    std::unique_ptr<plugin::gui::UnitWidget> dialog;
    QListWidget* list = nullptr;
};

TEST_F(CalibrationDialogTest, StoredCalibrationsAreListedBySize) {
    // c0 and c5 hold valid documents with a gap between them, and c1 holds text the reader
    // rejects.
    host.setValue(VariableKind::Input, "c0", Variant(document(calibration(640, 480, 500))));
    host.setValue(VariableKind::Input, "c1", Variant(std::string("not a calibration")));
    host.setValue(VariableKind::Input, "c5", Variant(document(calibration(1280, 720, 900))));
    load();
    // Keys compare as text, so "1280 720" comes before "640 480".
    EXPECT_EQ(items(list), (QStringList{"1280 720", "640 480"})) << "a broken input is left out";
    EXPECT_EQ(host.calls(), (Lines{"register state params 1"})) << "the stored calibrations are only shown";
    EXPECT_EQ(child<QPushButton>(dialog.get(), "genPb")->text(), QStringLiteral("Generate..."));
    EXPECT_EQ(child<QPushButton>(dialog.get(), "openPb")->toolTip(), QStringLiteral("Load camera calibration"));
}

TEST_F(CalibrationDialogTest, LoadedFilesExtendTheCalibrationsAndFillTheInputsInKeyOrder) {
    // A stored 800 by 600 calibration in c0, which the dialog lists but does not put into
    // "params".
    host.setValue(VariableKind::Input, "c0", Variant(document(calibration(800, 600, 1))));
    load();
    // Two files share the size 640 by 480; the later one, with focal length 555, replaces the
    // earlier one in the map.
    answer = QStringList{file("a.yml", calibration(640, 480, 500)), file("b.yml", calibration(320, 240, 250)),
                         file("c.yml", calibration(640, 480, 555))};
    child<QPushButton>(dialog.get(), "openPb")->click();
    ASSERT_EQ(questions.size(), 1u);
    // The first question starts in the home folder and uses the ".yml" filter.
    EXPECT_EQ(questions[0], "Load calibration(s)|" + QDir::homePath() + "| (*.yml)");

    const auto params = host.value(VariableKind::StateVariable, "params");
    ASSERT_NE(params.get<CalibrationMap>(), nullptr);
    const CalibrationMap calibrations = *params.get<CalibrationMap>();
    EXPECT_EQ(calibrations.keys(), (QStringList{"320 240", "640 480"}))
        << "the inputs are not read back: the stored 800 x 600 is gone";
    EXPECT_FLOAT_EQ(calibrations["640 480"].cameraMatrix.at<float>(0, 0), 555.0f) << "the later file of a size wins";
    // Key order puts "320 240" before "640 480", so c0 holds the 320 by 240 calibration and c1 the
    // later 640 by 480 one.
    EXPECT_EQ(parsed(inputText(0), files).size, cv::Size(320, 240));
    EXPECT_FLOAT_EQ(parsed(inputText(1), files).cameraMatrix.at<float>(0, 0), 555.0f);
    for (int index = 2; index < 16; ++index)
        EXPECT_EQ(inputText(index), "") << index;
    const Lines writes = host.callsStartingWith("write");
    // One state write followed by 16 input writes.
    ASSERT_EQ(writes.size(), 17u);
    EXPECT_EQ(writes[0].rfind("write state params", 0), 0u);
    EXPECT_EQ(writes[1].rfind("write input c0 <?xml", 0), 0u) << writes[1];

    EXPECT_EQ(items(list), (QStringList{"800 600"})) << "the list follows \"params\" at the next update";
    // Delivering the written value as the next update redraws the list from "params".
    host.deliver(VariableKind::StateVariable, "params", params);
    EXPECT_EQ(items(list), (QStringList{"320 240", "640 480"}));

    answer = QStringList{file("d.yml", calibration(160, 120, 100))};
    child<QPushButton>(dialog.get(), "openPb")->click();
    // The previous choice started with a.yml, so that file path, not its folder, is where the next
    // question starts.
    EXPECT_EQ(questions.back().section('|', 1, 1), files.filePath("a.yml"))
        << "the next question starts at the first file chosen before";
    // The two sizes from before plus 160 by 120.
    EXPECT_EQ(host.value(VariableKind::StateVariable, "params").value<CalibrationMap>().size(), 3);
    visiontest::screenshot(*dialog, QStringLiteral("calibration_dialog"), QSize(300, 320));
}

TEST_F(CalibrationDialogTest, SixteenCalibrationsAreStoredAndTheListShowsAll) {
    load();
    // Seventeen widths from 100 to 116; since all keys have the same number of digits, their text
    // order matches the numeric order.
    for (int size = 100; size < 117; ++size)
        answer << file(("size" + std::to_string(size) + ".yml").c_str(), calibration(size, 50, 10));
    child<QPushButton>(dialog.get(), "openPb")->click();
    const auto params = host.value(VariableKind::StateVariable, "params");
    // Only the first 16 in key order reach the inputs, so c0 to c15 hold widths 100 to 115.
    for (int index = 0; index < 16; ++index)
        EXPECT_EQ(parsed(inputText(index), files).size.width, 100 + index) << index;
    host.deliver(VariableKind::StateVariable, "params", params);
    // "params" keeps all 17, so after the update the list shows all 17, although width 116 has no
    // input.
    EXPECT_EQ(list->count(), 17);
}

TEST_F(CalibrationDialogTest, ARejectedFileIsReportedAndNothingIsStored) {
    load();
    QFile broken(files.filePath(QStringLiteral("broken.yml")));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    // The file has only an image width, with no camera matrix or distortion, so the reader rejects
    // it.
    broken.write("%YAML:1.0\n---\nimage_width: 640\n");
    broken.close();
    // The good file comes first, so it is read before the broken one throws.
    answer = QStringList{file("good.yml", calibration(640, 480, 500)), broken.fileName()};
    host.clearCalls();
    child<QPushButton>(dialog.get(), "openPb")->click();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], QStringLiteral("Error|The file %1 lacks a valid image size, camera matrix or distortion "
                                       "coefficients")
                            .arg(broken.fileName()));
    // The exception leaves the slot before anything is written, so the good file is not stored
    // either.
    EXPECT_TRUE(host.calls().empty()) << "none of the chosen files is stored";

    answer.clear();
    child<QPushButton>(dialog.get(), "openPb")->click();
    // An empty answer acts as a cancelled dialog.
    EXPECT_TRUE(host.calls().empty()) << "choosing nothing changes nothing";
}

TEST_F(CalibrationDialogTest, ClearEmptiesTheCalibrationsAndTheList) {
    host.setValue(VariableKind::Input, "c0", Variant(document(calibration(640, 480, 500))));
    load();
    host.clearCalls();
    child<QPushButton>(dialog.get(), "clearPb")->click();
    // Each line ends in a space followed by the empty written value.
    Lines expected{"write state params "};
    for (int index = 0; index < 16; ++index)
        expected.push_back("write input c" + std::to_string(index) + " ");
    EXPECT_EQ(host.calls(), expected);
    // The dialog clears the list itself; the next lines show that delivering an empty "params"
    // would not clear it.
    EXPECT_EQ(list->count(), 0);
    host.deliver(VariableKind::StateVariable, "params", Variant(std::string()));
    // An empty text is not a CalibrationMap, so the update leaves the list as it is.
    EXPECT_EQ(list->count(), 0);

    child<QPushButton>(dialog.get(), "genPb")->click();
    ASSERT_EQ(boxes.size(), 1u);
    // Starting the calibration program here ends in one message box saying it is not installed.
    EXPECT_TRUE(boxes[0].endsWith(QStringLiteral("/cameracalibration\" is not installed."))) << boxes[0].toStdString();
}

} // namespace
