/*
 * Tests how the type registry loads an XML type list. Each test builds a file from the string
 * helpers below, loads it into the singleton through a temporary file while capturing the log, and
 * then inspects the registered types, the groups and the captured messages. The fixture calls
 * done() before and after every test, so each test starts from an empty registry and does not
 * depend on test order. Group members are read back as XML ids in the registry's iteration order,
 * and a group's default is read from its stored type id. The last test loads the installed list
 * and round-trips a sample text through every type in it.
 */
#include <engine/model/TypeRegistry.h>

#include <common/LogCapture.h>
#include <common/TempFile.h>
#include <common/TypeList.h>
#include <common/Xml.h>

#include <lumutil/Exception.h>
#include <orvek/core/variant/Serializer.h>
#include <orvek/cv/Init.h>
#include <orvek/navigation/Pose.h>

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

using lumgen::model::TypeId;
using lumgen::model::TypePtr;
using lumgen::model::TypeRegistry;
using lumgen::test::LogCapture;
using lumgen::test::TempFile;
using lumutil::Log;
using util::XmlString;

namespace {

/// The type list file made of the given primitive and groups parts (either may be left out).
std::string typeList(const std::string& primitive, const std::string& groups) {
    // Either part may be an empty string. The root element is always written, so a test can leave
    // out the <types:primitive> or <types:groups> container and check what is logged for it.
    return "<?xml version=\"1.0\"?>\n<types:types xmlns:types=\"urn:types\">" + primitive + groups + "</types:types>";
}

// Every type made here gets the same width and sign, so types differ only in id and default text.
// The default text is "0" unless one is given, as in type("bool", "false").
std::string type(const std::string& id, const std::string& defaultValue = "0") {
    return "<types:type types:id=\"" + id + "\" types:width=\"32\" types:signed=\"true\" types:defaultval=\"" +
           defaultValue + "\"/>";
}

/// Six numeric types, declared in this order.
const std::string sixTypes = "<types:primitive>" + type("bool", "false") + type("int16") + type("int32") +
                             type("float") + type("double") + type("float32") + "</types:primitive>";

// Shares one registry singleton across all tests. That is why it is reset on both sides of each
// test, and why helpers read from TypeRegistry::singleton() rather than from a local list.
class TypeListTest : public ::testing::Test {
protected:
    // done() removes the types and the groups; a later test shows the groups gone after it.
    // Calling it in both SetUp and TearDown keeps one test's list from reaching the next.
    void SetUp() override { TypeRegistry::done(); }
    void TearDown() override { TypeRegistry::done(); }

    /// Loads the file and gives what was logged.
    std::vector<LogCapture::Entry> load(const std::string& content) {
        // The temporary file exists only while this function runs, so loadTypes must finish
        // reading it before the scope ends.
        TempFile file("types.xml", content);
        // The capture starts before loading so that it records only what loadTypes logs. Its
        // entries are copied out before it is destroyed.
        LogCapture log;
        // If loading throws, the exception passes straight out of load and no entries are
        // returned; the parse-failure test relies on this.
        TypeRegistry::loadTypes(file.path());
        return log.entries();
    }

    // Maps an XML id to the id the test support assigns to it. This lets expected defaults and
    // message texts be written in terms of type names.
    static TypeId id(const char* xmlId) { return lumgen::test::listedId(xmlId); }

    // Gives the group's members as XML ids in iteration order, or an empty list when no group has
    // that name. Tests show this order is declaration order: a group that adds int16 before bool
    // still lists bool first when bool was declared first.
    static std::vector<std::string> members(const char* group) {
        const TypeRegistry& types = TypeRegistry::singleton();
        const auto found = types.findGroup(XmlString(group));
        std::vector<std::string> names;
        if (found == types.getGroupsEnd())
            return names;
        // Members are stored as type ids, so each one is turned back into a name through the
        // registry.
        for (auto it = TypeRegistry::getGroupTypesBegin(found); it != TypeRegistry::getGroupTypesEnd(found); ++it)
            names.push_back(types.getType(*it)->getXmlId(false).toStdString());
        return names;
    }

    // Callers pass only names of groups they loaded, because the lookup result is dereferenced
    // directly. second.second is the default type id stored with the group.
    static TypeId defaultOf(const char* group) {
        return TypeRegistry::singleton().findGroup(XmlString(group))->second.second;
    }
};

using Entries = std::vector<LogCapture::Entry>;
using Names = std::vector<std::string>;

} // namespace

// Checks four things: types are numbered in declaration order, an unknown element between types is
// skipped, a second declaration of an id is dropped, and nothing is logged for either case.
TEST_F(TypeListTest, TypesAreNumberedInDeclarationOrderAndADuplicateIdIsDroppedSilently) {
    const Entries log = load(typeList("<types:primitive>" + type("int16", "0") + "<types:other/>" + type("int16", "5") +
                                          type("bool", "false") + "</types:primitive>",
                                      "<types:groups/>"));
    EXPECT_TRUE(log.empty());
    const TypeRegistry& types = TypeRegistry::singleton();
    // Two types are registered, not three: the second int16 is dropped, while <types:other/>
    // neither counts nor stops bool from being read.
    ASSERT_EQ(types.size(), 2u);
    const TypePtr int16 = types.getType(XmlString("int16"));
    // The first declaration wins, so the default stays "0" rather than the later "5".
    EXPECT_EQ(int16->defaultValue(), XmlString("0"));
    // int16 was declared before bool, so it has the smaller id.
    EXPECT_LT(int16->getId(false), types.getType(XmlString("bool"))->getId(false));
    EXPECT_EQ(types.getType(int16->getId(false)), int16);
    EXPECT_FALSE(types.getType(XmlString("INT16"))); // exact match only
}

// Checks that a missing container is an error, and that the other container is still read.
TEST_F(TypeListTest, MissingContainersAreLoggedAndTheRestIsRead) {
    const Entries log = load(typeList("", "<types:groups><types:group types:name=\"g\"/></types:groups>"));
    // The group has no default attribute, so its default name is empty. With no types registered,
    // that empty name cannot be found.
    ASSERT_EQ(log.size(), 3u); // the group's own error and warning follow
    EXPECT_EQ(log[0], (LogCapture::Entry{Log::Error, "types.xml lacks a <types:primitive> element! Data types can "
                                                     "not be correctly registered!"}));
    EXPECT_EQ(log[1], (LogCapture::Entry{Log::Error, "The primitive data type \"\", which is to be used as default "
                                                     "type for data type group \"g\", could not be found!"}));
    // The group is registered even though its default could not be resolved.
    EXPECT_NE(TypeRegistry::singleton().findGroup(XmlString("g")), TypeRegistry::singleton().getGroupsEnd());

    // The registry is not reset between these two loads. The first load added no types, so the
    // count below comes from sixTypes alone.
    EXPECT_EQ(load(typeList(sixTypes, "")),
              (Entries{{Log::Error, "types.xml lacks a <types:groups> element! Data type groups can not be correctly "
                                    "registered!"}}));
    // A missing <types:groups> does not stop all six types from registering.
    EXPECT_EQ(TypeRegistry::singleton().size(), 6u);
}

// A type whose width text cannot be read is skipped, and the types after it are still read.
TEST_F(TypeListTest, ATypeWithAnUnreadableWidthIsSkippedWithTheReadersMessage) {
    const Entries log =
        load(typeList("<types:primitive><types:type types:id=\"bad\" types:width=\"wide\" types:signed=\"true\"/>" +
                          type("int32") + "</types:primitive>",
                      "<types:groups/>"));
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].first, Log::Error);
    // Only the attribute name is checked, because the wording comes from the reader rather than
    // from the registry.
    EXPECT_NE(log[0].second.find("types:width"), std::string::npos);
    // The unreadable type is not registered, while int32 after it is.
    EXPECT_FALSE(TypeRegistry::singleton().getType(XmlString("bad")));
    EXPECT_TRUE(TypeRegistry::singleton().getType(XmlString("int32")));
}

// Checks that a file that cannot be parsed throws, and that nothing is registered afterwards.
TEST_F(TypeListTest, AFileThatCannotBeParsedThrowsAndRegistersNothing) {
    // The text ends inside unclosed elements, so parsing fails. The exception passes through load
    // unchanged.
    EXPECT_THROW(load("<types:types><types:primitive>"), util::Exception);
    // A path that does not exist fails in the same way.
    EXPECT_THROW(TypeRegistry::loadTypes("/nonexistent/types.xml"), util::Exception);
    // Neither failure leaves a type behind.
    EXPECT_TRUE(TypeRegistry::singleton().empty());
}

// Group elements are applied one after another as they appear in the file. includeAll, exclude,
// include, includeGroup and excludeGroup each change the set built so far.
TEST_F(TypeListTest, GroupsIncludeAndExcludeInDocumentOrder) {
    const Entries log = load(typeList(
        sixTypes, "<types:groups>"
                  "<types:group types:name=\"allButBool\" types:default=\"float\">"
                  "<types:includeAll/><types:exclude types:type=\"bool\"/></types:group>"
                  "<types:group types:name=\"everything\" types:default=\"float\">"
                  "<types:exclude types:type=\"bool\"/><types:includeAll/></types:group>"
                  "<types:group types:name=\"floats\" types:default=\"float\">"
                  "<types:include types:type=\"float\"/><types:include types:type=\"double\"/>"
                  "<types:include types:type=\"float32\"/><types:exclude types:type=\"int16\"/></types:group>"
                  "<types:group types:name=\"mixed\" types:default=\"int16\">"
                  "<types:includeGroup types:group=\"allButBool\"/><types:excludeGroup types:group=\"floats\"/>"
                  "<types:unknown/></types:group>"
                  "</types:groups>"));
    // The unknown element inside "mixed" is skipped without any log entry.
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(members("allButBool"), (Names{"int16", "int32", "float", "double", "float32"}));
    // The exclude runs while the group is still empty, so it removes nothing; includeAll then adds
    // bool along with the rest.
    EXPECT_EQ(members("everything"), (Names{"bool", "int16", "int32", "float", "double", "float32"}));
    // Excluding int16, which is not a member, has no effect and logs nothing.
    EXPECT_EQ(members("floats"), (Names{"float", "double", "float32"}));
    // mixed is allButBool minus floats: {int16, int32, float, double, float32} − {float, double,
    // float32} = {int16, int32}. Its default int16 is a member, so no warning is logged.
    EXPECT_EQ(members("mixed"), (Names{"int16", "int32"}));
    // A default that is a member of its group is kept as written.
    EXPECT_EQ(defaultOf("floats"), id("float"));
    EXPECT_EQ(defaultOf("mixed"), id("int16"));
}

// Unknown type names and unknown group names each give a warning, and the group keeps only its
// resolvable content.
TEST_F(TypeListTest, UnknownTypesAndGroupsAreReportedAndHaveNoEffect) {
    const Entries log = load(typeList(
        sixTypes, "<types:groups>"
                  "<types:group types:name=\"early\" types:default=\"int32\">"
                  "<types:include types:type=\"int32\"/><types:include types:type=\"quaternion\"/>"
                  "<types:exclude types:type=\"octonion\"/><types:includeGroup types:group=\"late\"/>"
                  "<types:excludeGroup types:group=\"never\"/></types:group>"
                  "<types:group types:name=\"late\" types:default=\"int16\"><types:include types:type=\"int16\"/>"
                  "</types:group>"
                  "</types:groups>"));
    // Warnings follow the order of the elements. "late" counts as unknown because it is defined
    // after "early" refers to it.
    EXPECT_EQ(log, (Entries{
                       {Log::Warning, "The primitive data type \"quaternion\", which should be included in the "
                                      "\"early\" group, could not be found!"},
                       {Log::Warning, "The primitive data type \"octonion\", which should be excluded from the "
                                      "\"early\" group, could not be found!"},
                       {Log::Warning, "Data type group \"late\", which is referenced from group \"early\", could not "
                                      "be found! Note that groups must be defined before they can be referenced!"},
                       {Log::Warning, "Data type group \"never\", which is referenced from group \"early\", could not "
                                      "be found! Note that groups must be defined before they can be referenced!"},
                   }));
    // None of the unknown references adds or removes anything, so only int32 remains.
    EXPECT_EQ(members("early"), (Names{"int32"}));
}

// Covers three cases of default resolution: a group with no default, a default that is not a
// member, and an empty group whose default is unknown.
TEST_F(TypeListTest, DefaultsOfGroups) {
    const std::string groups =
        "<types:groups>"
        "<types:group types:name=\"noDefault\"><types:include types:type=\"double\"/>"
        "<types:include types:type=\"int32\"/></types:group>"
        "<types:group types:name=\"outside\" types:default=\"bool\"><types:include types:type=\"float\"/>"
        "</types:group>"
        "<types:group types:name=\"empty\" types:default=\"nothing\"/>"
        "</types:groups>";
    const Entries log = load(typeList(sixTypes, groups));
    // Three entries come from noDefault, two from outside and two from empty, in document order.
    ASSERT_EQ(log.size(), 7u);
    // A missing default: the error, then the warning with a number that belongs to no type, then the
    // smallest member as default.
    EXPECT_EQ(log[0], (LogCapture::Entry{Log::Error, "The primitive data type \"\", which is to be used as default "
                                                     "type for data type group \"noDefault\", could not be found!"}));
    // Only the frame of this warning is checked, because the id it prints is not that of any
    // listed type.
    EXPECT_EQ(log[1].first, Log::Warning);
    EXPECT_EQ(log[1].second.rfind("Primitive data type \"", 0), 0u);
    EXPECT_NE(log[1].second.find("\", which has been specified as default type for group \"noDefault\", is not part "
                                 "of that group!"),
              std::string::npos);
    // The members are double and int32. int32 was declared before double in sixTypes, so it has
    // the smaller id and becomes the default.
    EXPECT_EQ(log[2], (LogCapture::Entry{Log::Warning, "Using default type \"" + id("int32").toString() +
                                                           "\" as default type for data type group \"noDefault\"!"}));
    // The replacement is also what the group stores as its default.
    EXPECT_EQ(defaultOf("noDefault"), id("int32"));

    // A default outside the group.
    EXPECT_EQ(log[3], (LogCapture::Entry{Log::Warning, "Primitive data type \"" + id("bool").toString() +
                                                           "\", which has been specified as default type for group "
                                                           "\"outside\", is not part of that group!"}));
    // float is the only member of "outside", so it replaces bool as the default.
    EXPECT_EQ(log[4], (LogCapture::Entry{Log::Warning, "Using default type \"" + id("float").toString() +
                                                           "\" as default type for data type group \"outside\"!"}));

    // An empty group with an unknown default ends with the null id after the error and one warning.
    EXPECT_EQ(log[5].first, Log::Error);
    // The default name is reported just as it was written in the file.
    EXPECT_EQ(log[5].second, "The primitive data type \"nothing\", which is to be used as default type for data type "
                             "group \"empty\", could not be found!");
    // Only the level of the last entry is checked. The group has no member, so there is nothing to
    // fall back to.
    EXPECT_EQ(log[6].first, Log::Warning);
    // With no member to fall back on, the default stays the null id.
    EXPECT_TRUE(defaultOf("empty").isNull());
    EXPECT_TRUE(members("empty").empty());
}

// A second group with the same name replaces the first. While it is being built, includeGroup "g"
// still refers to the earlier definition.
TEST_F(TypeListTest, ALaterGroupOfTheSameNameReplacesTheEarlierAndMayIncludeIt) {
    const Entries log = load(typeList(
        sixTypes, "<types:groups>"
                  "<types:group types:name=\"g\" types:default=\"int16\"><types:include types:type=\"int16\"/>"
                  "</types:group>"
                  "<types:group types:name=\"g\" types:default=\"int16\"><types:includeGroup types:group=\"g\"/>"
                  "<types:include types:type=\"bool\"/></types:group>"
                  "</types:groups>"));
    // A group that redefines an existing name is not reported.
    EXPECT_TRUE(log.empty());
    // This is the earlier {int16} plus bool, listed in type declaration order.
    EXPECT_EQ(members("g"), (Names{"bool", "int16"}));

    // Loading the same file again registers no type and recomputes the groups.
    TempFile file("types.xml", typeList(sixTypes, "<types:groups><types:group types:name=\"g\" types:default="
                                                  "\"int16\"><types:include types:type=\"int16\"/></types:group>"
                                                  "</types:groups>"));
    // done() is not called before or between these two loads, so the types from the first load of
    // this test are still present.
    TypeRegistry::loadTypes(file.path());
    const std::size_t count = TypeRegistry::singleton().size();
    // Loading the same file again leaves the type count unchanged, so ids that are already present
    // are not added twice. Group g, however, is rebuilt from this file alone.
    TypeRegistry::loadTypes(file.path());
    EXPECT_EQ(TypeRegistry::singleton().size(), count);
    // The bool that the earlier file had added to g is gone.
    EXPECT_EQ(members("g"), (Names{"int16"}));
}

// Checks the difference between init and done: init empties the types but keeps the groups, while
// done removes the groups as well.
TEST_F(TypeListTest, InitEmptiesTheTypesAndKeepsTheGroups) {
    load(typeList(sixTypes, "<types:groups><types:group types:name=\"g\" types:default=\"int16\">"
                            "<types:include types:type=\"int16\"/></types:group></types:groups>"));
    // This is called on a registry that already holds six types and group g.
    TypeRegistry::init();
    EXPECT_TRUE(TypeRegistry::singleton().empty());
    EXPECT_NE(TypeRegistry::singleton().findGroup(XmlString("g")), TypeRegistry::singleton().getGroupsEnd());
    // After done, group iteration is empty.
    TypeRegistry::done();
    EXPECT_EQ(TypeRegistry::singleton().getGroupsBegin(), TypeRegistry::singleton().getGroupsEnd());
}

// Loads the installed type list with the log captured. The test expects no log entry from loading
// or from any conversion below.
TEST_F(TypeListTest, TheInstalledTypeListLoadsCleanlyAndEveryTypeMakesValuesFromText) {
    orvek::navigation::init();
    orvek::cv::init();
    LogCapture log;
    // The installed list is read from the source tree rather than through a temporary file.
    TypeRegistry::loadTypes(lumgen::test::sourceDir() / "vanview2" / "config" / "types.xml");
    EXPECT_TRUE(log.entries().empty());

    // A text of each type, and what its value prints as. The arm's record prints its 16 entries per axis array.
    std::string zeros, minusOnes;
    // Builds sixteen space-separated entries, "0 0 … 0" and "-1 -1 … -1", for the expected record
    // text.
    for (int axis = 0; axis < 16; ++axis) {
        zeros += axis == 0 ? "0" : " 0";
        minusOnes += axis == 0 ? "-1" : " -1";
    }
    // This is the exact text expected when the record type is created from an empty text.
    const std::string defaultArmRecord = "(0 0 false (" + zeros + ") (" + zeros + ") (" + minusOnes + ") (" +
                                         minusOnes + ") (" + minusOnes + ") (" + zeros + ") (" + zeros + "))";
    const std::string jobs = R"({"jobs":[{"id":3,"robot":1,"command":"EndJob 3","state":"done"}]})";
    // Maps each type's XML id to the text it is created from and the text the serializer is
    // expected to write back. The two differ where saving normalises the input. For example,
    // intset turns "(4 1 4)" into "(1 4)", pointfvector loses its inner spaces, and variantmap
    // reorders its keys and removes spaces.
    const std::map<std::string, std::pair<std::string, std::string>> samples = {
        {"bool", {"true", "true"}},
        {"int8", {"-128", "-128"}},
        {"uint8", {"255", "255"}},
        {"int16", {"-32768", "-32768"}},
        {"uint16", {"65535", "65535"}},
        {"int32", {"-2147483648", "-2147483648"}},
        {"uint32", {"4294967295", "4294967295"}},
        {"int64", {"-9223372036854775808", "-9223372036854775808"}},
        {"uint64", {"18446744073709551615", "18446744073709551615"}},
        {"int", {"-7", "-7"}},
        {"uint", {"7", "7"}},
        {"float", {"2.5", "2.5"}},
        {"float32", {"-0.5", "-0.5"}},
        {"double", {"0.1", "0.1"}},
        {"string", {"a text", "a text"}},
        {"floatvector", {"(1 2.5)", "(1 2.5)"}},
        {"intvector", {"(1 -2)", "(1 -2)"}},
        {"uintvector", {"(640 480)", "(640 480)"}},
        {"boolvector", {"(true false)", "(true false)"}},
        {"pose", {"1 2 0.5", "1 2 0.5"}},
        {"path", {"((1 2) (3 4 0.5))", "((1 2) (3 4 0.5))"}},
        {"point", {"(1 2)", "(1 2)"}},
        {"pointf", {"(1.5 2)", "(1.5 2)"}},
        {"vector2f", {"(1.5 -2)", "(1.5 -2)"}},
        {"pointfvector", {"((0 300) ( 90 0 ))", "((0 300) (90 0))"}},
        {"stringlist", {"(\"a.png\"  \"b \\\"c\\\".png\")", "(\"a.png\" \"b \\\"c\\\".png\")"}},
        {"image", {"", ""}},
        {"bytearray", {"(0 255)", "(0 255)"}},
        {"motordebugdata",
         {"(1 (0 10) (100 100) (0 50) (0.5 0.25) (3 4))", "(1 (0 10) (100 100) (0 50) (0.5 0.25) (3 4))"}},
        {"roi", {"(1 2 30 40)", "(1 2 30 40)"}},
        {"segmentlist", {"((\"0\" 1 2 3 4 (0) (" + std::string(63, '0') + "1)))",
                         "((\"0\" 1 2 3 4 (0) (" + std::string(63, '0') + "1)))"}},
        {"laserscan", {"(1 2 \"laser0\" -1 1 0.5 0 0.1 0.02 5.6 (1 2 3.5) ())",
                       "(1 2 \"laser0\" -1 1 0.5 0 0.1 0.02 5.6 (1 2 3.5) ())"}},
        {"grapplerreadings", {"", defaultArmRecord}},
        {"joblist", {jobs, jobs}},
        {"intset", {"(4 1 4)", "(1 4)"}},
        {"variantmap", {R"({ "ROBOTID": 3, "COMMAND": "EndTask" })", R"({"COMMAND":"EndTask","ROBOTID":3})"}},
    };
    const TypeRegistry& types = TypeRegistry::singleton();
    // Together with the ASSERT in the loop, this requires exactly one sample for each installed
    // type. Adding a type to the list therefore needs a new sample here.
    EXPECT_EQ(types.size(), samples.size());
    auto& serializer = orvek::core::variant::Serializer::singleton();
    // The loop walks the types in id order, and SCOPED_TRACE names the type in any failure.
    for (auto it = types.getByIdBegin(); it != types.getByIdEnd(); ++it) {
        const TypePtr type = TypeRegistry::valueFromIterator(it);
        const std::string name = type->getXmlId(false).toStdString();
        SCOPED_TRACE(name);
        // A value made without text must already be of the kind the serializer knows under the
        // type's name.
        EXPECT_TRUE(serializer.holdsType(type->createInstance(), name));
        const auto sample = samples.find(name);
        // ASSERT stops the test at the first type that has no sample.
        ASSERT_NE(sample, samples.end()) << "no sample text for a type of the installed list";
        // An empty sample text still makes a value, as image and grapplerreadings show.
        const auto value = type->createInstance(XmlString(sample->second.first));
        EXPECT_TRUE(serializer.holdsType(value, name));
        // The saved text must match the expected second text exactly.
        EXPECT_EQ(serializer.save(value), sample->second.second);
    }
    // This catches conversion warnings, such as the one logged when createInstance cannot read a
    // text.
    EXPECT_TRUE(log.entries().empty());

    // The names the engine's code uses are there, and so are the groups unit descriptions name.
    for (const char* name : {"int16", "float", "pose", "string", "floatvector", "bool", "double", "uint64"})
        EXPECT_TRUE(types.getType(XmlString(name))) << name;
    // These are fixed group sizes of the installed list. The "all" group must hold every type, so
    // its size equals the number of samples.
    EXPECT_EQ(members("integer").size(), 10u);
    EXPECT_EQ(members("numeric").size(), 13u);
    EXPECT_EQ(members("scalar").size(), 14u);
    EXPECT_EQ(members("all").size(), samples.size());
    // The defaults of the groups that other code relies on are checked here.
    EXPECT_EQ(defaultOf("numeric"), id("float"));
    EXPECT_EQ(defaultOf("vector"), id("floatvector"));
}
