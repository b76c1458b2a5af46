#pragma once

#include <lumutil/gen/Generator.h>
#include <lumutil/gen/TextStream.h>

#include <memory>
#include <string>

namespace lumutil {
namespace gen {

/// A piece of generated text that is not (yet) a file: a free buffer that generators write with
/// the stream operators and whose text another generator takes over.
class GeneratedText : public TextStream {
public:
    /// A new empty buffer.
    static std::shared_ptr<GeneratedText> create();
    ~GeneratedText() override;

    /// The text written so far.
    const std::string& generatedText() const { return text(); }

private:
    GeneratedText() = default;
};

/// Base of generators that produce text in memory: `buffer` is what they write into,
/// `generatedText` what they have written.
class TextGenerator : public Generator {
public:
    TextGenerator();
    /// Writes into a buffer that others hold as well.
    explicit TextGenerator(std::shared_ptr<GeneratedText> buffer);
    ~TextGenerator() override;

    GeneratedText& buffer() { return *buffer_; }
    const std::shared_ptr<GeneratedText>& bufferPtr() const { return buffer_; }
    const std::string& generatedText() const { return buffer_->generatedText(); }

private:
    std::shared_ptr<GeneratedText> buffer_;
};

} // namespace gen
} // namespace lumutil
