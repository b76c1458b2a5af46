#pragma once

// What the chart tests check on any chart model, whatever project it belongs to: the engine chart in a short
// text form, the graph's invariants, and the whole state of a chart as a user meets it (engine chart, written
// project, items, scene and picture), so that a state can be compared with one taken earlier; and clicks on the
// chart scene's items.

#include "ChartDump.h"
#include "ChartPicture.h"
#include "ProjectDocuments.h"

#include <editor/project/Project.h>
#include <editor/sdf/model/Model.h>
#include <editor/sfc/model/BranchItems.h>
#include <editor/sfc/model/Model.h>
#include <editor/sfc/model/actions/RemoveItem.h>
#include <editor/sfc/model/actions/SetData.h>
#include <editor/sfc/schematic/Items.h>
#include <editor/sfc/schematic/Model.h>
#include <editor/sfc/schematic/ModelItem.h>

#include <engine/model/Project.h>
#include <engine/sfc/Model.h>
#include <engine/sfc/SFCAlternative.h>
#include <engine/sfc/SFCJump.h>
#include <engine/sfc/SFCParallel.h>
#include <engine/sfc/SFCSimple.h>
#include <engine/sfc/SFCTransition.h>

#include <QApplication>
#include <QGraphicsSceneMouseEvent>
#include <QImage>
#include <QStringList>
#include <QUndoStack>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <typeinfo>
#include <vector>

namespace editor_test {

using ChartEnginePtr = std::shared_ptr<lumgen::sfc::SFCItem>;

/// The engine chart from the item on in the text form of ChartFixture.h: "s:Name", "t:condition",
/// "j:Destination" ("j:TERMINATE" without one), "A( ... | ... )" and "P( ... )".
inline std::string chartText(const ChartEnginePtr& item) {
    std::string out;
    for (ChartEnginePtr current = item; current; current = current->getNext()) {
        if (!out.empty())
            out += ' ';
        if (auto* s = dynamic_cast<lumgen::sfc::SFCSimple*>(current.get())) {
            out += "s:" + s->getName().toStdString();
        } else if (auto* t = dynamic_cast<lumgen::sfc::SFCTransition*>(current.get())) {
            out += "t:" + t->getExprStr().toStdString();
        } else if (auto* j = dynamic_cast<lumgen::sfc::SFCJump*>(current.get())) {
            const auto destination = std::dynamic_pointer_cast<lumgen::sfc::SFCSimple>(j->getJumpDestination());
            out += "j:" + (destination ? destination->getName().toStdString() : std::string("TERMINATE"));
        } else if (auto* b = dynamic_cast<lumgen::sfc::SFCComplex*>(current.get())) {
            out += dynamic_cast<lumgen::sfc::SFCAlternative*>(b) ? "A(" : "P(";
            for (unsigned i = 0; i < b->getNumBranches(); ++i)
                out += (i ? " | " : " ") + chartText(b->getStartItem(i));
            out += " )";
        }
    }
    return out;
}

/// Every engine item from the item on, branchings before their branches.
inline void collectChart(const ChartEnginePtr& item, std::vector<ChartEnginePtr>& items) {
    for (ChartEnginePtr current = item; current; current = current->getNext()) {
        items.push_back(current);
        if (auto* complex = dynamic_cast<lumgen::sfc::SFCComplex*>(current.get()))
            for (auto it = complex->getStartItemsBegin(); it != complex->getStartItemsEnd(); ++it)
                collectChart(*it, items);
    }
}

/// What is wrong with the chart model's graph, one line each; empty when nothing is. `cells` checks that no
/// two steps, transitions or jumps share a cell, which the placement promises for charts whose branches begin
/// and end as sequence charts do (not for any shape the engine accepts).
inline std::string chartViolations(const wirebench::sfc::model::Model& chartModel,
                                   const std::shared_ptr<lumgen::sfc::Model>& chart, bool cells = true) {
    using namespace wirebench::sfc::model;
    std::ostringstream out;
    // The items reached from the initial step are the items shown.
    const std::vector<ModelItem*> order = chartModel.shownOrder();
    const std::set<ModelItem*> reached(order.begin(), order.end());
    for (ModelItem* item : order)
        if (!chartModel.item(item->id()))
            out << "item " << item->id() << " is reached but not shown\n";
    for (const auto& entry : chartModel.items())
        if (!reached.count(entry.second.get()))
            out << "item " << entry.first << " (type " << entry.second->type() << ") is shown but not reached\n";
    // Every link both ways, as often; every pairing mirrored.
    for (ModelItem* item : order) {
        for (const auto& successor : item->successors())
            if (item->successors().count(successor) != successor->predecessors().count(item))
                out << "link " << item->id() << " -> " << successor->id() << " is not mirrored\n";
        for (ModelItem* predecessor : item->predecessors())
            if (item->predecessors().count(predecessor) != predecessor->successors().count(item->ptr()))
                out << "link " << predecessor->id() << " <- " << item->id() << " is not mirrored\n";
        if (OpenItem* open = item->asOpen())
            for (const auto& close : open->closes())
                if (!close->asClose() || !close->asClose()->opens().contains(open))
                    out << "pairing " << item->id() << " - " << close->id() << " is not mirrored\n";
        if (CloseItem* close = item->asClose())
            for (OpenItem* open : close->opens())
                if (!open->closes().contains(item->ptr()))
                    out << "pairing " << open->id() << " - " << item->id() << " is not mirrored\n";
    }
    // No two steps, transitions or jumps in one cell.
    std::map<std::pair<int, int>, ModelItem*> cellsTaken;
    for (ModelItem* item : order) {
        if (!cells || item->isOpen() || item->isClose())
            continue;
        const auto cell = std::make_pair(item->row(), item->column());
        if (cell.first < 0 || cell.second < 0)
            out << "item " << item->id() << " lies outside the grid\n";
        const auto [found, added] = cellsTaken.emplace(cell, item);
        if (!added)
            out << "items " << found->second->id() << " and " << item->id() << " share row " << cell.first
                << ", column " << cell.second << "\n";
    }
    // Every engine item has its one item.
    const auto shownFor = [&](const lumgen::sfc::SFCItem* engine, bool bars, bool open) {
        int count = 0;
        for (ModelItem* item : order)
            if (item->sfcItem().get() == engine && (!bars || (open ? item->isOpen() : item->isClose())))
                ++count;
        return count;
    };
    std::vector<ChartEnginePtr> engineItems;
    collectChart(chart->getRootItem(), engineItems);
    for (const ChartEnginePtr& engine : engineItems) {
        auto* complex = dynamic_cast<lumgen::sfc::SFCComplex*>(engine.get());
        if (!complex) {
            if (shownFor(engine.get(), false, false) != 1)
                out << "engine item " << engine.get() << " has " << shownFor(engine.get(), false, false)
                    << " items\n";
            continue;
        }
        const bool first = engine->getParent() && engine->getPrev().get() == engine->getParent();
        const bool last = engine->getParent() && !engine->getNext();
        const bool merged = first && typeid(*engine->getParent()) == typeid(*engine);
        if (shownFor(engine.get(), true, true) != (merged ? 0 : 1))
            out << "branching " << engine.get() << " has " << shownFor(engine.get(), true, true) << " open bars\n";
        if (shownFor(engine.get(), true, false) != (last && !first && complex->getNumBranches() > 0 ? 0 : 1))
            out << "branching " << engine.get() << " has " << shownFor(engine.get(), true, false) << " close bars\n";
    }
    return out.str();
}

/// A point of the graphics item's own area that no editor covers: the lower right corner of a step's box, the
/// bar of a transition, the arrowhead of a jump, the left end of a bar.
inline QPointF chartHitPoint(wirebench::sfc::schematic::ModelItem* item) {
    if (dynamic_cast<wirebench::sfc::schematic::StepItem*>(item))
        return item->mapToScene(QPointF(76, 36));
    if (dynamic_cast<wirebench::sfc::schematic::TransitionItem*>(item))
        return item->mapToScene(QPointF(40, 20));
    if (dynamic_cast<wirebench::sfc::schematic::JumpItem*>(item))
        return item->mapToScene(QPointF(70, 20));
    return item->mapToScene(item->rect().topLeft() + QPointF(1, 0));
}

/// Sends a press and a release of the button at the scene point of the chart scene.
inline void clickChart(QGraphicsScene& scene, const QPointF& at, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
                       Qt::MouseButton button = Qt::LeftButton) {
    for (auto type : {QEvent::GraphicsSceneMousePress, QEvent::GraphicsSceneMouseRelease}) {
        QGraphicsSceneMouseEvent event(type);
        event.setScenePos(at);
        event.setScreenPos(at.toPoint());
        event.setButton(button);
        event.setButtons(type == QEvent::GraphicsSceneMousePress ? Qt::MouseButtons(button) : Qt::NoButton);
        event.setButtonDownScenePos(button, at);
        event.setModifiers(modifiers);
        QApplication::sendEvent(&scene, &event);
    }
}

/// Sends a press, a release and a double-click of the left button at the scene point, as a view does.
inline void doubleClickChart(QGraphicsScene& scene, const QPointF& at) {
    clickChart(scene, at);
    QGraphicsSceneMouseEvent event(QEvent::GraphicsSceneMouseDoubleClick);
    event.setScenePos(at);
    event.setScreenPos(at.toPoint());
    event.setButton(Qt::LeftButton);
    event.setButtons(Qt::LeftButton);
    event.setButtonDownScenePos(Qt::LeftButton, at);
    QApplication::sendEvent(&scene, &event);
    QGraphicsSceneMouseEvent release(QEvent::GraphicsSceneMouseRelease);
    release.setScenePos(at);
    release.setButton(Qt::LeftButton);
    QApplication::sendEvent(&scene, &release);
}

/// The graphics item of the step of that name; null without one.
inline wirebench::sfc::schematic::ModelItem* chartStep(const wirebench::sfc::schematic::Model& scene,
                                                       const QString& name) {
    for (const auto& [id, item] : scene.graphicsItems())
        if (dynamic_cast<wirebench::sfc::schematic::StepItem*>(item) &&
            scene.data(id, wirebench::sfc::model::NameRole).toString() == name)
            return item;
    return nullptr;
}

/// A chart as a user meets it: the engine chart and the project file it writes, the chart model's items (their
/// dump, ids and invariants), the scene's graphics items and the picture of the scene without selection.
struct ChartState {
    std::string text;
    std::string xml;
    std::string dump;
    std::vector<wirebench::sfc::model::ModelIndex> ids;
    std::string violations;
    std::vector<wirebench::sfc::model::ModelIndex> drawn;
    QImage picture;
};

/// The state of the project's chart, its model and its scene (whose selection it clears, as it ends an in-place
/// edit that changed nothing).
inline ChartState chartState(lumgen::model::Project& project, const wirebench::sfc::model::Model& chartModel,
                             wirebench::sfc::schematic::Model& scene) {
    ChartState state;
    state.text = chartText(chartModel.sfcModel()->getRootItem());
    state.xml = projectXml(project);
    state.dump = wirebench::sfc::tools::dumpChart(chartModel, true).toStdString();
    for (wirebench::sfc::model::ModelItem* item : chartModel.shownOrder())
        state.ids.push_back(item->id());
    state.violations = chartViolations(chartModel, chartModel.sfcModel(), false);
    // The graph that followed the edits is the one built afresh from the engine chart.
    const auto fresh = wirebench::sfc::model::Model::create(chartModel.sfcModel(), chartModel.project());
    if (wirebench::sfc::tools::dumpChart(*fresh, true).toStdString() != state.dump)
        state.violations += "the graph differs from one built afresh:\n" +
                            wirebench::sfc::tools::dumpChart(*fresh, true).toStdString();
    for (const auto& [id, item] : scene.graphicsItems())
        if (item)
            state.drawn.push_back(id);
    scene.clearSelection();
    if (QGraphicsItem* focused = scene.focusItem())
        focused->clearFocus();
    state.picture = wirebench::sfc::tools::chartPicture(scene);
    return state;
}

/// Expects the state to equal the earlier one in every part.
inline void expectSameState(const ChartState& now, const ChartState& earlier, const std::string& context) {
    EXPECT_EQ(now.text, earlier.text) << context;
    if (now.xml != earlier.xml) {
        // The first line that differs, not the whole file.
        std::istringstream a(now.xml), b(earlier.xml);
        std::string lineA, lineB;
        int line = 1;
        while (std::getline(a, lineA) && std::getline(b, lineB) && lineA == lineB)
            ++line;
        ADD_FAILURE() << context << ": the written project differs from line " << line << ":\n  now:    " << lineA
                      << "\n  before: " << lineB;
    }
    EXPECT_EQ(now.dump, earlier.dump) << context;
    EXPECT_EQ(now.ids, earlier.ids) << context << ": the same items";
    EXPECT_EQ(now.violations, "") << context << "\n" << now.dump;
    EXPECT_EQ(now.drawn, earlier.drawn) << context << ": the same graphics items";
    EXPECT_TRUE(now.picture == earlier.picture) << context << ": the same picture";
}

/// One edit of the chart as a user makes it through the scene, chosen at random among those the chart allows:
/// a selection of one item, or of two items in one branch, clicked in the scene, and one of the scene's insert
/// and remove actions that the selection allows (the removal of the whole branch too); or one item's name,
/// condition, jump destination or subprogram set as its in-place editor sets it. Exactly one undo command is
/// pushed. Gives what was done, or an empty text when nothing was possible this time.
inline std::string randomChartEdit(std::mt19937& random, wirebench::sfc::schematic::Model& scene, int round) {
    using namespace wirebench::sfc;
    using Scene = schematic::Model;
    const auto pick = [&random](std::size_t size) {
        return std::uniform_int_distribution<std::size_t>(0, size - 1)(random);
    };
    model::Model& chartModel = *scene.model();
    const std::vector<model::ModelItem*> shown = chartModel.shownOrder();
    model::ModelItem* item = shown.at(pick(shown.size()));
    const model::ModelIndex id = item->id();
    const std::string what = "item " + std::to_string(id) + " (type " + std::to_string(item->type()) + "): ";

    if (pick(4) == 0) {
        // A data edit through the data command, as the item's editor makes it.
        model::DataRole role = model::NameRole;
        QVariant value;
        switch (item->type()) {
        case model::StepType:
            if (pick(2) == 0) {
                role = model::NameRole;
                value = QStringLiteral("S%1").arg(round);
            } else {
                role = model::SubprogramRole;
                QStringList programs{QStringLiteral("---")};
                for (const auto& program : chartModel.project()->sdfModels())
                    programs << program->data(wirebench::sdf::model::ModelIndex::null(), wirebench::sdf::model::NameRole)
                                    .toString();
                value = programs.at(static_cast<int>(pick(static_cast<std::size_t>(programs.size()))));
            }
            break;
        case model::TransitionType:
            role = model::ConditionRole;
            value = QStringLiteral("count <= %1").arg(round);
            break;
        case model::JumpType: {
            role = model::JumpDestinationRole;
            const QStringList choices = item->data(model::JumpDestinationsRole).toStringList();
            if (choices.isEmpty())
                return std::string();
            value = choices.at(static_cast<int>(pick(static_cast<std::size_t>(choices.size()))));
            if (value.toString() == QLatin1String("TERMINATE"))
                value = QString();
            break;
        }
        default:
            return std::string();
        }
        chartModel.push(new model::actions::SetData(&chartModel, chartModel.item(id), value, role, QStringLiteral("Set")));
        return what + "role " + std::to_string(role) + " := \"" + value.toString().toStdString() + "\"";
    }

    scene.clearSelection();
    clickChart(scene, chartHitPoint(scene.graphicsItem(id)), Qt::ControlModifier);
    if (pick(4) == 0) {
        // A second item of the same sequence, a few places on.
        const std::size_t at = static_cast<std::size_t>(std::find(shown.begin(), shown.end(), item) - shown.begin());
        const std::size_t other = std::min(shown.size() - 1, at + 1 + pick(4));
        if (other != at)
            clickChart(scene, chartHitPoint(scene.graphicsItem(shown.at(other)->id())), Qt::ControlModifier);
    }
    QList<int> possible;
    for (Scene::ActionType action : scene.possibleActions())
        possible << action;
    QList<model::ModelIndex> ids;
    for (schematic::ModelItem* selected : scene.selection())
        ids << selected->id();
    if (model::actions::RemoveItem::isPossible(scene.model(), ids, true))
        possible << 8;
    if (possible.isEmpty())
        return std::string();
    const int action = possible.at(static_cast<int>(pick(static_cast<std::size_t>(possible.size()))));
    switch (action) {
    case Scene::InsertStepTransitionBefore:
        scene.insertStepTransitionBefore();
        break;
    case Scene::InsertStepTransitionAfter:
        scene.insertStepTransitionAfter();
        break;
    case Scene::InsertAlternativeBranchLeft:
        scene.insertAlternativeBranchLeft();
        break;
    case Scene::InsertAlternativeBranchRight:
        scene.insertAlternativeBranchRight();
        break;
    case Scene::InsertParallelBranchLeft:
        scene.insertParallelBranchLeft();
        break;
    case Scene::InsertParallelBranchRight:
        scene.insertParallelBranchRight();
        break;
    case Scene::InsertJumpAfter:
        scene.insertJumpAfter();
        break;
    case Scene::Remove:
        scene.remove(false);
        break;
    default:
        scene.remove(true);
        break;
    }
    return what + "selection of " + std::to_string(ids.size()) + ", action " + std::to_string(action);
}

/// Makes `edits` random edits of the chart (randomChartEdit), then undoes them all and redoes them all: after
/// every undo the chart is in the state it had before that edit, after every redo in the state after it (engine
/// chart, written project, items, graphics items and picture).
inline void expectRandomEditsUndoAndRedo(unsigned seed, int edits, lumgen::model::Project& project,
                                         wirebench::sfc::schematic::Model& scene, QUndoStack& stack,
                                         const std::string& context) {
    std::mt19937 random(seed);
    const int start = stack.index();
    std::vector<ChartState> states{chartState(project, *scene.model(), scene)};
    std::vector<std::string> done;
    for (int round = 0; static_cast<int>(done.size()) < edits && round < 20 * edits; ++round) {
        const std::string what = randomChartEdit(random, scene, round);
        if (what.empty())
            continue;
        ASSERT_EQ(stack.index(), start + static_cast<int>(done.size()) + 1) << context << ": " << what;
        done.push_back(what + "\n  chart: " + chartText(scene.model()->sfcModel()->getRootItem()));
        states.push_back(chartState(project, *scene.model(), scene));
        ASSERT_EQ(states.back().violations, "") << context << ", edit " << done.size() << ": " << done.back();
    }
    const auto history = [&done] {
        std::string text;
        for (std::size_t i = 0; i < done.size(); ++i)
            text += "\n" + std::to_string(i + 1) + ". " + done[i];
        return text;
    };
    for (std::size_t i = done.size(); i > 0; --i) {
        stack.undo();
        expectSameState(chartState(project, *scene.model(), scene), states[i - 1],
                        context + ", undo of edit " + std::to_string(i) + history());
        if (::testing::Test::HasFailure())
            return;
    }
    for (std::size_t i = 1; i <= done.size(); ++i) {
        stack.redo();
        expectSameState(chartState(project, *scene.model(), scene), states[i],
                        context + ", redo of edit " + std::to_string(i) + history());
        if (::testing::Test::HasFailure())
            return;
    }
}

} // namespace editor_test
