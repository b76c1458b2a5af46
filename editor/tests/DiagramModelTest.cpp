// The diagram model and its items without a scene: the item tree with its indexes and data roles,
// attaching and detaching, units with their connectors and state variables, nets and lines, texts, undo
// macros, what the engine and the project announce, and the drag preview of a unit from the library.

#include "ProjectFixture.h"

#include <editor/sdf/model/DragActorDescriptor.h>
#include <editor/sdf/model/VariableItem.h>
#include <editor/sdf/model/actions/ItemActions.h>
#include <editor/sdf/model/actions/NetActions.h>

#include <engine/model/Project.h>

#include <QSignalSpy>

#include <xercesc/dom/DOM.hpp>

#include <gtest/gtest.h>

#include <algorithm>

using editor_test::ChangeRecorder;
using editor_test::ProjectFixture;
using namespace wirebench::sdf::model;

namespace {

// Fixture over ProjectFixture's diagram with helpers that read the whole item list and join two
// units by connector name, so each test can compare the items before and after an edit.
class DiagramModelTest : public ProjectFixture {
protected:
    // The default ModelIndex answers AllItemsRole with every registered item, which lets the tests
    // check that items enter and leave the registry.
    ModelIndexList all() const { return diagram()->data(ModelIndex(), AllItemsRole).value<ModelIndexList>(); }
    /// The list of all items in index order (the model's own order is not fixed).
    std::vector<ModelIndex> sortedAll() const {
        // Sorting lets two snapshots be compared with == even when the model returns the same
        // items in another order; it relies on ModelIndex having an ordering through operator<.
        const ModelIndexList indexes = all();
        std::vector<ModelIndex> sorted(indexes.begin(), indexes.end());
        std::sort(sorted.begin(), sorted.end());
        return sorted;
    }
    static bool holds(const ModelIndexList& indexes, const ModelIndex& index) { return indexes.contains(index); }
    /// A net from the output of one unit to the input of another.
    std::shared_ptr<NetItem> join(const ActorItem& from, const char* output, const ActorItem& to, const char* input) {
        // Finds the connectors by name through the fixture's output() and input() and passes them
        // to connect() as source first. The result is empty where the engine refuses the net, as
        // the second join into an input shows further down.
        return diagram()->connect(this->output(from, output), this->input(to, input));
    }
};

/// Records the engine notifications of one role on an observable.
class RoleCounter : public lumgen::observer::Observer {
public:
    explicit RoleCounter(lumgen::observer::DataRole role) : role_(role) {}
    void on_notify(const lumgen::observer::DataRole& role, lumgen::observer::Observable*,
                   const orvek::core::variant::Variant&) override {
        // Only notifications of the stored role are counted and any other role is ignored, so
        // count says how often that one role fired.
        if (role == role_)
            ++count;
    }
    // Starts at zero and is read directly by the tests after the engine call.
    int count = 0;

private:
    lumgen::observer::DataRole role_;
};

} // namespace

TEST_F(DiagramModelTest, TheModelAnswersItsNameGridAndProtectionOnItsOwnIndex) {
    auto& model = *diagram();
    // Records the roles announced for each index from here on, so the two engine setters below can
    // be checked in the order they were called.
    ChangeRecorder changes(model);
    QSignalSpy models(&model, &Model::modelChanged);
    // ModelIndex::null() stands for the model itself and answers the grid, name and protection.
    // The default ModelIndex() is a different index and answers nothing for NameRole.
    EXPECT_EQ(model.data(ModelIndex::null(), GridRole).toDouble(), 6.0);
    EXPECT_EQ(model.data(model.unitsItem()->index(), GridRole).toDouble(), 6.0);
    EXPECT_EQ(model.data(ModelIndex::null(), NameRole).toString(), QStringLiteral("Step1"));
    EXPECT_EQ(model.data(ModelIndex::null(), ProtectionRole).toInt(), 0);
    EXPECT_FALSE(model.data(ModelIndex(), NameRole).isValid());

    // Engine-side changes reach the model: protection then name arrive as two announcements on the
    // null index, in call order, and as one modelChanged each, carrying the model.
    firstProgram()->setProtection(lumgen::Protection_Locked);
    firstProgram()->setName(util::XmlString("Drive"));
    EXPECT_EQ(changes.of(ModelIndex::null()), (std::vector<DataRole>{ProtectionRole, NameRole}));
    EXPECT_EQ(model.data(ModelIndex::null(), ProtectionRole).toInt(), 1);
    EXPECT_EQ(model.data(ModelIndex::null(), NameRole).toString(), QStringLiteral("Drive"));
    ASSERT_EQ(models.count(), 2);
    EXPECT_EQ(models.at(0).at(0).value<Model*>(), &model);

    // The item list from AllItemsRole includes the root and its three containers, not only units,
    // nets and texts.
    const ModelIndexList tree = all();
    for (const auto& item : {model.rootItem(), model.unitsItem(), model.netsItem(), model.textsItem()})
        EXPECT_TRUE(holds(tree, item->index()));
    // The root has exactly these three children in this order, so child() is non-empty only for 0
    // to 2; both -1 and 3 give an empty pointer.
    EXPECT_EQ(model.rootItem()->children(), (QList<ItemPtr>{model.unitsItem(), model.netsItem(), model.textsItem()}));
    EXPECT_FALSE(model.rootItem()->child(-1));
    EXPECT_FALSE(model.rootItem()->child(3));
}

TEST_F(DiagramModelTest, AUnitItemBuildsItsVariablesAndIsAnnouncedAfterThem) {
    auto& model = *diagram();
    ChangeRecorder changes(model);
    const auto unit = createUnit(model, "Scale", QPointF(10.4, 13));
    ASSERT_TRUE(unit);
    // A Scale has three connectors, two inputs followed by one output, and one state variable.
    const auto connectors = unit->data(ConnectorsRole).value<ModelIndexList>();
    const auto states = unit->data(StateVariablesRole).value<ModelIndexList>();
    ASSERT_EQ(connectors.size(), 3);
    ASSERT_EQ(states.size(), 1);
    // Attach order: the connectors container, then the state variables container, each connector,
    // the state variable, and the unit last. A listener that sees the unit attach can therefore
    // already reach all of its parts.
    std::vector<ModelIndex> expected = {unit->connectorsItem()->index(), unit->stateVariablesItem()->index()};
    expected.insert(expected.end(), connectors.begin(), connectors.end());
    expected.push_back(states.first());
    expected.push_back(unit->index());
    EXPECT_EQ(changes.with(AttachedRole), expected);
    // Each connector announced its texts before it was attached.
    EXPECT_EQ(changes.with(ConnectorTextsRole), std::vector<ModelIndex>(connectors.begin(), connectors.end()));

    // ConnectorsRole lists inputs before outputs: the first two connectors are the inputs and the
    // third is the output.
    EXPECT_EQ(unit->data(InputsRole).value<ModelIndexList>(), (ModelIndexList{connectors[0], connectors[1]}));
    EXPECT_EQ(unit->data(OutputsRole).value<ModelIndexList>(), ModelIndexList{connectors[2]});
    EXPECT_EQ(unit->inputsByName().value("factor"), connectors[1]);
    EXPECT_EQ(unit->stateVariablesByName().value("memory"), states.first());
    // A missing name yields the default ModelIndex passed to value(), for which item() returns an
    // empty pointer.
    EXPECT_FALSE(model.item(unit->inputsByName().value("missing", ModelIndex())));

    EXPECT_EQ(unit->data(KindRole).toInt(), UnitKind);
    // The position is snapped to the 6-unit grid: 10.4 / 6 ≈ 1.73 rounds to 2, giving 12, and 13 /
    // 6 ≈ 2.17 rounds to 2, giving 12.
    EXPECT_EQ(unit->data(PositionRole).toPointF(), QPointF(12, 12));
    // The size has not been set yet, so SizeRole holds an invalid QSize.
    EXPECT_FALSE(unit->data(SizeRole).toSize().isValid());
    EXPECT_EQ(unit->data(TypeXmlIdRole).toString(), QStringLiteral("Orvek GmbH Editor Test Scale"));
    EXPECT_EQ(unit->data(TypeIdRole).toUInt(), unit->unit()->getTypeId().value());
    EXPECT_EQ(unit->data(HelpKeyRole).toString(), QStringLiteral("Orvek GmbH Editor Test Scale|Scale"));
    // This unit type has no dialog. The library name is empty, widget() finds nothing, and there
    // is no device name.
    EXPECT_FALSE(unit->data(HasDialogRole).toBool());
    EXPECT_TRUE(unit->data(DialogLibraryRole).toString().isEmpty());
    EXPECT_FALSE(unit->data(DeviceNameRole).isValid());
    EXPECT_TRUE(unit->data(RenamableRole).toBool());
    EXPECT_FALSE(unit->data(NameShownRole).toBool());
    EXPECT_FALSE(unit->data(IconRole).value<QPixmap>().isNull());
    // OwnerUnitRole, asked through the model for a connector index, leads back to the unit that
    // holds it.
    EXPECT_EQ(model.data(connectors[0], OwnerUnitRole).value<ModelIndex>(), unit->index());
    EXPECT_FALSE(unit->widget("dialog", true));
}

TEST_F(DiagramModelTest, ARemovedUnitTakesItsVariablesOutOfTheRegistryAndComesBackWithThemUnderTheSameIndexes) {
    auto& model = *diagram();
    const auto unit = createUnit(model, "Scale");
    const ModelIndex connector = unit->inputsByName().value("in");
    ChangeRecorder changes(model);
    // Setting the dialog's object name is enough for the unit to report its dialog as shown.
    model.setData(unit->index(), QStringLiteral("scale.dialog"), DialogObjectNameRole);
    EXPECT_TRUE(unit->data(DialogShownRole).toBool());
    // Removing the unit clears its dialog state and unregisters it together with its connectors.
    // Their indexes no longer resolve and no longer appear in the item list, and the engine graph
    // loses its vertex.
    model.removeActor(unit);
    EXPECT_FALSE(unit->data(DialogShownRole).toBool());
    EXPECT_TRUE(unit->data(DialogObjectNameRole).toString().isEmpty());
    EXPECT_FALSE(model.item(unit->index()));
    EXPECT_FALSE(model.item(connector));
    EXPECT_FALSE(holds(all(), unit->index()));
    EXPECT_FALSE(holds(all(), connector));
    EXPECT_EQ(firstProgram()->getSDFGraph()->getGraph().numVertices(), 0u);

    // The same unit object is inserted again and gets back the same indexes for itself and its
    // connectors, so indexes held before the removal resolve again.
    model.insertActor(unit);
    EXPECT_EQ(model.item(unit->index()), unit);
    EXPECT_TRUE(holds(all(), connector));
    EXPECT_EQ(model.data(connector, OwnerUnitRole).value<ModelIndex>(), unit->index());
    // Every announcement on the unit's index since the recorder started, in order: the two dialog
    // roles, then DetachedRole, then AttachedRole.
    EXPECT_EQ(changes.of(unit->index()),
              (std::vector<DataRole>{DialogObjectNameRole, DialogShownRole, DetachedRole, AttachedRole}));
    EXPECT_EQ(firstProgram()->getSDFGraph()->getGraph().numVertices(), 1u);
}

TEST_F(DiagramModelTest, AnInputsTypeMismatchFollowsTypeChangesMadeWhileItsLineStays) {
    auto& model = *diagram();
    const auto scale = createUnit(model, "Scale");
    const auto count = createUnit(model, "Count", QPointF(120, 60));
    ASSERT_TRUE(join(*scale, "out", *count, "in"));
    const auto in = input(*count, "in");
    // Both ends start as int32, so the counter's input is not flagged.
    ASSERT_FALSE(in->data(TypeMismatchRole).toBool());

    // The scale's type template turns its output into a float: the integer input no longer matches.
    model.setData(input(*scale, "in")->index(), QStringLiteral("float"), TypeNameRole);
    // The output follows the type set on the Scale's input, which is what makes the line's two
    // ends differ.
    ASSERT_EQ(output(*scale, "out")->data(TypeNameRole).toString(), QStringLiteral("float"));
    EXPECT_TRUE(in->data(TypeMismatchRole).toBool());
    // Going back to int32 clears the mismatch with the same net still in place, so the flag is
    // recomputed on each type change.
    model.setData(input(*scale, "in")->index(), QStringLiteral("int32"), TypeNameRole);
    EXPECT_FALSE(in->data(TypeMismatchRole).toBool());
}

TEST_F(DiagramModelTest, ANetHasOneLineThatConnectorsListAndComesBackWithItsEdgeId) {
    auto& model = *diagram();
    const auto scale = createUnit(model, "Scale");
    const auto count = createUnit(model, "Count", QPointF(120, 60));
    const auto net = join(*scale, "out", *count, "in");
    ASSERT_TRUE(net);
    // A newly connected net holds exactly one line.
    const auto lines = net->data(NetLinesRole).value<ModelIndexList>();
    ASSERT_EQ(lines.size(), 1);
    const ModelIndex line = lines.first();
    // The edge id is looked up by the destination connector. A line with a single edge shows that
    // id, in decimal, as its name.
    const auto edge = net->edgeId(input(*count, "in").get());
    EXPECT_EQ(model.data(line, NameRole).toString(), QString::number(edge.value()));
    EXPECT_TRUE(model.data(line, CarriesAllRole).toBool());
    EXPECT_EQ(model.data(line, LineNetRole).value<ModelIndex>(), net->index());
    EXPECT_EQ(net->data(NetSourceRole).value<ModelIndex>(), output(*scale, "out")->index());
    EXPECT_EQ(output(*scale, "out")->data(LinesRole).value<ModelIndexList>(), ModelIndexList{line});
    EXPECT_EQ(input(*count, "in")->data(LineCountRole).toInt(), 1);
    // The scale took the type the counter needs, so the input's type is its source's.
    EXPECT_FALSE(input(*count, "in")->data(TypeMismatchRole).toBool());

    // A line's geometry runs from its start connector's position to its end connector's position.
    model.setData(output(*scale, "out")->index(), QPointF(30, 40), PositionRole);
    model.setData(input(*count, "in")->index(), QPointF(90, 40), PositionRole);
    EXPECT_EQ(model.data(line, GeometryRole).toLineF(), QLineF(30, 40, 90, 40));

    // An input takes one net: the engine refuses a second, and nothing changes.
    const auto other = createUnit(model, "Scale", QPointF(60, 120));
    EXPECT_FALSE(join(*other, "out", *count, "in"));
    // The refused join leaves the engine with its single edge.
    EXPECT_EQ(firstProgram()->getSDFGraph()->getGraph().numEdges(), 1u);

    ChangeRecorder changes(model);
    // Removing the net deletes the engine edge, unregisters the net and its line, and drops the
    // input's line count to zero.
    model.removeNet(net);
    EXPECT_EQ(firstProgram()->getSDFGraph()->getGraph().numEdges(), 0u);
    EXPECT_FALSE(model.item(net->index()));
    EXPECT_FALSE(model.item(line));
    EXPECT_EQ(input(*count, "in")->data(LineCountRole).toInt(), 0);
    // Inserting the same net back restores the line's owner, and the engine edge comes back under
    // its old id.
    model.insertNet(net, {}, {}, {});
    EXPECT_EQ(model.data(line, LineNetRole).value<ModelIndex>(), net->index());
    const auto& graph = *firstProgram()->getSDFGraph();
    EXPECT_EQ(graph.getEdgeId(graph.getEdge(edge)), edge);
    EXPECT_EQ(model.item(net->index()), net);
    // The line itself sees only one detach and one attach.
    EXPECT_EQ(changes.of(line), (std::vector<DataRole>{DetachedRole, AttachedRole}));
    // The units announce the engine's disconnection first, then the model detaches the line from the
    // connectors.
    EXPECT_EQ(changes.with(LineDetachedRole), (std::vector<ModelIndex>{scale->index(), count->index(),
                                                                        output(*scale, "out")->index(),
                                                                        input(*count, "in")->index()}));
    EXPECT_EQ(input(*count, "in")->data(LinesRole).value<ModelIndexList>(), ModelIndexList{line});
}

TEST_F(DiagramModelTest, ALineThatReachesTwoDestinationsHasNoEdgeIdAndCarriesAll) {
    auto& model = *diagram();
    const auto scale = createUnit(model, "Scale");
    const auto first = createUnit(model, "Count", QPointF(120, 60));
    const auto second = createUnit(model, "Count", QPointF(120, 120));
    const auto net = join(*scale, "out", *first, "in");
    // The trunk is the net's first line; the branches below are created as its children.
    const ItemPtr trunk = net->linesItem()->child(0);
    // A branch below the line, as the lines of a net form a tree.
    const auto leftBranch = model.createLine(trunk, trunk->index(), input(*first, "in")->index());
    model.createLine(trunk, trunk->index(), input(*second, "in")->index());
    EXPECT_EQ(net->destinations().size(), 2);
    // Once the trunk feeds two destinations it has no single edge, so its name is empty, and it
    // still carries all. A branch to one destination does not.
    EXPECT_TRUE(model.data(trunk->index(), NameRole).toString().isEmpty());
    EXPECT_TRUE(model.data(trunk->index(), CarriesAllRole).toBool());
    EXPECT_FALSE(model.data(leftBranch->index(), CarriesAllRole).toBool());
}

TEST_F(DiagramModelTest, TheLinesOfARemovedNetLeaveTheItemListAndAnswerNothingAlsoOnceTheNetIsGone) {
    auto& model = *diagram();
    const auto scale = createUnit(model, "Scale");
    const auto count = createUnit(model, "Count", QPointF(120, 60));
    // Snapshot of the item list with the two units and no net.
    const auto unconnected = sortedAll();
    // The roles an attached line answers; answersNothing is true only when every one of them
    // returns an invalid QVariant.
    const std::vector<DataRole> lineRoles{KindRole,     NameRole,    LineStartRole, LineEndRole,
                                          GeometryRole, LineNetRole, CarriesAllRole};
    const auto answersNothing = [&](const ModelIndex& line) {
        for (DataRole role : lineRoles)
            if (model.data(line, role).isValid())
                return false;
        return true;
    };

    // "Add net" undone and redone, then "Remove net" redone, undone and redone.
    auto* add = new actions::AddNet(&model, output(*scale, "out"), input(*count, "in"));
    // push() runs the command's redo, which creates the net.
    model.push(add);
    // The weak pointer watches the net without keeping it alive, so the test can see when the last
    // command holding it releases it.
    std::weak_ptr<ModelItem> net = add->item();
    ASSERT_FALSE(net.expired());
    const ModelIndex netIndex = add->item()->index();
    // The line's index is captured while the net is attached; value(0) would give the default
    // index if the list were empty.
    const ModelIndex line = model.data(netIndex, NetLinesRole).value<ModelIndexList>().value(0);
    const auto connected = sortedAll();
    // For example, two units with their parts plus three items for the net.
    EXPECT_EQ(connected.size(), unconnected.size() + 3);  // the net, its lines container and its line
    stack().undo();
    EXPECT_EQ(sortedAll(), unconnected);
    EXPECT_TRUE(answersNothing(line));
    stack().redo();
    EXPECT_EQ(sortedAll(), connected);
    EXPECT_EQ(model.data(line, LineNetRole).value<ModelIndex>(), netIndex);
    // RemoveNet gets the same net object that AddNet created, taken from the weak pointer.
    model.push(new actions::RemoveNet(&model, std::static_pointer_cast<NetItem>(net.lock())));
    EXPECT_EQ(sortedAll(), unconnected);
    EXPECT_TRUE(answersNothing(line));
    stack().undo();
    EXPECT_EQ(sortedAll(), connected);
    EXPECT_FALSE(answersNothing(line));
    stack().redo();
    EXPECT_EQ(sortedAll(), unconnected);

    // Once no command holds the removed net any more, its line stays out and answers nothing.
    stack().clear();
    // Clearing the stack destroys the commands, and with them the last owner of the net.
    EXPECT_TRUE(net.expired());
    EXPECT_EQ(sortedAll(), unconnected);
    EXPECT_TRUE(answersNothing(line));

    // The same when "Add net" is undone and a new step drops it.
    add = new actions::AddNet(&model, output(*scale, "out"), input(*count, "in"));
    model.push(add);
    net = add->item();
    const ModelIndex secondLine = model.data(add->item()->index(), NetLinesRole).value<ModelIndexList>().value(0);
    stack().undo();
    // Pushing a new command after an undo drops the undone AddNet, which frees its net.
    model.push(new actions::AddText(&model, QStringLiteral("note"), QPointF(0, 120)));
    EXPECT_TRUE(net.expired());
    // The one extra item is the new text.
    EXPECT_EQ(sortedAll().size(), unconnected.size() + 1);
    EXPECT_TRUE(answersNothing(secondLine));
}

TEST_F(DiagramModelTest, NestedMacrosAnnounceTheirEndOnceAndEngineDelayChangesReachTheNetsLines) {
    auto& model = *diagram();
    ChangeRecorder changes(model);
    // Nested macros: closing the inner one announces nothing, and only the outermost close
    // announces MacrosClosedRole, once, on the null index.
    model.beginUndoMacro(QStringLiteral("outer"));
    model.beginUndoMacro(QStringLiteral("inner"));
    model.endUndoMacro(true);
    EXPECT_TRUE(changes.with(MacrosClosedRole).empty());
    model.endUndoMacro(true);
    EXPECT_EQ(changes.with(MacrosClosedRole), std::vector<ModelIndex>{ModelIndex::null()});

    // Two counters joined both ways form a cycle a → b → a.
    const auto a = createUnit(model, "Count");
    const auto b = createUnit(model, "Count", QPointF(120, 60));
    const auto first = join(*a, "out", *b, "in");
    const auto second = join(*b, "out", *a, "in");
    // Recorded changes are cleared so that only announcements caused by the delay change are
    // checked.
    changes.changes.clear();
    const auto& graph = *firstProgram()->getSDFGraph();
    graph.getEdge(second->edgeId(input(*a, "in").get()));
    // A delay set directly on the engine graph is announced on the net's line, not on the net or
    // the units.
    firstProgram()->getSDFGraph()->setDelay(graph.getEdge(second->edgeId(input(*a, "in").get())), 1);
    EXPECT_EQ(changes.with(DelayChangedRole), std::vector<ModelIndex>{second->linesItem()->child(0)->index()});
    (void)first;
}

TEST_F(DiagramModelTest, BackInEditingTheValuesOfEveryVariableAreAnnouncedWithoutRaisingATab) {
    auto& model = *diagram();
    const auto unit = createUnit(model, "Scale");
    ChangeRecorder changes(model);
    // Entering the running state announces no values.
    project->on_executionStateChanged(lumgen::sim::ExecutionState::Running);
    EXPECT_TRUE(changes.with(ValueRole).empty());
    // The view's raise record is cleared so that only changes made on termination are checked.
    view.raiseChanges.clear();
    // On termination every connector of the unit and then every state variable announces
    // ValueRole, in that order.
    project->on_executionStateChanged(lumgen::sim::ExecutionState::Terminated);
    auto expected = unit->data(ConnectorsRole).value<ModelIndexList>();
    expected += unit->data(StateVariablesRole).value<ModelIndexList>();
    EXPECT_EQ(changes.with(ValueRole), std::vector<ModelIndex>(expected.begin(), expected.end()));
    // The view's raise flag ends up true, but at least one change during the announcements set it
    // false.
    EXPECT_TRUE(view.raise);
    EXPECT_NE(std::find(view.raiseChanges.begin(), view.raiseChanges.end(), false), view.raiseChanges.end());
}

TEST_F(DiagramModelTest, UnitsTellTheirEngineUnitsWhenTheyJoinAndLeaveTheProject) {
    auto& model = *diagram();
    const auto unit = createUnit(model, "Count");
    RoleCounter joined(lumgen::observer::GraphElementAdded);
    RoleCounter left(lumgen::observer::GraphElementRemoved);
    // The counters observe the engine unit itself, one per role.
    unit->unit()->registerObserver(lumgen::observer::GraphElementAdded, &joined);
    unit->unit()->registerObserver(lumgen::observer::GraphElementRemoved, &left);
    // Removing the program notifies the unit's removal once; the removal lands on the shared undo
    // stack, so undo brings the program back and notifies the addition once.
    project->removeSDFModel(firstProgram(), false);
    EXPECT_EQ(left.count, 1);
    stack().undo();
    EXPECT_EQ(joined.count, 1);
    // The counters are stack objects registered by pointer, so they are deregistered before the
    // test ends.
    unit->unit()->deregisterObserver(&joined);
    unit->unit()->deregisterObserver(&left);
}

TEST_F(DiagramModelTest, TextsLieOnTheGridHalvesAwayFromZeroAndAreWrittenWithWholeCoordinates) {
    auto& model = *diagram();
    // Texts snap like units: (10.4, 13) becomes (12, 12).
    const auto text = model.createText(QPointF(10.4, 13.0), QStringLiteral("Note"));
    EXPECT_EQ(text->data(PositionRole).toPointF(), QPointF(12, 12));
    // Halves round away from zero: 9 / 6 = 1.5 gives 2 and 12, and -9 / 6 = -1.5 gives -2 and -12.
    model.setData(text->index(), QPointF(9, -9), PositionRole);
    EXPECT_EQ(text->data(PositionRole).toPointF(), QPointF(12, -12));
    model.setData(text->index(), QStringLiteral("Edited"), TextRole);

    const auto document = lumgen::model::ProjectFile::createDocument();
    text->writeXml(document->getDocumentElement(), nullptr);
    const std::string written = util::XmlSerializer().saveToString(document.get());
    // The text is written with its edited text and whole coordinates. The serialized document is
    // printed on failure.
    EXPECT_NE(written.find(R"(<md:text md:text="Edited" md:x="12" md:y="-12"/>)"), std::string::npos) << written;

    // Removing and re-inserting the same text object makes it the texts container's only child
    // again.
    model.removeText(text);
    EXPECT_FALSE(model.item(text->index()));
    model.insertText(text);
    EXPECT_EQ(model.textsItem()->children(), QList<ItemPtr>{text});
}

TEST_F(DiagramModelTest, ADragPreviewIsARealTemporaryUnitThatLeavesNothingBehind) {
    auto& model = *diagram();
    // The engine's XML and the item list are captured to prove that an abandoned drag leaves no
    // trace.
    const std::string before = engineXml();
    const ModelIndexList itemsBefore = all();
    QSignalSpy done(&model, &Model::temporaryActorDone);
    // A descriptor with no unit type is refused, and nothing is created.
    EXPECT_FALSE(model.actorDragEnter(DragActorDescriptor{&model}, QPointF()));

    const auto count = variant("Count", firstProgram());
    const DragActorDescriptor descriptor{&model, count->getActorTypeId(), count->getId()};
    // Entering with a real type adds an actual vertex to the engine graph for the preview.
    ASSERT_TRUE(model.actorDragEnter(descriptor, QPointF(30, 30)));
    EXPECT_EQ(firstProgram()->getSDFGraph()->getGraph().numVertices(), 1u);
    model.actorDragMove(QPointF(60, 62));
    // Leaving removes the preview entirely. Engine XML and items match the snapshot, and
    // temporaryActorDone fires once with false.
    model.actorDragLeave();
    EXPECT_EQ(engineXml(), before);
    EXPECT_EQ(all(), itemsBefore);
    ASSERT_EQ(done.count(), 1);
    EXPECT_FALSE(done.at(0).at(0).toBool());

    ASSERT_TRUE(model.actorDragEnter(descriptor, QPointF(30, 30)));
    // Dropping at (61, 59) snaps to (60, 60): 61 / 6 ≈ 10.17 and 59 / 6 ≈ 9.83 both round to 10.
    // The done signal now carries true.
    model.actorDropped(QPointF(61, 59));
    EXPECT_TRUE(done.at(1).at(0).toBool());
    ASSERT_EQ(model.unitsItem()->children().size(), 1);
    const auto dropped = std::static_pointer_cast<ActorItem>(model.unitsItem()->child(0));
    EXPECT_FALSE(dropped->data(TemporaryRole).toBool());
    EXPECT_EQ(dropped->data(PositionRole).toPointF(), QPointF(60, 60));
    // The dropped unit adds five items to the list and is no longer temporary.
    EXPECT_EQ(all().size(), itemsBefore.size() + 5);
    // The drop becomes one undo command whose text names the unit and the program.
    EXPECT_EQ(stack().count(), 1);
    EXPECT_EQ(stack().text(0), QStringLiteral("Add unit \"%1\" to \"Step1\".").arg(dropped->data(NameRole).toString()));
    // Undo restores the engine XML exactly, and redo brings back the same item object.
    stack().undo();
    EXPECT_EQ(engineXml(), before);
    stack().redo();
    EXPECT_EQ(model.item(dropped->index()), dropped);
}
