#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace lumgen {
namespace expr {
namespace model {

/// The rule ids of the arithmetic grammar (ArithExpressionGrammar).
enum ArithRule : int {
    IntegerLiteralRule = 1,
    IntegerFactorRule = 2,
    IntegerTermRule = 3,
    IntegerExpressionRule = 4,
    RealLiteralRule = 5,
    RealFactorRule = 6,
    RealTermRule = 7,
    RealExpressionRule = 8,
    NumberRule = 9,
    IdentifierRule = 10,
};

/// The rule ids of the condition grammar (BooleanExpressionGrammar).
enum BooleanRule : int {
    BooleanLiteralRule = 1,
    BooleanPrimaryRule = 2,
    ConjunctionRule = 3,
    DisjunctionRule = 4,
    ComparisonRule = 5,
    ComparisonOperatorRule = 6,
    BooleanIdentifierRule = 7,
};

/// A node of a condition's parse tree: the id of the innermost rule that made it, the matched text
/// (a token's characters; an operator node holds its operator) and its children in text order.
///
/// Tokens are leaves. An operator is the root of its operands: a binary operator has the left
/// operand first and the right one second, and a chain of one level groups from the left; a unary
/// "-" or "!" has its operand as only child; parentheses leave no node. A comparison's root is its
/// operator, with id ComparisonOperatorRule and the two arithmetic subtrees as children. Ids below a
/// comparison are ArithRule ids, above it BooleanRule ids.
struct ParseNode {
    int id = 0;
    std::string text;
    std::vector<ParseNode> children;
};

/// The longest condition text, in bytes, and the deepest nesting that are parsed at all. Each
/// parenthesis, "!" and unary "-" is a level of nesting (one that lasts, for "!" and "-", until the
/// next binary operator). The parser descends once per level and copies the tree built so far at
/// every level and at every operator of a chain, so texts without bounds would exhaust the stack
/// or take time growing with the square of their size.
constexpr std::size_t maxConditionLength = 4096;
constexpr std::size_t maxConditionNesting = 64;

/// Parses a whole condition with the condition grammar, skipping whitespace (space, tab, line feed,
/// vertical tab, form feed, carriage return) before every token but not after the last one. True,
/// with the tree in `root`, only when the grammar consumed the whole text; a text longer than
/// maxConditionLength, or nested deeper than maxConditionNesting, is refused unread.
///
/// The grammars are made once, on the first call from any thread, and only read afterwards, so
/// calls may run concurrently.
bool parseConditionTree(const std::string& text, ParseNode& root);

} // namespace model
} // namespace expr
} // namespace lumgen
