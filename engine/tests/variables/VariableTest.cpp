/*
 * Checks plain variables and variable types. It covers how writes, property changes and type
 * changes are announced to observers, and how a variable over a template converts its value when
 * the selection changes. It also covers how variable types clone, and how initial values, access
 * mode and visibility are read from XML elements. The fixture clears the singleton type list and
 * declares six types with defaults. InitialValuesTest also loads a group "numbers" from a
 * temporary types file and builds a variable type over a four-type template. XML snippets are
 * wrapped in a dev:input element that declares the var and dev namespaces before they are loaded.
 */
#include <engine/gen/GenericVisitor.h>
#include <engine/gen/session/SerializationIdSession.h>
#include <engine/model/Exceptions.h>
#include <engine/model/GlobalVariable.h>
#include <engine/model/TypeRegistry.h>
#include <engine/model/Variable.h>

#include <common/LogCapture.h>
#include <common/TempFile.h>
#include <common/TypeList.h>
#include <common/Xml.h>

#include <lumutil/gen/Generator.h>
#include <orvek/navigation/Pose.h>
#include <plugin/gui/PropertyBuffer.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <future>
#include <string>
#include <vector>

using lumgen::model::GlobalVariable;
using lumgen::model::PrimitiveType;
using lumgen::model::TypeId;
using lumgen::model::TypePtr;
using lumgen::model::TypeRegistry;
using lumgen::model::TypeTemplate;
using lumgen::model::Variable;
using lumgen::model::VariableType;
using lumgen::observer::DataRole;
using lumgen::observer::Observable;
using lumgen::test::LogCapture;
using lumgen::test::XmlDocument;
using lumutil::Log;
using orvek::core::variant::Variant;
using util::XmlString;
namespace roles = lumgen::observer;

namespace {

// One observer call as received: the role, the sender and the payload variant.
struct Note {
    DataRole role;
    Observable* source;
    Variant payload;
};

class Listener : public lumgen::observer::Observer {
public:
    // Stores every note, whatever its role, in the order it arrives.
    void on_notify(const DataRole& role, Observable* source, const Variant& payload) override {
        notes.push_back(Note{role, source, payload});
    }
    // Returns only the roles, so whole sequences can be compared in one expectation.
    std::vector<DataRole> roles() const {
        std::vector<DataRole> result;
        for (const Note& note : notes)
            result.push_back(note.role);
        return result;
    }
    std::vector<Note> notes;
};

using Roles = std::vector<DataRole>;

/// The singleton type list holds bool, int16, int32, float, string and pose, declared in that order.
class VariableTest : public ::testing::Test {
protected:
    void SetUp() override {
        orvek::navigation::init();
        // The list is cleared before declaring, so each test sees exactly these six types in this
        // order.
        TypeRegistry::done();
        lumgen::test::declareTypes(
            {{"bool", "false"}, {"int16", "0"}, {"int32", "0"}, {"float", "0"}, {"string", ""}, {"pose", ""}});
    }
    void TearDown() override {
        lumgen::model::GlobalVariableTypeHelper::reset();
        TypeRegistry::done();
    }

    static TypePtr type(const char* name) { return lumgen::test::listedType(name); }
    static TypeId id(const char* name) { return lumgen::test::listedId(name); }

    /// A variable of a template over int16, float and string, currently int16, valued 3.
    static std::shared_ptr<Variable> templateVariable() {
        const TypePtr selectable = TypeTemplate::create("T");
        auto& t = static_cast<TypeTemplate&>(*selectable);
        for (const char* name : {"int16", "float", "string"})
            t.addSpecialization(id(name));
        t.setCurrentSpecializationId(id("int16"));
        auto variableType = VariableType::create(selectable, "value");
        // "3" is parsed for int16. Since int16 is current, the variable created below reads 3 as
        // an int16.
        variableType->setInitialValue(type("int16"), "3");
        // The same template object serves as the variable type's type and as the variable's type,
        // so changing its selection reaches the variable.
        return Variable::create(variableType, selectable, VariableType::ReadWrite);
    }
};

} // namespace

TEST_F(VariableTest, WritesAreToldApartByStampNotByContent) {
    auto variable =
        Variable::create(VariableType::create(type("int32"), "speed"), type("int32"), VariableType::ReadWrite);
    Listener listener;
    // Registered without a role, so the listener receives notes of every role.
    variable->registerObserver(&listener);

    // Writing back the variant just read sends only ValueWritten, because its id is unchanged and
    // nothing counts as changed.
    variable->write(variable->read()); // the same write again
    EXPECT_EQ(listener.roles(), (Roles{roles::ValueWritten}));

    const Variant five(std::int32_t(5));
    variable->write(five);
    // A new Variant with equal content has a new id, so it counts as a change. Each of these two
    // writes sends ValueChanged and then ValueWritten.
    variable->write(Variant(std::int32_t(5))); // equal content, a new write
    EXPECT_EQ(listener.roles(), (Roles{roles::ValueWritten, roles::ValueChanged, roles::ValueWritten,
                                       roles::ValueChanged, roles::ValueWritten}));
    // The ValueChanged payload is the written variant itself, compared by id.
    EXPECT_EQ(listener.notes[1].payload.getId(), five.getId());
    EXPECT_EQ(listener.notes[1].source, variable.get());
    // read returns the variant of the last write, the one announced by the second ValueChanged.
    EXPECT_EQ(variable->read().getId(), listener.notes[3].payload.getId());
}

TEST_F(VariableTest, WriteNotifiesAfterReleasingTheVariable) {
    auto variable = Variable::create(VariableType::create(type("int32"), "v"), type("int32"), VariableType::ReadWrite);
    class ReadsOnAnotherThread : public lumgen::observer::Observer {
    public:
        explicit ReadsOnAnotherThread(Variable& variable) : variable_(variable) {}
        void on_notify(const DataRole&, Observable*, const Variant&) override {
            // The observer reads on another thread and waits up to five seconds. If write still
            // held the variable while notifying, the read would not finish and completed would
            // stay false.
            auto reader = std::async(std::launch::async, [this] { return variable_.read(); });
            completed = reader.wait_for(std::chrono::seconds(5)) == std::future_status::ready;
        }
        bool completed = false;

    private:
        Variable& variable_;
    } observer(*variable);
    variable->registerObserver(roles::ValueWritten, &observer);
    variable->write(Variant(std::int32_t(1)));
    EXPECT_TRUE(observer.completed);
}

TEST_F(VariableTest, Properties) {
    auto variable = Variable::create(VariableType::create(type("float"), "x"), type("float"), VariableType::ReadOnly);
    // ReadOnly reads as 1 through the property, and ReadWrite as 2. On this unconnected variable,
    // connected edges reads -1.
    EXPECT_EQ(variable->getProperty(Variable::accessModeProperty).value<int>(), 1);
    EXPECT_EQ(variable->getProperty(Variable::connectedEdgesProperty).value<int>(), -1);
    EXPECT_EQ(variable->getProperty(Variable::typeProperty).value<std::string>(), "float");
    EXPECT_TRUE(variable->getProperty(Variable::debugProperty).value<bool>());
    EXPECT_TRUE(variable->getProperty(Variable::visibleProperty).isEmpty());
    // Each getProperty call builds a new Variant, so two reads of debug carry different ids.
    EXPECT_NE(variable->getProperty("debug").getId(), variable->getProperty("debug").getId());

    Listener listener;
    variable->registerObserver(&listener);
    // The type cannot be set as a property, and unknown names are refused. Refusals notify
    // nothing.
    EXPECT_FALSE(variable->setProperty(Variable::typeProperty, Variant(std::string("int16"))));
    EXPECT_FALSE(variable->setProperty("unknown", Variant(1)));
    EXPECT_TRUE(listener.notes.empty());

    EXPECT_TRUE(variable->setProperty(Variable::debugProperty, Variant(false)));
    EXPECT_FALSE(variable->getProperty(Variable::debugProperty).value<bool>());
    EXPECT_TRUE(variable->setProperty(Variable::accessModeProperty, Variant(1))); // unchanged, still announced
    ASSERT_EQ(listener.roles(), (Roles{roles::PropertyChanged, roles::PropertyChanged}));
    EXPECT_EQ(listener.notes[0].payload.value<std::string>(), "debug");
    EXPECT_EQ(listener.notes[1].payload.value<std::string>(), "access-mode");

    variable->setAccessMode(VariableType::ReadOnly); // the same mode: nothing
    EXPECT_EQ(listener.notes.size(), 2u);
    // A different mode is announced as a PropertyChanged note with the payload "access-mode".
    variable->setAccessMode(VariableType::ReadWrite);
    EXPECT_EQ(variable->accessMode(), VariableType::ReadWrite);
    ASSERT_EQ(listener.notes.size(), 3u);
    EXPECT_EQ(listener.notes[2].payload.value<std::string>(), "access-mode");

    // The buffer holds only the two settable properties: access-mode, where 2 means ReadWrite, and
    // debug.
    const auto buffer = variable->getProperties();
    ASSERT_EQ(buffer->size(), 2u);
    EXPECT_EQ(buffer->get("access-mode").value<int>(), 2);
    EXPECT_FALSE(buffer->get("debug").value<bool>());
}

TEST_F(VariableTest, ATypeChangeConvertsTheValueThroughItsTextAndIsPassedOn) {
    auto variable = templateVariable();
    EXPECT_EQ(variable->read().value<std::int16_t>(), 3);
    EXPECT_TRUE(variable->canSelectType());
    Listener listener;
    variable->registerObserver(&listener);

    auto& selectable = static_cast<TypeTemplate&>(*variable->getType());
    // The int16 value 3 becomes the float 3.0 through its text "3". Observers get ValueChanged,
    // then ValueWritten, then TypeChanged, whose payload is the new TypeId.
    selectable.setCurrentSpecializationId(id("float"));
    EXPECT_EQ(variable->read().value<float>(), 3.0f);
    ASSERT_EQ(listener.roles(), (Roles{roles::ValueChanged, roles::ValueWritten, roles::TypeChanged}));
    EXPECT_EQ(listener.notes[2].source, variable.get());
    EXPECT_EQ(*listener.notes[2].payload.get<TypeId>(), id("float"));
    EXPECT_EQ(variable->getProperty("type").value<std::string>(), "float");

    // A text the new type cannot read leaves no value.
    LogCapture log;
    // The written text survives the switch to string. The switch to int16 cannot parse it, logs
    // one warning and leaves the variable empty.
    variable->write(Variant(std::string("three")));
    selectable.setCurrentSpecializationId(id("string"));
    selectable.setCurrentSpecializationId(id("int16"));
    EXPECT_TRUE(variable->read().isEmpty());
    EXPECT_EQ(log.entries(),
              (std::vector<LogCapture::Entry>{{Log::Warning, "Unable to convert value \"three\" to type \"int16\"!"}}));

    // A selection that is no primitive type of the list keeps the value.
    variable->write(Variant(std::int16_t(4)));
    const TypeId floatId = id("float");
    // float is removed from the singleton list, so the next selection names no listed primitive
    // type. The value is kept, and a note is logged instead of a conversion.
    TypeRegistry::singleton().remove(floatId, "float");
    log.clear();
    selectable.setCurrentSpecializationId(floatId);
    EXPECT_EQ(variable->read().value<std::int16_t>(), 4);
    EXPECT_EQ(log.texts(), (std::vector<std::string>{
                               "Automatic value conversion on type change implemented for primitive types only!"}));
}

namespace {

// Records only the variable it is handed; the other visits do nothing.
class Visitor : public lumutil::gen::Generator, public lumgen::gen::GenericVisitor {
public:
    void visitCodeTemplate(const std::shared_ptr<lumgen::CodeTemplate>&) override {}
    void visitPlatform(const std::shared_ptr<lumgen::gen::build::Platform>&) override {}
    void visitType(const std::shared_ptr<lumgen::model::Type>&) override {}
    void visitVariable(const std::shared_ptr<Variable>& variable) override { visited = variable; }
    std::shared_ptr<Variable> visited;
};

} // namespace

TEST_F(VariableTest, NameIdentifierGeneratorsAndDestruction) {
    auto variable = Variable::create(VariableType::create(type("bool"), "on"), type("bool"), VariableType::ReadWrite);
    EXPECT_EQ(variable->getVarName(), "on");
    auto session = lumgen::gen::session::SerializationIdSession::create();
    // For a plain variable, the identifier is its name.
    EXPECT_EQ(variable->getIdentifier(*session), "on");
    EXPECT_FALSE(variable->canSelectType());
    EXPECT_TRUE(variable->read().isEmpty()); // the variable type holds no initial value: no value
    Visitor visitor;
    variable->acceptGenerator(visitor);
    EXPECT_EQ(visitor.visited, variable);
    // Other is a Generator but no GenericVisitor, so acceptGenerator throws NoGenericVisitor.
    class Other : public lumutil::gen::Generator {
    } other;
    EXPECT_THROW(variable->acceptGenerator(other), lumgen::gen::NoGenericVisitor);

    // A destroyed variable no longer observes its type.
    auto selectable = templateVariable();
    const TypePtr sharedType = selectable->getType();
    // After reset, only sharedType keeps the template alive. Changing its selection must not reach
    // the destroyed variable, and the test passes by not crashing.
    selectable.reset();
    static_cast<TypeTemplate&>(*sharedType).setCurrentSpecializationId(id("float"));
}

TEST_F(VariableTest, VariableTypesCloneWithANewTypeObjectAndDescription) {
    const TypePtr selectable = TypeTemplate::create("T");
    static_cast<TypeTemplate&>(*selectable).addSpecialization(id("int16"));
    static_cast<TypeTemplate&>(*selectable).setCurrentSpecializationId(id("int16"));
    auto original = VariableType::create(selectable, "n");
    original->setInitialValue(type("int16"), "9");
    original->setAccessMode(VariableType::ReadOnly);
    original->setHidden(true);
    original->description()->setDescription("count");

    // clone and duplicate are checked alike. Each gets its own type object with the same selection
    // and keeps the name, initial value, access mode and hidden flag. Each gets a new, empty
    // description.
    for (const auto& copy : {original->clone(), original->duplicate()}) {
        EXPECT_NE(copy->getType(), original->getType());
        EXPECT_EQ(copy->getType()->getXmlId(false), XmlString("int16"));
        EXPECT_EQ(copy->name(), "n");
        EXPECT_EQ(copy->initialValue().value<std::int16_t>(), 9);
        EXPECT_EQ(copy->accessMode(), VariableType::ReadOnly);
        EXPECT_TRUE(copy->hidden());
        EXPECT_NE(copy->description(), original->description());
        EXPECT_TRUE(copy->description()->description().isEmpty());
    }
    // A copy takes the values and the specialisations of its original; a change of either is its own.
    const auto copy = original->clone();
    copy->setInitialValue(type("int16"), "3");
    static_cast<TypeTemplate&>(*copy->getType()).addSpecialization(id("float"));
    original->setInitialValue(type("float"), "2");
    EXPECT_EQ(original->initialValue().value<std::int16_t>(), 9);
    EXPECT_EQ(copy->initialValue().value<std::int16_t>(), 3);
    EXPECT_EQ(copy->initialValues().count(id("float")), 0u);
    EXPECT_FALSE(selectable->hasSpecialization(id("float")));
    // Only the copy's template gained float; the original template did not.
    EXPECT_TRUE(copy->getType()->hasSpecialization(id("float")));

    auto plain = VariableType::create(type("float"), "f");
    // A primitive type is not copied, so the clone shares the same type object.
    EXPECT_EQ(plain->clone()->getType(), type("float"));
    // Defaults of a new variable type: ReadWrite, visible, and no initial value.
    EXPECT_EQ(plain->accessMode(), VariableType::ReadWrite);
    EXPECT_FALSE(plain->hidden());
    EXPECT_TRUE(plain->initialValue().isEmpty());
}

namespace {

// Spliced into every test document's root element so that the var: and dev: prefixes resolve.
const std::string ns = " xmlns:var=\"urn:var\" xmlns:dev=\"urn:dev\"";

/// A variable type over a template of int16, int32, float and string (the singleton's group
/// "numbers" holds int16, int32 and float).
class InitialValuesTest : public VariableTest {
protected:
    void SetUp() override {
        VariableTest::SetUp();
        const std::string groups = "<types:types xmlns:types=\"urn:types\"><types:groups>"
                                   "<types:group types:name=\"numbers\" types:default=\"float\">"
                                   "<types:include types:type=\"int16\"/><types:include types:type=\"int32\"/>"
                                   "<types:include types:type=\"float\"/></types:group></types:groups></types:types>";
        // Group "numbers" holds int16, int32 and float, with float as its default.
        loadGroups(groups);
        selectable = TypeTemplate::create("T");
        for (const char* name : {"int16", "int32", "float", "string"})
            static_cast<TypeTemplate&>(*selectable).addSpecialization(id(name));
        variableType = VariableType::create(selectable, "v");
    }

    // The temporary file exists only for this call. The quiet LogCapture keeps anything logged
    // while loading out of the tests' own captures.
    static void loadGroups(const std::string& text) {
        lumgen::test::TempFile file("types.xml", text);
        LogCapture quiet;
        TypeRegistry::loadTypes(file.path());
    }

    // Wraps content in a dev:input element with var:type T and passes a null registry. Returns
    // whether loadInitialValues succeeded.
    bool load(const std::string& content) {
        const XmlDocument document("<dev:input" + ns + " var:varname=\"v\" var:type=\"T\">" + content + "</dev:input>");
        return VariableType::loadInitialValues(nullptr, variableType, document.root());
    }
    std::string valueOf(const char* name) const {
        const auto found = variableType->initialValues().find(id(name));
        return found == variableType->initialValues().end() ? "<none>" : found->second.toString();
    }

    TypePtr selectable;
    std::shared_ptr<VariableType> variableType;
};

} // namespace

TEST_F(InitialValuesTest, NamedSpecialisationsShareTheValueAndTheOthersGetTheirDefaults) {
    LogCapture log;
    EXPECT_TRUE(load("<var:default var:val=\"7\"><var:specialization var:type=\"int32\"/>"
                     "<var:specialization var:type=\"float\"/></var:default><var:access>read-only</var:access>"));
    EXPECT_TRUE(log.entries().empty());
    // The value 7 goes to the two named specialisations. int16 and string, which are not named,
    // get their declared defaults, "0" and an empty string.
    EXPECT_EQ(valueOf("int32"), "7");
    EXPECT_EQ(valueOf("float"), "7");
    EXPECT_EQ(valueOf("int16"), "0");
    EXPECT_EQ(valueOf("string"), "");
    EXPECT_TRUE(variableType->initialValues().at(id("string")).is<std::string>());
    EXPECT_EQ(variableType->accessMode(), VariableType::ReadWrite); // loadInitialValues reads values only
}

TEST_F(InitialValuesTest, GroupsNameEachMemberOnce) {
    LogCapture log;
    // "numbers" expands to int16, int32 and float, each of which stores 1. string, named by
    // itself, gets "text".
    EXPECT_TRUE(load("<var:default var:val=\"1\"><var:specializationGroup var:group=\"numbers\"/></var:default>"
                     "<var:default var:val=\"text\"><var:specialization var:type=\"string\"/></var:default>"));
    EXPECT_TRUE(log.entries().empty());
    EXPECT_EQ(valueOf("int16"), "1");
    EXPECT_EQ(valueOf("float"), "1");
    EXPECT_EQ(valueOf("string"), "text");
}

TEST_F(InitialValuesTest, ASpecialisationNamedTwiceEndsTheReading) {
    LogCapture log;
    EXPECT_FALSE(load("<var:default var:val=\"1\"><var:specialization var:type=\"float\"/>"
                      "<var:specializationGroup var:group=\"numbers\"/></var:default>"));
    const auto entries = log.entries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].first, Log::Warning);
    // The text, then the file position of the group element.
    const std::string text = "Invalid (duplicate?) specialization for initial value of \"float\" in group "
                             "specification \"numbers\"! (test.xml, line 1, column ";
    // rfind at position 0 checks that the message starts with this text, leaving the column free.
    EXPECT_EQ(entries[0].second.rfind(text, 0), 0u) << entries[0].second;
    EXPECT_EQ(valueOf("int16"), "1"); // stored before the problem: kept
    EXPECT_EQ(valueOf("int32"), "1");

    log.clear();
    // A new variable type, so the values stored above play no part in what follows.
    variableType = VariableType::create(selectable, "v");
    // pose is listed but is not among the template's specialisations, and "nothing" is no type at
    // all. Each load fails with the same warning.
    EXPECT_FALSE(load("<var:default var:val=\"1\"><var:specialization var:type=\"pose\"/></var:default>"));
    EXPECT_FALSE(load("<var:default var:val=\"1\"><var:specialization var:type=\"nothing\"/></var:default>"));
    const auto texts = log.texts();
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_NE(texts[0].find("Invalid (duplicate?) specialization for initial value of \"pose\"!"), std::string::npos);
    EXPECT_NE(texts[1].find("Invalid (duplicate?) specialization for initial value of \"nothing\"!"),
              std::string::npos);
}

TEST_F(InitialValuesTest, AnUnknownGroupIsReportedAndTheRestIsRead) {
    LogCapture log;
    // The unknown group is logged as an error naming types.xml and skipped. The int16 entry after
    // it is still read, and the load succeeds.
    EXPECT_TRUE(load("<var:default var:val=\"2\"><var:specializationGroup var:group=\"missing\"/>"
                     "<var:specialization var:type=\"int16\"/></var:default>"));
    const auto texts = log.texts();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_NE(texts[0].find("Data type group \"missing\" has not been defined in types.xml!"), std::string::npos);
    EXPECT_EQ(log.entries()[0].first, Log::Error);
    EXPECT_EQ(valueOf("int16"), "2");
}

TEST_F(InitialValuesTest, ATemplateNeedsSpecialisationWiseValues) {
    LogCapture log;
    // A bare default for a template fails. The error message ends with the position of the element
    // in the test document.
    EXPECT_FALSE(load("<var:default var:val=\"2\"/>"));
    ASSERT_EQ(log.entries().size(), 1u);
    EXPECT_EQ(log.entries()[0].first, Log::Error);
    const std::string text = log.texts()[0];
    EXPECT_EQ(text, "Initialization values must be specified specialization-wise for type templates! (test.xml, "
                    "line 1, column 107)");

    // A primitive type takes a plain value.
    auto plain = VariableType::create(type("int16"), "p");
    const XmlDocument document("<dev:input" + ns + "><var:default var:val=\"12\"/></dev:input>");
    // For a primitive type, the plain value is parsed directly. Here the singleton registry is
    // passed where the other loads pass null.
    EXPECT_TRUE(VariableType::loadInitialValues(&TypeRegistry::singleton(), plain, document.root()));
    EXPECT_EQ(plain->initialValue().value<std::int16_t>(), 12);
    auto withoutDefault = VariableType::create(type("int16"), "q");
    const XmlDocument empty("<dev:input" + ns + "/>");
    // Without any default element the load still succeeds, and the map holds one entry.
    EXPECT_TRUE(VariableType::loadInitialValues(nullptr, withoutDefault, empty.root()));
    EXPECT_EQ(withoutDefault->initialValues().size(), 1u);
}

TEST_F(VariableTest, AccessAndVisibilityFromTheirElements) {
    const struct {
        std::string content;
        VariableType::AccessMode mode;
        bool hidden;
    } cases[] = {
        {"<var:access>read-only</var:access><var:visibility>hidden</var:visibility>", VariableType::ReadOnly, true},
        {"<var:access>read-write</var:access><var:visibility>visible</var:visibility>", VariableType::ReadWrite, false},
        {"<var:access>Read-Only</var:access><var:visibility>Hidden</var:visibility>", VariableType::ReadWrite, false},
        {"<var:access></var:access><var:visibility/>", VariableType::ReadWrite, false},
        {"<var:access>read-only</var:access><var:access>x</var:access>", VariableType::ReadWrite, true},
        {"<var:other>read-only</var:other>", VariableType::ReadOnly, true}, // nothing read: values stay
    };
    // Each case starts from ReadOnly and hidden, so the result shows whether an element overrides
    // those values or leaves them.
    for (const auto& c : cases) {
        auto variableType = VariableType::create(type("int16"), "v");
        variableType->setAccessMode(VariableType::ReadOnly);
        variableType->setHidden(true);
        const XmlDocument document("<dev:input" + ns + ">" + c.content + "</dev:input>");
        // Only the exact text "read-only" gives ReadOnly and only "hidden" gives hidden. Any other
        // text in a present element, including an empty one or a different case, gives ReadWrite
        // or visible. With two access elements the second decides. Without an element, the value
        // stays as it was.
        VariableType::loadAccessAndVisibility(variableType, document.root());
        EXPECT_EQ(variableType->accessMode(), c.mode) << c.content;
        EXPECT_EQ(variableType->hidden(), c.hidden) << c.content;
    }
}
