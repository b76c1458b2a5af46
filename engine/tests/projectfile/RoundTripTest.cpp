// Whole project files: a hand-written file loads with every part, saves, loads back to an equal
// project and saves again to the same bytes, plain and compressed.

#include <projectfile/ProjectFileSupport.h>

#include <zlib.h>

namespace lumgen {
namespace test {
namespace {

using model::Project;
using model::ProjectFile;

/// The content of a gzip file, inflated with zlib as gzip -d does; empty when it is not one.
std::string gunzip(const std::string& bytes) {
    // Sets up a zlib stream that reads the whole string in one go; the 15 + 16 window bits tell
    // zlib to expect a gzip header and trailer rather than a raw zlib stream.
    z_stream stream{};
    if (inflateInit2(&stream, 15 + 16) != Z_OK)
        return std::string();
    // zlib's next_in is not a const pointer, so the string's read-only data needs the cast.
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    stream.avail_in = static_cast<uInt>(bytes.size());
    std::string content;
    int result = Z_OK;
    // Each round fills at most one 4096-byte buffer, and the loop runs until inflate returns
    // something other than Z_OK: the end of the stream, or an error when the input is corrupt or
    // runs out early.
    while (result == Z_OK) {
        char buffer[4096];
        stream.next_out = reinterpret_cast<Bytef*>(buffer);
        stream.avail_out = sizeof buffer;
        result = inflate(&stream, Z_NO_FLUSH);
        // Only the bytes inflate produced are appended: with 96 bytes of avail_out left, 4096 - 96
        // = 4000 bytes are kept.
        content.append(buffer, sizeof buffer - stream.avail_out);
    }
    inflateEnd(&stream);
    // Only a stream read through to its end counts, so truncated or corrupt input gives an empty
    // string instead of a partial one.
    return result == Z_STREAM_END ? content : std::string();
}

// Laid out in the order describe writes: mode, settings, globals, devices, programs, then charts.
const char* const expectedFixture = R"(mode 1
generic/executionMode = interpretation
password = secret
skill/level = expert
global count:int32=7
global greeting:string=hello world
global speed:float=2.5
device Robot (Orvek GmbH Test Device)
  in value:int32=0 read-only
  in distance:float=0.5 read-only
  out command:int32=0
  out led:int32=1 hidden
  config period:int32=25
  unit Adder:Orvek GmbH Sum "Robot adder" "Adds the speed and an offset." icons/adder.png icons/adder.png allow-rename=true
  unit Scaler:Orvek GmbH Gain "" ""  
device Generic (Generic)
device Lamp (Orvek GmbH Project Lamp)
  config brightness:int32=9
device Variables (no type)
  unit greeting reader:Orvek GmbH Global Variable Reader String "" ""   display-name=true allow-rename=false actor-name=greeting
  unit greeting writer:Orvek GmbH Global Variable Writer String "" ""   display-name=true allow-rename=false actor-name=greeting
  unit speed reader:Orvek GmbH Global Variable Reader Float "" ""   display-name=true allow-rename=false actor-name=speed
  unit speed writer:Orvek GmbH Global Variable Writer Float "" ""   display-name=true allow-rename=false actor-name=speed
program Drive protection 0 scheduled
  unit speed of Variables/speed reader -> value:float=2.5
  unit add of Robot/Adder a:float=0 b:float=1.5 -> sum:float=0
  unit scale of Robot/Scaler in:int32=0 gain:float=4 invisible -> out:int32=0
  edge speed.value -> add.a 1/1 delay 0
program Report protection 1 scheduled
  unit level of Generic/Orvek GmbH Input Interface -> value:float=0
  unit speed of Variables/speed writer new_value:float=2.5 write_enable:bool=true invisible
  edge level.value -> speed.new_value 2/2 delay 1
chart protection 0: S(Wait,Report,0.10000000)
chart (main) protection 0: S(Init,Drive,0.20000000) T(speed > 1) P[S(Left,Drive,0.10000000) | S(Right,Report,0.10000000)] A[T(count < 10) J(Init) | T(count >= 10) S(End,,0.10000000) J(Right)]
)";

TEST_F(ProjectFileTest, AHandWrittenFileLoadsWithEveryPart) {
    Recorder announcements;
    // Worked out before the load, so the expected list is the current registry plus the embedded
    // type in its sorted place.
    const std::string expectedTypes = registeredTypesWith("Orvek GmbH Project Lamp");
    // The observer listens only while the load runs, so the single announcement expected below
    // must come from the load.
    registry().registerObserver(observer::TypeRegistered, &announcements);
    const auto project = ProjectFile::load(projectFixture("robot.tbp2").string());
    registry().deregisterObserver(observer::TypeRegistered, &announcements);

    EXPECT_EQ(describe(*project), expectedFixture);
    EXPECT_EQ(project->filename(), projectFixture("robot.tbp2").string());
    // The embedded device type is registered and announced; its instance uses it.
    EXPECT_EQ(registeredTypes(), expectedTypes);
    ASSERT_EQ(announcements.received.size(), 1u);
    EXPECT_EQ(*announcements.received[0].payload.get<util::XmlString>(), util::XmlString("Orvek GmbH Project Lamp"));
    // The Variables device is made after the file's devices, with the variants of the variables.
    EXPECT_EQ(project->variableDevice()->instanceName(), util::XmlString("Variables"));
    EXPECT_TRUE(project->variableDevice()->hasDynamicActorVariant("greeting reader"));
    EXPECT_TRUE(linesAt(log, lumutil::Log::Error).empty());
}

// Runs once for each file suffix given in the instantiation below.
class SaveFormats : public ProjectFileTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(SaveFormats, SavedProjectLoadsBackEqualAndSavesToTheSameBytes) {
    const std::string suffix = GetParam();
    const auto original = ProjectFile::load(projectFixture("robot.tbp2").string());
    const auto first = file("first" + suffix);
    ProjectFile::save(original, first.string());

    const auto loaded = ProjectFile::load(first.string());
    EXPECT_EQ(describe(*loaded), describe(*original));
    const auto second = file("second" + suffix);
    ProjectFile::save(loaded, second.string());
    // A second save of the reloaded project must give identical bytes, so the written form does
    // not drift between saves.
    EXPECT_EQ(readBytes(second), readBytes(first));

    // Both forms hold the same document: the compressed one is gzip that zlib inflates.
    const auto plain = file("plain.tbp2");
    // This plain save is the reference that the compressed file must inflate to.
    ProjectFile::save(loaded, plain.string());
    const std::string bytes = readBytes(first);
    // Whether the suffix means compression is taken from isCompressed rather than assumed, so each
    // suffix runs the check that fits it.
    if (ProjectFile::isCompressed(first.string())) {
        // Stops the test if the file is shorter than the two header bytes it checks next.
        ASSERT_GE(bytes.size(), 2u);
        EXPECT_EQ(bytes.substr(0, 2), std::string("\x1f\x8b"));
        EXPECT_EQ(gunzip(bytes), readBytes(plain));
    } else {
        EXPECT_EQ(bytes, readBytes(plain));
    }
    EXPECT_TRUE(linesAt(log, lumutil::Log::Error).empty());
}

INSTANTIATE_TEST_SUITE_P(PlainAndCompressed, SaveFormats, ::testing::Values(".tbp2", ".tbpx", ".TBPX"));

TEST_F(ProjectFileTest, SavingOverAFileReplacesItOnlyWhenTheSaveSucceeds) {
    const auto project = ProjectFile::load(projectFixture("robot.tbp2").string());
    const auto target = file("kept.tbpx", "previous content");
    // A directory in the way of the temporary file's rename: the save fails, the file stays.
    const auto blocked = target.parent_path() / "blocked.tbp2";
    std::filesystem::create_directory(blocked);
    const std::string message = failureOf([&] { ProjectFile::save(project, blocked.string()); });
    // rfind with position 0 is a prefix test: the message must begin with the path, and any system
    // reason may follow.
    EXPECT_EQ(message.rfind("Could not save \"" + blocked.string() + "\": ", 0), 0u) << message;
    EXPECT_TRUE(std::filesystem::is_directory(blocked));

    ProjectFile::save(project, target.string());
    EXPECT_NE(readBytes(target), "previous content");
    // No temporary file is left beside it.
    std::size_t entries = 0;
    for (const auto& entry : std::filesystem::directory_iterator(target.parent_path()))
        entries += entry.path().filename().string()[0] == '.' ? 100 : 1;
    EXPECT_EQ(entries, 2u);
}

} // namespace
} // namespace test
} // namespace lumgen
