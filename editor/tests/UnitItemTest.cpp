// The unit item: its names (numbered until the engine takes one), the variant's display and rename
// rules, its dialog state, its layout element, and the unit type's editor plug-in (test_ui), which it
// loads by name and which reads and writes the unit through it.

#include "ProjectFixture.h"

#include <editor/HelpSystem.h>

#include <engine/model/Project.h>

#include <plugin/gui/UnitWidget.h>

#include <QDoubleSpinBox>
#include <QLabel>
#include <QPointer>

#include <xercesc/dom/DOM.hpp>

#include <gtest/gtest.h>

using editor_test::commandTexts;
using editor_test::ProjectFixture;
using orvek::core::variant::Variant;
using namespace wirebench::sdf::model;

namespace {

// Each test builds its own units in the fixture's diagram with createUnit and checks them through
// the item's data roles.
class UnitItemTest : public ProjectFixture {
protected:
    // Reads the name the item reports under NameRole, which every naming check below compares
    // against.
    QString nameOf(const ActorItem& unit) const { return unit.data(NameRole).toString(); }
};

} // namespace

TEST_F(UnitItemTest, ATakenNameIsNumberedUntilTheEngineAcceptsIt) {
    auto& model = *diagram();
    // An unnamed unit of a variant without limit takes its display name, numbered from (1).
    const auto first = createUnit(model, "Count");
    const auto second = createUnit(model, "Count");
    EXPECT_EQ(nameOf(*first), QStringLiteral("Count (1)"));
    EXPECT_EQ(nameOf(*second), QStringLiteral("Count (2)"));

    // The cases run in order, and each one's unit stays in the diagram, so later ones see earlier
    // names as taken. "Counter" is free and kept. Asked again, it becomes "Counter (2)". "Counter
    // (2)" is then taken, so its number is raised to (3) rather than a new suffix being added.
    // "Counter (9)" goes on to (10), past one digit. "Motor(4)" is numbered in place without a
    // space. "(7)" taken gives "(7) (2)".
    const std::vector<std::pair<QString, QString>> cases = {
        {"Counter", "Counter"},          {"Counter", "Counter (2)"},    {"Counter (2)", "Counter (3)"},
        {"Counter (9)", "Counter (9)"},  {"Counter (9)", "Counter (10)"}, {"Motor(4)", "Motor(4)"},
        {"Motor(4)", "Motor(5)"},        {"(7)", "(7)"},                 {"(7)", "(7) (2)"},
    };
    // A fresh Count unit per case, renamed through the model's setData rather than on the item.
    for (const auto& [asked, given] : cases) {
        const auto unit = createUnit(model, "Count");
        model.setData(unit->index(), asked, NameRole);
        EXPECT_EQ(nameOf(*unit), given) << asked.toStdString();
    }
    // Asked for the first unit: "Free" is used by no unit, while "Counter" is held by the unit
    // from the first case.
    EXPECT_TRUE(model.isUniqueActorName(QStringLiteral("Free"), first->index()));
    EXPECT_FALSE(model.isUniqueActorName(QStringLiteral("Counter"), first->index()));
}

TEST_F(UnitItemTest, AVariantThatForbidsRenamingKeepsItsUnitsNameAndShowsIt) {
    auto& model = *diagram();
    const auto fixed = createUnit(model, "Fixed");
    // The variant forbids renaming yet still shows the name, so the two roles are independent.
    EXPECT_FALSE(fixed->data(RenamableRole).toBool());
    EXPECT_TRUE(fixed->data(NameShownRole).toBool());
    const QString name = nameOf(*fixed);
    // The rename is ignored without error; the name read back is the one the unit got on creation.
    model.setData(fixed->index(), QStringLiteral("Other"), NameRole);
    EXPECT_EQ(nameOf(*fixed), name);

    // A variant with a limit numbers from (1) while some of it is left.
    const auto slot = createUnit(model, "Slot");
    EXPECT_EQ(nameOf(*slot), QStringLiteral("Slot (1)"));
}

TEST_F(UnitItemTest, TheDialogStateTellsTheEngineUnitOnlyWhenItIsShownOrHidden) {
    auto& model = *diagram();
    const auto unit = createUnit(model, "Count");
    model.setData(unit->index(), QStringLiteral("dialog_1"), DialogObjectNameRole);
    // Naming the dialog already reports it as shown, but the engine unit is not told. isGuiVisible
    // follows only the explicit DialogShownRole writes below.
    EXPECT_TRUE(unit->data(DialogShownRole).toBool());
    EXPECT_FALSE(unit->unit()->isGuiVisible());
    model.setData(unit->index(), true, DialogShownRole);
    EXPECT_TRUE(unit->unit()->isGuiVisible());
    // Hiding also clears the dialog's object name, as the last check shows.
    model.setData(unit->index(), false, DialogShownRole);
    EXPECT_FALSE(unit->unit()->isGuiVisible());
    EXPECT_TRUE(unit->data(DialogObjectNameRole).toString().isEmpty());
}

TEST_F(UnitItemTest, AUnitIsWrittenWithItsPlaceSizeIdNameDisplayAndDialog) {
    auto& model = *diagram();
    // Placed at (61, 29), but the expected XML has x 60 and y 30, so the written place is not
    // simply the asked one.
    const auto unit = createUnit(model, "Count", QPointF(61, 29));
    model.setData(unit->index(), QSize(80, 40), SizeRole);
    model.setData(unit->index(), true, NameShownRole);
    model.setData(unit->index(), QStringLiteral("dialog_2"), DialogObjectNameRole);
    const auto document = lumgen::model::ProjectFile::createDocument();
    const auto session = lumgen::gen::session::SerializationIdSession::create();
    // The unit is registered with the serialization session before it is written. The expected
    // md:unit value "actor_count__1_" matches its name "Count (1)" lowercased, with the space and
    // each parenthesis replaced by an underscore.
    session->addActor(unit->unit().get(), unit->unit()->getName(), true, true);
    unit->writeXml(document->getDocumentElement(), session);
    const std::string written = util::XmlSerializer().saveToString(document.get());
    // The search is for the exact element text. It therefore also pins the attribute order
    // (alphabetical here) and nameDisplay "visible" from NameShownRole.
    EXPECT_NE(written.find(R"(<md:unit md:height="40" md:nameDisplay="visible" md:unit="actor_count__1_" md:width="80" md:x="60" md:y="30">)"),
              std::string::npos)
        << written;
    EXPECT_NE(written.find(R"(<md:unitDialogLayout md:objectName="dialog_2"/>)"), std::string::npos) << written;
}

TEST_F(UnitItemTest, AUnitLoadsItsTypesEditorPlugInByNameAndItsDialogShowsAndEditsTheUnit) {
    auto& model = *diagram();
    const auto unit = createUnit(model, "Test UI");
    ASSERT_TRUE(unit);
    // The plug-in is found by the library name the unit type gives, in the type's own directory,
    // which is also the item's base path.
    EXPECT_EQ(unit->data(DialogLibraryRole).toString(), QStringLiteral("test_ui"));
    EXPECT_TRUE(unit->data(PluginDirectoryRole).toString().endsWith(QStringLiteral("TestUi.unit")));
    EXPECT_EQ(unit->basePath(), unit->data(PluginDirectoryRole).toString());
    EXPECT_TRUE(unit->data(HasDialogRole).toBool());
    // With create false, no widget exists until one is asked for with create true.
    EXPECT_FALSE(unit->widget("dialog", false));

    // The value is set before the dialog exists, so the spin box must take it when the widget is
    // built.
    model.setData(input(*unit, "in")->index(), QVariant::fromValue(Variant(1.5f)), ValueRole);
    QWidget* dialog = unit->widget("dialog", true);
    ASSERT_TRUE(dialog);
    // A second request returns the same cached widget instead of building another.
    EXPECT_EQ(unit->widget("dialog", false), dialog);
    // The plug-in offers no "schematic" kind, so even a request with create true gives nothing.
    EXPECT_FALSE(unit->widget("schematic", true));
    auto* in = dialog->findChild<QDoubleSpinBox*>(QStringLiteral("in"));
    auto* mode = dialog->findChild<QLabel*>(QStringLiteral("mode"));
    ASSERT_TRUE(in && mode);
    EXPECT_EQ(in->value(), 1.5);
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Test unit"));

    // The plug-in's edit is an undoable edit of the diagram.
    in->setValue(4.0);
    // One spin box change becomes exactly one command on the diagram's stack, worded like any
    // value edit.
    EXPECT_EQ(commandTexts(stack()), QStringList{"Set value of \"in\" to \"4\" in \"Step1\"."});
    EXPECT_EQ(input(*unit, "in")->connector()->read().toFloat(), 4.0f);
    // Undo restores both the connector and the spin box, so the widget follows model changes it
    // did not make itself.
    stack().undo();
    EXPECT_EQ(input(*unit, "in")->connector()->read().toFloat(), 1.5f);
    EXPECT_EQ(in->value(), 1.5);

    // The project's execution mode reaches the open widget, whose label shows it as "2".
    project->setExecutionMode(lumutil::ExecutionMode_CodeGeneration);
    EXPECT_EQ(mode->text(), QStringLiteral("2"));

    // Deleting the widget makes the item forget it, and the next request with create true builds a
    // new one.
    delete dialog;
    EXPECT_FALSE(unit->widget("dialog", false));
    QWidget* again = unit->widget("dialog", true);
    ASSERT_TRUE(again);
    delete again;
}

TEST_F(UnitItemTest, AWidgetMadeForItsOwnerIsNewEachTimeFollowsTheModeAndGoesWithTheItemWhenLeft) {
    auto& model = *diagram();
    auto unit = createUnit(model, "Test UI");
    ASSERT_TRUE(unit);
    QWidget* shared = unit->widget("dialog", true);
    ASSERT_TRUE(shared);
    // Each scene's block gets a widget of its own; the shared one stays the one that widget() gives.
    const QPointer<QWidget> first = unit->newWidget("dialog");
    QWidget* second = unit->newWidget("dialog");
    ASSERT_TRUE(first && second);
    EXPECT_NE(first.data(), second);
    EXPECT_NE(first.data(), shared);
    EXPECT_EQ(unit->widget("dialog", false), shared);
    // An unknown kind gives no widget here either, matching widget().
    EXPECT_FALSE(unit->newWidget("schematic")) << "a kind the plug-in lacks";

    // The execution mode reaches every widget; one deleted by its owner is forgotten.
    delete second;
    // Switched after the second widget is gone, so the item must not reach the deleted one.
    project->setExecutionMode(lumutil::ExecutionMode_CodeGeneration);
    for (QWidget* widget : {shared, first.data()})
        EXPECT_EQ(widget->findChild<QLabel*>(QStringLiteral("mode"))->text(), QStringLiteral("2"));
    // Deleting the shared widget clears the item's cached one, while the first owned widget lives
    // on.
    delete shared;
    EXPECT_FALSE(unit->widget("dialog", false));
    EXPECT_TRUE(first) << "another owner's widget stays";

    // A widget still there when the item goes is deleted with it, once.
    unit.reset();
    project.reset();
    EXPECT_FALSE(first);
}

TEST_F(UnitItemTest, ThePlugInsCallbackGroupsEditsNamesHelpAndWarnsOfNamesTheUnitLacks) {
    auto& model = *diagram();
    const auto unit = createUnit(model, "Test UI");
    // The unit item itself serves as the plug-in's callback.
    plugin::gui::UnitCallback& callback = *unit;
    // Writes between begin and end become one command, named after the unit, even with an empty
    // transaction name.
    callback.beginTransaction(QString());
    callback.writeInput("in", Variant(2.0f));
    callback.writeStateVariable("gain", Variant(3.0f));
    callback.endTransaction();
    EXPECT_EQ(commandTexts(stack()), QStringList{QStringLiteral("Unit %1: plugin transaction").arg(nameOf(*unit))});
    EXPECT_EQ(callback.readInput("in").toFloat(), 2.0f);
    EXPECT_EQ(callback.readStateVariable("gain").toFloat(), 3.0f) << "a plug-in keeps its unit's settings there";

    // Cleared so that only the three warnings below are compared.
    log.clear();
    callback.writeInput("nope", Variant(1.0f));
    // Each write to an unknown name logs one warning. Only setOutputProperty also reports failure
    // by returning false.
    EXPECT_FALSE(callback.setOutputProperty("nope", "debug", Variant(true)));
    callback.writeStateVariable("nope", Variant(1.0f));
    const std::string quotedName = "\"" + nameOf(*unit).toStdString() + "\"";
    EXPECT_EQ(log.texts(), (std::vector<std::string>{
                               "Attempt to write to nonexistent input connector \"nope\" of actor " + quotedName + "!",
                               "Attempt to write property \"debug\" of nonexistent output connector \"nope\" of actor " +
                                   quotedName + "!",
                               "Attempt to write to nonexistent state variable \"nope\" of actor " + quotedName + "!"}));

    // Asking for a help action also switches the help system's current context: "advanced" leads
    // to context 21, and an empty name to 20.
    QAction* help = callback.helpAction(QStringLiteral("advanced"));
    ASSERT_TRUE(help);
    EXPECT_EQ(wirebench::HelpSystem::singleton().currentContext(), 21);
    callback.helpAction(QString());
    EXPECT_EQ(wirebench::HelpSystem::singleton().currentContext(), 20);
    EXPECT_FALSE(callback.icon().isNull());
}
