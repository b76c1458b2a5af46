// The robot dialog's smaller pages on the fake editor: the chargers (values with their units, the error shown only
// in the state "Error", clearing the error), the laser range finder (the latest scan's header, angles in degrees,
// its log), the trunk arm's log and the fleet's job list (an empty answer shows an empty list).

#include "RobotUiTest.h"

#include <orvek/core/LaserScanMessage.h>
#include <orvek/smartsoft/JobContainer.h>

#include <QAbstractItemModel>
#include <QFormLayout>
#include <QLabel>
#include <QListView>
#include <QPushButton>

#include <gtest/gtest.h>

#include <cmath>

namespace {

using orvek::core::LaserScanMessage;
using orvek::smartsoft::JobList;
using plugtest::FakeDeviceHost;
using robotuitest::Lines;
using robotuitest::role;
using robotuitest::typeId;
using robotuitest::Variant;
using robotuitest::VariableKind;

/// A job list handle holding the jobs of the serialized list.
Variant jobList(const QByteArray& serialized) {
    // The handle owns a fresh container, and the JSON text is loaded into it; the job test builds
    // both its answers and its deliveries this way.
    JobList list(new orvek::smartsoft::JobContainerData);
    list->container.load(serialized);
    return Variant(list);
}

// Display texts of column 0, from top to bottom; an empty model gives an empty list.
QStringList rows(const QListView& view) {
    QStringList texts;
    for (int row = 0; row < view.model()->rowCount(); ++row)
        texts << view.model()->index(row, 0).data().toString();
    return texts;
}

class PagesTest : public ::testing::Test {
protected:
    void load() {
        // A test may call load() again after changing the host's direct answers; the new dialog
        // replaces the old one.
        dialog = robotuitest::loadDialog(host);
        ASSERT_NE(dialog, nullptr);
    }

    QString text(int tab, const char* label) {
        // A missing label reads as an empty string, so an empty result alone does not show that
        // the label exists.
        auto* found = uitest::child<QLabel>(*robotuitest::page(*dialog, tab), label);
        return found ? found->text() : QString();
    }

    FakeDeviceHost host;
    std::unique_ptr<plugin::gui::DeviceWidget> dialog;
};

TEST_F(PagesTest, AChargerPageShowsItsValuesWithTheirUnitsAndTheErrorOnlyInTheErrorState) {
    // Values are stored before load, so the page shows them from the start.
    host.setValue(VariableKind::StateVariable, "charger1_time", Variant(125u));
    host.setValue(VariableKind::StateVariable, "charger1_batteryVoltage", Variant(24.0f));
    host.setValue(VariableKind::StateVariable, "charger1_chargingCurrent", Variant(1.25f));
    host.setValue(VariableKind::StateVariable, "charger1_bat1temp", Variant(25.5f));
    host.setValue(VariableKind::StateVariable, "charger1_bat2temp", Variant(0.1f));
    host.setValue(VariableKind::StateVariable, "charger1_state", Variant(std::string("Charging")));
    host.setValue(VariableKind::StateVariable, "charger1_version", Variant(std::string("2.1")));
    // The error holds text while the state is "Charging", to show that the error stays hidden
    // outside "Error".
    host.setValue(VariableKind::StateVariable, "charger1_error", Variant(std::string("old error")));
    host.translations[QStringLiteral("Battery voltage")] = QStringLiteral("Batteriespannung");
    load();
    const int tab = 4; // charger 1
    // Units follow without a space; 24.0 shows as "24V" with no fraction, while 1.25 keeps its
    // decimals.
    EXPECT_EQ(text(tab, "time"), QStringLiteral("125s"));
    EXPECT_EQ(text(tab, "batteryVoltage"), QStringLiteral("24V"));
    EXPECT_EQ(text(tab, "chargingCurrent"), QStringLiteral("1.25A"));
    EXPECT_EQ(text(tab, "bat1temp"), QStringLiteral("25.5\u00b0C"));
    EXPECT_EQ(text(tab, "bat2temp"), QStringLiteral("0.1\u00b0C"));
    EXPECT_EQ(text(tab, "state"), QStringLiteral("Charging"));
    EXPECT_EQ(text(tab, "version"), QStringLiteral("2.1"));
    EXPECT_EQ(text(tab, "error"), QString()) << "an error shows only in the state \"Error\"";
    // All nine charger variables are registered once, state_number included, although no label is
    // read for it.
    for (const char* name : {"time", "batteryVoltage", "chargingCurrent", "bat1temp", "bat2temp", "state", "version",
                             "error", "state_number"})
        EXPECT_EQ(host.registeredDepth(VariableKind::StateVariable, std::string("charger1_") + name), 1u) << name;

    auto* page = robotuitest::page(*dialog, tab);
    // The page uses a form layout, so each value label's caption is found through labelForField.
    auto* form = qobject_cast<QFormLayout*>(page->layout());
    ASSERT_NE(form, nullptr);
    // "Battery voltage" is translated; the caption of bat1temp has no translation and keeps its
    // own text.
    EXPECT_EQ(static_cast<QLabel*>(form->labelForField(uitest::child<QLabel>(*page, "batteryVoltage")))->text(),
              QStringLiteral("Batteriespannung"));
    EXPECT_EQ(static_cast<QLabel*>(form->labelForField(uitest::child<QLabel>(*page, "bat1temp")))->text(),
              QStringLiteral("Battery 1 Temp"));

    // State and error in one bundle: the state rule first, then the error.
    host.addHistory(VariableKind::StateVariable, "charger1_state", {Variant(std::string("Error"))});
    // Both histories arrive in one flush; the page applies the state first, so "Error" is already
    // known when the error text comes in.
    host.addHistory(VariableKind::StateVariable, "charger1_error", {Variant(std::string("Overheated"))});
    host.flush();
    EXPECT_EQ(text(tab, "error"), QStringLiteral("Overheated"));
    // A delivery of the current alone updates that label and leaves the error as it is.
    host.deliver(VariableKind::StateVariable, "charger1_chargingCurrent", Variant(0.0f));
    EXPECT_EQ(text(tab, "chargingCurrent"), QStringLiteral("0A"));
    EXPECT_EQ(text(tab, "error"), QStringLiteral("Overheated")) << "only the current changed";
    // Leaving "Error" hides the error text, although charger1_error still holds "Overheated".
    host.deliver(VariableKind::StateVariable, "charger1_state", Variant(std::string("Idle")));
    EXPECT_EQ(text(tab, "error"), QString());
    // Tab 3 is charger 0, which charger1's variables do not reach.
    EXPECT_EQ(text(3, "state"), QString()) << "charger 0 is another page";

    host.clearCalls();
    // Clear error sends direct command 1014 with the argument 1 from this page.
    uitest::child<QPushButton>(*page, "clearErrorButton")->click();
    EXPECT_EQ(host.calls(), (Lines{"direct 1014 1"}));
    uitest::screenshot(*page, QStringLiteral("robot_dialog_charger"));
}

TEST_F(PagesTest, TheLaserPageShowsTheLatestScansHeaderInDegrees) {
    // The key has a backslash before "[", and its translation replaces the whole caption.
    host.translations[QStringLiteral("Minimum angle \\[deg]")] = QStringLiteral("Kleinster Winkel [Grad]");
    load();
    auto* page = robotuitest::page(*dialog, 2);
    // Tab 2 is the laser page; it registers the input scan0.
    EXPECT_EQ(host.registeredDepth(VariableKind::Input, "scan0"), 1u);
    // Before the first scan every header field, frame_id included, shows "0".
    for (const char* name : {"seq", "stamp", "frame_id", "angle_min", "range_max", "num_ranges", "num_intensities"})
        EXPECT_EQ(text(2, name), QStringLiteral("0")) << "before the first scan: " << name;

    LaserScanMessage scan;
    scan.seq = 42;
    scan.stamp = 123456;
    scan.frame_id = "laser0";
    // The angles are radians: -1.5707964 shows as "-90", and the increment 0.00436332 × 180/π ≈
    // 0.25 shows as "0.25".
    scan.angle_min = -1.5707964f;
    scan.angle_max = 1.5707964f;
    scan.angle_increment = 0.00436332f;
    scan.time_increment = 0.0001f;
    scan.scan_time = 0.1f;
    scan.range_min = 0.02f;
    scan.range_max = 5.6f;
    // 721 ranges and no intensities give the counts "721" and "0".
    scan.ranges = orvek::core::Vector<float>(721, 1.0f);
    host.deliver(VariableKind::Input, "scan0", Variant(scan));
    // Except for the three angle fields, each value is shown as given, without conversion.
    const Lines expected{"42", "123456", "laser0", "-90", "90", "0.25", "0.0001", "0.1", "0.02", "5.6", "721", "0"};
    const char* names[] = {"seq",       "stamp",          "frame_id",  "angle_min", "angle_max",  "angle_increment",
                           "time_increment", "scan_time", "range_min", "range_max", "num_ranges", "num_intensities"};
    for (std::size_t row = 0; row < expected.size(); ++row)
        EXPECT_EQ(text(2, names[row]).toStdString(), expected[row]) << names[row];

    // A value that is not a scan resets the fields to an empty scan, so frame_id now shows empty,
    // unlike the "0" shown before the first scan.
    host.deliver(VariableKind::Input, "scan0", Variant(7));
    EXPECT_EQ(text(2, "frame_id"), QString()) << "a value without scan shows the empty scan";
    EXPECT_EQ(text(2, "num_ranges"), QStringLiteral("0"));

    QStringList captions;
    // Captions are the labels without an object name; the value labels carry the field names.
    for (auto* label : page->findChildren<QLabel*>())
        if (label->objectName().isEmpty())
            captions << label->text();
    // A ":" is appended to the translated caption.
    EXPECT_TRUE(captions.contains(QStringLiteral("Kleinster Winkel [Grad]:")));
    // An untranslated caption keeps the backslash as it stands in its key.
    EXPECT_TRUE(captions.contains(QStringLiteral("Scan time \\[s]:"))) << "shown as the translation gives it";

    // Only role 1002 messages reach the laser log.
    host.postMessage(role(1002), Variant(std::string("Scanner 0 started")));
    host.postMessage(role(1001), Variant(std::string("an arm message")));
    host.postMessage(role(1011), Variant(std::string("a trunk message")));
    EXPECT_EQ(iouitest::logEntries(*page), QStringList{"Scanner 0 started"});
    // Loading registered at least one help context.
    EXPECT_EQ(host.helpContexts.size() > 0, true);
    uitest::screenshot(*page, QStringLiteral("robot_dialog_laser"));
}

TEST_F(PagesTest, TheLaserAndTrunkArmLogsBeginWithTheDevicesTextAnswerOnly) {
    load();
    // Loading asks the laser (1003) and the trunk arm (1012) once each, without an argument.
    EXPECT_EQ(host.callsStartingWith("direct 1003"), Lines{"direct 1003 <empty>"});
    EXPECT_EQ(host.callsStartingWith("direct 1012"), Lines{"direct 1012 <empty>"});
    EXPECT_TRUE(iouitest::logEntries(*robotuitest::page(*dialog, 2)).isEmpty()) << "no answer adds nothing";
    EXPECT_TRUE(iouitest::logEntries(*robotuitest::page(*dialog, 6)).isEmpty());

    // The second load has answers: a number for 1003 and a text for 1012.
    host.directAnswers["1003"] = Variant(0);
    host.directAnswers["1012"] = Variant(std::string("Trunk arm ready"));
    load();
    // A non-text answer adds no log entry.
    EXPECT_TRUE(iouitest::logEntries(*robotuitest::page(*dialog, 2)).isEmpty())
        << "an answer without text adds nothing";
    auto* trunk = robotuitest::page(*dialog, 6);
    // The trunk log starts with the answer and then appends role 1011 messages; the role 1002
    // message is left out.
    host.postMessage(role(1011), Variant(std::string("Pressure sensor on")));
    host.postMessage(role(1002), Variant(std::string("a scanner message")));
    EXPECT_EQ(iouitest::logEntries(*trunk), (QStringList{"Trunk arm ready", "Pressure sensor on"}));
    uitest::screenshot(*trunk, QStringLiteral("robot_dialog_trunkarm"));
}

TEST_F(PagesTest, TheJobPageShowsTheFleetsListAndReplacesItWhole) {
    load();
    auto* jobs = uitest::child<QListView>(*robotuitest::page(*dialog, 7), "jobList");
    ASSERT_NE(jobs, nullptr);
    EXPECT_TRUE(rows(*jobs).isEmpty()) << "an empty answer shows the empty list";
    // The job page asks for 1015 on load, and with no answer set the list stays empty.
    EXPECT_EQ(host.callsStartingWith("direct 1015"), Lines{"direct 1015 <empty>"});

    host.directAnswers["1015"] =
        jobList(R"({"jobs":[{"id":3,"robot":1,"command":"PushJob GotoPosition 3 1 2 0","state":"driving"}]})");
    load();
    jobs = uitest::child<QListView>(*robotuitest::page(*dialog, 7), "jobList");
    // Each row reads "#id @robot state: command".
    EXPECT_EQ(rows(*jobs), QStringList{"#3 @1 driving: PushJob GotoPosition 3 1 2 0"});

    host.clearCalls();
    // A delivery of smartsoft_joblist replaces every row: job 3's row shows its new state and
    // command, and job 4 is added.
    host.deliver(VariableKind::StateVariable, "smartsoft_joblist",
                 jobList(R"({"jobs":[{"id":3,"robot":1,"command":"EndJob 3","state":"finished"},
                                     {"id":4,"robot":2,"command":"PushJob Dock","state":"started"}]})"));
    EXPECT_EQ(rows(*jobs), (QStringList{"#3 @1 finished: EndJob 3", "#4 @2 started: PushJob Dock"}));
    uitest::screenshot(*robotuitest::page(*dialog, 7), QStringLiteral("robot_dialog_jobs"));
    // A handle holding no list clears the rows.
    host.deliver(VariableKind::StateVariable, "smartsoft_joblist", Variant(JobList()));
    EXPECT_TRUE(rows(*jobs).isEmpty()) << "a handle without list shows the empty list";
    // The page only reads the job list and never writes it.
    EXPECT_TRUE(host.callsStartingWith("write").empty()) << "the page never changes the device's value";
}

} // namespace
