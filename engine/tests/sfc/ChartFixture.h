#pragma once

// What the sequence-chart tests share: a project with a device that offers unit variants, a chart
// of that project, and small makers of steps, transitions and branchings.

#include <sfc/ChartLinks.h>
#include <units/UnitTestSupport.h>

#include <engine/model/GlobalVariable.h>
#include <engine/model/TypeRegistry.h>
#include <engine/sfc/Model.h>
#include <engine/sfc/SFCAlternative.h>
#include <engine/sfc/SFCJump.h>
#include <engine/sfc/SFCParallel.h>
#include <engine/sfc/SFCSimple.h>
#include <engine/sfc/SFCTransition.h>

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace lumgen {
namespace test {

using sfc::SFCItem;

inline const util::XTime tenMilliseconds(0, 10000000);

class ChartFixture : public UnitFixture, public ChartLinks {
protected:
    void SetUp() override {
        UnitFixture::SetUp();
        chart = sfc::Model::create(project.get());
    }

    /// A new step named as given (made unique among the chart's steps).
    std::shared_ptr<sfc::SFCSimple> step(const std::string& name) const {
        auto item = std::static_pointer_cast<sfc::SFCSimple>(sfc::SFCSimple::create(chart.get(), tenMilliseconds));
        item->setName(util::XmlString(name));
        return item;
    }
    std::shared_ptr<sfc::SFCTransition> transition(const std::string& guard = "true") const {
        auto item = std::static_pointer_cast<sfc::SFCTransition>(sfc::SFCTransition::create(chart.get()));
        item->setExprStr(util::XmlString(guard));
        return item;
    }
    std::shared_ptr<sfc::SFCAlternative> alternative() const {
        return std::static_pointer_cast<sfc::SFCAlternative>(sfc::SFCAlternative::create(chart.get()));
    }
    std::shared_ptr<sfc::SFCParallel> parallel() const {
        return std::static_pointer_cast<sfc::SFCParallel>(sfc::SFCParallel::create(chart.get()));
    }
    std::shared_ptr<sfc::SFCJump> jump(const SFCItem::Ptr& destination) const {
        return std::static_pointer_cast<sfc::SFCJump>(sfc::SFCJump::create(chart.get(), destination));
    }

    /// Makes the items the chart's root sequence.
    void root(std::initializer_list<SFCItem::Ptr> items) const { ChartLinks::root(*chart, items); }

    /// A data-flow program of the project with output-interface units of the given names.
    std::shared_ptr<sdf::Model> programWithOutputs(const std::string& name, std::initializer_list<std::string> outputs) {
        auto result = addProgram(*project, name);
        for (const auto& output : outputs) {
            auto variant = boundVariant(*instance, *result, outputVariant());
            EXPECT_TRUE(variant);
            place(*result, *instance, variant, output);
        }
        return result;
    }
    /// The one variant of the output-interface type that the device offers.
    std::string outputVariant() {
        if (!outputOffered) {
            instance->addDynamicActorVariant(util::XmlString("output"), util::XmlString("Orvek GmbH Output Interface"),
                                             false, true, util::XmlString(), util::XmlString(), 0, nullptr);
            outputOffered = true;
        }
        return "output";
    }
    /// The value connector of the program's output-interface unit of that name.
    static std::shared_ptr<model::Variable> output(const sdf::Model& program, const std::string& name) {
        for (auto* vertex : program.getSDFGraph()->getGraph().vertices()) {
            auto actor = program.getSDFGraph()->getActor(vertex);
            if (actor->getName() == util::XmlString(name))
                return actor->getInConnector("value");
        }
        return nullptr;
    }

    std::shared_ptr<model::GlobalVariable> global(const std::string& name, const char* type = "float") {
        project->addGlobalVariable(name, model::TypeRegistry::singleton().getType(util::XmlString(type)));
        return project->globalVariableByName(name);
    }

    /// The names of the steps in chart order.
    std::vector<std::string> stepNames() const {
        std::vector<std::string> names;
        for (const auto& item : chart->getSFCSimples())
            names.push_back(item->getName().toStdString());
        return names;
    }

    std::shared_ptr<sfc::Model> chart;
    bool outputOffered = false;
};

} // namespace test
} // namespace lumgen
