// The run-side library of the value writer unit: each step with "enable" true and a non-empty "input" adds one
// line to the file "file" (the value file format of fileunits/ValueFile.h). The first such line of a run replaces
// the file unless "append" is true: it is written to a new file beside it that then takes the old one's place, so
// the old file stays whole until the new one holds its first line. Every other line is appended and flushed at
// once; nothing stays open between steps. A file that cannot be written is reported once per run, and the run
// goes on. No folder is ever created.

#include <fileunits/FileName.h>
#include <fileunits/ValueFile.h>

#include <unitframe/UnitPlugin.h>

#include <plugin/simulation/Unit.h>

#include <orvek/core/Vector.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <system_error>

#include <unistd.h>

namespace {

using orvek::core::Variant;

/// Appends the text to the file, creating it when missing; false when it cannot be opened or written.
bool append(const std::filesystem::path& path, const std::string& text) {
    std::FILE* file = std::fopen(path.c_str(), "ab");
    if (!file)
        return false;
    const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size() && std::fflush(file) == 0;
    return std::fclose(file) == 0 && written;
}

/// Replaces the file with one that holds the text: the text goes to a new file beside it, which is then renamed
/// to the file's name. False, with the old file untouched, when that fails.
bool replace(const std::filesystem::path& path, const std::string& text) {
    std::string name = (path.parent_path() / ("." + path.filename().string() + ".XXXXXX")).string();
    const int descriptor = mkstemp(name.data());
    if (descriptor < 0)
        return false;
    bool written = true;
    for (std::size_t done = 0; written && done < text.size();) {
        const ssize_t count = ::write(descriptor, text.data() + done, text.size() - done);
        written = count > 0;
        done += written ? static_cast<std::size_t>(count) : 0;
    }
    written = ::close(descriptor) == 0 && written;
    std::error_code error;
    if (written)
        std::filesystem::rename(name, path, error);
    if (!written || error) {
        std::filesystem::remove(name, error);
        return false;
    }
    return true;
}

class ValueWriter : public plugin::simulation::Unit {
public:
    explicit ValueWriter(plugin::simulation::UnitDelegate& delegate)
        : Unit(delegate, plugin::simulation::UnitBehavior_OnInputChange) {}

    void start() override {
        fileName_ = readInput("file").toString();
        replacePending_ = !readInput("append").toBool();
        lineCount_ = 0;
        problems_.reset();
        writeStateVariable("running", Variant(true));
    }

    void step() override {
        if (!readInput("enable").toBool())
            return;
        const auto values = readInput("input").value<orvek::core::Vector<float>>();
        if (values.empty())
            return;
        const bool replacing = replacePending_;
        replacePending_ = false;
        std::string problem;
        const std::filesystem::path path = fileunits::resolve(fileName_, problem);
        if (path.empty()) {
            problems_.report(problem);
            return;
        }
        const std::string line = fileunits::formatLine(values);
        if (!(replacing ? replace(path, line) : append(path, line))) {
            problems_.report("cannot write to the file " + fileunits::quoted(path) + ".");
            return;
        }
        ++lineCount_;
        writeStateVariable("step", Variant(lineCount_));
    }

    void stop() override { writeStateVariable("running", Variant(false)); }

private:
    std::string fileName_;
    bool replacePending_ = false;
    std::uint32_t lineCount_ = 0;
    fileunits::Problems problems_{"Value writer"};
};

struct PluginSimulationInterface : unitframe::UnitPlugin {
    PluginSimulationInterface()
        : UnitPlugin("Value Writer", {{"Orvek GmbH Value Writer", unitframe::make<ValueWriter>}}) {}
};

} // namespace

PLUGIN_SIMULATION_INTERFACE(PluginSimulationInterface)
