// Broken project files: each is reported with its exact message and file position, and leaves no
// trace in the registries. Faults that the format tolerates are logged with their position and
// skipped.

#include <common/HostileFiles.h>
#include <projectfile/ProjectFileSupport.h>

#include <lumutil/XmlSerializer.h>

#include <pthread.h>

#include <functional>
#include <optional>

namespace lumgen {
namespace test {
namespace {

using model::ProjectFile;

/// The parts of a small project file, one line each (a missing part leaves its container out).
struct Parts {
    std::optional<std::string> settings;
    // One global float variable, "speed", with default 1. The guard in the tolerated-faults test
    // names it.
    std::optional<std::string> variables = R"(<md:variable var:varname="speed" var:type="float"><var:default var:val="1"/></md:variable>)";
    // An embedded top-level type definition comes first, then an instance of it, then the
    // "Generic" instance that the default unit is placed on. Loading this registers the embedded
    // type.
    std::optional<std::string> devices =
        R"(<md:type dev:id="Orvek GmbH Broken Box" dev:toplevel="true"/>)"
        R"(<md:instance md:deviceType="Orvek GmbH Broken Box" md:instanceName="Box"/>)"
        R"(<md:instance md:deviceType="Generic" md:instanceName="Generic"/>)";
    // A default member initializer may call the static helpers declared further down, because
    // initializers are read with the class complete. This yields program "P" (id "p") holding one
    // sound unit.
    std::optional<std::string> sdfs = program(unit());
    // One chart whose single simple step runs the program of id "p", which the default sdfs part
    // defines.
    std::optional<std::string> sfcs =
        R"(<md:sfc md:id="c" md:protected="0"><md:sfcSequence><md:sfcSimple md:id="s" md:sdfModel="p" md:name="S"/></md:sfcSequence></md:sfc>)";

    // Builds a unit element and puts the given attributes just before the closing "/>". Any of the
    // four listed attributes that they name is first cut from the sound text, so the element never
    // holds it twice. With no attributes, only a space is added.
    static std::string unit(const std::string& attributes = std::string()) {
        std::string text = R"(<md:unit md:id="u" md:type="Orvek GmbH Input Interface" md:name="in" )"
                           R"(md:deviceInstanceName="Generic" md:variantName="Orvek GmbH Input Interface" md:utspec="plain"/>)";
        // An attribute given again replaces the one of the sound unit.
        for (const char* name : {"md:type=", "md:deviceInstanceName=", "md:variantName=", "md:utspec="})
            if (attributes.find(name) != std::string::npos) {
                // The erase runs from the attribute name through its closing quote. The first
                // quote after the name opens the value, the next one closes it, and +1 keeps that
                // closing quote in the range. For md:utspec= the removed text is
                // md:utspec="plain", leaving a double space that XML ignores.
                const std::size_t at = text.find(name);
                text.erase(at, text.find('"', text.find('"', at) + 1) + 1 - at);
            }
        // size() - 2 is where the final "/>" starts, so the attributes land inside the start tag.
        return text.insert(text.size() - 2, " " + attributes);
    }
    // Id "p" is what the default step names. "P" is the program name that the rate messages quote.
    static std::string program(const std::string& units, const std::string& edges = std::string()) {
        return R"(<md:sdf md:name="P" md:id="p" md:protected="0"><md:units>)" + units + "</md:units><md:edges>" + edges +
               "</md:edges></md:sdf>";
    }

    std::string text() const {
        const auto container = [](const char* name, const std::optional<std::string>& content) {
            return content ? "<" + std::string(name) + ">" + *content + "</" + name + ">\n" : std::string("\n");
        };
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
               "<md:model xmlns:md=\"m\" xmlns:var=\"v\" xmlns:dev=\"d\" xmlns:kv=\"k\" xmlns:plugin=\"p\">\n" +
               (settings ? "<md:settings kv:key=\"settings\">" + *settings + "</md:settings>" : "") +
               container("md:variables", variables) + container("md:device", devices) +
               "<md:utspecs><md:utspec md:id=\"plain\"/></md:utspecs>\n" + container("md:sdfs", sdfs) +
               container("md:sfcs", sfcs) + "</md:model>\n";
    }
};

// Puts the path of the written file in place of every "{file}" placeholder. 6 is the length of
// "{file}", and each search starts again from the beginning of the text.
std::string replaced(std::string text, const std::string& file) {
    for (std::size_t at; (at = text.find("{file}")) != std::string::npos;)
        text.replace(at, 6, file);
    return text;
}

// The default parts form a sound project: one program, one chart, and no error logged. Afterwards
// the registry must equal the listing taken before the load with the embedded box type added.
TEST_F(ProjectFileTest, TheSmallProjectOfTheTableLoads) {
    const std::string expectedTypes = registeredTypesWith("Orvek GmbH Broken Box");
    const auto project = ProjectFile::load(file("sound.tbp2", Parts().text()).string());
    EXPECT_EQ(project->getSDFModelCount(), 1u);
    EXPECT_EQ(project->getSFCModelCount(), 1u);
    EXPECT_EQ(registeredTypes(), expectedTypes);
    EXPECT_TRUE(linesAt(log, lumutil::Log::Error).empty());
}

TEST_F(ProjectFileTest, BrokenFilesAreReportedWithTheirPositionAndLeaveNoTrace) {
    // Each case starts from fresh default parts with one change applied, so it breaks one thing
    // only and every other part keeps its line.
    const auto with = [](auto change) {
        Parts parts;
        change(parts);
        return parts.text();
    };
    const std::string dynamicInput = R"(<md:input var:type="float" var:varname="level"/>)";
    const struct {
        const char* name;
        std::string text;
        std::string message;
    } cases[] = {
        {"malformed", with([](Parts& p) { p.sdfs = "<md:sdf>"; }),
         "Error parsing \"{file}\" at line 6, column 26: unterminated end tag 'md:sdf'"},
        {"not a project", "<md:project xmlns:md=\"m\"/>",
         "Not a project file: the document element is \"md:project\", not \"md:model\". ({file}, line 1, column 27)"},
        {"no devices", with([](Parts& p) { p.devices.reset(); }),
         "Element <md:model> lacks the required child element <md:device> ({file}, line 2, column 82)"},
        {"no data-flow programs", with([](Parts& p) { p.sdfs.reset(); }),
         "Element <md:model> lacks the required child element <md:sdfs> ({file}, line 2, column 82)"},
        {"no sequence charts", with([](Parts& p) { p.sfcs.reset(); }),
         "Element <md:model> lacks the required child element <md:sfcs> ({file}, line 2, column 82)"},
        {"no units", with([](Parts& p) { p.sdfs = R"(<md:sdf md:name="P" md:id="p" md:protected="0"/>)"; }),
         "Element <md:sdf> lacks the required child element <md:units> ({file}, line 6, column 58)"},
        {"unknown unit type", with([](Parts& p) { p.sdfs = Parts::program(Parts::unit(R"(md:type="Orvek GmbH Nothing")")); }),
         "Actor type \"Orvek GmbH Nothing\" could not be found! ({file}, line 6, column 224)"},
        {"unknown variant", with([](Parts& p) { p.sdfs = Parts::program(Parts::unit(R"(md:variantName="Nope")")); }),
         "Could not add unit with name in (unable to resolve variant ID) ({file}, line 6, column 210)"},
        {"device without the variant", with([](Parts& p) { p.sdfs = Parts::program(Parts::unit(R"(md:deviceInstanceName="Box")")); }),
         "Could not add unit with name in (unable to resolve variant ID) ({file}, line 6, column 228)"},
        {"unresolved specialisation", with([](Parts& p) { p.sdfs = Parts::program(Parts::unit(R"(md:utspec="none")")); }),
         "Could not resolve specialization ID none ({file}, line 6, column 231)"},
        {"edge from nowhere",
         with([](Parts& p) {
             // The edge leaves unit "x", which the program lacks; its only unit is "u".
             p.sdfs = Parts::program(Parts::unit(), R"(<md:edge md:id="e" md:prod="1" md:cons="1" md:delay="0">)"
                                                    R"(<md:from md:unit="x" md:con="value"/><md:to md:unit="u" md:con="value"/></md:edge>)");
         }),
         "Unable to determine edge origin for edge \"e\": no actor with ID \"x\" has been read! ({file}, line 6, "
         "column 309)"},
        {"unknown program of a step",
         with([](Parts& p) {
             // The same chart as the default, except that the step names program "q" while the
             // file defines only "p".
             p.sfcs = R"(<md:sfc md:id="c" md:protected="0"><md:sfcSequence><md:sfcSimple md:id="s" md:sdfModel="q" md:name="S"/></md:sfcSequence></md:sfc>)";
         }),
         "Unable to resolve data-flow program \"q\" of step \"S\"! ({file}, line 7, column 114)"},
        {"unknown chart item",
         with([](Parts& p) {
             // md:sfcStep is not an item kind the chart reader accepts, so the load fails instead
             // of skipping it.
             p.sfcs = R"(<md:sfc md:id="c" md:protected="0"><md:sfcSequence><md:sfcStep md:id="s"/></md:sfcSequence></md:sfc>)";
         }),
         "Unknown sequence-chart item \"md:sfcStep\"! ({file}, line 7, column 84)"},
        {"unknown variable type",
         with([](Parts& p) { p.variables = R"(<md:variable var:varname="x" var:type="quaternion"/>)"; }),
         "There is no mapping for type with name \"quaternion\" (ID null) in the current "
         "toolchain definition. ({file}, line 3, column 67)"},
        {"unknown dynamic input type",
         with([](Parts& p) {
             *p.devices += R"(<md:instance md:deviceType="Orvek GmbH Test Device" md:instanceName="R"><md:dynamicInputs>)"
                           R"(<md:input var:type="quaternion" var:varname="q"/></md:dynamicInputs></md:instance>)";
         }),
         "There is no mapping for type with name \"quaternion\" (ID null) in the current "
         "toolchain definition. ({file}, line 4, column 350)"},
        {"dynamic input twice",
         with([&](Parts& p) {
             *p.devices += R"(<md:instance md:deviceType="Orvek GmbH Test Device" md:instanceName="R"><md:dynamicInputs>)" +
                           dynamicInput + dynamicInput + "</md:dynamicInputs></md:instance>";
         }),
         "Device \"R\" already has an input interface with name \"level\". ({file}, line 4, column 397)"},
    };
    // The snapshot is taken once before all cases. Every failed load must leave the registered
    // types exactly as they were, embedded types included.
    const std::string typesBefore = registeredTypes();
    for (const auto& broken : cases) {
        // Every case writes the same file name, so the path put into the expected message is the
        // same each time. The case name is streamed with any mismatch.
        const auto path = file("broken.tbp2", broken.text);
        EXPECT_EQ(failureOf([&] { ProjectFile::load(path.string()); }), replaced(broken.message, path.string()))
            << broken.name;
        EXPECT_EQ(registeredTypes(), typesBefore) << broken.name;
    }
}

// A rate or delay from a file could make one period of a program fire its units billions of times, and the
// run's start then computed for hours: such a program is refused when it loads, naming the edge whose rates
// pass the bound by its id, at its own line; so is a rate of 0.
TEST_F(ProjectFileTest, RatesOutsideTheBoundsAreRefusedNamingTheEdgeByItsIdAtItsLine) {
    // Input and output interface units on the Generic instance. Each has the connector "value"
    // that the edges join.
    const auto unit = [](const char* id, const char* kind, const char* name) {
        return std::string("<md:unit md:id=\"") + id + "\" md:type=\"Orvek GmbH " + kind + " Interface\" md:name=\"" +
               name + "\" md:deviceInstanceName=\"Generic\" md:variantName=\"Orvek GmbH " + kind +
               " Interface\" md:utspec=\"plain\"/>";
    };
    // Rates are raw attribute text, so 0 and the largest 32-bit unsigned value, 4294967295, can be
    // written unchanged.
    const auto edge = [](const char* id, const char* from, const char* to, const std::string& rates) {
        return std::string("<md:edge md:id=\"") + id + "\" " + rates + "><md:from md:unit=\"" + from +
               "\" md:con=\"value\"/><md:to md:unit=\"" + to + "\" md:con=\"value\"/></md:edge>";
    };
    // The edge e1 from "in" to "out"; a second pair of units with the edge e2 at 1:1 ahead of it or behind it.
    const auto withEdge = [&](const std::string& rates, bool second = false, bool secondFirst = false) {
        // e1 always runs from u ("in") to o ("out") with the rates under test.
        const std::string e1 = edge("e1", "u", "o", rates);
        const std::string e2 = second ? edge("e2", "u2", "o2", R"(md:prod="1" md:cons="1" md:delay="0")") : "";
        Parts parts;
        parts.sdfs = Parts::program(unit("u", "Input", "in") + unit("o", "Output", "out") +
                                        (second ? unit("u2", "Input", "in2") + unit("o2", "Output", "out2") : ""),
                                    secondFirst ? e2 + "\n" + e1 : e1 + "\n" + e2);
        return parts.text();
    };
    // The program and the edge are named by id and endpoints. The rates in parentheses and the
    // reason follow.
    const std::string named = "Data-flow program \"P\": The edge \"e1\" from actor \"in\", connector \"value\" to "
                              "actor \"out\", connector \"value\" ";
    const std::string firings = " makes one period of the program fire its units more than 1000000 times; choose "
                                "smaller rates. ({file}, line ";
    const std::string tokens = " makes one period of the program carry more than 1000000 tokens on its edges; choose "
                               "smaller rates or delays. ({file}, line ";
    // With production 10000000 and consumption 1, o fires ten million times for each firing of u,
    // ten times the bound. Beside the 1:1 pair, consumption 999999 gives 999999 + 1 = 1000000
    // firings on e1 alone, which is not more than the bound. The pair's two firings make 1000002,
    // yet e1 is still the edge named.
    const struct {
        std::string text;
        std::string message;
    } cases[] = {
        {withEdge(R"(md:prod="4294967295" md:cons="1" md:delay="0")"),
         named + "(production 4294967295, consumption 1, delay 0)" + firings + "6, column "},
        {withEdge(R"(md:prod="10000000" md:cons="1" md:delay="0")"),
         named + "(production 10000000, consumption 1, delay 0)" + firings + "6, column "},
        {withEdge(R"(md:prod="1" md:cons="4294967295" md:delay="0")"),
         named + "(production 1, consumption 4294967295, delay 0)" + firings + "6, column "},
        {withEdge(R"(md:prod="1" md:cons="1" md:delay="4294967295")"),
         named + "(production 1, consumption 1, delay 4294967295)" + tokens + "6, column "},
        // The steep edge, not the 1:1 edge beside it at which the firings of all units pass the bound.
        {withEdge(R"(md:prod="1" md:cons="999999" md:delay="0")", true),
         named + "(production 1, consumption 999999, delay 0)" + firings + "6, column "},
        {withEdge(R"(md:prod="1" md:cons="1" md:delay="999999")", true),
         named + "(production 1, consumption 1, delay 999999)" + tokens + "6, column "},
        {withEdge(R"(md:prod="0" md:cons="1" md:delay="0")", true, true),
         named + "has a production rate of 0; rates must be at least 1. ({file}, line 7, column "},
        {withEdge(R"(md:prod="1" md:cons="0" md:delay="0")"),
         named + "has a consumption rate of 0; rates must be at least 1. ({file}, line 6, column "},
    };
    const std::string typesBefore = registeredTypes();
    for (const auto& c : cases) {
        const auto path = file("rates.tbp2", c.text);
        const std::string message = failureOf([&] { ProjectFile::load(path.string()); });
        // The last space in a message is the one before the column number. Cutting just after it
        // keeps "column " and drops the number and closing parenthesis, so the column is not
        // compared.
        EXPECT_EQ(message.substr(0, message.rfind(' ') + 1), replaced(c.message, path.string())) << c.text;
        // Each refusal, including the 0-rate ones, must leave the registry as it was.
        EXPECT_EQ(registeredTypes(), typesBefore);
    }
    // Rates within the bounds load, and so does a graph that cannot be scheduled (the editor shows it to be
    // mended); its rescheduling logs why.
    EXPECT_NO_THROW(ProjectFile::load(file("fine.tbp2", withEdge(R"(md:prod="1000" md:cons="1" md:delay="5")")).string()));
    // Here e1 gives 999997 + 1 firings and the 1:1 pair two more: exactly 1000000, which is not
    // more than the bound, so the load succeeds.
    EXPECT_NO_THROW(
        ProjectFile::load(file("full.tbp2", withEdge(R"(md:prod="1" md:cons="999997" md:delay="0")", true)).string()));
}

// One file expands through entities while it is parsed; the other is small compressed data that
// inflates hugely. Both are refused with the file's name and leave the registry unchanged.
TEST_F(ProjectFileTest, FilesThatGrowFarBeyondTheirSizeWhenReadAreRefusedNamingTheFile) {
    const auto entities = file("entities.tbp2", hostile::entityExpansion());
    const auto inflating = file("inflating.tbpx", hostile::inflationBomb());
    // The compressed file is under 1 MiB, so its refusal comes from what it inflates to, not from
    // its own size.
    EXPECT_LT(std::filesystem::file_size(inflating), 1u << 20);
    const std::string typesBefore = registeredTypes();
    // The memory limit is derived from the size of the entities file itself. >> 20 turns both byte
    // limits into whole MiB, as the messages state them.
    EXPECT_EQ(failureOf([&] { ProjectFile::load(entities.string()); }),
              "Error parsing \"" + entities.string() + "\": reading the document takes more than " +
                  std::to_string(util::XmlSerializer::memoryLimitFor(std::filesystem::file_size(entities)) >> 20) +
                  " MiB of memory");
    EXPECT_EQ(failureOf([&] { ProjectFile::load(inflating.string()); }),
              "Could not read \"" + inflating.string() + "\": the compressed project file inflates to more than " +
                  std::to_string(util::XmlSerializer::maxDocumentBytes >> 20) + " MiB");
    EXPECT_EQ(registeredTypes(), typesBefore);
}

TEST_F(ProjectFileTest, APlainFileLargerThanTheLimitIsRefusedUnread) {
    // A sparse file of a project's head and zeros, one byte past the limit: refused by its size at once,
    // where reading it whole first would take as long as the file is large (a gigabyte: seconds and as much
    // memory) before the parser refused it.
    const std::size_t limit = util::XmlSerializer::maxDocumentBytes;
    // Only the first 120 characters of the sound project are written; the resize below pads with
    // zero bytes to one byte past the limit.
    const auto path = file("over.tbp2", Parts().text().substr(0, 120));
    std::filesystem::resize_file(path, limit + 1);
    // The expected message names only the size, so the refusal must come before any parse error
    // the zeros would cause.
    EXPECT_EQ(failureOf([&] { ProjectFile::load(path.string()); }),
              "Error parsing \"" + path.string() + "\": the file is larger than " + std::to_string(limit >> 20) + " MiB");
}

TEST_F(ProjectFileTest, BrokenCompressedFilesAreReportedNamingTheFile) {
    const auto sound = file("sound.tbpx");
    // Loading the sound project and saving it gives a valid compressed file to damage in the cases
    // below.
    ProjectFile::save(ProjectFile::load(file("sound.tbp2", Parts().text()).string()), sound.string());
    const std::string bytes = readBytes(sound);
    // A changed byte of the checksum in the gzip trailer.
    std::string flipped = bytes;
    // A gzip member ends in 8 bytes: the CRC-32 of the data, then the data length, 4 bytes each.
    // size - 8 is therefore the first byte of the CRC, and XOR with 0x55 always changes it, so the
    // data inflate but fail the check.
    flipped[bytes.size() - 8] = static_cast<char>(flipped[bytes.size() - 8] ^ 0x55);
    // Plain text fails at the header. The empty and half-length files end too soon. "extra"
    // follows a complete stream.
    const struct {
        const char* name;
        std::string bytes;
        std::string why;
    } cases[] = {
        {"plain text", Parts().text(), "the compressed project file is corrupt (incorrect header check)"},
        {"empty", "", "the compressed project file is truncated"},
        {"truncated", bytes.substr(0, bytes.size() / 2), "the compressed project file is truncated"},
        {"damaged", flipped, "the compressed project file is corrupt (incorrect data check)"},
        {"trailing data", bytes + "extra", "the compressed project file has unexpected data after its end"},
    };
    for (const auto& broken : cases) {
        const auto path = file("broken.tbpx", broken.bytes);
        EXPECT_EQ(failureOf([&] { ProjectFile::load(path.string()); }),
                  "Could not read \"" + path.string() + "\": " + broken.why)
            << broken.name;
    }
    // A path in the same directory that is never written, so the system's own error text is
    // expected.
    const std::string missing = (sound.parent_path() / "missing.tbpx").string();
    EXPECT_EQ(failureOf([&] { ProjectFile::load(missing); }),
              "Could not read \"" + missing + "\": No such file or directory");
}

// Each fault below is one the loader logs and skips; the load itself must succeed.
TEST_F(ProjectFileTest, ToleratedFaultsAreLoggedWithTheirPositionAndSkipped) {
    Parts parts;
    const std::string box = R"(<md:type dev:id="Orvek GmbH Broken Box" dev:toplevel="true"/>)";
    // The second type of the id brings a configuration variable; the registry keeps the first.
    const std::string boxAgain = R"(<md:type dev:id="Orvek GmbH Broken Box" dev:toplevel="true"><dev:config>)"
                                 R"(<dev:configvar var:type="int32" var:varname="level"/></dev:config></md:type>)";
    // "Early" comes before any definition of its type. "Ghost" names a type defined nowhere. R
    // refers to a configuration variable "missing" and to a dynamic unit of an unknown unit type.
    parts.devices = R"(<md:instance md:deviceType="Orvek GmbH Broken Box" md:instanceName="Early"/>)" + box + boxAgain +
                    R"(<md:instance md:deviceType="Orvek GmbH Broken Box" md:instanceName="Box"/>)"
                    R"(<md:instance md:deviceType="Nowhere" md:instanceName="Ghost"/>)"
                    R"(<md:instance md:deviceType="Generic" md:instanceName="Generic"/>)"
                    R"(<md:instance md:deviceType="Orvek GmbH Test Device" md:instanceName="R">)"
                    R"(<md:configVarExprs><md:varExpr md:varname="missing" md:value="1"/></md:configVarExprs>)"
                    R"(<md:dynamicUnits><md:unit dev:name="X" dev:type="Orvek GmbH Nothing"/></md:dynamicUnits></md:instance>)";
    // Once the entity is decoded, the guard reads "speed >", which is an incomplete expression.
    // The jump targets an id that no item has.
    parts.sfcs = R"(<md:sfc md:id="c" md:protected="0"><md:sfcSequence><md:sfcSimple md:id="s" md:sdfModel="p" md:name="S"/>)"
                 R"(<md:sfcTransition md:id="t" md:guard="speed &gt;"/><md:sfcJump md:id="j" md:dest="nowhere"/>)"
                 R"(</md:sfcSequence></md:sfc>)";
    // The mode text is compared exactly.
    parts.settings = R"(<kv:node kv:key="generic"><kv:value kv:key="executionMode" kv:value="Interpretation"/></kv:node>)";
    const auto path = file("tolerated.tbp2", parts.text());
    // The recorder is registered only around the load, so it counts just the type registrations
    // announced while loading.
    Recorder announcements;
    registry().registerObserver(observer::TypeRegistered, &announcements);
    const auto project = ProjectFile::load(path.string());
    registry().deregisterObserver(observer::TypeRegistered, &announcements);

    // Exactly three errors are logged, in file order. The duplicate type, the unknown
    // configuration variable and the bad guard log none.
    EXPECT_EQ(linesAt(log, lumutil::Log::Error),
              (std::vector<std::string>{
                  "Unable to resolve device instance \"Early\" of type \"Orvek GmbH Broken Box\"! (" + path.string() +
                      ", line 4, column 88)",
                  "Unable to resolve device instance \"Ghost\" of type \"Nowhere\"! (" + path.string() +
                      ", line 4, column 433)",
                  "Unable to resolve jump destination \"nowhere\"! (" + path.string() + ", line 7, column 206)"}));
    // Two type registrations are announced during the load.
    EXPECT_EQ(announcements.received.size(), 2u);
    std::vector<std::string> devices;
    for (auto it = project->getDeviceInstancesBeginInOrder(); it != project->getDeviceInstancesEndInOrder(); ++it)
        devices.push_back(model::Project::deviceInstanceFromIterator(it)->instanceName().toStdString());
    // Early and Ghost are dropped. "Variables" is an instance the load adds although the file
    // names none by that name.
    EXPECT_EQ(devices, (std::vector<std::string>{"Box", "Generic", "R", "Variables"}));
    const auto& boxInstance = model::Project::deviceInstanceFromIterator(project->getDeviceInstancesBeginInOrder());
    // Box uses the first definition of its type, which has no configuration variables, so the
    // "level" of the second definition is absent.
    EXPECT_EQ(boxInstance->getConfigVar("level"), nullptr);
    // The unit of an unknown unit type is left out with the reader's warning.
    const auto robot = *std::next(project->getDeviceInstancesBeginInOrder(), 2);
    EXPECT_EQ(robot->getDynamicActorVariantsBegin(), robot->getDynamicActorVariantsEnd());
    const auto warnings = linesAt(log, lumutil::Log::Warning);
    EXPECT_NE(std::find_if(warnings.begin(), warnings.end(),
                           [](const std::string& line) {
                               // rfind with start 0 only matches at position 0, so this is a
                               // starts-with test on each warning line.
                               return line.rfind("Actor type \"Orvek GmbH Nothing\", which is needed for device "
                                                 "instance \"R\" of type \"Orvek GmbH Test Device\"",
                                                 0) == 0;
                           }),
              warnings.end());
    // A guard is kept as written; it is parsed when a run needs it.
    const auto chart = std::dynamic_pointer_cast<sfc::Model>(project->getProgramRef());
    // ASSERT stops the test if the program is not a chart, before the null pointer is used.
    ASSERT_TRUE(chart);
    EXPECT_EQ(describe(chart->getRootItem()), "S(S,P,0.10000000) T(speed >) J(-)");
    // The stored mode text does not switch the execution mode, which stays at simulation, yet the
    // setting keeps the text as written.
    EXPECT_EQ(project->executionMode(), lumutil::ExecutionMode_Simulation);
    EXPECT_EQ(project->settings()->getChild("generic")->getValue("executionMode"), "Interpretation");
}

TEST_F(ProjectFileTest, AFileWithoutSettingsAndVariablesLoadsWithAnEmptySettingsTree) {
    Parts parts;
    // The variables part is left out (its line stays blank) and the chart container is present but
    // empty.
    parts.variables.reset();
    parts.sfcs = "";
    const auto project = ProjectFile::load(file("bare.tbp2", parts.text()).string());
    std::ostringstream settings;
    project->settings()->print(settings);
    // Printing an empty settings tree writes nothing.
    EXPECT_EQ(settings.str(), "");
    EXPECT_EQ(project->executionMode(), lumutil::ExecutionMode_Simulation);
    EXPECT_EQ(project->getGlobalVariableCount(), 0u);
    // An empty chart container gives no program reference.
    EXPECT_EQ(project->getProgramRef(), nullptr);
}

TEST_F(ProjectFileTest, AnEmbeddedAutoconnectTypeConnectsItsInstanceAndAFailedLoadRemovesIt) {
    // Starts from a freshly initialised registry holding the device types from the source tree, so
    // the snapshot below lists exactly those.
    registry().init();
    registry().loadDeviceTypes(sourceDir() / "vanview2" / "devices");
    const std::string dataTypes = registeredTypes();
    Parts parts;
    // The embedded type has a simulation plugin and autoconnect set. Its instance R is the first
    // in order.
    parts.devices = R"(<md:type dev:id="Orvek GmbH Test Device" dev:toplevel="true" dev:autoconnect="true">)"
                    R"(<dev:plugins><dev:plugin plugin:type="simulation" plugin:library="dev_test_sim"/></dev:plugins>)"
                    R"(</md:type><md:instance md:deviceType="Orvek GmbH Test Device" md:instanceName="R"/>)"
                    R"(<md:instance md:deviceType="Generic" md:instanceName="Generic"/>)";
    // A copy that differs only in a chart with an unknown item, so the load fails after the
    // embedded type has been read.
    Parts broken = parts;
    broken.sfcs = R"(<md:sfc md:id="c"><md:sfcSequence><md:sfcStep md:id="x"/></md:sfcSequence></md:sfc>)";
    EXPECT_NE(failureOf([&] { ProjectFile::load(file("broken.tbp2", broken.text()).string()); }), "");
    // Only that the load fails is checked. After it, the embedded type must be gone from the
    // registry again.
    EXPECT_EQ(registeredTypes(), dataTypes);

    const std::string expectedTypes = registeredTypesWith("Orvek GmbH Test Device");
    const auto project = ProjectFile::load(file("autoconnect.tbp2", parts.text()).string());
    const auto robot = model::Project::deviceInstanceFromIterator(project->getDeviceInstancesBeginInOrder());
    // ASSERT ends the test when there is no connection, so isConnected is only checked on an
    // instance that has one.
    ASSERT_TRUE(robot->connection());
    EXPECT_TRUE(robot->isConnected());
    EXPECT_EQ(registeredTypes(), expectedTypes);
}

// ---- hostile files: refused or bounded, never a crash or a hang ----

/// Runs the work on a thread with a stack of 1 MiB, where code that nests one call per item of a
/// long sequence overflows the stack at once.
void onSmallStack(const std::function<void()>& work) {
    // An ASSERT in a void function returns from it on failure, so the thread is never started
    // after a failed attribute call.
    pthread_attr_t attributes;
    ASSERT_EQ(pthread_attr_init(&attributes), 0);
    // 1 << 20 bytes is 1 MiB.
    ASSERT_EQ(pthread_attr_setstacksize(&attributes, 1 << 20), 0);
    // Exceptions become test failures inside the thread, because one escaping the thread's start
    // function would end the process.
    std::function<void()> job = [&] {
        try {
            work();
        } catch (const std::exception& error) {
            ADD_FAILURE() << error.what();
        }
    };
    pthread_t thread;
    // A lambda without captures converts to the plain function pointer that pthread_create takes.
    // job is passed by address and stays valid because the join below waits for the thread before
    // job goes out of scope.
    ASSERT_EQ(pthread_create(
                  &thread, &attributes,
                  [](void* argument) -> void* {
                      (*static_cast<std::function<void()>*>(argument))();
                      return nullptr;
                  },
                  &job),
              0);
    // The join returns only after the work has finished, so the caller's variables that the work
    // refers to outlive its use.
    pthread_join(thread, nullptr);
    pthread_attr_destroy(&attributes);
}

/// The number of items in the chart's root sequence.
std::size_t rootSequenceLength(const model::Project& project) {
    const auto chart = std::dynamic_pointer_cast<sfc::Model>(project.getProgramRef());
    std::size_t length = 0;
    // Follows getNext from the root item. With no chart, or a program that is not a chart, the
    // count is 0.
    for (auto item = chart ? chart->getRootItem() : nullptr; item; item = item->getNext())
        ++length;
    return length;
}

TEST_F(ProjectFileTest, ChartsNestedDeeperThanTheParserAllowsAreRefusedBeforeAnyReaderRecurses) {
    // Each alternative holds the next in its only branch: the chart reader, the normalisation of
    // branches and the release of the items all recurse once per level.
    const std::size_t levels = 50000;
    // Each level opens an alternative and a sequence, so 50000 levels nest 100000 elements below
    // the root sequence.
    std::string nested;
    for (std::size_t i = 0; i < levels; ++i)
        nested += "<md:sfcAlternative md:id=\"a\"><md:sfcSequence><md:sfcTransition md:id=\"t\"/>";
    for (std::size_t i = 0; i < levels; ++i)
        nested += "</md:sfcSequence></md:sfcAlternative>";
    Parts parts;
    parts.sfcs = R"(<md:sfc md:id="c"><md:sfcSequence>)" + nested + "</md:sfcSequence></md:sfc>";
    const std::string path = file("deep.tbp2", parts.text()).string();
    const std::string typesBefore = registeredTypes();
    // The path and position may surround the refusal, so only its presence in the message is
    // checked.
    const std::string message = failureOf([&] { ProjectFile::load(path); });
    const std::string refusal =
        "elements are nested more than " + std::to_string(util::XmlSerializer::maxElementDepth) + " levels deep";
    EXPECT_NE(message.find(refusal), std::string::npos) << message;
    EXPECT_EQ(registeredTypes(), typesBefore);
}

TEST_F(ProjectFileTest, ALongSequenceOfChartItemsIsReadWrittenAndReleasedOnASmallStack) {
    // The writer used to write each item from inside the writing of its predecessor, and every item
    // released its successor from inside its own destructor.
    const std::size_t length = 20000;
    // One simple step followed by 19999 transitions gives 20000 items in the root sequence.
    std::string items = R"(<md:sfcSimple md:id="s" md:sdfModel="p" md:name="S"/>)";
    for (std::size_t i = 1; i < length; ++i)
        items += "<md:sfcTransition md:id=\"t\" md:guard=\"true\"/>";
    Parts parts;
    parts.sfcs = R"(<md:sfc md:id="c"><md:sfcSequence>)" + items + "</md:sfcSequence></md:sfc>";
    const std::string path = file("long.tbp2", parts.text()).string();
    const std::string copy = file("copy.tbpx").string();
    // Reading, writing and releasing all run on the 1 MiB stack.
    onSmallStack([&] {
        auto project = ProjectFile::load(path);
        EXPECT_EQ(rootSequenceLength(*project), length);
        ProjectFile::save(project, copy);
        // reset releases the whole chain of items before the copy is read back. The second count
        // shows the writer kept every item.
        project.reset();
        project = ProjectFile::load(copy);
        EXPECT_EQ(rootSequenceLength(*project), length);
    });
}

TEST_F(ProjectFileTest, EmbeddedDeviceTypesCannotMakeTheirTreesUnboundedlyLargeOrDeep) {
    // Each type names the next twice (2^17 instances for the first), or once (a chain of 100 levels).
    const auto types = [](std::size_t count, bool twice) {
        // Types are written from T(count-1) down to T0, so each is defined before the type that
        // names it. The single instance "Top" of T0 comes last. With twice, Tk would make
        // 2^(count-k) - 1 instances.
        std::string text;
        for (std::size_t k = count; k-- > 0;) {
            const std::string next = "T" + std::to_string(k + 1);
            text += "<md:type dev:id=\"T" + std::to_string(k) + "\" dev:toplevel=\"" + (k == 0 ? "true" : "false") +
                    "\">";
            // The last type, T(count-1), names no subdevice.
            if (k + 1 < count)
                text += "<dev:subdevices><dev:deviceref dev:id=\"" + next + "\" dev:instanceName=\"a\"/>" +
                        (twice ? "<dev:deviceref dev:id=\"" + next + "\" dev:instanceName=\"b\"/>" : "") +
                        "</dev:subdevices>";
            text += "</md:type>";
        }
        return text + R"(<md:instance md:deviceType="T0" md:instanceName="Top"/>)";
    };
    // The shared end of each refusal: 10000 subdevices or 64 levels.
    const std::string beyond = " more than 10000 subdevices or more than 64 levels of them!";
    // Two inline subdevices that each name T0 of eight levels (2^13 - 1 instances).
    const std::string wide = types(13, true) +
                             R"(<md:type dev:id="Wide" dev:toplevel="true"><dev:subdevices>)"
                             R"(<dev:device dev:id="L"><dev:subdevices><dev:deviceref dev:id="T0" dev:instanceName="t"/></dev:subdevices></dev:device>)"
                             R"(<dev:device dev:id="R"><dev:subdevices><dev:deviceref dev:id="T0" dev:instanceName="t"/></dev:subdevices></dev:device>)"
                             R"(</dev:subdevices></md:type><md:instance md:deviceType="Wide" md:instanceName="W"/>)";
    // T4 makes 8191 instances. Naming it twice, T3 would hold 1 + 2 × 8191 = 16383, more than
    // 10000, so once gives 8192, and T2, T1 and T0 each add one: 8195. T35 through T99 are 65
    // types, 64 levels below T35, so T0..T34 make 35. Wide would hold 1 + 2 + 2 × 8191.
    const struct {
        const char* name;
        std::string devices;
        std::string refusal;   // the first error
        std::size_t instances; // device instances that the first instance, of T0, makes
    } cases[] = {
        // T4 makes 2^13 - 1 instances: T3 may name it once only, and so may each type above.
        {"types naming the next twice", types(17, true), "Subdevice reference \"T4\" would give device \"T3\"" + beyond,
         3 + (1u << 13)},
        // T35 is 64 levels above T99: T34 may not name it.
        {"a chain of types", types(100, false), "Subdevice reference \"T35\" would give device \"T34\"" + beyond, 35},
        // Wide is not registered, and its instance not made.
        {"inline subdevices naming large types", wide, "Device \"Wide\" would have" + beyond, (1u << 13) - 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Parts parts;
        parts.devices = c.devices + R"(<md:instance md:deviceType="Generic" md:instanceName="Generic"/>)";
        // The types of the case before stay registered: they would be used in place of these.
        SetUp();
        const auto project = ProjectFile::load(file("tree.tbp2", parts.text()).string());
        const auto top = model::Project::deviceInstanceFromIterator(project->getDeviceInstancesBeginInOrder());
        std::size_t made = 0;
        // Counts the instance tree from Top with an explicit stack; the order of visits does not
        // matter for the count.
        std::vector<device::model::DeviceInstance*> pending{top.get()};
        while (!pending.empty()) {
            const auto* instance = pending.back();
            pending.pop_back();
            ++made;
            for (const auto& entry : instance->subdevices())
                pending.push_back(entry.second.get());
        }
        EXPECT_EQ(made, c.instances);
        const auto errors = linesAt(log, lumutil::Log::Error);
        ASSERT_FALSE(errors.empty());
        // Only the first error is checked; refusals further up the same tree may follow it.
        EXPECT_NE(errors.front().find(c.refusal), std::string::npos) << errors.front();
    }
    // After the last case, the refused type Wide must not be registered.
    EXPECT_EQ(registry().getByXmlId(util::XmlString("Wide")), nullptr);
}

} // namespace
} // namespace test
} // namespace lumgen
