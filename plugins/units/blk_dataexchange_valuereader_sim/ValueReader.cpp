// The run-side library of the value reader unit: each cycle with "enable" true reads the next line of the file
// "file" (the value file format of fileunits/ValueFile.h), from the byte position where the last line ended,
// and starts again at the top when the file has ended. "step" counts the lines of the current pass; "output" is
// written only when the line's vector differs from the one written last. The file is opened and closed in each
// step, so another program may extend or replace it meanwhile. A file that cannot be opened is reported once per
// run, and the run goes on.

#include <fileunits/FileName.h>
#include <fileunits/ValueFile.h>

#include <unitframe/UnitPlugin.h>

#include <plugin/simulation/Unit.h>

#include <orvek/core/Vector.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

using orvek::core::Variant;
using Values = orvek::core::Vector<float>;

/// The next line of the file up to and including its line end; false at the end of the file.
bool readLine(std::FILE* file, std::string& line) {
    char* buffer = nullptr;
    std::size_t capacity = 0;
    const ssize_t length = getline(&buffer, &capacity, file);
    if (length >= 0)
        line.assign(buffer, static_cast<std::size_t>(length));
    std::free(buffer);
    return length >= 0;
}

/// Equal sizes and equal elements; a NaN equals nothing.
bool same(const Values& a, const Values& b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (!(a[i] == b[i]))
            return false;
    return true;
}

class ValueReader : public plugin::simulation::Unit {
public:
    explicit ValueReader(plugin::simulation::UnitDelegate& delegate)
        : Unit(delegate, plugin::simulation::UnitBehavior_EveryCycle) {}

    void start() override {
        fileName_ = readInput("file").toString();
        position_ = 0;
        lineNumber_ = 0;
        problems_.reset();
        writeStateVariable("running", Variant(true));
        lastOutput_ = Values();
    }

    void step() override {
        if (!readInput("enable").toBool())
            return;
        std::string problem;
        const std::filesystem::path path = fileunits::resolve(fileName_, problem);
        if (path.empty()) {
            problems_.report(problem);
            return;
        }
        std::FILE* file = std::fopen(path.c_str(), "rb");
        if (!file) {
            problems_.report("cannot open the file " + fileunits::quoted(path) + ".");
            return;
        }
        const Values values = fileunits::parseLine(nextLine(file));
        std::fclose(file);

        ++lineNumber_;
        writeStateVariable("step", Variant(lineNumber_));
        if (same(values, lastOutput_))
            return;
        lastOutput_ = values;
        writeOutput("output", Variant(values));
    }

    void stop() override { writeStateVariable("running", Variant(false)); }

private:
    /// The line at the read position, or the first line when the file ends there (an empty line for an empty
    /// file); the read position is then past it. A position beyond the file's end starts at the top.
    std::string nextLine(std::FILE* file) {
        const bool beyond = std::fseek(file, 0, SEEK_END) != 0 || std::ftell(file) < position_;
        if (beyond || std::fseek(file, position_, SEEK_SET) != 0)
            rewind(file);
        std::string line;
        if (!readLine(file, line)) {
            rewind(file);
            readLine(file, line);
        }
        const long after = std::ftell(file);
        position_ = after < 0 ? 0 : after;
        return line;
    }

    /// Back to the top of the file, line number 0.
    void rewind(std::FILE* file) {
        lineNumber_ = 0;
        position_ = 0;
        std::fseek(file, 0, SEEK_SET);
    }

    std::string fileName_;
    std::uint32_t lineNumber_ = 0;
    std::int64_t position_ = 0;
    Values lastOutput_;
    fileunits::Problems problems_{"Value reader"};
};

struct PluginSimulationInterface : unitframe::UnitPlugin {
    PluginSimulationInterface()
        : UnitPlugin("Value Reader", {{"Orvek GmbH Value Reader", unitframe::make<ValueReader>}}) {}
};

} // namespace

PLUGIN_SIMULATION_INTERFACE(PluginSimulationInterface)
