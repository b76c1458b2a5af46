/*
 * Creates shared text buffers and the generators that write into them. A TextGenerator given no
 * buffer, or a null one, makes its own buffer, and generators given the same buffer append to one
 * text.
 */
#include <lumutil/gen/GeneratedText.h>
#include <lumutil/gen/PathGenerator.h>

namespace lumutil {
namespace gen {

std::shared_ptr<GeneratedText> GeneratedText::create() { return std::shared_ptr<GeneratedText>(new GeneratedText()); }

GeneratedText::~GeneratedText() = default;

TextGenerator::TextGenerator() : buffer_(GeneratedText::create()) {}
TextGenerator::TextGenerator(std::shared_ptr<GeneratedText> buffer)
    : buffer_(buffer ? std::move(buffer) : GeneratedText::create()) {}
TextGenerator::~TextGenerator() = default;

PathGenerator::PathGenerator(std::filesystem::path path) : path_(std::move(path)) {}
PathGenerator::~PathGenerator() = default;

} // namespace gen
} // namespace lumutil
