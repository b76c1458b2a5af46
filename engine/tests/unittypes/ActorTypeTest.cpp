/*
 * Checks ActorType objects built in code rather than loaded: the shared name space of connectors
 * and state variables, the order in which members are kept, how a unit's own templates shadow the
 * system type list, ids and identifiers, and the notifications of ConnectorTypeInfo. Types come
 * from BasicActorType::create, and member types from the type list the test environment loads.
 * names() and Recorder turn iterator ranges and notifications into vectors for comparison.
 */
#include "Environment.h"

#include <engine/gen/session/SerializationIdSession.h>
#include <engine/sdf/ActorType.h>
#include <engine/sdf/CodeTemplate.h>

#include <common/TypeList.h>

#include <lumutil/Side.h>

#include <string>
#include <utility>
#include <vector>

using lumgen::model::TypeTemplate;
using lumgen::observer::DataRole;
using lumgen::observer::Observable;
using lumgen::sdf::ActorType;
using lumgen::sdf::BasicActorType;
using lumgen::sdf::ConnectorType;
using lumgen::sdf::ConnectorTypeInfo;
using lumgen::test::listedType;
using orvek::core::variant::Variant;
using util::XmlString;
namespace roles = lumgen::observer;

namespace {

// Accepts any iterator over pairs whose first is the name and keeps iteration order, so tests see
// the order in which the type stores its members.
template <class Iterator> std::vector<std::string> names(Iterator begin, Iterator end) {
    std::vector<std::string> result;
    for (; begin != end; ++begin)
        result.push_back(begin->first);
    return result;
}

class Recorder : public lumgen::observer::Observer {
public:
    // Keeps each role and payload in arrival order; the source is ignored.
    void on_notify(const DataRole& role, Observable*, const Variant& payload) override {
        seen.emplace_back(role, payload);
    }
    std::vector<std::pair<DataRole, Variant>> seen;
};

} // namespace

using UnitTypeTest = lumgen::test::UnitTypesTest;

// Each add returns false when any of the three kinds already uses the name, and the refused member
// is not added, as the counts of one each show.
TEST_F(UnitTypeTest, InputsOutputsAndStateVariablesShareOneNameSpace) {
    const auto type = BasicActorType::create("Names");
    const auto floatType = listedType("float");
    ASSERT_TRUE(type->addInputConnector(floatType, "x"));
    EXPECT_FALSE(type->addOutputConnector(floatType, "x"));
    EXPECT_FALSE(type->addStateVariable(floatType, "x"));
    ASSERT_TRUE(type->addStateVariable(floatType, "s"));
    EXPECT_FALSE(type->addInputConnector(floatType, "s"));
    EXPECT_FALSE(type->addOutputConnector(floatType, "s"));
    // Names are exact byte strings: case matters.
    ASSERT_TRUE(type->addOutputConnector(floatType, "X"));

    EXPECT_EQ(type->getNumInputConnectors(), 1);
    EXPECT_EQ(type->getNumOutputConnectors(), 1);
    EXPECT_EQ(type->getNumStateVariables(), 1);
    EXPECT_EQ(type->getInputConnector("x")->getType(), floatType);
    // The output x was refused, so no output of that name exists.
    EXPECT_FALSE(type->getOutputConnector("x"));
    EXPECT_FALSE(type->getInputConnector("X"));
}

// Members are listed in the order added, not sorted; connectors count 3 inputs plus 1 output,
// giving 4, with the 3 state variables left out.
TEST_F(UnitTypeTest, KeepsTheOrderOfAddingAndCountsConnectorsWithoutStateVariables) {
    const auto type = BasicActorType::create("Order");
    const auto intType = listedType("int32");
    for (const char* name : {"zeta", "alpha", "mid"})
        type->addInputConnector(intType, name);
    type->addOutputConnector(intType, "out");
    for (const char* name : {"s3", "s1", "s2"})
        type->addStateVariable(intType, name);

    EXPECT_EQ(names(type->getInputConnectorsBegin(), type->getInputConnectorsEnd()),
              (std::vector<std::string>{"zeta", "alpha", "mid"}));
    EXPECT_EQ(names(type->getStateVariablesBegin(), type->getStateVariablesEnd()),
              (std::vector<std::string>{"s3", "s1", "s2"}));
    EXPECT_EQ(type->getNumConnectors(), 4);

    const auto connector = type->getInputConnector("alpha");
    EXPECT_EQ(connector->getKind(), ConnectorType::Input);
    EXPECT_EQ(type->getOutputConnector("out")->getKind(), ConnectorType::Output);
    // Connectors and state variables both refer back to the id of their unit type.
    EXPECT_EQ(connector->getOwner(), type->getId());
    EXPECT_EQ(type->getStateVariable("s1")->getOwner(), type->getId());
    EXPECT_EQ(connector->getVarName(), "alpha");
    EXPECT_EQ(connector->accessMode(), lumgen::model::VariableType::ReadWrite);
    // Without a layout a connector stands at its place among the connectors of its kind.
    EXPECT_EQ(connector->getInfo()->position(), 1u);
}

// addType makes the template reachable by id and xml name in that unit only; other units and the
// global registry still resolve float to the listed type, and a name unknown everywhere gives
// null.
TEST_F(UnitTypeTest, OwnTemplatesShadowTheTypeListOnlyThroughTheirUnitType) {
    const auto shadowing = BasicActorType::create("Shadowing");
    const auto plain = BasicActorType::create("Plain");
    const auto floatTemplate = TypeTemplate::create("float");
    shadowing->addType(floatTemplate->getId(true), "float", floatTemplate);

    EXPECT_EQ(shadowing->getType(XmlString("float")), floatTemplate);
    EXPECT_EQ(shadowing->getType(floatTemplate->getId(true)), floatTemplate);
    EXPECT_EQ(plain->getType(XmlString("float")), listedType("float"));
    EXPECT_EQ(shadowing->getType(XmlString("int32")), listedType("int32"));
    EXPECT_EQ(lumgen::model::TypeRegistry::singleton().getType(XmlString("float")), listedType("float"));
    EXPECT_FALSE(shadowing->getType(XmlString("nosuchtype")));
}

// Two units with the same xml id still get distinct ids; the identifier is lower case with spaces
// as underscores, stays the same across calls in one session, and the session maps it back to the
// unit.
TEST_F(UnitTypeTest, IdsAreFreshAndTheIdentifierIsTheXmlIdInIdentifierForm) {
    const auto first = BasicActorType::create("Orvek GmbH Test Increment");
    const auto second = BasicActorType::create("Orvek GmbH Test Increment");
    EXPECT_NE(first->getId(), second->getId());
    EXPECT_EQ(first->getXmlId(), XmlString("Orvek GmbH Test Increment"));

    const auto session = lumgen::gen::session::SerializationIdSession::create();
    const std::string id = first->getIdentifier(*session);
    EXPECT_EQ(id, "orvek_gmbh_test_increment");
    EXPECT_EQ(first->getIdentifier(*session), id);
    EXPECT_EQ(session->getActorType(id), first.get());

    // A unit made in code has an info object with empty fields, no plug-in info and no code
    // templates.
    const auto info = first->getInfo();
    ASSERT_TRUE(info);
    EXPECT_TRUE(info->name.isEmpty());
    EXPECT_TRUE(info->icon.empty());
    EXPECT_FALSE(info->pluginInfo);
    EXPECT_TRUE(info->annotations.isEmpty());
    EXPECT_TRUE(first->getCodeTemplates().empty());
    EXPECT_FALSE(first->getCodeTemplate(ActorType::Step));
}

// setValueVisible changes the value but sends nothing; each other setter sends one role with the
// new value as payload, in call order.
TEST_F(UnitTypeTest, ConnectorTypeInfoNotifiesEveryChangeButTheValueVisibility) {
    ConnectorTypeInfo info;
    EXPECT_EQ(info.side(), 0);
    EXPECT_TRUE(info.visible());
    EXPECT_TRUE(info.valueVisible());
    EXPECT_TRUE(info.description().isEmpty());

    Recorder recorder;
    info.registerObserver(&recorder);
    info.setValueVisible(false);
    EXPECT_TRUE(recorder.seen.empty());
    info.setDescription("Speed in m/s");
    info.setSide(util::SideRight);
    info.setPosition(3);
    info.setVisible(false);

    ASSERT_EQ(recorder.seen.size(), 4u);
    EXPECT_EQ(recorder.seen[0].first, roles::DescriptionChanged);
    EXPECT_EQ(recorder.seen[0].second.value<std::string>(), "Speed in m/s");
    EXPECT_EQ(recorder.seen[1].first, roles::ConnectorSideChanged);
    EXPECT_EQ(recorder.seen[1].second.value<int>(), util::SideRight);
    EXPECT_EQ(recorder.seen[2].first, roles::ConnectorPositionChanged);
    EXPECT_EQ(recorder.seen[2].second.value<unsigned int>(), 3u);
    EXPECT_EQ(recorder.seen[3].first, roles::ConnectorVisibilityChanged);
    EXPECT_EQ(recorder.seen[3].second.value<bool>(), false);

    // A unit's connector holds a copy: same fields, none of the observers.
    ConnectorTypeInfo copy(info);
    EXPECT_EQ(copy.description(), XmlString("Speed in m/s"));
    EXPECT_EQ(copy.side(), util::SideRight);
    EXPECT_EQ(copy.position(), 3u);
    EXPECT_FALSE(copy.visible());
    EXPECT_FALSE(copy.valueVisible());
    // Changing the copy notifies nobody, so the recorder still holds four entries.
    copy.setPosition(4);
    EXPECT_EQ(recorder.seen.size(), 4u);
}
