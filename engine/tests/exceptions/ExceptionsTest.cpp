/*
 * Checks that every model exception class builds its exact message text and can be caught both as
 * util::Exception and as std::exception. Each Case pairs a lambda that throws with the text its
 * what() must return. caught runs the lambda and turns the outcome into a string, so a missing or
 * foreign exception shows up as a marker text rather than aborting the loop. Classes checked only
 * through a static message builder have that text wrapped in util::Exception. A last test checks
 * that copying keeps the message and the stored members.
 */
#include <engine/model/Exceptions.h>
#include <engine/model/Type.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <exception>
#include <functional>
#include <string>
#include <vector>

using namespace lumgen;
using util::XmlString;

namespace {

// raise must throw on every call, because each case is raised twice.
struct Case {
    std::function<void()> raise;
    std::string message;
};

template <class E>
std::function<void()> raising(E exception) {
    return [exception] { throw exception; };
}

// Returns what() of a util::Exception when asUtil is set and rethrows it otherwise. Any other
// exception type, or a lambda that throws nothing, gives a marker text that matches none of the
// expected messages.
std::string caught(const std::function<void()>& raise, bool asUtil) {
    try {
        raise();
    } catch (const util::Exception& error) {
        if (asUtil)
            return error.what();
        // A bare throw rethrows the caught object itself, so the caller sees its original class.
        throw;
    } catch (...) {
        return "<not a util::Exception>";
    }
    return "<nothing thrown>";
}

} // namespace

TEST(Exceptions, EveryClassBuildsItsMessage) {
    // The template named T supplies both quoted names in the specialization message.
    auto typeTemplate = std::static_pointer_cast<model::TypeTemplate>(model::TypeTemplate::create("T"));
    auto int32 = model::PrimitiveType::create("int32", 32, true, "0");
    auto float32 = model::PrimitiveType::create("float", 32, true, "0");
    // Id 7 prints as the bare number 7, while the null id prints as the word null.
    const auto seven = util::UniqueId<model::Type>::fromValue(7);

    // Each Side holds the actor, connector, type name and type id, printed in that order on its
    // own line of the mismatch message.
    SDFConnectorTypesDoNotMatch::Side output{"Source", "out", "int32", "4"};
    SDFConnectorTypesDoNotMatch::Side input{"Target", "in", "float", "12"};

    // An empty name stays quoted as empty. TypeNotMapped drops the name part when the name is
    // empty. CodeTemplateSpecializationNotFound adds the specialization only when its flag is set.
    const std::vector<Case> cases = {
        {[] { throw ActorTypeNotRegistered("Orvek GmbH Add"); }, "Actor type \"Orvek GmbH Add\" could not be found!"},
        {[] { throw ActorTypeNotRegistered(""); }, "Actor type \"\" could not be found!"},
        {[] { throw ActorVariantAlreadyExists("Robot", "Motor"); },
         "Device \"Robot\" already has an actor variant with name \"Motor\"."},
        {[] { throw ActorVariantDoesNotExist("Robot", "Motor"); },
         "An actor variant \"Motor\" does not exist in device \"Robot\"."},
        {[] { throw ActorVariantIsInUse("Robot", "Motor"); },
         "Actor variant \"Motor\" in device \"Robot\" is still in use."},
        {[] { throw DeviceInputAlreadyExists("Box", "din0"); },
         "Device \"Box\" already has an input interface with name \"din0\"."},
        {[] { throw DeviceInputDoesNotExist("Box", "din0"); },
         "An input interface \"din0\" does not exist in device \"Box\"."},
        {[] { throw DeviceOutputAlreadyExists("Box", "dout0"); },
         "Device \"Box\" already has an output interface with name \"dout0\"."},
        {[] { throw DeviceOutputDoesNotExist("Box", "dout0"); },
         "An output interface \"dout0\" does not exist in device \"Box\"."},
        {[] { throw DuplicateCodeTemplateNameException("main.c"); },
         "Code template destination name \"main.c\" used more than once!"},
        {[] { throw EdgeNotRegistered(); }, "The edge you are trying to access has never been registered!"},
        {[] { throw InterfaceNotUniqueException("speed"); }, "Interface variable \"speed\" is ambiguous!"},
        {[=] { throw InterfaceTypeMismatchException("speed", int32, float32); },
         "Interface variable \"speed\" has been declared with both type \"int32\" as well as type \"float\"!"},
        {[=] { throw InvalidTypeSpecializationException(*typeTemplate, seven); },
         "Unsupported specialization 7 requested for type template \"T\" (default type is \"T\")!"},
        {[] { throw NameIsNotUniqueException("Add"); }, "The name Add has already been used."},
        {[] { throw NegativeScheduleCounter(); }, "A counter in a simulated run of the schedule has become negative."},
        {[] { throw PortBufferUnderrun(); }, "A read was performed on an empty buffer."},
        {[] { throw ProjectParserException(nullptr, "Could not add unit with name a"); },
         "Could not add unit with name a"},
        {[] { throw SDFCouldNotInsertedEdge(); }, "Failed to insert edge into SDF graph."},
        {[] { throw SDFInconsistentGraph(); }, "The graph is inconsistent."},
        {[] { throw TypeNotMapped(util::UniqueId<model::Type>::null(), "foo"); },
         "There is no mapping for type with name \"foo\" (ID null) in the current toolchain definition."},
        {[=] { throw TypeNotMapped(seven, ""); },
         "There is no mapping for type with ID 7 in the current toolchain definition."},
        {[] { throw UnableToGenerateUniqueIdException("actor_a"); },
         "Unable to generate unique name for prefix \"actor_a\"!"},
        {[] { throw device::gen::NoDeviceInstanceVisitor(); }, "Generator is not a DeviceInstanceVisitor!"},
        {[] { throw device::gen::NoDeviceTypeVisitor(); }, "Generator is not a DeviceTypeVisitor!"},
        {[] { throw gen::NoGenericVisitor(); }, "Generator is not a GenericVisitor!"},
        {[] { throw gen::NoProjectVisitor(); }, "Generator is not a ProjectVisitor!"},
        {[] { throw util::Exception(ActorNotRegistered::message("Add 1")); },
         "The actor \"Add 1\" has not been registered!"},
        {[] { throw util::Exception(CodeTemplateSpecializationNotFound::message(false, "")); },
         "No matching specialization for code template."},
        {[] { throw util::Exception(CodeTemplateSpecializationNotFound::message(true, "orvek_gmbh_add_float")); },
         "No matching specialization for code template (specialization: orvek_gmbh_add_float)."},
        {[] { throw util::Exception(SDFInConnectorAlreadyConnected::message("in", "Add")); },
         "In-connector in of actor Add has already been connected."},
        {[=] { throw util::Exception(SDFConnectorTypesDoNotMatch::message(output, input)); },
         "The types of the output and input connector to be connected do not match:\n"
         "Actor \"Source\", connector \"out\" has type \"int32\" (ID 4)\n"
         "Actor \"Target\", connector \"in\" has type \"float\" (ID 12)"},
    };
    // Each case is raised once through caught and once into a std::exception handler. A class not
    // derived from std::exception would escape the second try and fail the test.
    for (const Case& c : cases) {
        EXPECT_EQ(caught(c.raise, true), c.message);
        // Handlers for std::exception catch them too, with the same message.
        try {
            c.raise();
        } catch (const std::exception& error) {
            EXPECT_EQ(std::string(error.what()), c.message);
        }
    }
    // The header and the two sides make three lines, so the text holds exactly two line breaks.
    const std::string mismatch = SDFConnectorTypesDoNotMatch::message(output, input);
    EXPECT_EQ(std::count(mismatch.begin(), mismatch.end(), '\n'), 2);
}

// Copy construction keeps the what() text as well as the type id 3 and the type name.
TEST(Exceptions, CopiesKeepMessageAndMembers) {
    const TypeNotMapped original(util::UniqueId<model::Type>::fromValue(3), "pose");
    const TypeNotMapped copy(original);
    EXPECT_STREQ(copy.what(), original.what());
    EXPECT_EQ(copy.getTypeId().value(), 3u);
    EXPECT_EQ(copy.getTypeName(), XmlString("pose"));
}
