#pragma once

namespace lumgen {
namespace expr {
namespace model {

/// The parser object of transition conditions. Start-up and shut-down reach it; it keeps no state
/// that they would prepare.
class ExpressionParser {
public:
    static ExpressionParser& singleton();

    void init();
    void done();

private:
    ExpressionParser() = default;
};

} // namespace model
} // namespace expr
} // namespace lumgen
