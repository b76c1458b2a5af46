// Copy and paste of diagram selections: where pasted items land (paste steps, the anchor of a paste at a
// point), what a pasted unit carries over (a unique name, values, chosen types, properties), which nets come
// along with their parameters, that a paste is one undo step, which copied units a diagram cannot take, and
// pasting into another program of the project while each project keeps a copy buffer of its own.

#include "ProjectFixture.h"

#include <editor/sdf/model/actions/DataActions.h>
#include <editor/sdf/model/actions/ItemActions.h>
#include <editor/sdf/model/actions/NetActions.h>

#include <engine/sdf/Connector.h>

#include <gtest/gtest.h>

using editor_test::ProjectFixture;
using orvek::core::variant::Variant;
using namespace wirebench::sdf::model;

namespace {

class DiagramPasteTest : public ProjectFixture {
protected:
    Model& model() const { return *diagram(); }
    /// A comment text at the position, added through its command.
    ItemPtr text(Model& model, const QPointF& position, const QString& content = QStringLiteral("Note")) {
        // The text is created through the AddText command so it lands on the undo stack, and the
        // new item is then taken as the last child of the texts item, so this relies on the
        // command appending.
        model.push(new actions::AddText(&model, content, position));
        return model.textsItem()->children().last();
    }
    /// The positions of the items of the indexes that are units or texts, in order.
    std::vector<QPointF> placesOf(Model& model, const ModelIndexList& indexes) {
        std::vector<QPointF> places;
        for (const ModelIndex& index : indexes) {
            // The kind is read through KindRole; lines and any other kinds are skipped, so the
            // places of a paste of units, texts and nets list only units and texts, in the order
            // of the indexes.
            const int kind = model.data(index, KindRole).toInt();
            if (kind == UnitKind || kind == TextKind)
                places.push_back(model.data(index, PositionRole).toPointF());
        }
        return places;
    }
    /// The attached items of the kind among the indexes.
    std::vector<ItemPtr> ofKind(Model& model, const ModelIndexList& indexes, int kind) {
        std::vector<ItemPtr> found;
        for (const ModelIndex& index : indexes)
            if (model.data(index, KindRole).toInt() == kind)
                found.push_back(model.item(index));
        return found;
    }
    std::shared_ptr<Model> secondDiagram() {
        // A new program named "Drive" is created in the fixture's project and registered there,
        // and its diagram model is returned, so both diagrams share the one project and its copy
        // buffer.
        const auto program = lumgen::sdf::Model::create(project->lumgenProject().get(), util::XmlString("Drive"));
        project->lumgenProject()->addSDFModel(program);
        return project->getModelController(program);
    }
};

} // namespace

TEST_F(DiagramPasteTest, EachPasteStepsFurtherFromTheCopyUntilTheNextCopy) {
    const auto unit = createUnit(model(), "Count", QPointF(60, 60));
    model().copy({unit->index()}, {}, {});
    // Each paste lands 72 further on both axes than the one before: 60 + 72 = 132, then 204, then
    // 276.
    for (const QPointF expected : {QPointF(132, 132), QPointF(204, 204), QPointF(276, 276)})
        EXPECT_EQ(placesOf(model(), model().paste()), std::vector<QPointF>{expected});
    EXPECT_EQ(model().pasteCount(), 3);
    // Another diagram counts its own pastes; a copy there does not reset this one's.
    const auto other = secondDiagram();
    // The other diagram's first paste also lands at 132, so its step count begins at zero although
    // the copy was made in the first diagram.
    EXPECT_EQ(placesOf(*other, other->paste()), std::vector<QPointF>{QPointF(132, 132)});
    other->copy({}, {}, {});
    EXPECT_EQ(model().pasteCount(), 3);
    // A new copy here sets the step back, so the next paste is again one step from the copy.
    model().copy({unit->index()}, {}, {});
    EXPECT_EQ(placesOf(model(), model().paste()), std::vector<QPointF>{QPointF(132, 132)});
}

TEST_F(DiagramPasteTest, APasteAtAPointPutsTheLeftmostThenTopmostCopiedItemThere) {
    const struct {
        QPointF first, second, point, firstPasted, secondPasted;
    } cases[] = {
        {{36, 48}, {36, 24}, {300, 204}, {300, 228}, {300, 204}},
        {{36, 24}, {30, 90}, {300, 204}, {306, 138}, {300, 204}},
    };
    for (const auto& c : cases) {
        const ItemPtr a = text(model(), c.first);
        const ItemPtr b = text(model(), c.second);
        model().copy({}, {}, {a->index(), b->index()});
        const int count = model().pasteCount();
        EXPECT_EQ(placesOf(model(), model().paste(c.point)), (std::vector<QPointF>{c.firstPasted, c.secondPasted}));
        // A paste at a point leaves the paste step count as it was.
        EXPECT_EQ(model().pasteCount(), count);
    }
    // Nothing copied: nothing pasted.
    model().copy({}, {}, {});
    EXPECT_TRUE(model().paste(QPointF(10, 10)).isEmpty());
}

TEST_F(DiagramPasteTest, APastedUnitHasAUniqueNameAndTheCopysValuesTypesAndProperties) {
    const auto scale = createUnit(model(), "Scale", QPointF(60, 60));
    input(*scale, "factor")->setValue(Variant(3));
    model().setData(input(*scale, "in")->index(), QStringLiteral("int32"), TypeNameRole);
    input(*scale, "in")->setProperty("debug", Variant(false));
    model().copy({scale->index()}, {}, {});
    const auto pasted = ofKind(model(), model().paste(), UnitKind);
    ASSERT_EQ(pasted.size(), 1u);
    // The pasted unit item is taken to be an ActorItem, as each UnitKind item is used in these
    // tests.
    const auto& copy = static_cast<const ActorItem&>(*pasted.front());
    // The copy's name gets " (2)" because "Scale" is taken, and the copy is not left temporary.
    EXPECT_EQ(copy.data(NameRole).toString(), QStringLiteral("Scale (2)"));
    EXPECT_FALSE(copy.data(TemporaryRole).toBool());
    EXPECT_EQ(input(copy, "factor")->connector()->read().toInt(), 3);
    EXPECT_EQ(input(copy, "in")->data(TypeNameRole).toString(), QStringLiteral("int32"));
    // The "debug" property set to false on "in" is carried over, while "factor" still reads true,
    // so only the properties of the copied connector change.
    EXPECT_FALSE(input(copy, "in")->property("debug").toBool());
    EXPECT_TRUE(input(copy, "factor")->property("debug").toBool());
}

TEST_F(DiagramPasteTest, ANetComesAlongOnlyWithBothOfItsUnitsAndKeepsItsParameters) {
    const auto a = createUnit(model(), "Count", QPointF(60, 60));
    const auto b = createUnit(model(), "Count", QPointF(180, 60));
    const auto net = model().connect(output(*a, "out"), input(*b, "in"));
    auto& graph = *firstProgram()->getSDFGraph();
    // The engine edge behind the net is found through the net's edge id at its input end, and its
    // rates are then set directly on the graph.
    const auto edge = graph.getEdge(net->edgeId(input(*b, "in").get()));
    graph.setProduction(edge, 2);
    graph.setConsumption(edge, 3);
    graph.setDelay(edge, 1);

    model().copy({a->index(), b->index()}, {net->index()}, {});
    const ModelIndexList both = model().paste();
    const auto units = ofKind(model(), both, UnitKind);
    ASSERT_EQ(units.size(), 2u);
    const auto lines = ofKind(model(), both, LineKind);
    ASSERT_EQ(lines.size(), 1u);
    // The units come back in copy order, so units[1] is the copy of b, whose input ends the pasted
    // net.
    const auto& newIn = static_cast<const ActorItem&>(*units[1]);
    const auto pastedEdge = graph.getEdge(*input(newIn, "in")->connector()->getConnectedEdgesBegin());
    EXPECT_EQ((std::vector<unsigned>{graph.getProduction(pastedEdge), graph.getConsumption(pastedEdge),
                                     graph.getDelay(pastedEdge)}),
              (std::vector<unsigned>{2, 3, 1}));
    // The pasted edge leaves from the copy of a, so the pasted net joins the copies and not the
    // originals.
    EXPECT_EQ(graph.getEdgeOutConnector(pastedEdge), output(static_cast<const ActorItem&>(*units[0]), "out")->connector());

    // The source alone: no net.
    const std::size_t edges = graph.getGraph().numEdges();
    model().copy({a->index()}, {net->index()}, {});
    EXPECT_TRUE(ofKind(model(), model().paste(), LineKind).empty());
    EXPECT_EQ(graph.getGraph().numEdges(), edges);

    // Cut: the copied net and units are removed before the paste, and the net still comes along.
    model().copy({a->index(), b->index()}, {net->index()}, {});
    // Net and units are removed after the copy, so the paste below shows the buffer no longer
    // needs the originals to be in the diagram.
    model().push(new actions::RemoveNet(&model(), net));
    model().push(new actions::RemoveActor(&model(), a));
    model().push(new actions::RemoveActor(&model(), b));
    const auto cutLines = ofKind(model(), model().paste(), LineKind);
    ASSERT_EQ(cutLines.size(), 1u);
    // The pasted edge is found through the line: LineNetRole gives its net, LineEndRole the
    // connector at its end, and the net's edge id at that end names the edge.
    const auto cutEdge = graph.getEdge(
        static_cast<const NetItem*>(model().item(toModelIndex(cutLines[0]->data(LineNetRole))).get())
            ->edgeId(model().item(toModelIndex(cutLines[0]->data(LineEndRole))).get()));
    EXPECT_EQ((std::vector<unsigned>{graph.getProduction(cutEdge), graph.getConsumption(cutEdge),
                                     graph.getDelay(cutEdge)}),
              (std::vector<unsigned>{2, 3, 1}));
}

TEST_F(DiagramPasteTest, NetsAlonePasteNothingAndOpenNoMacro) {
    const auto a = createUnit(model(), "Count");
    const auto b = createUnit(model(), "Count", QPointF(180, 60));
    const auto net = model().connect(output(*a, "out"), input(*b, "in"));
    model().copy({}, {net->index()}, {});
    // The undo count is taken before the paste, to show that a paste with nothing to insert pushes
    // no empty step.
    const int count = stack().count();
    EXPECT_TRUE(model().paste().isEmpty());
    EXPECT_EQ(stack().count(), count);
}

TEST_F(DiagramPasteTest, APasteIsOneUndoStepThatRedoesAtThePastedPlaces) {
    const auto a = createUnit(model(), "Count", QPointF(60, 60));
    const auto b = createUnit(model(), "Scale", QPointF(180, 60));
    const auto net = model().connect(output(*a, "out"), input(*b, "in"));
    const ItemPtr note = text(model(), QPointF(60, 180));
    model().copy({a->index(), b->index()}, {net->index()}, {note->index()});
    const int count = stack().count();
    const std::string before = engineXml();

    const ModelIndexList pasted = model().paste();
    EXPECT_EQ(stack().count(), count + 1);
    EXPECT_EQ(stack().text(count), QStringLiteral("Paste"));
    const std::string after = engineXml();
    const auto places = placesOf(model(), pasted);
    // The text's place comes first in the returned list: (60, 180) + 72 gives (132, 252), then the
    // units (60, 60) and (180, 60) give (132, 132) and (252, 132).
    EXPECT_EQ(places, (std::vector<QPointF>{{132, 252}, {132, 132}, {252, 132}}));
    stack().undo();
    EXPECT_EQ(engineXml(), before);
    // The pasted indexes stay valid handles: after the undo they resolve to no item, and after the
    // redo they resolve again at the same places.
    for (const ModelIndex& index : pasted) // units, texts and the lines of their nets leave
        EXPECT_FALSE(model().item(index));
    stack().redo();
    EXPECT_EQ(engineXml(), after);
    EXPECT_EQ(placesOf(model(), pasted), places);
}

TEST_F(DiagramPasteTest, UnitsWhoseDeviceHasNoQuantityLeftCannotBeInserted) {
    const auto first = createUnit(model(), "Slot");
    const auto second = createUnit(model(), "Slot", QPointF(120, 60));
    const auto count = createUnit(model(), "Count", QPointF(240, 60));
    model().copy({first->index(), count->index()}, {}, {});
    // With two "Slot" units already placed, the copied Slot counts as one unit that cannot be
    // inserted, while the copied Count does not count.
    EXPECT_EQ(model().countNonInsertableActors(), 1);
    // Removing one Slot leaves room, so the same copy counts nothing.
    model().removeActor(second);
    EXPECT_EQ(model().countNonInsertableActors(), 0);
}

TEST_F(DiagramPasteTest, AnotherProgramOfTheProjectTakesTheCopyAndAnotherProjectKeepsItsOwnBuffer) {
    const auto a = createUnit(model(), "Count", QPointF(60, 60));
    const auto b = createUnit(model(), "Count", QPointF(180, 60));
    const auto net = model().connect(output(*a, "out"), input(*b, "in"));
    model().copy({a->index(), b->index()}, {net->index()}, {});

    const auto other = secondDiagram();
    const ModelIndexList pasted = other->paste();
    EXPECT_EQ(ofKind(*other, pasted, UnitKind).size(), 2u);
    EXPECT_EQ(ofKind(*other, pasted, LineKind).size(), 1u);
    // The paste builds the engine side too: the other program's graph holds the one copied edge.
    EXPECT_EQ(other->engine()->getSDFGraph()->getGraph().numEdges(), 1u);
    for (const ItemPtr& unit : ofKind(*other, pasted, UnitKind))
        EXPECT_EQ(static_cast<const ActorItem&>(*unit).unit()->getActorVariant()->getModel(), other->engine().get());
    // The fixture's undo stack takes the paste into the other diagram, and undoing it leaves that
    // program's graph empty.
    stack().undo();
    EXPECT_TRUE(other->engine()->getSDFGraph()->isEmpty());

    // A second project's copy leaves this project's buffer alone.
    wirebench::project::Project second;
    second.createPlainProject();
    const auto secondDiagram = second.sdfModels().value(0);
    ASSERT_TRUE(secondDiagram);
    // Copying nothing in the second project leaves that project's buffer empty, and this project's
    // buffer still holds the earlier copy.
    secondDiagram->copy({}, {}, {});
    EXPECT_TRUE(second.isClipboardEmpty());
    EXPECT_FALSE(project->isClipboardEmpty());
    EXPECT_TRUE(secondDiagram->paste().isEmpty());
}
