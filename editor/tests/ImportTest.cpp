// Importing subprograms of another project file: the listing of what the file offers, and the import as one
// undo entry that brings the global variables the programs use (once, with the file's default value; a variable
// the project has keeps its type and value), the programs with their diagram layout and a tab each; a file
// without layout is listed but not imported.

#include "ProjectFixture.h"

#include <editor/project/actions/GlobalVariableActions.h>

#include <engine/model/GlobalVariable.h>

#include <gtest/gtest.h>

using editor_test::ProjectFixture;
using wirebench::project::Project;
using namespace wirebench::sdf::model;

namespace {

/// A project file with the global variables "speed" (2.5), "shared" (7) and "unused", and the programs
/// "Fast" (speed's reader into shared's writer) and "Slow" (speed's reader and a Count unit), with the given
/// layout.
QByteArray otherProject(const QByteArray& layout) {
    // Builds the file text by putting the layout between the program definitions and the closing
    // model tag. With an empty layout the file has no md:layout element, which gives the "bare"
    // files of the tests below.
    return R"(<?xml version="1.0" encoding="UTF-8"?>
<md:model xmlns:md="http://vanview.invalid/schema/model" xmlns:var="http://vanview.invalid/schema/variable"
          xmlns:kv="http://vanview.invalid/schema/keyvalue" xmlns:dev="http://vanview.invalid/schema/device">
  <md:settings kv:key="settings"/>
  <md:variables>
    <md:variable var:varname="speed" var:type="float"><var:default var:val="2.5"/></md:variable>
    <md:variable var:varname="shared" var:type="float"><var:default var:val="7"/></md:variable>
    <md:variable var:varname="unused" var:type="float"><var:default var:val="1"/></md:variable>
  </md:variables>
  <md:device><md:instance md:deviceType="Generic" md:instanceName="Generic"/></md:device>
  <md:utspecs/>
  <md:sdfs>
    <md:sdf md:name="Fast" md:id="fast" md:protected="0">
      <md:units>
        <md:unit md:id="f_speed" md:type="Orvek GmbH Global Variable Reader Float" md:name="speed" md:deviceInstanceName="Variables" md:variantName="speed reader"/>
        <md:unit md:id="f_shared" md:type="Orvek GmbH Global Variable Writer Float" md:name="shared" md:deviceInstanceName="Variables" md:variantName="shared writer"/>
      </md:units>
      <md:edges>
        <md:edge md:id="f_e" md:prod="1" md:cons="1" md:delay="0"><md:from md:unit="f_speed" md:con="value"/><md:to md:unit="f_shared" md:con="new_value"/></md:edge>
      </md:edges>
    </md:sdf>
    <md:sdf md:name="Slow" md:id="slow" md:protected="0">
      <md:units>
        <md:unit md:id="s_speed" md:type="Orvek GmbH Global Variable Reader Float" md:name="speed" md:deviceInstanceName="Variables" md:variantName="speed reader"/>
        <md:unit md:id="s_count" md:type="Orvek GmbH Editor Test Count" md:name="c" md:deviceInstanceName="Generic" md:variantName="Count"/>
      </md:units>
      <md:edges/>
    </md:sdf>
  </md:sdfs>
  <md:sfcs>
    <md:sfc md:id="chart" md:protected="0">
      <md:sfcSequence><md:sfcSimple md:id="s" md:sdfModel="fast" md:name="Step"/><md:sfcTransition md:id="t" md:guard="false"/></md:sfcSequence>
    </md:sfc>
  </md:sfcs>
)" + layout + "</md:model>\n";
}

// The values here are what the import test checks: "fast" has showData true, its f_speed unit at
// (30, 42), one net holding f_e and a text "fast"; the s_count unit of "slow" sits at (240, 60).
const QByteArray layout = R"(  <md:layout>
    <md:sdfs>
      <md:sdf md:sdfmodel="fast" md:showData="true" md:showToolTips="false">
        <md:units>
          <md:unit md:x="30" md:y="42" md:unit="f_speed" md:nameDisplay="visible"/>
          <md:unit md:x="210" md:y="42" md:unit="f_shared" md:nameDisplay="visible"/>
        </md:units>
        <md:nets><md:net><md:edge md:edge="f_e"/></md:net></md:nets>
        <md:texts><md:text md:x="30" md:y="120" md:text="fast"/></md:texts>
      </md:sdf>
      <md:sdf md:sdfmodel="slow" md:showData="false" md:showToolTips="false">
        <md:units>
          <md:unit md:x="60" md:y="60" md:unit="s_speed"/>
          <md:unit md:x="240" md:y="60" md:unit="s_count"/>
        </md:units>
        <md:nets/>
        <md:texts/>
      </md:sdf>
    </md:sdfs>
    <md:sfcs><md:sfc md:sfcmodel="chart"/></md:sfcs>
  </md:layout>
)";

// Each test gets the fixture's project, which already holds its own "shared" variable, and the
// other project written into a temporary folder.
class ImportTest : public ProjectFixture {
protected:
    void SetUp() override {
        // Runs before the pushes below, which go through the fixture's project.
        ProjectFixture::SetUp();
        // The project has "shared" already, with a value of its own.
        project->push(new wirebench::project::actions::AddGlobalVariable("shared", "float", project.get()));
        // The project's value 3 differs from the file's 7, so the import test can tell which one
        // survives. Both pushes are undo entries made before any test reads its baseline count.
        project->push(new wirebench::project::actions::SetGlobalVariableValue(project->getGlobalVariable("shared"),
                                                                              orvek::core::variant::Variant(3.0f)));
        // Written once per test. Tests that need a file without layout write "bare.tbp2"
        // themselves with an empty layout.
        file = folder.write("other.tbp2", otherProject(layout));
    }

    // Linear search over the editor's diagrams by their engine program's name, skipping null
    // entries. Returns null when none matches, which is how the undo checks see that a program is
    // gone.
    std::shared_ptr<Model> diagramNamed(const char* name) const {
        for (const auto& model : project->sdfModels())
            if (model && model->engine()->getName() == util::XmlString(name))
                return model;
        return nullptr;
    }

    // True when any line the fixture's log capture collected contains the piece.
    bool logged(const std::string& piece) const {
        return log.holds(piece);
    }

    // Declared before file, which holds a path inside it.
    editor_test::TempFolder folder;
    QString file;
};

// A null map for either result makes the listing fail before it writes anything, so the "old"
// entry survives the second call.
TEST_F(ImportTest, TheListingGivesTheProgramsOfTheFileAndANullMapGivesFalse) {
    QMap<QString, QStringList> programs{{"old", {}}};
    QMap<QString, QString> devices;
    EXPECT_FALSE(project->getSDFsAndDevs(QFileInfo(file), nullptr, &devices));
    EXPECT_FALSE(project->getSDFsAndDevs(QFileInfo(file), &programs, nullptr));
    EXPECT_EQ(programs.keys(), QStringList{"old"}) << "untouched";
    // With both maps the call succeeds, and the result holds only the file's programs: the "old"
    // key is gone.
    ASSERT_TRUE(project->getSDFsAndDevs(QFileInfo(file), &programs, &devices));
    EXPECT_EQ(programs.keys(), (QStringList{"Fast", "Slow"}));
    EXPECT_TRUE(devices.isEmpty()) << "the Generic and the Variables device are not offered";

    // The layout is not needed for the listing; a file that cannot be read is.
    ASSERT_TRUE(project->getSDFsAndDevs(QFileInfo(folder.write("bare.tbp2", otherProject(""))), &programs, &devices));
    // The file without layout still lists both programs.
    EXPECT_EQ(programs.size(), 2);
    // "none.tbp2" is never written, so the listing fails and logs the quoted path followed by a
    // colon and the reason.
    EXPECT_FALSE(project->getSDFsAndDevs(QFileInfo(folder.path("none.tbp2")), &programs, &devices));
    EXPECT_TRUE(logged("Error loading file \"" + folder.path("none.tbp2").toStdString() + "\": "));
}

// The import goes through one undo macro. Undo removes the programs and the variables that came
// with them, and redo brings back the same diagram objects.
TEST_F(ImportTest, ImportedProgramsBringTheirVariablesLayoutsAndTabsAsOneUndoEntry) {
    // The baseline already includes the two SetUp entries.
    const int entries = project->undoStack()->count();
    const int programs = static_cast<int>(project->lumgenProject()->getSDFModelCount());
    // Both programs are imported with an empty last argument.
    project->importSDFsIntoProject(QFileInfo(file), {"Fast", "Slow"}, {});
    EXPECT_FALSE(logged("Error loading file"));

    // Exactly one new entry: the variables, programs, layouts and tabs are all inside one macro.
    ASSERT_EQ(project->undoStack()->count(), entries + 1);
    EXPECT_EQ(project->undoStack()->text(entries), "Add subprograms");
    // Both programs read "speed", yet one variable is added, with the file's default value of 2.5.
    const auto speed = project->getGlobalVariable("speed");
    ASSERT_TRUE(speed) << "added once for both programs";
    EXPECT_EQ(speed->valueText(), "2.5");
    EXPECT_EQ(project->getGlobalVariable("shared")->valueText(), "3") << "the project's own stays";
    // "unused" appears in no unit of either program, so it is not brought.
    EXPECT_FALSE(project->getGlobalVariable("unused"));

    const auto fast = diagramNamed("Fast");
    const auto slow = diagramNamed("Slow");
    ASSERT_TRUE(fast && slow);
    // showData="true" in the layout becomes the ShowData display mode.
    EXPECT_EQ(fast->displayMode(), Model::ShowData);
    // The unit, net and text items come from the layout. Their positions match the numbers in the
    // layout constant above.
    ASSERT_EQ(fast->unitsItem()->children().size(), 2);
    EXPECT_EQ(fast->unitsItem()->child(0)->data(PositionRole).toPointF(), QPointF(30, 42));
    EXPECT_EQ(fast->netsItem()->children().size(), 1);
    EXPECT_EQ(fast->textsItem()->child(0)->data(TextRole).toString(), "fast");
    EXPECT_EQ(slow->unitsItem()->child(1)->data(PositionRole).toPointF(), QPointF(240, 60));
    // view records each raised tab as an (engine program, flag) pair. The last two pairs belong to
    // the two imported programs, in import order.
    ASSERT_GE(view.raised.size(), 2u);
    EXPECT_EQ(view.raised[view.raised.size() - 2], std::make_pair(fast->engine().get(), true));
    EXPECT_EQ(view.raised.back(), std::make_pair(slow->engine().get(), true)) << "the last one is the current tab";

    // A snapshot of the engine's XML, taken so the redo can be compared with it.
    const std::string imported = engineXml();
    // One undo takes the whole macro back: the program count returns to the baseline, and "speed"
    // and "Fast" are gone.
    project->undoStack()->undo();
    EXPECT_EQ(static_cast<int>(project->lumgenProject()->getSDFModelCount()), programs);
    EXPECT_FALSE(project->getGlobalVariable("speed"));
    EXPECT_FALSE(diagramNamed("Fast"));
    // Redo gives the same XML, and the very same diagram object, because the comparison below is
    // by pointer.
    project->undoStack()->redo();
    EXPECT_EQ(engineXml(), imported);
    EXPECT_EQ(diagramNamed("Fast"), fast) << "the same diagram comes back";
    EXPECT_EQ(project->getGlobalVariable("speed")->valueText(), "2.5");
}

// An import of a file without layout logs an error naming md:layout and imports no program. The
// macro is still pushed, and it holds the variables added before the failure.
TEST_F(ImportTest, ProgramsOfAFileWithoutLayoutAreNotImportedAndTheVariablesStayInTheClosedMacro) {
    const int entries = project->undoStack()->count();
    const int programs = static_cast<int>(project->lumgenProject()->getSDFModelCount());
    project->importSDFsIntoProject(QFileInfo(folder.write("bare.tbp2", otherProject(""))), {"Fast"}, {});
    EXPECT_TRUE(logged("Error loading file \""));
    EXPECT_TRUE(logged("md:layout"));
    // One entry is pushed even though no program came in; it contains the added "speed".
    ASSERT_EQ(project->undoStack()->count(), entries + 1);
    EXPECT_TRUE(project->getGlobalVariable("speed"));
    EXPECT_EQ(static_cast<int>(project->lumgenProject()->getSDFModelCount()), programs);
    // Undoing that entry removes "speed" again.
    project->undoStack()->undo();
    EXPECT_FALSE(project->getGlobalVariable("speed"));

    // Nothing to import: nothing happens.
    project->importSDFsIntoProject(QFileInfo(file), {}, {});
    // This checks the index, not the count: the undone entry stays on the stack above the index.
    // An empty selection therefore pushes nothing, and the index stays at the baseline.
    EXPECT_EQ(project->undoStack()->index(), entries);
}

} // namespace
