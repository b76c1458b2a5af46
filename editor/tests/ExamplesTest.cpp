// The shipped examples in the editor: every project file of examples/ opens with a diagram item for every unit
// and a net for every edge of its programs and with its chart, saves without losing anything of the engine's part
// (read back by the engine, it is the project the engine reads from the example itself, with the skill levels the
// editor adds), and saved, opened and saved again gives the same file.

#include "SystemFixture.h"

#include <editor/sdf/model/ConnectorItem.h>
#include <editor/sdf/model/Model.h>
#include <editor/sdf/model/NetItem.h>
#include <editor/sfc/model/Model.h>

#include <engine/gen/XMLGenerator.h>
#include <engine/gen/session/SerializationIdSession.h>
#include <engine/model/Project.h>
#include <engine/model/ProjectFile.h>
#include <engine/sdf/Connector.h>
#include <engine/sdf/Model.h>
#include <engine/sdf/SDFGraph.h>

#include <lumutil/XmlSerializer.h>

#include <xercesc/dom/DOM.hpp>

#include <QDir>
#include <QFile>
#include <QRegularExpression>

using editor_test::SystemFixture;
using editor_test::contentOf;
using wirebench::project::Project;

namespace {

/// The engine's part of the project in the file, as the engine reads it and its writer writes it.
std::string engineXml(const QString& path) {
    const auto project = lumgen::model::ProjectFile::load(QFile::encodeName(path).toStdString());
    const auto document = lumgen::model::ProjectFile::createDocument();
    lumgen::XMLGenerator writer(document->getDocumentElement(), lumgen::gen::session::SerializationIdSession::create());
    project->acceptGenerator(writer);
    return util::XmlSerializer().saveToString(document.get());
}

/// The engine's part without the settings of the skill levels, which the editor adds to every project it opens.
std::string withoutSkillLevels(const std::string& xml) {
    static const QRegularExpression skill(R"(\n *<kv:node kv:key="skill">.*?</kv:node>)",
                                          QRegularExpression::DotMatchesEverythingOption);
    return QString::fromStdString(xml).remove(skill).toStdString();
}

class ExamplesTest : public SystemFixture {
protected:
    editor_test::TempFolder folder;
};

TEST_F(ExamplesTest, EveryExampleOpensWithItsLayoutAndSavesWithoutLoss) {
    const QStringList names = editor_test::shippedExamples();
    for (const char* known : {"demo/demo.tbp2", "robot_laser/laser.tbp2", "robot_path/path.tbp2",
                              "robot_wander/wander.tbp2", "traffic_light/traffic_light.tbp2",
                              "vision_tracking/tracking.tbp2"})
        EXPECT_TRUE(names.contains(known)) << known << " is found among the examples";
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        const QString original = editor_test::example(name);
        // The engine's own save, which writes the units and edges straight as text, gives the bytes of the
        // engine's document.
        const QString engineSaved = folder.path("engine.tbp2");
        lumgen::model::ProjectFile::save(lumgen::model::ProjectFile::load(QFile::encodeName(original).toStdString()),
                                         QFile::encodeName(engineSaved).toStdString());
        EXPECT_EQ(contentOf(engineSaved).toStdString(), engineXml(original));
        log.clear();
        Project* project = manager().createProjectFromFile(QFileInfo(original));
        ASSERT_TRUE(project);
        EXPECT_FALSE(logged("Error loading file"));
        EXPECT_FALSE(logged("is left out")) << "every unit and edge of the layout is found";
        ASSERT_TRUE(project->chartModel());
        int units = 0;
        int nets = 0;
        for (const auto& model : project->sdfModels()) {
            ASSERT_TRUE(model) << "every program has its diagram";
            EXPECT_EQ(model->unitsItem()->children().size(),
                      static_cast<int>(model->engine()->getSDFGraph()->getGraph().numVertices()));
            EXPECT_EQ(model->netsItem()->children().size(),
                      static_cast<int>(model->engine()->getSDFGraph()->getGraph().numEdges()));
            units += model->unitsItem()->children().size();
            nets += model->netsItem()->children().size();
            for (const auto& child : model->netsItem()->children()) {
                const auto* net = static_cast<const wirebench::sdf::model::NetItem*>(child.get());
                QList<const wirebench::sdf::model::ModelItem*> ends{net->source()};
                for (auto it = net->destinationEdges().begin(); it != net->destinationEdges().end(); ++it)
                    ends.append(it.key());
                for (const auto* end : ends)
                    EXPECT_TRUE(end->data(wirebench::sdf::model::DisplayedRole).toBool())
                        << "a line ends on a connector its block shows: "
                        << static_cast<const wirebench::sdf::model::ConnectorItem*>(end)->connector()->getVarName();
            }
        }

        const QString saved = folder.path(QFileInfo(original).fileName());
        ASSERT_TRUE(project->saveAs(QFileInfo(saved)));
        delete project;
        EXPECT_EQ(withoutSkillLevels(engineXml(saved)), engineXml(original));
        const QByteArray content = contentOf(saved);
        EXPECT_EQ(content.count("md:nameDisplay="), units);
        EXPECT_EQ(content.count("<md:net>"), nets);
        EXPECT_EQ(content.count("<md:net>"), content.count("md:prod=")) << "a net for every edge";

        Project* reopened = manager().createProjectFromFile(QFileInfo(saved));
        ASSERT_TRUE(reopened);
        const QString again = folder.path("again.tbp2");
        ASSERT_TRUE(reopened->saveAs(QFileInfo(again)));
        delete reopened;
        EXPECT_EQ(contentOf(again), content);
    }
}

} // namespace
