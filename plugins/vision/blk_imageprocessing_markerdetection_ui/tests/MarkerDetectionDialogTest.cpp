// The marker detection unit's dialog, loaded by name on the fake editor: each control edits its input, histories
// come back without writes, thresholding inputs fed by edges cannot be edited, and the marker generator starts from
// beside our programs or is reported missing.

#include <plugtest/FakeHost.h>
#include <visiontest/UiTest.h>

#include <orvek/qt/MessageBox.h>
#include <orvek/qt/Process.h>
#include <orvek/qt/gui/widgets/ImageView.h>

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QPushButton>
#include <QSpinBox>

#include <functional>
#include <string>
#include <vector>

namespace {

using orvek::qt::MessageBox;
using orvek::qt::gui::widgets::ImageView;
using plugtest::FakeUnitHost;
using plugtest::Lines;
using plugtest::Variant;
using plugtest::VariableKind;
using visiontest::child;

// Must match the type id in the plugin's interface, because SetUp loads the dialog by it.
const char* const typeId = "Orvek GmbH Marker Detection";

class MarkerDetectionDialogTest : public ::testing::Test {
protected:
    // The inputs are seeded before loading because the constructor reads them. The values are
    // distinct, so a control wired to the wrong input would show the wrong one.
    void SetUp() override {
        interface = visiontest::unitDialogModule("blk_imageprocessing_markerdetection_ui", "Imageprocessing", typeId);
        ASSERT_NE(interface, nullptr);
        host.setValue(VariableKind::Input, "visualizepositions", Variant(true));
        host.setValue(VariableKind::Input, "showthresholdimage", Variant(false));
        host.setValue(VariableKind::Input, "threshold_method", Variant(1));
        host.setValue(VariableKind::Input, "threshold_param1", Variant(7));
        host.setValue(VariableKind::Input, "threshold_param2", Variant(9));
        dialog = host.loadWidget(*interface, typeId, "dialog");
        ASSERT_NE(dialog, nullptr);
        // Controls are found by the object names the dialog gives them, not by its member names.
        visualize = child<QCheckBox>(dialog.get(), "visualizePositions");
        threshold = child<QCheckBox>(dialog.get(), "showthresholdimage");
        method = child<QComboBox>(dialog.get(), "threshold_method");
        param1 = child<QSpinBox>(dialog.get(), "threshold_param1");
        param2 = child<QSpinBox>(dialog.get(), "threshold_param2");
        view = child<ImageView>(dialog.get(), "imageView");
    }

    // Clears the message box and program start hooks that the marker generator test installs, so
    // they do not outlive it.
    void TearDown() override {
        MessageBox::setHandler({});
        orvek::qt::setProgramStarter({});
    }

    // Declared first so the application exists before the host and the dialog. Members are
    // destroyed in reverse order, so the dialog goes before the host it was loaded from.
    QApplication& app = visiontest::application();
    plugin::gui::Interface* interface = nullptr;
    FakeUnitHost host;
    std::unique_ptr<plugin::gui::UnitWidget> dialog;
    QCheckBox* visualize = nullptr;
    QCheckBox* threshold = nullptr;
    QComboBox* method = nullptr;
    QSpinBox* param1 = nullptr;
    QSpinBox* param2 = nullptr;
    ImageView* view = nullptr;
};

TEST_F(MarkerDetectionDialogTest, TheControlsShowTheInputsAndEachEditWritesItsInput) {
    EXPECT_TRUE(visualize->isChecked());
    EXPECT_TRUE(view->isVisualizationEnabled());
    EXPECT_FALSE(view->isColorConversionEnabled());
    EXPECT_FALSE(threshold->isChecked());
    EXPECT_EQ(method->currentIndex(), 1);
    EXPECT_EQ(method->itemText(1), QStringLiteral("Adaptiv"));
    EXPECT_EQ(param1->value(), 7);
    EXPECT_EQ(param2->value(), 9);
    EXPECT_EQ(param2->maximum(), 255);
    // The registration lines contain no write, which shows that loading the controls with their
    // values wrote nothing back.
    EXPECT_EQ(host.calls(),
              (Lines{"register input visualizepositions 1", "register input showthresholdimage 1",
                     "register input threshold_method 1", "register input threshold_param1 1",
                     "register input threshold_param2 1", "register state imagevisualization 1"}));

    // Each edit moves its control away from the seeded value, so its change signal fires; 255 also
    // checks that the spin box accepts its maximum.
    const std::vector<std::pair<std::function<void()>, std::string>> edits = {
        {[&] { visualize->setChecked(false); }, "write input visualizepositions false"},
        {[&] { threshold->setChecked(true); }, "write input showthresholdimage true"},
        {[&] { method->setCurrentIndex(0); }, "write input threshold_method 0"},
        {[&] { param1->setValue(20); }, "write input threshold_param1 20"},
        {[&] { param2->setValue(255); }, "write input threshold_param2 255"},
    };
    for (const auto& [edit, line] : edits) {
        // Cleared for each edit, so each edit must produce exactly its one write line.
        host.clearCalls();
        edit();
        EXPECT_EQ(host.calls(), (Lines{line}));
    }
}

TEST_F(MarkerDetectionDialogTest, HistoriesComeBackWithoutWritesAndEdgesLockTheThresholdControls) {
    host.clearCalls();
    // deliver hands each value to the dialog's update. The controls follow and no call is
    // recorded, which shows the signal blockers hold.
    host.deliver(VariableKind::Input, "visualizepositions", Variant(false));
    host.deliver(VariableKind::Input, "showthresholdimage", Variant(true));
    host.deliver(VariableKind::Input, "threshold_method", Variant(0));
    host.deliver(VariableKind::Input, "threshold_param1", Variant(33));
    host.deliver(VariableKind::Input, "threshold_param2", Variant(44));
    EXPECT_FALSE(visualize->isChecked());
    EXPECT_FALSE(view->isVisualizationEnabled());
    EXPECT_TRUE(threshold->isChecked());
    EXPECT_EQ(method->currentIndex(), 0);
    EXPECT_EQ(param1->value(), 33);
    EXPECT_EQ(param2->value(), 44);
    EXPECT_TRUE(host.calls().empty());

    // Only the method and param2 are marked as fed through "connected-edges", leaving param1 as
    // the unfed control to compare against.
    host.setProperty(VariableKind::Input, "threshold_method", "connected-edges", Variant(1));
    host.setProperty(VariableKind::Input, "threshold_param2", "connected-edges", Variant(2));
    const auto marker = visiontest::fixture("marker.png");
    // Delivering the image runs another update, and that update recomputes the enabled states from
    // the edge properties.
    host.deliver(VariableKind::StateVariable, "imagevisualization", Variant(marker));
    EXPECT_EQ(view->image(), marker);
    EXPECT_FALSE(method->isEnabled());
    EXPECT_TRUE(param1->isEnabled());
    EXPECT_FALSE(param2->isEnabled());
    EXPECT_TRUE(visualize->isEnabled());
    EXPECT_TRUE(threshold->isEnabled());
    visiontest::screenshot(*dialog, QStringLiteral("markerdetection_dialog"), QSize(420, 440));
}

TEST_F(MarkerDetectionDialogTest, TheMarkerGeneratorStartsFromBesideOurProgramsOrIsReportedMissing) {
    std::vector<QString> boxes;
    // The hooks record each message box as "title|text" and each start as
    // "program|arguments|directory", and report success, so nothing is shown or run.
    MessageBox::setHandler([&](const MessageBox::Request& request) {
        boxes.push_back(request.title + QLatin1Char('|') + request.text);
        return QMessageBox::Ok;
    });
    std::vector<QString> started;
    orvek::qt::setProgramStarter([&](const QString& program, const QStringList& arguments, const QString& directory) {
        started.push_back(program + QLatin1Char('|') + arguments.join(' ') + QLatin1Char('|') + directory);
        return true;
    });
    const QString directory = QCoreApplication::applicationDirPath();
    const QString program = directory + QStringLiteral("/markergenerator");
    // Removed first, so the first click finds no program whatever an earlier run left behind.
    QFile::remove(program);

    auto* button = child<QPushButton>(dialog.get(), "printMarkers");
    EXPECT_EQ(button->text(), QStringLiteral("Generate markers"));
    button->click();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], QStringLiteral("Error|The program \"%1\" is not installed.").arg(program));
    EXPECT_TRUE(started.empty());

    // A minimal executable script makes the program count as installed. It is removed right after
    // the click and before the checks, so a failing expectation leaves no file behind.
    QFile file(program);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("#!/bin/sh\n");
    file.close();
    file.setPermissions(file.permissions() | QFileDevice::ExeOwner);
    button->click();
    QFile::remove(program);
    // Still one box: the second click started the program with no arguments in the application's
    // directory, and neither click wrote an input.
    EXPECT_EQ(boxes.size(), 1u);
    EXPECT_EQ(started, (std::vector<QString>{program + QStringLiteral("||") + directory}));
    EXPECT_EQ(host.callsStartingWith("write"), Lines());
}

} // namespace
