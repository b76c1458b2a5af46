// The project file as the editor reads and writes it: a project saved plain and compressed and opened again
// keeps every layout item (unit positions, sizes, name display and dialog layout, nets, texts, display modes,
// the tabs and the current tab, the tab's window state), and saving it again gives the same bytes; the
// layout reader takes hand-written layouts (nets nested in points, no white space, missing optional
// attributes) and leaves out what names nothing; a file that cannot be read or lacks its layout is refused
// with its reason; a failed save changes nothing.

#include "ProjectFixture.h"

#include <common/HostileFiles.h>

#include <editor/project/actions/ProgramActions.h>
#include <editor/sdf/model/ConnectorItem.h>

#include <engine/model/ProjectFile.h>

#include <lumutil/Files.h>

#include <QFile>

#include <gtest/gtest.h>

#include <algorithm>

using editor_test::ProjectFixture;
using editor_test::TempFolder;
using editor_test::contentOf;
using wirebench::project::Project;
using namespace wirebench::sdf::model;

namespace {

/// A view with tabs: the diagrams it was told about have the given tab, window state and current flag.
class TabbedView : public editor_test::RecordingView {
public:
    // An index of -1 is the same value getTab gives for a diagram the view was not told about.
    struct Tab {
        int index = -1;
        QByteArray state;
    };
    // Unknown diagrams report -1, which the writer treats as no tab, so a save through an empty
    // `tabs` writes no md:tab attribute.
    int getTab(const wirebench::project::Program* model) const override {
        return tabs.count(model) ? tabs.at(model).index : -1;
    }
    bool isActive(const wirebench::project::Program* model) const override { return model == active; }
    // Unknown diagrams report an empty state, which the writer stores as md:data="".
    QByteArray sdfViewState(const Model* model) const override {
        return tabs.count(model) ? tabs.at(model).state : QByteArray();
    }

    std::map<const wirebench::project::Program*, Tab> tabs;
    const wirebench::project::Program* active = nullptr;
};

/// A project file in the engine's format over the editor's fixture units: the program "P" with the units
/// "a" and "b" (Count, of the Generic device) joined by the edge "e1" from a's "out" to b's "in", run by the
/// one step of the chart "c", and the given layout.
QByteArray handWritten(const QByteArray& layout) {
    // The layout is spliced in just before the closing element, so handWritten("") gives a
    // document with no md:layout at all, which the refusal test relies on.
    return R"(<?xml version="1.0" encoding="UTF-8"?>
<md:model xmlns:md="http://vanview.invalid/schema/model" xmlns:var="http://vanview.invalid/schema/variable"
          xmlns:kv="http://vanview.invalid/schema/keyvalue" xmlns:dev="http://vanview.invalid/schema/device">
  <md:settings kv:key="settings"/>
  <md:variables/>
  <md:device><md:instance md:deviceType="Generic" md:instanceName="Generic"/></md:device>
  <md:utspecs/>
  <md:sdfs>
    <md:sdf md:name="P" md:id="p" md:protected="0">
      <md:units>
        <md:unit md:id="a" md:type="Orvek GmbH Editor Test Count" md:name="a" md:deviceInstanceName="Generic" md:variantName="Count"/>
        <md:unit md:id="b" md:type="Orvek GmbH Editor Test Count" md:name="b" md:deviceInstanceName="Generic" md:variantName="Count"/>
      </md:units>
      <md:edges>
        <md:edge md:id="e1" md:prod="1" md:cons="1" md:delay="0"><md:from md:unit="a" md:con="out"/><md:to md:unit="b" md:con="in"/></md:edge>
      </md:edges>
    </md:sdf>
  </md:sdfs>
  <md:sfcs>
    <md:sfc md:id="c" md:protected="0">
      <md:sfcSequence><md:sfcSimple md:id="s" md:sdfModel="p" md:name="Step"/><md:sfcTransition md:id="t" md:guard="false"/></md:sfcSequence>
    </md:sfc>
  </md:sfcs>
)" + layout + "</md:model>\n";
}

class ProjectFileTest : public ProjectFixture {
protected:
    void SetUp() override {
        ProjectFixture::SetUp();
        // Replaces the fixture's recording view, so that every save of the fixture project takes
        // its tabs, window states and current diagram from `tabbed`.
        project->setView(&tabbed);
    }

    /// A second project read from the file (with its tab map and current tab); null when it did not load.
    std::unique_ptr<Project> open(const QString& path) {
        // The reopened project gets a plain recording view of its own, so it never reads the tab
        // settings meant for the saved project.
        auto opened = std::make_unique<Project>();
        opened->setView(&reopenedView);
        // On the way, createExistingProject fills the fixture's `tabs` and `activeTab`, which the
        // tests check after each open.
        if (!opened->createExistingProject(QFileInfo(path), &tabs, &activeTab))
            return nullptr;
        return opened;
    }

    /// The unit item of the diagram that bears the name.
    static std::shared_ptr<ActorItem> unitNamed(const Model& model, const QString& name) {
        // Matching is by NameRole; every child of the units item is taken to be an ActorItem.
        for (const ItemPtr& unit : model.unitsItem()->children())
            if (unit->data(NameRole).toString() == name)
                return std::static_pointer_cast<ActorItem>(unit);
        return nullptr;
    }

    /// The diagram model of the project's only data-flow program.
    static std::shared_ptr<Model> onlyDiagram(const Project& opened) {
        const QList<Project::DiagramPtr> models = opened.sdfModels();
        // Null both when there is no diagram and when there are several.
        return models.size() == 1 ? models.front() : nullptr;
    }

    bool logged(const std::string& piece) const {
        return log.holds(piece);
    }

    TabbedView tabbed;
    editor_test::RecordingView reopenedView;
    TempFolder folder;
    Project::TabMap tabs;
    // Starts at -2 so a test can tell that open wrote it: a refused file sets -1 and the
    // hand-written layouts set 0.
    int activeTab = -2;
};

TEST_F(ProjectFileTest, ASavedProjectOpensWithEveryLayoutItemAndSavesToTheSameBytesPlainAndCompressed) {
    Model& model = *diagram();
    // Unit a gets a size, a shown name and a dialog object name, while b keeps no size and a
    // hidden name, so the read-back checks both stored values and their absence.
    const auto a = createUnit(model, "Count", QPointF(12, 30));
    a->setData(QSize(60, 48), SizeRole);
    a->setData(true, NameShownRole);
    a->setData("unitDialog_1", DialogObjectNameRole);
    a->setData("first", NameRole);
    const auto b = createUnit(model, "Scale", QPointF(120, 66));
    b->setData(false, NameShownRole);
    b->setData("second", NameRole);
    ASSERT_TRUE(model.connect(output(*a, "out"), input(*b, "in")));
    // Quotes, an ampersand and angle brackets make the writer escape XML special characters and
    // the reader restore them.
    model.createText(QPointF(36, 144), "A note, with \"quotes\" & <brackets>");
    model.setDisplayMode(Model::ShowToolTips);
    // The length 10 counts the literal's closing zero byte, so the state ends in a zero byte and
    // contains bytes that are not text, all of which must survive the round trip.
    tabbed.tabs[&model] = {3, QByteArray("\x01\x02\xfe state", 10)};
    tabbed.active = &model;
    // The pushed command leaves the stack unclean, so the checks after the save show that saveAs
    // marks it clean and the project unmodified.
    project->undoStack()->push(new QUndoCommand("edited"));

    TabbedView sameTabs;
    const QString plain = folder.path("project.tbp2");
    ASSERT_TRUE(project->saveAs(QFileInfo(plain)));
    EXPECT_TRUE(logged("Uncompressed project saved to file \"" + plain.toStdString() + "\""));
    EXPECT_EQ(project->fileInfo().absoluteFilePath(), plain);
    EXPECT_TRUE(project->undoStack()->isClean());
    EXPECT_FALSE(project->isModified());

    const auto reopened = open(plain);
    ASSERT_TRUE(reopened);
    EXPECT_FALSE(reopened->isEmpty());
    EXPECT_EQ(reopened->displayName(), "project.tbp2");
    // The commands are not saved, so a freshly opened project starts with an empty undo stack.
    EXPECT_EQ(reopened->undoStack()->count(), 0);
    const auto read = onlyDiagram(*reopened);
    ASSERT_TRUE(read);
    ASSERT_EQ(tabs.size(), 1);
    // The tab map sends the saved tab index 3 to the engine program of the only diagram, and
    // because that diagram was active, the current tab is 3 as well.
    EXPECT_EQ(tabs.value(3), read->engine());
    EXPECT_EQ(activeTab, 3);
    EXPECT_EQ(read->displayMode(), Model::ShowToolTips);
    EXPECT_EQ(read->viewState(), QByteArray("\x01\x02\xfe state", 10));
    const auto first = unitNamed(*read, "first");
    const auto second = unitNamed(*read, "second");
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->data(PositionRole).toPointF(), QPointF(12, 30));
    EXPECT_EQ(first->data(SizeRole).toSize(), QSize(60, 48));
    EXPECT_TRUE(first->data(NameShownRole).toBool());
    EXPECT_EQ(first->data(DialogObjectNameRole).toString(), "unitDialog_1");
    // The unit saved with a dialog object name reads back with its dialog shown, while b, saved
    // without one, reads back with it hidden.
    EXPECT_TRUE(first->data(DialogShownRole).toBool());
    EXPECT_EQ(second->data(PositionRole).toPointF(), QPointF(120, 66));
    // No size was set on b, so it reads back as an invalid size and not as a default one.
    EXPECT_FALSE(second->data(SizeRole).toSize().isValid());
    EXPECT_FALSE(second->data(NameShownRole).toBool());
    EXPECT_FALSE(second->data(DialogShownRole).toBool());
    ASSERT_EQ(read->netsItem()->children().size(), 1);
    const auto* net = static_cast<NetItem*>(read->netsItem()->child(0).get());
    // The net is rebuilt between the connectors of the reopened units, found by their names "out"
    // and "in".
    EXPECT_EQ(net->source()->index(), first->outputsByName().value("out"));
    ASSERT_EQ(net->destinations().size(), 1);
    EXPECT_EQ(net->destinations().front()->index(), second->inputsByName().value("in"));
    ASSERT_EQ(read->textsItem()->children().size(), 1);
    const auto text = read->textsItem()->child(0);
    EXPECT_EQ(text->data(PositionRole).toPointF(), QPointF(36, 144));
    EXPECT_EQ(text->data(TextRole).toString(), "A note, with \"quotes\" & <brackets>");
    ASSERT_TRUE(reopened->chartModel());
    EXPECT_EQ(reopened->devices().size(), 2) << "Generic and Variables";

    // Saved again as it was read, the file is the same, byte for byte; compressed it holds the same document.
    sameTabs.tabs[read.get()] = {3, read->viewState()};
    sameTabs.active = read.get();
    reopened->setView(&sameTabs);
    const QString again = folder.path("again.tbp2");
    ASSERT_TRUE(reopened->saveAs(QFileInfo(again)));
    EXPECT_EQ(contentOf(again), contentOf(plain));
    const QString compressed = folder.path("project.tbpx");
    ASSERT_TRUE(reopened->saveAs(QFileInfo(compressed)));
    EXPECT_TRUE(logged("Compressed project saved to file \"" + compressed.toStdString() + "\""));
    // The .tbpx suffix makes the save compressed, so the file begins with the gzip magic bytes.
    EXPECT_TRUE(contentOf(compressed).startsWith("\x1f\x8b")) << "gzip";
    const auto fromCompressed = open(compressed);
    ASSERT_TRUE(fromCompressed);
    fromCompressed->setView(&sameTabs);
    // Tabs are keyed by diagram pointer, so the map is rebuilt for the diagram of the project read
    // from the compressed file.
    sameTabs.tabs = {{onlyDiagram(*fromCompressed).get(), {3, onlyDiagram(*fromCompressed)->viewState()}}};
    sameTabs.active = onlyDiagram(*fromCompressed).get();
    const QString third = folder.path("third.tbp2");
    ASSERT_TRUE(fromCompressed->saveAs(QFileInfo(third)));
    EXPECT_EQ(contentOf(third), contentOf(plain));
    fromCompressed->setView(nullptr);
    reopened->setView(nullptr);
}

TEST_F(ProjectFileTest, TheSuffixDecidesTheFormInAnyCaseAndAnotherSuffixIsRefusedWhenOpening) {
    const struct {
        const char* name;
        bool compressed;
    } cases[] = {{"a.tbp2", false}, {"b.TBP2", false}, {"c.tbpx", true}, {"d.TbPx", true}, {"e.xml", true}};
    for (const auto& form : cases) {
        const QString path = folder.path(form.name);
        ASSERT_TRUE(project->saveAs(QFileInfo(path))) << form.name;
        EXPECT_EQ(contentOf(path).startsWith("\x1f\x8b"), form.compressed) << form.name;
        // The log is cleared after the save, so the later check sees only messages from the open.
        log.clear();
        const bool known = QString(form.name).endsWith("tbp2", Qt::CaseInsensitive) ||
                           QString(form.name).endsWith("tbpx", Qt::CaseInsensitive);
        EXPECT_EQ(open(path) != nullptr, known) << form.name;
        if (!known) {
            EXPECT_TRUE(logged("Error loading file \"" + path.toStdString() +
                               "\": the name ends neither in \".tbp2\" nor in \".tbpx\""));
        }
    }
}

TEST_F(ProjectFileTest, AFileThatCannotBeReadOrLacksItsLayoutIsRefusedWithTheReasonAndItsPlace) {
    const struct {
        const char* name;
        QByteArray content;
        const char* reason;
    } cases[] = {
        {"missing.tbp2", QByteArray(), "missing.tbp2"},
        {"broken.tbp2", "<md:model xmlns:md=\"x\">\n<md:settings>\n</md:model>", "line 3"},
        {"nolayout.tbp2", handWritten(""), "md:layout"},
        {"nounits.tbp2",
         handWritten("<md:layout><md:sdfs><md:sdf md:sdfmodel=\"p\" md:showData=\"false\" md:showToolTips=\"false\">"
                     "<md:nets/><md:texts/></md:sdf></md:sdfs><md:sfcs/></md:layout>"),
         "md:units"},
        {"corrupt.tbpx", "\x1f\x8b not really gzip", "corrupt"},
        // Files that grow far beyond their size when read: refused in a second or so, not after gigabytes.
        {"entities.tbp2", QByteArray::fromStdString(hostile::entityExpansion()),
         "reading the document takes more than"},
        {"inflating.tbpx", QByteArray::fromStdString(hostile::inflationBomb()), "inflates to more than 64 MiB"},
    };
    for (const auto& file : cases) {
        // A null content means the file is never created, since folder.path only yields the path
        // while folder.write makes the file; handWritten("") is empty text but not null.
        const QString path = file.content.isNull() ? folder.path(file.name) : folder.write(file.name, file.content);
        log.clear();
        EXPECT_FALSE(open(path)) << file.name;
        EXPECT_TRUE(logged("Error loading file \"" + path.toStdString() + "\": ")) << file.name;
        EXPECT_TRUE(logged(file.reason)) << file.name;
        // After every refusal the tab map is empty and the current tab is -1, which differs from
        // its starting value of -2, so the failed open did set it.
        EXPECT_TRUE(tabs.isEmpty());
        EXPECT_EQ(activeTab, -1);
    }
}

TEST_F(ProjectFileTest, AHandWrittenLayoutReadsWithNestedNetsAndWithoutWhiteSpaceAndLeavesOutWhatNamesNothing) {
    const QByteArray layouts[] = {
        // Nets nested in points, spread over lines, a second net over an edge of no unit; tab 0 is no tab.
        R"(<md:layout>
  <md:sdfs>
    <md:sdf md:sdfmodel="p" md:tab="0" md:showData="true">
      <md:units>
        <md:unit md:x="12" md:y="30" md:width="60" md:unit="a" md:nameDisplay="shown"/>
        <md:unit md:x="120" md:y="30" md:unit="b" md:nameDisplay="visible"/>
        <md:unit md:x="240" md:y="30" md:unit="nobody"/>
      </md:units>
      <md:nets>
        <md:net><md:point md:x="1"><md:point><md:edge md:edge="e1"/></md:point></md:point></md:net>
        <md:net><md:edge md:edge="e9"/></md:net>
      </md:nets>
      <md:texts><md:text md:x="6" md:y="6"/></md:texts>
    </md:sdf>
  </md:sdfs>
  <md:sfcs><md:sfc md:sfcmodel="c" md:active="true"/></md:sfcs>
</md:layout>
)",
        // The same without any white space, and without the display-mode attributes.
        "<md:layout><md:sdfs><md:sdf md:sdfmodel=\"p\"><md:units><md:unit md:x=\"12\" md:y=\"30\" md:width=\"60\" "
        "md:unit=\"a\"/><md:unit md:x=\"120\" md:y=\"30\" md:unit=\"b\" md:nameDisplay=\"visible\"/></md:units>"
        "<md:nets><md:net><md:edge md:edge=\"e1\"/></md:net></md:nets><md:texts><md:text md:x=\"6\" md:y=\"6\"/>"
        "</md:texts></md:sdf></md:sdfs><md:sfcs><md:sfc md:sfcmodel=\"c\" md:active=\"true\"/></md:sfcs></md:layout>"};
    // The first layout sets showData="true", giving ShowData; the second has no display-mode
    // attributes, giving Plain.
    const int modes[] = {Model::ShowData, Model::Plain};
    for (int i = 0; i < 2; ++i) {
        log.clear();
        const auto opened = open(folder.write(QString("hand%1.tbp2").arg(i), handWritten(layouts[i])));
        ASSERT_TRUE(opened) << i;
        // Tab 0 adds no entry to the tab map, and the second layout names no tab at all.
        EXPECT_TRUE(tabs.isEmpty()) << i;
        EXPECT_EQ(activeTab, 0) << "the chart's tab";
        const auto read = onlyDiagram(*opened);
        ASSERT_TRUE(read);
        EXPECT_EQ(read->displayMode(), modes[i]);
        EXPECT_TRUE(read->viewState().isEmpty());
        // The third unit of the first layout names "nobody", which is no unit of the engine
        // program, so only a and b are read.
        ASSERT_EQ(read->unitsItem()->children().size(), 2) << "the unit of no engine unit is left out";
        const auto a = unitNamed(*read, "a");
        ASSERT_TRUE(a);
        // A width without a height keeps the height at -1, giving QSize(60, -1).
        EXPECT_EQ(a->data(SizeRole).toSize(), QSize(60, -1)) << "a width without height";
        // Unit a has nameDisplay="shown" in the first layout and no attribute in the second; both
        // read as hidden, while b's "visible" reads as shown.
        EXPECT_FALSE(a->data(NameShownRole).toBool());
        EXPECT_TRUE(unitNamed(*read, "b")->data(NameShownRole).toBool());
        ASSERT_EQ(read->netsItem()->children().size(), 1);
        ASSERT_EQ(read->textsItem()->children().size(), 1);
        // A text element without text reads as an empty string.
        EXPECT_EQ(read->textsItem()->child(0)->data(TextRole).toString(), QString());
        // Only the first layout names the unit "nobody" and the edge "e9", so only its open logs
        // them.
        EXPECT_EQ(logged("\"nobody\""), i == 0);
        EXPECT_EQ(logged("\"e9\""), i == 0);
    }
}

TEST_F(ProjectFileTest, EachDisplayModeIsWrittenAsTwoFlagsAndReadBack) {
    for (const int mode : {Model::Plain, Model::ShowData, Model::ShowToolTips}) {
        diagram()->setDisplayMode(mode);
        const QString path = folder.path(QString("mode%1.tbp2").arg(mode));
        ASSERT_TRUE(project->saveAs(QFileInfo(path)));
        const QByteArray content = contentOf(path);
        // The expected flags take ShowData as 1 and ShowToolTips as 2; Plain writes both flags as
        // false.
        EXPECT_TRUE(content.contains(QString("md:showData=\"%1\"").arg(mode == 1 ? "true" : "false").toUtf8()));
        EXPECT_TRUE(content.contains(QString("md:showToolTips=\"%1\"").arg(mode == 2 ? "true" : "false").toUtf8()));
        EXPECT_TRUE(content.contains("md:sdfViewLayout md:data=\"\"")) << "no tab, no window state";
        EXPECT_FALSE(content.contains("md:tab=")) << "no tab";
        const auto opened = open(path);
        ASSERT_TRUE(opened);
        EXPECT_EQ(onlyDiagram(*opened)->displayMode(), mode);
    }
}

TEST_F(ProjectFileTest, ARemovedProgramIsNotWrittenAndAFailedSaveChangesNothing) {
    // Adds a second program and then removes it without destroying it; the controller stays so
    // that undo can restore the program.
    const auto second = lumgen::sdf::Model::create(project->lumgenProject().get(), util::XmlString("Second"));
    project->addSDFModel(second);
    project->removeSDFModel(second, false);
    ASSERT_TRUE(project->getModelController(second)) << "kept for undo";
    const QString path = folder.path("removed.tbp2");
    ASSERT_TRUE(project->saveAs(QFileInfo(path)));
    const QByteArray content = contentOf(path);
    // The removed program does not appear in the file, leaving one md:sdf in the engine's part and
    // one in the layout, both of them for the first program.
    EXPECT_EQ(content.count("<md:sdf "), 2) << "one in the engine's part, one in the layout";
    EXPECT_FALSE(content.contains("Second"));
    // The undo moves the stack away from the clean index set by the save, which the failed save
    // below must leave as it is.
    project->undoStack()->undo();

    // The folder does not exist, so writing the file fails.
    const QString nowhere = folder.path("no/such/folder/x.tbp2");
    log.clear();
    EXPECT_FALSE(project->saveAs(QFileInfo(nowhere)));
    EXPECT_TRUE(logged("Error writing to file \"" + nowhere.toStdString() + "\": "));
    // After the failed save, the project's file is still the one saved last.
    EXPECT_EQ(project->fileInfo().absoluteFilePath(), path);
    EXPECT_FALSE(project->undoStack()->isClean());
    EXPECT_EQ(contentOf(path), content) << "the previous file stays";
}

// Saving through a symbolic link replaced the link with a file of its own, so the user's changes were not where
// they had opened the project, and a file without write permission was replaced all the same.
TEST_F(ProjectFileTest, SavingThroughALinkWritesTheLinkedFileAndAReadOnlyFileIsRefused) {
    const QString real = folder.path("real.tbp2");
    ASSERT_TRUE(project->saveAs(QFileInfo(real)));
    const QByteArray before = contentOf(real);
    const QString link = folder.path("link.tbp2");
    // QFile::link makes a symbolic link to the saved file.
    ASSERT_TRUE(QFile::link(real, link));
    const auto second = lumgen::sdf::Model::create(project->lumgenProject().get(), util::XmlString("Second"));
    project->addSDFModel(second);
    ASSERT_TRUE(project->saveAs(QFileInfo(link)));
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_NE(contentOf(real), before);
    EXPECT_TRUE(contentOf(real).contains("Second"));
    // The project's file info keeps the link's path rather than the path of the linked file.
    EXPECT_EQ(project->fileInfo().absoluteFilePath(), link) << "the project stays where it was opened";

    // Only read permission remains, for owner and group.
    ASSERT_TRUE(QFile::setPermissions(real, QFileDevice::ReadOwner | QFileDevice::ReadGroup));
    const QByteArray saved = contentOf(real);
    // Removing the program changes the project, so any save that went through would change the
    // file's bytes.
    project->removeSDFModel(second, false);
    log.clear();
    EXPECT_FALSE(project->saveAs(QFileInfo(real)));
    EXPECT_TRUE(logged("Error writing to file \"" + real.toStdString() + "\": Could not save \"" + real.toStdString() +
                       "\": Permission denied"));
    // Saving through the link reaches the same read-only file and is refused as well, and the
    // file's bytes and the link both stay as they were.
    EXPECT_FALSE(project->saveAs(QFileInfo(link)));
    EXPECT_EQ(contentOf(real), saved);
    EXPECT_TRUE(QFileInfo(link).isSymLink());
}

TEST_F(ProjectFileTest, TheDocumentInMemoryIsThePlainFile) {
    const QString path = folder.path("memory.tbp2");
    ASSERT_TRUE(project->saveAs(QFileInfo(path)));
    log.clear();
    // saveToMem returns exactly the bytes of a plain (.tbp2) save and logs that the XML string was
    // generated.
    EXPECT_EQ(project->saveToMem(), contentOf(path));
    EXPECT_TRUE(logged("Generated XML string"));
}

} // namespace
