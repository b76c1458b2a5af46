// The editor's small dialogs and what the project view shares: the new-variable and rename dialogs
// with their validators, the time-slice dialog's units, the preferences dialog with its pages, the tab
// base and the close button, the command ids of the undo commands, and the German texts of them all
// from the shipped catalogues, and where the editor's windows open on the screen. When VANVIEW_SCREENSHOT_DIR names a
// folder, each dialog is saved there.

#include "ProjectFixture.h"

#include <editor/gui/CreateVariableDialog.h>
#include <editor/gui/RenameDialog.h>
#include <editor/gui/TimeSliceDialog.h>
#include <editor/gui/WindowPlacement.h>
#include <editor/gui/option/Dialog.h>
#include <editor/project/TabView.h>
#include <editor/project/ViewCloseButton.h>
#include <editor/project/actions/CommandIds.h>
#include <editor/project/actions/DeviceActions.h>
#include <editor/project/actions/ProgramActions.h>
#include <editor/variablemanager/NameValidator.h>

#include <engine/model/TypeRegistry.h>

#include <orvek/qt/gui/option/Page.h>
#include <orvek/qt/gui/widgets/DoubleSpinBox.h>
#include <orvek/qt/translation/Manager.h>

#include <QAction>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScreen>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>
#include <QWindow>

#include <gtest/gtest.h>

#include <cmath>

using editor_test::ProjectFixture;
using editor_test::screenshot;
using wirebench::gui::CreateVariableDialog;
using wirebench::gui::RenameDialog;
using wirebench::gui::TimeSliceDialog;

namespace {

class DialogsTest : public ProjectFixture {
protected:
    void TearDown() override {
        orvek::qt::translation::Manager::singleton().setLanguage(QString());
        ProjectFixture::TearDown();
    }

    // The box must hold an Ok button, since the pointer that button() returns is used without a
    // check.
    static bool okEnabled(const QDialogButtonBox& box) { return box.button(QDialogButtonBox::Ok)->isEnabled(); }

    /// A validator that takes names of letters only, except the taken one.
    static QValidator* lettersExcept(const QString& taken) {
        // The lookahead refuses only the whole taken name, so "speed" fails but "speedy" passes,
        // and the [a-z]+ part refuses the empty text and any upper-case letter, digit or space.
        // The taken name is pasted into the pattern as it is, so it must hold no characters that
        // mean something in a regular expression.
        return new QRegularExpressionValidator(QRegularExpression(QStringLiteral("^(?!%1$)[a-z]+$").arg(taken)));
    }
};

/// A page with nothing to show but its title.
class TitledPage : public orvek::qt::gui::option::Page {
public:
    // The tree in the preferences dialog takes its text from the window title set here, and each
    // finish() call adds one to the shared counter, which must outlive the page.
    explicit TitledPage(const QString& title, int* finished) : finished_(finished) { setWindowTitle(title); }
    void finish() override { ++*finished_; }

private:
    // The page does not own this counter; several pages may point at one int.
    int* finished_;
};

/// A tab page that keeps no content.
class EmptyPage : public wirebench::project::TabView {
public:
    // The page is made with no parent, and its overrides do nothing, so only the base class's own
    // behaviour is tested.
    EmptyPage() : TabView(nullptr) {}
    bool isActive() const override { return false; }
    void setMagnifierEnabled(bool) override {}
    void zoomIn() override {}
    void zoomOut() override {}
};

} // namespace

// ---- new-variable and rename dialogs ----

TEST_F(DialogsTest, TheNewVariableDialogEnablesOkOnlyForAnAcceptableNameAndOffersFourTypes) {
    // The text starts empty, which [a-z]+ refuses, so Ok starts disabled.
    CreateVariableDialog dialog(nullptr, lettersExcept("speed"));
    EXPECT_FALSE(okEnabled(*dialog.buttonBox()));
    EXPECT_EQ(dialog.type(), QStringLiteral("float"));
    QStringList types;
    for (int i = 0; i < dialog.typeBox()->count(); ++i)
        types.append(dialog.typeBox()->itemText(i));
    EXPECT_EQ(types, (QStringList{"float", "pose", "string", "floatvector"}));
    // "speed" is the taken name, so Ok stays off; the next "y" makes "speedy", which the validator
    // accepts.
    QTest::keyClicks(dialog.lineEdit(), "speed");
    EXPECT_FALSE(okEnabled(*dialog.buttonBox()));
    QTest::keyClicks(dialog.lineEdit(), "y");
    EXPECT_TRUE(okEnabled(*dialog.buttonBox()));
    // Index 3 is "floatvector" in the list of types checked above.
    dialog.typeBox()->setCurrentIndex(3);
    EXPECT_EQ(dialog.name(), QStringLiteral("speedy"));
    EXPECT_EQ(dialog.type(), QStringLiteral("floatvector"));
    EXPECT_FALSE(dialog.windowFlags() & Qt::WindowContextHelpButtonHint);
    screenshot(dialog, "create_variable_dialog");

    // Without a validator every text is acceptable, the empty one too.
    CreateVariableDialog free(nullptr, nullptr);
    // With no validator, Ok is enabled even while the text is still empty.
    EXPECT_TRUE(okEnabled(*free.buttonBox()));
}

TEST_F(DialogsTest, TheRenameDialogStartsWithOkDisabledWhenTheCurrentNameCountsAsTaken) {
    // The current name is the very name the validator refuses, so Ok starts disabled. The whole
    // text is selected, so typing replaces it.
    RenameDialog dialog(nullptr, false, QStringLiteral("step"), lettersExcept("step"));
    EXPECT_EQ(dialog.name(), QStringLiteral("step"));
    EXPECT_EQ(dialog.lineEdit()->selectedText(), QStringLiteral("step"));
    EXPECT_FALSE(okEnabled(*dialog.buttonBox()));
    dialog.lineEdit()->setText(QStringLiteral("stepper"));
    EXPECT_TRUE(okEnabled(*dialog.buttonBox()));
    dialog.setWindowTitle(QStringLiteral("Rename Subprogram"));
    screenshot(dialog, "rename_dialog");
    QSignalSpy accepted(&dialog, &QDialog::accepted);
    dialog.buttonBox()->button(QDialogButtonBox::Ok)->click();
    EXPECT_EQ(accepted.count(), 1);
}

TEST_F(DialogsTest, TheVariableNameRuleTakesAsciiNamesThatNoOtherVariableHas) {
    // Two globals exist, so the validator for a new variable refuses both names, while the one
    // editing "speed" refuses only "limit".
    project->lumgenProject()->addGlobalVariable(
        "speed", lumgen::model::TypeRegistry::singleton().getType(util::XmlString("float")));
    project->lumgenProject()->addGlobalVariable(
        "limit", lumgen::model::TypeRegistry::singleton().getType(util::XmlString("float")));
    const auto speed = project->getGlobalVariable(QStringLiteral("speed"));
    wirebench::variablemanager::NameValidator forNew(project.get(), nullptr, nullptr);
    wirebench::variablemanager::NameValidator forSpeed(project.get(), speed, nullptr);
    // validate() takes the text and position by non-const reference, so the lambda copies them
    // into locals it can pass.
    const auto state = [](const QValidator& validator, QString text) {
        int position = 0;
        return validator.validate(text, position);
    };
    // A leading underscore, upper-case letters and digits after the first character are all
    // accepted.
    for (const QString& acceptable : QStringList{"_a1", "Speed", "a", "ABC_9"})
        EXPECT_EQ(state(forNew, acceptable), QValidator::Acceptable) << acceptable.toStdString();
    // A leading digit, a hyphen, non-ASCII letters, the empty text, a space and a name already
    // taken each give Intermediate, not Invalid, so typing may go on.
    for (const QString& broken : QStringList{"1a", "a-b", QString::fromUtf8("gr\u00f6\u00dfe"), "", "a b", "speed", "limit"})
        EXPECT_EQ(state(forNew, broken), QValidator::Intermediate) << broken.toStdString();
    // The edited variable's own name is free for it; another variable's is not.
    EXPECT_EQ(state(forSpeed, "speed"), QValidator::Acceptable);
    EXPECT_EQ(state(forSpeed, "limit"), QValidator::Intermediate);
}

// ---- time slice ----

TEST_F(DialogsTest, AWindowIsPlacedWhollyOnTheScreenThatShowsItsAnchorMovedBackAndMadeSmallerAsNeeded) {
    // The available geometry leaves out the space the system keeps for itself. room is the height
    // left for the window's content once the frame's top and bottom are taken away.
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    QWidget probe;
    const QMargins frame = wirebench::gui::windowFrame(probe);
    const int room = area.height() - frame.top() - frame.bottom();
    const struct {
        QPoint wanted;
        QSize size;
        // Worked case two: the frame's right edge lands on area.right(), so x = area.right() + 1 -
        // 200 - frame.left() - frame.right(). Case four shrinks the height to room and moves the
        // window up to area.top().
        QPoint place; // the frame's top left corner afterwards
        QSize sizeAfter;
    } cases[] = {
        {{100, 80}, {200, 150}, {100, 80}, {200, 150}}, // fits: nothing changes
        {{area.right() - 50, area.bottom() - 50}, {200, 150},
         {area.right() + 1 - 200 - frame.left() - frame.right(), area.bottom() + 1 - 150 - frame.top() - frame.bottom()},
         {200, 150}}, // past the right and bottom edges: moved back
        {{area.left() - 30, area.top() - 30}, {200, 150}, area.topLeft(), {200, 150}}, // past the left and top edges
        {{100, 50}, {300, area.height() + 200}, {100, area.top()}, {300, room}},       // taller than the screen
    };
    for (const auto& c : cases) {
        QWidget window(nullptr, Qt::Dialog);
        window.resize(c.size);
        wirebench::gui::placeOnScreen(window, c.wanted, area.center());
        EXPECT_EQ(window.pos(), c.place) << c.wanted.x() << "," << c.wanted.y();
        EXPECT_EQ(window.size(), c.sizeAfter) << c.wanted.x() << "," << c.wanted.y();
        // Whatever the case, the window grown by its frame must lie wholly inside the available
        // area.
        EXPECT_TRUE(area.contains(QRect(window.pos(), window.size().grownBy(frame)))) << "frame included";
    }
    // The main window owns the windows that should stay above it.
    QWidget main;
    main.setObjectName("MainWindow");
    // mainWindow() must find the top-level widget named "MainWindow".
    EXPECT_EQ(wirebench::gui::mainWindow(), &main);
    QWidget owned(&main, Qt::Tool);
    main.show();
    owned.show();
    // The transient parent is cleared first, so the check below sees keepAboveOwner set it again
    // from the widget's parent.
    owned.windowHandle()->setTransientParent(nullptr);
    wirebench::gui::keepAboveOwner(owned);
    EXPECT_EQ(owned.windowHandle()->transientParent(), main.windowHandle());
}

TEST_F(DialogsTest, TheTimeSliceOpensInTheUnitThatFitsWithItsRangeAndDecimals) {
    struct Case {
        double seconds;
        QString unit;
        double shown;
        double maximum;
        int decimals;
    };
    // Worked case: 0.0005 s opens in µs, shows 500 with 0 decimals, and allows up to 10,000,000. A
    // negative time is shown by its size, and 20 s exceeds the 10 s top of seconds, so the maximum
    // is raised to 20.
    const Case cases[] = {
        {0.01, "ms", 10, 10000, 3},
        {0.0005, QString::fromUtf8("\u00b5s"), 500, 10000000, 0},
        {2.5, "s", 2.5, 10, 3},
        {0, "s", 0, 10, 3},
        {-0.02, "ms", 20, 10000, 3},
        {1, "s", 1, 10, 3},
        {0.001, "ms", 1, 10000, 3},
        // Above the range of its unit the time is shown as it is.
        {20, "s", 20, 20, 3},
    };
    for (const Case& c : cases) {
        TimeSliceDialog dialog(nullptr, c.seconds);
        EXPECT_EQ(dialog.currentUnit(), c.unit) << c.seconds;
        EXPECT_EQ(dialog.unitSelector()->currentText(), c.unit) << c.seconds;
        EXPECT_DOUBLE_EQ(dialog.spinBox()->value(), c.shown) << c.seconds;
        EXPECT_DOUBLE_EQ(dialog.spinBox()->maximum(), c.maximum) << c.seconds;
        EXPECT_EQ(dialog.spinBox()->decimals(), c.decimals) << c.seconds;
        EXPECT_DOUBLE_EQ(dialog.spinBox()->minimum(), 0) << c.seconds;
        // Read back in the unit it opened in, the dialog gives the size of the time in seconds.
        EXPECT_NEAR(dialog.timeSlice(dialog.currentUnit()).toDouble(), std::fabs(c.seconds), 1e-9) << c.seconds;
    }
    TimeSliceDialog dialog(nullptr, 0.01);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Set time slice"));
    screenshot(dialog, "time_slice_dialog");
}

TEST_F(DialogsTest, SwitchingTheUnitKeepsTheTimeAndTimeSliceReadsTheNumberInTheGivenUnit) {
    TimeSliceDialog dialog(nullptr, 0.01);
    // The spy checks that a change of unit changes the shown value without sending valueChanged.
    QSignalSpy values(dialog.spinBox(), QOverload<double>::of(&QDoubleSpinBox::valueChanged));
    dialog.unitSelector()->setCurrentText("s");
    EXPECT_EQ(dialog.currentUnit(), QStringLiteral("s"));
    EXPECT_DOUBLE_EQ(dialog.spinBox()->value(), 0.01);
    EXPECT_DOUBLE_EQ(dialog.spinBox()->maximum(), 10);
    // Index 2 is µs, so 0.01 s is shown as 10,000 with no decimals.
    dialog.unitSelector()->setCurrentIndex(2);
    EXPECT_DOUBLE_EQ(dialog.spinBox()->value(), 10000);
    EXPECT_EQ(dialog.spinBox()->decimals(), 0);
    EXPECT_DOUBLE_EQ(dialog.spinBox()->maximum(), 10000000);
    // Showing a time is no input of the user.
    EXPECT_EQ(values.count(), 0);

    dialog.unitSelector()->setCurrentText("ms");
    dialog.spinBox()->setValue(20);
    // timeSlice takes the number in the spin box as being in the unit it is given, whatever unit
    // is shown: 20 read as ms is 0.02 s, as s it is 20 s, and as µs it is 0.00002 s.
    EXPECT_NEAR(dialog.timeSlice("ms").toDouble(), 0.02, 1e-12);
    EXPECT_NEAR(dialog.timeSlice("s").toDouble(), 20, 1e-12);
    EXPECT_NEAR(dialog.timeSlice(QString::fromUtf8("\u00b5s")).toDouble(), 0.00002, 1e-12);

    // A time beyond a unit's range stays whole in every unit.
    TimeSliceDialog long_(nullptr, 20);
    long_.unitSelector()->setCurrentText("ms");
    EXPECT_DOUBLE_EQ(long_.spinBox()->value(), 20000);
    long_.unitSelector()->setCurrentText("s");
    EXPECT_DOUBLE_EQ(long_.spinBox()->value(), 20);

    // The longest number of a unit stays readable beside its unit.
    TimeSliceDialog micro(nullptr, 9.9);
    micro.unitSelector()->setCurrentIndex(2);
    EXPECT_DOUBLE_EQ(micro.spinBox()->value(), 9900000);
    screenshot(micro, "time_slice_dialog_microseconds");
}

// ---- preferences ----

TEST_F(DialogsTest, ThePreferencesDialogShowsItsPagesInATreeAndFinishesThemWhenItCloses) {
    QAction preferences(QIcon(QStringLiteral(":/wirebench_lib/icons/settings16.png")), "&Preferences...", nullptr);
    // The dialog is handed the action, and the action() check below proves it keeps it.
    wirebench::gui::option::Dialog dialog(nullptr, &preferences);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Preferences"));
    EXPECT_EQ(dialog.action(), &preferences);
    int finished = 0;
    auto* upload = new TitledPage("Upload & Execute", &finished);
    auto* network = new TitledPage("Network", &finished);
    // The first page added becomes the current page. Adding the second page under top makes it a
    // child item, so the tree keeps a single top-level item.
    QTreeWidgetItem* top = dialog.addPage(upload);
    QTreeWidgetItem* below = dialog.addPage(network, top);
    EXPECT_EQ(dialog.tree()->topLevelItemCount(), 1);
    EXPECT_EQ(top->text(0), QStringLiteral("Upload & Execute"));
    EXPECT_EQ(below->parent(), top);
    EXPECT_EQ(dialog.currentPage(), upload);
    dialog.tree()->setCurrentItem(below);
    EXPECT_EQ(dialog.currentPage(), network);
    // A page that names itself anew is renamed in the tree.
    network->setWindowTitle("Netzwerk");
    EXPECT_EQ(below->text(0), QStringLiteral("Netzwerk"));
    dialog.resize(420, 240);
    screenshot(dialog, "preferences_dialog");
    // Closing by reject still calls finish() once on each of the two pages, so the counter reaches
    // 2.
    dialog.reject();
    EXPECT_EQ(finished, 2);
}

// ---- tab base, close button, command ids ----

TEST_F(DialogsTest, ATabPageIsMadeWithoutParentAndIgnoresFitUnlessItHasContentToFit) {
    // The page has no parent until addTab gives it one. QTabWidget puts its pages inside an inner
    // widget, which is why the check below goes up two parents.
    auto* page = new EmptyPage;
    EXPECT_EQ(page->parent(), nullptr);
    EXPECT_EQ(page->view(), nullptr);
    // With no view to fit, fit() must simply return.
    page->fit();
    QTabWidget tabs;
    tabs.addTab(page, "Step1");
    EXPECT_EQ(page->parentWidget()->parentWidget(), &tabs);
}

TEST_F(DialogsTest, TheCloseButtonShowsItsHoverPictureAndClicksOnCtrlShiftW) {
    QWidget window;
    auto* button = new wirebench::project::ViewCloseButton(&window);
    EXPECT_TRUE(button->isFlat());
    EXPECT_EQ(button->toolTip(), QStringLiteral("Close tab (Ctrl+Shift+W)"));
    const auto picture = [button] { return button->icon().pixmap(16, 16).toImage(); };
    const QImage normal = QPixmap(QStringLiteral(":/wirebench_lib/icons/close.png")).toImage();
    const QImage hover = QPixmap(QStringLiteral(":/wirebench_lib/icons/close_mouseover.png")).toImage();
    // The two pictures must differ, or the checks of the hover picture below could not tell them
    // apart.
    ASSERT_NE(normal, hover);
    EXPECT_EQ(picture(), normal);
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(button, &enter);
    EXPECT_EQ(picture(), hover);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(button, &leave);
    EXPECT_EQ(picture(), normal);

    QSignalSpy clicked(button, &QPushButton::clicked);
    window.show();
    // The shortcut reaches the button only while its window is active.
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    QTest::keyClick(&window, Qt::Key_W, Qt::ControlModifier | Qt::ShiftModifier);
    // The click from the shortcut may arrive later, so the check either finds it already counted
    // or waits up to a second for it.
    EXPECT_TRUE(clicked.count() == 1 || clicked.wait(1000));
    button->click();
    EXPECT_EQ(clicked.count(), 2);
}

TEST_F(DialogsTest, ProjectCommandsCarryTheirIdsAndNeverMergeEvenWithTheSameId) {
    namespace ids = wirebench::project::actions::ids;
    // Two renames of one program with the same id still make two separate commands, and with the
    // device rename the stack holds three.
    project->renameSDFModel(firstProgram(), QStringLiteral("First"));
    project->renameSDFModel(firstProgram(), QStringLiteral("Second"));
    const auto generic = project->findDevice(device("Generic"));
    ASSERT_TRUE(generic);
    stack().push(new wirebench::project::actions::RenameDeviceInstance(generic, QStringLiteral("Board")));
    ASSERT_EQ(stack().count(), 3);
    for (int i = 0; i < 3; ++i) {
        // The device rename also reports RenameSDFModel, because both ids have the same value, as
        // checked after the loop.
        EXPECT_EQ(stack().command(i)->id(), ids::RenameSDFModel) << i;
        const auto* action = dynamic_cast<const wirebench::project::actions::Action*>(stack().command(i));
        ASSERT_TRUE(action);
        EXPECT_FALSE(action->isMergeable());
    }
    EXPECT_EQ(ids::RenameDeviceInstance, ids::RenameSDFModel);
    // The two undos take back the device rename and the second rename, so the first rename is
    // left.
    stack().undo();
    stack().undo();
    EXPECT_EQ(firstProgram()->getName(), util::XmlString("First"));
}

// ---- German ----

TEST_F(DialogsTest, TheDialogsSpeakGermanFromTheShippedCatalogues) {
    ASSERT_TRUE(editor_test::speakGerman());
    CreateVariableDialog create(nullptr, nullptr);
    // The new-variable dialog's title is set here from the Project context, so its German text
    // comes from that context's catalogue entry.
    create.setWindowTitle(QCoreApplication::translate("wirebench::project::Project", "Add variable"));
    TimeSliceDialog slice(nullptr, 0.01);
    wirebench::gui::option::Dialog preferences(nullptr, nullptr);
    wirebench::project::ViewCloseButton close(nullptr);
    EXPECT_EQ(create.windowTitle(), QStringLiteral("Variable hinzufügen"));
    EXPECT_EQ(slice.windowTitle(), QStringLiteral("Zeitscheibe festlegen"));
    EXPECT_EQ(preferences.windowTitle(), QStringLiteral("Einstellungen"));
    EXPECT_EQ(close.toolTip(), QStringLiteral("Tab schließen (Strg+Umschalt+W)"));
    screenshot(create, "create_variable_dialog_de");
    screenshot(slice, "time_slice_dialog_de");
}
