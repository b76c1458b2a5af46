#include <engine/expr/model/ExpressionParser.h>

namespace lumgen {
namespace expr {
namespace model {

ExpressionParser& ExpressionParser::singleton() {
    static ExpressionParser parser;
    return parser;
}

void ExpressionParser::init() {}

void ExpressionParser::done() {}

} // namespace model
} // namespace expr
} // namespace lumgen
