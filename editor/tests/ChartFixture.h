#pragma once

// The fixture of the chart model's tests: a new editor project (its chart Init - "true" - Step1 -
// "false" - jump to Init, followed by the project's chart model from the start), a small text form that
// rebuilds the chart through the engine's insert operations, so that the chart model follows them as it
// follows every edit, and the checks that every test of the graph makes: the graph's invariants and its
// equality with a model built afresh from the same engine chart.
//
// The text form: elements separated by blanks; "s:Name" a step, "t:cond" a transition, "j:Name" a jump
// to the step of that name ("j:TERMINATE" none), "A(" or "P(" opens an alternative or parallel
// branching whose branches are separated by "|" and which ends with ")". The first element is the
// root step "s:Init".

#include "ChartDump.h"
#include "ProjectFixture.h"

#include <editor/sfc/model/BranchItems.h>
#include <editor/sfc/model/Model.h>
#include <editor/sfc/model/StepItems.h>

#include <engine/sfc/Model.h>
#include <engine/sfc/SFCAlternative.h>
#include <engine/sfc/SFCJump.h>
#include <engine/sfc/SFCParallel.h>
#include <engine/sfc/SFCSimple.h>
#include <engine/sfc/SFCTransition.h>

#include <lumutil/XTime.h>

#include <QStringList>

#include <map>
#include <set>
#include <sstream>
#include <string>
#include <typeinfo>
#include <vector>

namespace editor_test {

/// What a slot connected to a chart model's dataChanged saw.
struct ChartChange {
    wirebench::sfc::model::ModelIndex index;
    wirebench::sfc::model::DataRole role;
    bool operator==(const ChartChange& other) const { return index == other.index && role == other.role; }
};

/// Records a chart model's dataChanged and clearItems (as role -1 on index 0).
class ChartRecorder {
public:
    explicit ChartRecorder(wirebench::sfc::model::Model& model) {
        QObject::connect(&model, &wirebench::sfc::model::Model::dataChanged, &context_,
                         [this](wirebench::sfc::model::ModelIndex index, wirebench::sfc::model::DataRole role) {
                             changes.push_back({index, role});
                         });
        QObject::connect(&model, &wirebench::sfc::model::Model::clearItems, &context_, [this] {
            changes.push_back({0, static_cast<wirebench::sfc::model::DataRole>(-1)});
        });
    }
    /// The ids announced with the role, in order.
    std::vector<wirebench::sfc::model::ModelIndex> with(wirebench::sfc::model::DataRole role) const {
        std::vector<wirebench::sfc::model::ModelIndex> found;
        for (const ChartChange& change : changes)
            if (change.role == role)
                found.push_back(change.index);
        return found;
    }

    std::vector<ChartChange> changes;

private:
    QObject context_;
};

class ChartFixture : public ProjectFixture {
protected:
    using ChartModel = wirebench::sfc::model::Model;
    using ChartItem = wirebench::sfc::model::ModelItem;
    using ChartItemPtr = wirebench::sfc::model::ModelItemPtr;
    using EnginePtr = std::shared_ptr<lumgen::sfc::SFCItem>;
    using ModelIndex = wirebench::sfc::model::ModelIndex;

    std::shared_ptr<lumgen::sfc::Model> chart() const {
        return std::static_pointer_cast<lumgen::sfc::Model>(
            lumgen::model::Project::sfcModelFromIterator(project->lumgenProject()->getSFCModelsBegin()));
    }
    ChartModel& model() const { return *project->chartModel(); }

    // ---- engine items ----
    EnginePtr newStep(const std::string& name) const {
        const auto step = lumgen::sfc::SFCSimple::create(chart().get(), util::XTime(0.01));
        std::static_pointer_cast<lumgen::sfc::SFCSimple>(step)->setName(util::XmlString(name));
        return step;
    }
    EnginePtr newTransition(const std::string& condition = "true") const {
        const auto transition = lumgen::sfc::SFCTransition::create(chart().get());
        std::static_pointer_cast<lumgen::sfc::SFCTransition>(transition)->setExprStr(util::XmlString(condition));
        return transition;
    }
    EnginePtr newJump(const EnginePtr& destination = nullptr) const {
        return lumgen::sfc::SFCJump::create(chart().get(), destination);
    }
    EnginePtr newAlternative() const { return lumgen::sfc::SFCAlternative::create(chart().get()); }
    EnginePtr newParallel() const { return lumgen::sfc::SFCParallel::create(chart().get()); }
    static lumgen::sfc::SFCComplex& branching(const EnginePtr& item) {
        return dynamic_cast<lumgen::sfc::SFCComplex&>(*item);
    }
    EnginePtr step(const std::string& name) const { return chart()->findSFCSimple(name); }

    /// The item the chart model keeps for the engine item (for a branching its open bar).
    ChartItemPtr itemOf(const EnginePtr& engine) const { return model().registeredItem(engine.get()); }
    ChartItemPtr itemOf(const std::string& stepName) const { return itemOf(step(stepName)); }
    /// The shown items of the type whose engine item is the engine item.
    std::vector<ChartItem*> shownOf(const EnginePtr& engine, int type) const {
        std::vector<ChartItem*> found;
        for (const auto& entry : model().items())
            if (entry.second->sfcItem() == engine && entry.second->type() == type)
                found.push_back(entry.second.get());
        return found;
    }

    // ---- the text form ----
    struct Node {
        char kind = 0;    // 's', 't', 'j', 'A', 'P'
        std::string text; // name, condition or destination
        std::vector<std::vector<Node>> branches;
    };

    static std::vector<Node> parse(const std::string& text) {
        std::istringstream in(text);
        std::vector<std::string> tokens;
        for (std::string token; in >> token;)
            tokens.push_back(token);
        std::size_t at = 0;
        std::vector<Node> sequence = parseSequence(tokens, at);
        EXPECT_EQ(at, tokens.size()) << "unexpected " << (at < tokens.size() ? tokens[at] : "");
        return sequence;
    }
    static std::vector<Node> parseSequence(const std::vector<std::string>& tokens, std::size_t& at) {
        std::vector<Node> sequence;
        while (at < tokens.size() && tokens[at] != "|" && tokens[at] != ")") {
            const std::string& token = tokens[at++];
            Node node;
            node.kind = token[0];
            if (token == "A(" || token == "P(") {
                for (;;) {
                    node.branches.push_back(parseSequence(tokens, at));
                    if (at >= tokens.size())
                        break;
                    if (tokens[at++] == ")")
                        break;
                }
            } else {
                node.text = token.substr(2);
            }
            sequence.push_back(node);
        }
        return sequence;
    }

    EnginePtr make(const Node& node, std::vector<std::pair<EnginePtr, std::string>>& jumps) const {
        switch (node.kind) {
        case 's':
            return newStep(node.text);
        case 't':
            return newTransition(node.text);
        case 'j': {
            const EnginePtr jump = newJump();
            jumps.emplace_back(jump, node.text);
            return jump;
        }
        case 'A':
            return newAlternative();
        default:
            return newParallel();
        }
    }

    /// Links the sequence behind `previous` (or, without, as a new branch of `owner`), each branching
    /// empty first and then branch by branch, as the chart commands do.
    void link(const std::vector<Node>& sequence, EnginePtr previous, const EnginePtr& owner,
              std::vector<std::pair<EnginePtr, std::string>>& jumps) const {
        for (const Node& node : sequence) {
            const EnginePtr item = make(node, jumps);
            if (previous)
                previous->insertAfter(item);
            else
                branching(owner).appendBranch(item);
            previous = item;
            for (const auto& branch : node.branches)
                link(branch, nullptr, item, jumps);
        }
    }

    /// Replaces the chart behind its root step "Init" by the text form's chart.
    void build(const std::string& text) {
        const std::vector<Node> sequence = parse(text);
        ASSERT_FALSE(sequence.empty());
        ASSERT_EQ(sequence.front().text, "Init");
        const EnginePtr root = chart()->getRootItem();
        while (const EnginePtr next = root->getNext())
            chart()->removeItem(next);
        std::vector<std::pair<EnginePtr, std::string>> jumps;
        link(std::vector<Node>(sequence.begin() + 1, sequence.end()), root, nullptr, jumps);
        for (const auto& [jump, name] : jumps)
            std::static_pointer_cast<lumgen::sfc::SFCJump>(jump)->setJumpDestination(
                name == "TERMINATE" ? nullptr : EnginePtr(step(name)));
        model().refresh();
    }

    // ---- checks ----
    /// The chart as text with the items numbered in the order of the model's refresh.
    std::string dump() const { return wirebench::sfc::tools::dumpChart(model(), true).toStdString(); }
    /// The same for a model built afresh from the engine chart.
    std::string freshDump() const {
        const auto fresh = ChartModel::create(chart(), project.get());
        return wirebench::sfc::tools::dumpChart(*fresh, true).toStdString();
    }

    /// What is wrong with the graph, one line each; empty when nothing is. `cells` checks that no two
    /// steps, transitions or jumps share a cell, which the placement promises for charts whose
    /// branches begin and end as sequence charts do (not for any shape the engine accepts).
    std::string violations(bool cells = true) const {
        using namespace wirebench::sfc::model;
        std::ostringstream out;
        const ChartModel& chartModel = model();
        // The items reached from the initial step are the items shown.
        const std::vector<ChartItem*> order = chartModel.shownOrder();
        const std::set<ChartItem*> reached(order.begin(), order.end());
        for (ChartItem* item : order)
            if (!chartModel.item(item->id()))
                out << "item " << item->id() << " is reached but not shown\n";
        for (const auto& entry : chartModel.items())
            if (!reached.count(entry.second.get()))
                out << "item " << entry.first << " (type " << entry.second->type() << ") is shown but not reached\n";
        // Every link both ways, as often; every pairing mirrored.
        for (ChartItem* item : order) {
            for (const auto& successor : item->successors())
                if (item->successors().count(successor) != successor->predecessors().count(item))
                    out << "link " << item->id() << " -> " << successor->id() << " is not mirrored\n";
            for (ChartItem* predecessor : item->predecessors())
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
        std::map<std::pair<int, int>, ChartItem*> cellsTaken;
        for (ChartItem* item : order) {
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
            for (ChartItem* item : order)
                if (item->sfcItem().get() == engine &&
                    (!bars || (open ? item->isOpen() : item->isClose())))
                    ++count;
            return count;
        };
        std::vector<EnginePtr> engineItems;
        collect(chart()->getRootItem(), engineItems);
        for (const EnginePtr& engine : engineItems) {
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
                out << "branching " << engine.get() << " has " << shownFor(engine.get(), true, false)
                    << " close bars\n";
        }
        return out.str();
    }

    /// The engine chart in the text form (jumps to the root step as "j:Init" whatever its name).
    static std::string text(const EnginePtr& item) {
        std::string out;
        for (EnginePtr current = item; current; current = current->getNext()) {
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
                    out += (i ? " | " : " ") + text(b->getStartItem(i));
                out += " )";
            }
        }
        return out;
    }

    /// Every engine item from the item on, branchings before their branches.
    static void collect(const EnginePtr& item, std::vector<EnginePtr>& items) {
        for (EnginePtr current = item; current; current = current->getNext()) {
            items.push_back(current);
            if (auto* complex = dynamic_cast<lumgen::sfc::SFCComplex*>(current.get()))
                for (auto it = complex->getStartItemsBegin(); it != complex->getStartItemsEnd(); ++it)
                    collect(*it, items);
        }
    }

    /// The graph holds its invariants and equals a model built afresh.
    void expectSound(const std::string& context = std::string()) const {
        EXPECT_EQ(violations(), "") << context << "\n" << dump();
        EXPECT_EQ(dump(), freshDump()) << context;
    }
};

} // namespace editor_test
