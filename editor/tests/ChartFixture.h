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

#include "ChartChecks.h"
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

    // ---- items by token ----
    /// The shown item of a token of the text form: "s:Name" a step, "t:cond" the transition with that
    /// condition, "j:Name" the jump to that step; "aopen:", "aclose:", "popen:", "pclose:" followed by a
    /// token the bar of the branching that holds that item (the innermost).
    ModelIndex id(const std::string& token) const {
        const auto colon = token.find(':');
        const std::string kind = token.substr(0, colon);
        const std::string rest = token.substr(colon + 1);
        if (kind.size() > 1) {
            const ModelIndex inner = id(rest);
            const auto* parent = model().item(inner)->sfcItem()->getParent();
            const int type = kind == "popen" ? wirebench::sfc::model::ParallelOpenType : kind == "pclose" ? wirebench::sfc::model::ParallelCloseType
                             : kind == "aopen" ? wirebench::sfc::model::AlternativeOpenType : wirebench::sfc::model::AlternativeCloseType;
            for (const auto& entry : model().items())
                if (entry.second->sfcItem().get() == parent && entry.second->type() == type)
                    return entry.first;
            ADD_FAILURE() << "no bar " << token;
            return 0;
        }
        for (const auto& entry : model().items()) {
            const ChartItem& item = *entry.second;
            const bool matches =
                (kind == "s" && (item.type() == wirebench::sfc::model::StepType || item.type() == wirebench::sfc::model::InitialStepType) &&
                 item.data(wirebench::sfc::model::NameRole).toString().toStdString() == rest) ||
                (kind == "t" && item.type() == wirebench::sfc::model::TransitionType && item.data(wirebench::sfc::model::ConditionRole).toString().toStdString() == rest) ||
                (kind == "j" && item.type() == wirebench::sfc::model::JumpType && item.data(wirebench::sfc::model::JumpDestinationRole).toString().toStdString() == rest);
            if (matches)
                return entry.first;
        }
        ADD_FAILURE() << "no item " << token;
        return 0;
    }
    QList<ModelIndex> ids(std::initializer_list<const char*> tokens) const {
        QList<ModelIndex> found;
        for (const char* token : tokens)
            found.append(id(token));
        return found;
    }


    // ---- checks ----
    /// The chart as text with the items numbered in the order of the model's refresh.
    std::string dump() const { return wirebench::sfc::tools::dumpChart(model(), true).toStdString(); }
    /// The same for a model built afresh from the engine chart.
    std::string freshDump() const {
        const auto fresh = ChartModel::create(chart(), project.get());
        return wirebench::sfc::tools::dumpChart(*fresh, true).toStdString();
    }

    /// What is wrong with the graph, one line each; empty when nothing is (chartViolations).
    std::string violations(bool cells = true) const { return chartViolations(model(), chart(), cells); }

    /// The engine chart in the text form (jumps to the root step as "j:Init" whatever its name).
    static std::string text(const EnginePtr& item) { return chartText(item); }

    /// Every engine item from the item on, branchings before their branches.
    static void collect(const EnginePtr& item, std::vector<EnginePtr>& items) { collectChart(item, items); }

    /// The graph holds its invariants and equals a model built afresh.
    void expectSound(const std::string& context = std::string()) const {
        EXPECT_EQ(violations(), "") << context << "\n" << dump();
        EXPECT_EQ(dump(), freshDump()) << context;
    }
};

} // namespace editor_test
