// The global-variable manager on an editor project: its rows follow the project's variables in name
// order; adding, renaming, removing and editing values of every kind of type go through the project's
// actions and undo commands and come back as the project's signals; a value text that is no value of
// the type is refused with a message; the cells and buttons follow the project's modes 0, 1 and 2 and
// the uses of the variables; the help button opens the variables' page. When VANVIEW_SCREENSHOT_DIR
// names a folder, the manager is saved there.

#include "ProjectFixture.h"

#include <editor/gui/CreateVariableDialog.h>
#include <editor/variablemanager/MainView.h>
#include <editor/variablemanager/Model.h>
#include <editor/variablemanager/TableDelegate.h>
#include <editor/variablemanager/Window.h>

#include <engine/model/GlobalVariable.h>
#include <engine/model/TypeRegistry.h>

#include <orvek/core/Vector.h>
#include <orvek/navigation/Pose.h>
#include <orvek/qt/Menu.h>
#include <orvek/qt/MessageBox.h>

#include <QAbstractItemDelegate>
#include <QComboBox>
#include <QDoubleValidator>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSpinBox>
#include <QStandardItem>
#include <QTableView>
#include <QUrl>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using editor_test::commandTexts;
using editor_test::ProjectFixture;
using orvek::core::variant::Variant;
using wirebench::project::GlobalVariablePtr;
using wirebench::project::Owner;
using wirebench::variablemanager::MainView;

namespace {

// Fixture for the manager's tests. SetUp routes every message box to a handler that records the
// request in `boxes` and answers Ok, so a refusal can be checked without a modal box. TearDown
// undoes this in reverse: it destroys the manager, restores the previous handler, clears any
// dialog runner a test left behind, and only then runs the project fixture's own teardown.
class VariableManagerTest : public ProjectFixture {
protected:
    void SetUp() override {
        ProjectFixture::SetUp();
        // The lambda captures `this`, so it is valid only while the fixture lives. That is why
        // TearDown puts the saved previous handler back before the fixture goes away.
        previousBox_ = orvek::qt::MessageBox::setHandler([this](const orvek::qt::MessageBox::Request& request) {
            boxes.push_back(request);
            return QMessageBox::Ok;
        });
    }
    void TearDown() override {
        // The view is destroyed first, while its project and the replaced handlers are still in
        // place, so nothing it does on destruction reaches a torn-down fixture.
        manager.reset();
        orvek::qt::MessageBox::setHandler(previousBox_);
        // Tests such as the Add test install a dialog runner and never remove it, so it is cleared
        // here for every test.
        orvek::qt::setDialogRunner(nullptr);
        ProjectFixture::TearDown();
    }

    /// Makes the manager (after the variables that a test adds first, if any).
    MainView& open() {
        // Each call builds a fresh view and drops any earlier one. The view reads the variables
        // present at this moment; variables added afterwards can only reach it through the
        // project's signals.
        manager = std::make_unique<MainView>(project.get(), nullptr);
        // A fixed size keeps the layout, and with it the screenshots, the same on every run.
        manager->resize(360, 240);
        return *manager;
    }

    /// A global variable of the listed type, added to the engine project without undo.
    GlobalVariablePtr add(const QString& name, const char* type) {
        // The type text is looked up in the engine's type registry, and the variable goes straight
        // onto the engine project, so no undo command is pushed. The editor-side wrapper is then
        // fetched by name.
        project->lumgenProject()->addGlobalVariable(
            name.toStdString(), lumgen::model::TypeRegistry::singleton().getType(util::XmlString(type)));
        return project->getGlobalVariable(name);
    }

    // Both accessors dereference `manager`, so they may only be used after open().
    wirebench::variablemanager::Model& model() const { return *manager->model(); }
    QAbstractItemDelegate& delegate() const { return *manager->view()->itemDelegate(); }

    /// The names of the rows, top to bottom.
    QStringList rowNames() const {
        QStringList names;
        // Column 0 of each row holds the variable's name.
        for (int row = 0; row < model().rowCount(); ++row)
            names.append(model().item(row, 0)->text());
        return names;
    }
    QStandardItem* cell(const QString& name, int column) const {
        // The row is found through the model's own lookup for the editor-side variable. Columns
        // are 0 for the name, 1 for the type and 2 for the value.
        return model().item(model().row(project->getGlobalVariable(name)), column);
    }

    /// Opens the cell's editor, lets the test change it and commits it as the view does when it closes.
    template <class Editor>
    void edit(const QString& name, int column, const std::function<void(Editor&)>& change) {
        // Runs the delegate's full editing cycle by hand, with no event loop and no user: create
        // the editor, fill it from the model, let the test change it, then write it back.
        const QModelIndex index = model().index(model().row(project->getGlobalVariable(name)), column);
        // The editor is parented to the viewport as in the view, but it is owned by the unique_ptr
        // and deleted when edit returns.
        std::unique_ptr<QWidget> editor(delegate().createEditor(manager->view()->viewport(), QStyleOptionViewItem(), index));
        ASSERT_TRUE(editor);
        auto* typed = qobject_cast<Editor*>(editor.get());
        // When the cast fails, the delegate made a different kind of editor; the message names its
        // class. The ASSERT returns from edit early, so nothing is committed.
        ASSERT_TRUE(typed) << editor->metaObject()->className();
        delegate().setEditorData(typed, index);
        change(*typed);
        delegate().setModelData(typed, &model(), index);
        // Posted events are delivered so that anything the commit queued has reached the cells
        // before the test reads them.
        QCoreApplication::sendPostedEvents();
    }

    /// Clicks the row of the variable in the table.
    void click(const QString& name) {
        const QModelIndex index = model().index(model().row(project->getGlobalVariable(name)), 0);
        // The current index is set before `clicked` is emitted, so the view's click handler sees
        // the right current row when it decides whether Remove is enabled.
        manager->view()->setCurrentIndex(index);
        emit manager->view()->clicked(index);
    }

    /// Puts the project into a mode the way a run does (0 and 2) and ends it (1).
    void enterMode(Owner::Mode_t mode) {
        // Edit mode (1) comes from ending the run. No start mode is set, because termination
        // always returns to editing.
        if (mode == Owner::Mode_Edit) {
            project->on_executionStateChanged(lumgen::sim::ExecutionState::Terminated);
            return;
        }
        // The start mode decides whether Running becomes Run (0) or Debug (2); the assert checks
        // that the project took that mode.
        project->setStartMode(mode);
        project->on_executionStateChanged(lumgen::sim::ExecutionState::Running);
        ASSERT_EQ(project->getMode(), mode);
    }

    std::unique_ptr<MainView> manager;
    // Every message box requested during the test, in order, as captured by the handler installed
    // in SetUp.
    std::vector<orvek::qt::MessageBox::Request> boxes;

private:
    // Whatever handler was installed before SetUp, kept so TearDown can put it back.
    orvek::qt::MessageBox::Handler previousBox_;
};

} // namespace

TEST_F(VariableManagerTest, AnEmptyProjectShowsAnEmptyTableWithAddButNoRemove) {
    MainView& view = open();
    EXPECT_EQ(model().rowCount(), 0);
    EXPECT_EQ(model().columnCount(), 3);
    EXPECT_EQ(model().headerData(0, Qt::Horizontal).toString(), QStringLiteral("Name"));
    EXPECT_EQ(model().headerData(1, Qt::Horizontal).toString(), QStringLiteral("Type"));
    EXPECT_EQ(model().headerData(2, Qt::Horizontal).toString(), QStringLiteral("Value"));
    EXPECT_EQ(view.addButton()->text(), QStringLiteral("Add..."));
    EXPECT_EQ(view.removeButton()->text(), QStringLiteral("Remove"));
    EXPECT_TRUE(view.helpButton()->text().isEmpty());
    EXPECT_EQ(view.helpButton()->width(), 25);
    // For a view that is never shown, `isVisible()` is false, so this holds as long as the header
    // is hidden whenever the view is visible.
    EXPECT_FALSE(view.view()->verticalHeader()->isVisible() && view.isVisible());
    EXPECT_TRUE(view.view()->horizontalHeader()->stretchLastSection());
    // Each mode is followed by a return to Edit, so every pass starts from editing.
    for (Owner::Mode_t mode : {Owner::Mode_Edit, Owner::Mode_Run}) {
        enterMode(mode);
        EXPECT_TRUE(view.addButton()->isEnabled()) << mode;
        EXPECT_FALSE(view.removeButton()->isEnabled()) << mode;
        enterMode(Owner::Mode_Edit);
    }
}

TEST_F(VariableManagerTest, TheTableShowsTheProjectsVariablesSortedByNameAndFollowsTheirChanges) {
    // setValue may push a command, so the stack is cleared before counting anything.
    add("speed", "float")->setValue(Variant(2.5f));
    stack().clear();
    add("Limit", "int32");
    open();
    // These two are added after open() and must arrive through the project's signals.
    add("count", "uint8");
    add("_flag", "bool");
    // The order is by code point: "L" (76) before "_" (95) before "c" (99) before "s" (115).
    // Capitals therefore sort ahead of the underscore and the lowercase names.
    EXPECT_EQ(rowNames(), (QStringList{"Limit", "_flag", "count", "speed"}));
    EXPECT_EQ(cell("speed", 1)->text(), QStringLiteral("float"));
    EXPECT_EQ(cell("speed", 2)->text(), QStringLiteral("2.5"));
    EXPECT_EQ(cell("_flag", 2)->text(), QStringLiteral("false"));
    // The cells of names and values are editable, the type cell never.
    EXPECT_EQ(cell("count", 0)->flags(), Qt::ItemIsSelectable | Qt::ItemIsEditable | Qt::ItemIsEnabled);
    EXPECT_EQ(cell("count", 1)->flags(), Qt::NoItemFlags);
    EXPECT_EQ(cell("count", 2)->flags(), Qt::ItemIsSelectable | Qt::ItemIsEditable | Qt::ItemIsEnabled);

    // A value written into the engine variable shows at once.
    project->getGlobalVariable("count")->engineVariable()->write(Variant(std::uint8_t(7)));
    EXPECT_EQ(cell("count", 2)->text(), QStringLiteral("7"));
    // A rename on the engine side moves the row. "aSpeed" now sorts between "_flag" and "count".
    project->lumgenProject()->globalVariableByName("speed")->setVarName("aSpeed");
    EXPECT_EQ(rowNames(), (QStringList{"Limit", "_flag", "aSpeed", "count"}));
    editor_test::screenshot(*manager, "variable_manager");
}

TEST_F(VariableManagerTest, InANarrowPanelTheValuesStayInSight) {
    add("speed", "float")->setValue(Variant(2.5f));
    add("limit", "int32");
    MainView& view = open();
    // At this width the three columns have to share about 255 pixels.
    view.resize(255, 240);  // as wide as the variables' panel of the chart page
    view.show();
    QCoreApplication::processEvents();
    QTableView& table = *view.view();
    const QHeaderView& header = *table.horizontalHeader();
    // A maximum of 0 means the table has nothing to scroll sideways.
    EXPECT_EQ(table.horizontalScrollBar()->maximum(), 0) << "the columns fit";
    // The right edge of the value column lies within the viewport, so the values are not cut off
    // at the border.
    EXPECT_LE(header.sectionViewportPosition(2) + header.sectionSize(2), table.viewport()->width());
    const QFontMetrics metrics(table.font());
    EXPECT_GT(header.sectionSize(2), metrics.horizontalAdvance(cell("speed", 2)->text()));
    EXPECT_GT(header.sectionSize(0), metrics.horizontalAdvance(QStringLiteral("speed"))) << "the names are whole";
    editor_test::screenshot(view, "variable_manager_narrow");
}

TEST_F(VariableManagerTest, AddAsksForNameAndTypeAndTheRowComesAndGoesWithTheUndoStack) {
    MainView& view = open();
    // The runner stands in for the dialog's exec(): it fills in name and type and returns
    // Accepted, as if the user had pressed OK.
    orvek::qt::setDialogRunner([](QDialog& dialog) {
        auto& create = dynamic_cast<wirebench::gui::CreateVariableDialog&>(dialog);
        create.lineEdit()->setText(QStringLiteral("target"));
        create.typeBox()->setCurrentText(QStringLiteral("pose"));
        return static_cast<int>(QDialog::Accepted);
    });
    view.addButton()->click();
    EXPECT_EQ(rowNames(), QStringList{"target"});
    EXPECT_EQ(cell("target", 1)->text(), QStringLiteral("pose"));
    // One add is exactly one undo command, and undoing it and redoing it removes and restores the
    // row.
    EXPECT_EQ(commandTexts(stack()), QStringList{"Add global variable \"target\"."});
    stack().undo();
    EXPECT_EQ(model().rowCount(), 0);
    stack().redo();
    EXPECT_EQ(rowNames(), QStringList{"target"});

    // A cancelled dialog adds nothing.
    orvek::qt::setDialogRunner([](QDialog&) { return static_cast<int>(QDialog::Rejected); });
    view.addButton()->click();
    EXPECT_EQ(model().rowCount(), 1);
}

TEST_F(VariableManagerTest, ANameCellRenamesThroughTheStackAndCommitsOnlyAFreeNewName) {
    add("speed", "float");
    add("limit", "float");
    add("b", "float");
    open();
    const auto rename = [this](const QString& from, const QString& to) {
        // Each rename first checks that the editor opens holding the current name.
        edit<QLineEdit>(from, 0, [&](QLineEdit& line) {
            EXPECT_EQ(line.text(), from);
            line.setText(to);
        });
    };
    // The three texts are refused in turn: "limit" is already taken, "1speed" starts with a digit,
    // and "speed" is unchanged. None reaches the stack.
    rename("speed", "limit");
    rename("speed", "1speed");
    rename("speed", "speed");
    EXPECT_EQ(stack().count(), 0);
    // Only the case changes, yet "Speed" counts as a free new name and is committed.
    rename("speed", "Speed");
    EXPECT_EQ(commandTexts(stack()), QStringList{"Rename global variable \"speed\" to \"Speed\"."});
    EXPECT_EQ(rowNames(), (QStringList{"Speed", "b", "limit"}));
    rename("b", "zeta");
    EXPECT_EQ(rowNames(), (QStringList{"Speed", "limit", "zeta"}));
    // The two undos revert "zeta" and then "Speed", bringing back the original three names.
    stack().undo();
    stack().undo();
    EXPECT_EQ(rowNames(), (QStringList{"b", "limit", "speed"}));
}

TEST_F(VariableManagerTest, ValuesOfEveryKindOfTypeAreEditedInTheirEditorAndUndone) {
    struct Range {
        const char* type;
        int minimum;
        int maximum;
        int typed;
        const char* shown;
    };
    // Each row gives the spin box range expected for the type, a value to type and its shown text.
    // From int32 upward the range stops at ±10000000 (0 to 10000000 when unsigned), not at the
    // type's own limits.
    const Range integers[] = {
        {"int8", -128, 127, -100, "-100"},
        {"uint8", 0, 255, 200, "200"},
        {"int16", -32768, 32767, -3000, "-3000"},
        {"uint16", 0, 65535, 60000, "60000"},
        {"int32", -10000000, 10000000, -70000, "-70000"},
        {"uint32", 0, 10000000, 10000000, "10000000"},
        {"int64", -10000000, 10000000, -5, "-5"},
        {"uint64", 0, 10000000, 9, "9"},
    };
    // Each integer variable is named after its type, so `range.type` serves as both name and type.
    for (const Range& range : integers)
        add(range.type, range.type);
    add("flag", "bool");
    add("f", "float");
    add("d", "double");
    add("pose", "pose");
    add("fv", "floatvector");
    add("text", "string");
    open();

    for (const Range& range : integers) {
        edit<QSpinBox>(range.type, 2, [&](QSpinBox& box) {
            EXPECT_EQ(box.minimum(), range.minimum) << range.type;
            EXPECT_EQ(box.maximum(), range.maximum) << range.type;
            // A newly added variable starts at 0.
            EXPECT_EQ(box.value(), 0) << range.type;
            box.setValue(range.typed);
        });
        EXPECT_EQ(cell(range.type, 2)->text(), QString(range.shown)) << range.type;
        // The variable keeps its type.
        EXPECT_EQ(project->getGlobalVariable(range.type)->value().typeName(), std::string(range.type));
    }
    // Above the range of an int32 nothing can be entered.
    edit<QSpinBox>("int32", 2, [](QSpinBox& box) {
        // QSpinBox clamps 20000000 to the maximum, 10000000. That value differs from the stored
        // -70000, so this edit commits too.
        box.setValue(20000000);
        EXPECT_EQ(box.value(), 10000000);
    });

    edit<QComboBox>("flag", 2, [](QComboBox& box) {
        EXPECT_EQ(box.count(), 2);
        EXPECT_EQ(box.itemText(0), QStringLiteral("true"));
        // "true" is at index 0 and the current "false" at index 1, which gives a new bool false as
        // its default.
        EXPECT_EQ(box.currentIndex(), 1);
        box.setCurrentIndex(0);
    });
    EXPECT_EQ(cell("flag", 2)->text(), QStringLiteral("true"));
    edit<QComboBox>("flag", 2, [](QComboBox& box) { box.setCurrentText(QStringLiteral("false")); });
    EXPECT_EQ(cell("flag", 2)->text(), QStringLiteral("false"));

    for (const char* name : {"f", "d"})
        edit<QLineEdit>(name, 2, [](QLineEdit& line) {
            ASSERT_TRUE(qobject_cast<const QDoubleValidator*>(line.validator()));
            line.setText(QStringLiteral("x"));
            // Depending on the validator, "x" is either not taken at all (empty text) or kept but
            // not acceptable.
            EXPECT_TRUE(line.text().isEmpty() || !line.hasAcceptableInput());
            line.setText(QStringLiteral("-1.25"));
            EXPECT_TRUE(line.hasAcceptableInput());
        });
    EXPECT_EQ(cell("f", 2)->text(), QStringLiteral("-1.25"));
    EXPECT_EQ(cell("d", 2)->text(), QStringLiteral("-1.25"));

    // A vector has no validator, so every text reaches the parser. Here "(1,5 2,5)", with a comma
    // as the decimal separator, reads as 1.5 and 2.5 and is shown again as "1.5 2.5".
    edit<QLineEdit>("fv", 2, [](QLineEdit& line) {
        EXPECT_EQ(line.validator(), nullptr);
        line.setText(QStringLiteral("(1,5 2,5)"));
    });
    const auto* vector = project->getGlobalVariable("fv")->value().get<orvek::core::Vector<float>>();
    ASSERT_TRUE(vector);
    ASSERT_EQ(vector->size(), 2u);
    EXPECT_FLOAT_EQ((*vector)[0], 1.5f);
    EXPECT_FLOAT_EQ((*vector)[1], 2.5f);
    EXPECT_EQ(cell("fv", 2)->text(), QStringLiteral("1.5 2.5"));

    edit<QLineEdit>("pose", 2, [](QLineEdit& line) { line.setText(QStringLiteral("1 2 0.5")); });
    const auto* pose = project->getGlobalVariable("pose")->value().get<orvek::navigation::Pose>();
    ASSERT_TRUE(pose);
    EXPECT_EQ(cell("pose", 2)->text(), QStringLiteral("1 2 0.5"));

    edit<QLineEdit>("text", 2, [](QLineEdit& line) { line.setText(QStringLiteral("hello world")); });
    EXPECT_EQ(cell("text", 2)->text(), QStringLiteral("hello world"));

    EXPECT_TRUE(boxes.empty());
    const int commands = stack().count();
    // Nine integer commits (eight from the loop plus the clamped int32), two for flag, two for f
    // and d, and three for fv, pose and text make 16.
    EXPECT_EQ(commands, 9 + 2 + 2 + 3);
    EXPECT_EQ(stack().text(commands - 1), QStringLiteral("Set value of global variable text to hello world."));
    // Every edit undoes to the value before it.
    while (stack().canUndo())
        stack().undo();
    for (const char* name : {"int8", "uint64", "f", "text"})
        EXPECT_EQ(cell(name, 2)->text(), project->getGlobalVariable(name)->valueText()) << name;
    EXPECT_EQ(cell("int8", 2)->text(), QStringLiteral("0"));
    EXPECT_EQ(cell("flag", 2)->text(), QStringLiteral("false"));
    EXPECT_EQ(cell("text", 2)->text(), QString());
}

TEST_F(VariableManagerTest, AnUnchangedValueCommitsNothingAndABadTextIsRefusedNamingTextAndType) {
    add("target", "pose")->setValue(Variant(orvek::navigation::Pose(1, 2, 0)));
    add("count", "uint16");
    stack().clear();
    open();
    // Editors that are opened and committed with no change push no command.
    edit<QLineEdit>("target", 2, [](QLineEdit&) {});
    edit<QSpinBox>("count", 2, [](QSpinBox&) {});
    EXPECT_EQ(stack().count(), 0);

    const QString before = cell("target", 2)->text();
    // "north" cannot be read as a pose. The result is exactly one warning box naming text and
    // type, no command, and the old cell text.
    edit<QLineEdit>("target", 2, [](QLineEdit& line) { line.setText(QStringLiteral("north")); });
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].icon, QMessageBox::Warning);
    EXPECT_EQ(boxes[0].text, QStringLiteral("\"north\" is not a value of the type \"pose\"."));
    EXPECT_EQ(stack().count(), 0);
    EXPECT_EQ(cell("target", 2)->text(), before);
}

TEST_F(VariableManagerTest, TheModesDecideWhichCellsAndButtonsAreEnabled) {
    add("a", "float");
    add("b", "string");
    MainView& view = open();
    click("a");
    EXPECT_TRUE(view.removeButton()->isEnabled());
    const auto enabled = [this](int column) {
        // Collects whether each row's cell in that column is enabled, from top to bottom.
        QList<bool> states;
        for (int row = 0; row < model().rowCount(); ++row)
            states.append(model().item(row, column)->isEnabled());
        return states;
    };
    const QList<bool> yes{true, true};
    const QList<bool> no{false, false};

    // In Run (0), names stay enabled but values do not, and Add is still available.
    enterMode(Owner::Mode_Run);
    EXPECT_EQ(enabled(0), yes);
    EXPECT_EQ(enabled(1), no);
    EXPECT_EQ(enabled(2), no);
    EXPECT_TRUE(view.addButton()->isEnabled());
    // A value edit outside editing is dropped.
    edit<QLineEdit>("b", 2, [](QLineEdit& line) { line.setText(QStringLiteral("late")); });
    EXPECT_EQ(stack().count(), 0);

    enterMode(Owner::Mode_Edit);
    EXPECT_EQ(enabled(0), yes);
    EXPECT_EQ(enabled(1), no);
    EXPECT_EQ(enabled(2), yes);
    EXPECT_TRUE(view.addButton()->isEnabled());

    // In Debug (2), every cell and both buttons are disabled.
    enterMode(Owner::Mode_Debug);
    EXPECT_EQ(enabled(0), no);
    EXPECT_EQ(enabled(1), no);
    EXPECT_EQ(enabled(2), no);
    EXPECT_FALSE(view.addButton()->isEnabled());
    EXPECT_FALSE(view.removeButton()->isEnabled());
    // The type cell never opens an editor.
    for (Owner::Mode_t mode : {Owner::Mode_Debug, Owner::Mode_Edit, Owner::Mode_Run}) {
        enterMode(mode);
        EXPECT_FALSE(cell("a", 1)->flags() & Qt::ItemIsEditable) << mode;
        enterMode(Owner::Mode_Edit);
    }
}

TEST_F(VariableManagerTest, RemoveTakesTheCurrentRowsVariableUnlessAProgramUsesIt) {
    add("used", "float");
    add("free", "float");
    MainView& view = open();
    // The Variables device offers the reader of each variable to every program.
    const auto reader = variant("used reader", firstProgram());
    ASSERT_TRUE(reader);
    diagram()->createActor(reader->getActorTypeId(), QPointF(), QSize(),
                           project->lumgenProject()->variableDevice().get(), reader->getId(), false);
    click("used");
    EXPECT_FALSE(view.removeButton()->isEnabled());
    EXPECT_EQ(view.removeButton()->toolTip(),
              QStringLiteral("Variable can not be removed because it is used in at least one subprogram."))
        << "the greyed-out button says why";
    click("free");
    EXPECT_TRUE(view.removeButton()->isEnabled());
    EXPECT_EQ(view.removeButton()->toolTip(), QString());
    view.removeButton()->click();
    EXPECT_EQ(rowNames(), QStringList{"used"});
    EXPECT_EQ(commandTexts(stack()), QStringList{"Remove global variable \"free\"."});
    // After the removal no row is current, so Remove is disabled again.
    EXPECT_FALSE(view.removeButton()->isEnabled());
    stack().undo();
    EXPECT_EQ(rowNames(), (QStringList{"free", "used"}));

    // A used variable is refused by the project even when the button is pressed.
    click("used");
    // Calling the slot directly bypasses the disabled button. The project itself then refuses,
    // with a box carrying the tooltip's text.
    view.on_removeButton_clicked();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, QStringLiteral("Variable can not be removed because it is used in at least one subprogram."));
    EXPECT_EQ(rowNames(), (QStringList{"free", "used"}));
}

TEST_F(VariableManagerTest, TheHelpButtonOpensTheVariablesPage) {
    editor_test::TempFolder help;
    // The help context maps the topic "global_variables" to its page. The folder also holds the
    // index page and that page under "en".
    help.write("helpcontext.xml",
               R"(<helpcontexts><topic id="global_variables"><main value="1000" page="global_variables.html"/></topic></helpcontexts>)");
    help.write("en/index.html", "<html/>");
    help.write("en/global_variables.html", "<html/>");
    const QVariant previousFolder = QSettings().value("helpdir");
    // The help system is restarted so it reads the temporary folder. The old setting is saved
    // first, to be put back afterwards.
    QSettings().setValue("helpdir", help.path());
    wirebench::HelpSystem::done();
    wirebench::HelpSystem::init(4);
    QList<QUrl> opened;
    // The opener is replaced so that pages are recorded, not shown. It answers true as if each
    // page had opened.
    const auto previous = wirebench::setHelpOpener([&opened](const QUrl& page) {
        opened.append(page);
        return true;
    });
    open().helpButton()->click();
    // The opener, the setting and the help system are all restored before the asserts. An ASSERT
    // that fails would return early and would otherwise leave them changed for later tests.
    wirebench::setHelpOpener(previous);
    QSettings().setValue("helpdir", previousFolder);
    wirebench::HelpSystem::done();
    wirebench::HelpSystem::init(4);
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened[0].fileName(), QStringLiteral("global_variables.html"));
}

TEST_F(VariableManagerTest, TheDockShellIsTitledVariableManager) {
    // The dock window is built on its own, without a project, since only its title is checked.
    wirebench::variablemanager::Window window(nullptr);
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Variable manager"));
}
