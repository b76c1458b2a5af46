// The grammars of transition conditions, written with Spirit Classic and parsed into an abstract
// syntax tree. Spirit stays inside this file; the rest of the engine sees ParseNode trees.
//
// Alternatives are tried in order and the first that matches is taken, whatever it leaves over.
// Every token is a lexeme: whitespace is skipped before it, never inside it, so a leaf's text is
// the token's characters alone. Operators head their subtrees (root_node_d); parentheses leave no
// node (inner_node_d).

#include <engine/expr/model/ConditionGrammar.h>

#include <boost/spirit/include/classic_ast.hpp>
#include <boost/spirit/include/classic_core.hpp>
#include <boost/spirit/include/classic_grammar_def.hpp>

#include <cctype>
#include <mutex>
#include <vector>

namespace lumgen {
namespace expr {
namespace model {

namespace spirit = boost::spirit::classic;

/// Arithmetic expressions over numbers and names. Start rules: 0 number, 1 integerExpression,
/// 2 realExpression.
struct ArithExpressionGrammar : public spirit::grammar<ArithExpressionGrammar> {
    template <typename ScannerT>
    struct definition
        : public spirit::grammar_def<spirit::rule<ScannerT, spirit::parser_tag<NumberRule>>,
                                     spirit::rule<ScannerT, spirit::parser_tag<IntegerExpressionRule>>,
                                     spirit::rule<ScannerT, spirit::parser_tag<RealExpressionRule>>> {
        explicit definition(const ArithExpressionGrammar&) {
            using namespace spirit;

            // A digit string that does not fit in 32 bits unsigned is no integer literal.
            integerLiteral = lexeme_d[leaf_node_d[uint_parser<unsigned int, 10, 1, -1>()]];
            integerFactor = integerLiteral | identifier | inner_node_d[ch_p('(') >> integerExpression >> ch_p(')')] |
                            (root_node_d[ch_p('-')] >> integerFactor);
            integerTerm = integerFactor >> *((root_node_d[ch_p('*')] >> integerFactor) |
                                             (root_node_d[ch_p('/')] >> integerFactor) |
                                             (root_node_d[ch_p('%')] >> integerFactor));
            integerExpression =
                integerTerm >> *((root_node_d[ch_p('+')] >> integerTerm) | (root_node_d[ch_p('-')] >> integerTerm));

            realLiteral = lexeme_d[leaf_node_d[*digit_p >> (ch_p('.') | ch_p(',')) >> +digit_p]];
            realFactor = realLiteral | integerLiteral | identifier |
                         inner_node_d[ch_p('(') >> realExpression >> ch_p(')')] |
                         (root_node_d[ch_p('-')] >> realFactor);
            realTerm = realFactor >> *((root_node_d[ch_p('*')] >> realFactor) | (root_node_d[ch_p('/')] >> realFactor) |
                                       (root_node_d[ch_p('%')] >> realFactor));
            realExpression =
                realTerm >> *((root_node_d[ch_p('+')] >> realTerm) | (root_node_d[ch_p('-')] >> realTerm));

            number = realExpression | integerExpression;
            identifier = lexeme_d[leaf_node_d[(alpha_p | ch_p('_')) >> *(alnum_p | ch_p('_'))]];

            this->start_parsers(number, integerExpression, realExpression);
        }

        spirit::rule<ScannerT, spirit::parser_tag<IntegerLiteralRule>> integerLiteral;
        spirit::rule<ScannerT, spirit::parser_tag<IntegerFactorRule>> integerFactor;
        spirit::rule<ScannerT, spirit::parser_tag<IntegerTermRule>> integerTerm;
        spirit::rule<ScannerT, spirit::parser_tag<IntegerExpressionRule>> integerExpression;
        spirit::rule<ScannerT, spirit::parser_tag<RealLiteralRule>> realLiteral;
        spirit::rule<ScannerT, spirit::parser_tag<RealFactorRule>> realFactor;
        spirit::rule<ScannerT, spirit::parser_tag<RealTermRule>> realTerm;
        spirit::rule<ScannerT, spirit::parser_tag<RealExpressionRule>> realExpression;
        spirit::rule<ScannerT, spirit::parser_tag<NumberRule>> number;
        spirit::rule<ScannerT, spirit::parser_tag<IdentifierRule>> identifier;
    };
};

namespace {

const ArithExpressionGrammar& arithGrammar() {
    static const ArithExpressionGrammar grammar;
    return grammar;
}

} // namespace

/// A whole condition: comparisons, boolean names and keywords joined by "!", "&&" and "||".
struct BooleanExpressionGrammar : public spirit::grammar<BooleanExpressionGrammar> {
    template <typename ScannerT>
    struct definition {
        explicit definition(const BooleanExpressionGrammar&) {
            using namespace spirit;
            const ArithExpressionGrammar& arith = arithGrammar();

            // The keywords match their characters only; a longer name that begins with one leaves
            // the rest of it unparsed.
            booleanLiteral = lexeme_d[leaf_node_d[str_p("true") | str_p("false")]];
            booleanPrimary = booleanLiteral | comparison | booleanIdentifier |
                             inner_node_d[ch_p('(') >> disjunction >> ch_p(')')] |
                             (root_node_d[ch_p('!')] >> booleanPrimary);
            conjunction = booleanPrimary >> *(root_node_d[str_p("&&")] >> booleanPrimary);
            disjunction = conjunction >> *(root_node_d[str_p("||")] >> conjunction);
            comparison = (arith.template use_parser<2>() >> root_node_d[comparisonOperator] >>
                          arith.template use_parser<2>()) |
                         (arith.template use_parser<1>() >> root_node_d[comparisonOperator] >>
                          arith.template use_parser<1>());
            comparisonOperator =
                lexeme_d[leaf_node_d[str_p("==") | str_p("!=") | str_p(">=") | str_p(">") | str_p("<=") | str_p("<")]];
            booleanIdentifier = lexeme_d[leaf_node_d[(alpha_p | ch_p('_')) >> *(alnum_p | ch_p('_'))]];
        }

        const spirit::rule<ScannerT, spirit::parser_tag<DisjunctionRule>>& start() const { return disjunction; }

        spirit::rule<ScannerT, spirit::parser_tag<BooleanLiteralRule>> booleanLiteral;
        spirit::rule<ScannerT, spirit::parser_tag<BooleanPrimaryRule>> booleanPrimary;
        spirit::rule<ScannerT, spirit::parser_tag<ConjunctionRule>> conjunction;
        spirit::rule<ScannerT, spirit::parser_tag<DisjunctionRule>> disjunction;
        spirit::rule<ScannerT, spirit::parser_tag<ComparisonRule>> comparison;
        spirit::rule<ScannerT, spirit::parser_tag<ComparisonOperatorRule>> comparisonOperator;
        spirit::rule<ScannerT, spirit::parser_tag<BooleanIdentifierRule>> booleanIdentifier;
    };
};

namespace {

using Iterator = std::string::const_iterator;
using SpiritTree = spirit::tree_parse_info<Iterator>;

SpiritTree parseWith(const BooleanExpressionGrammar& grammar, const std::string& text) {
    return spirit::ast_parse(text.begin(), text.end(), grammar, spirit::space_p);
}

/// The condition grammar. Spirit makes a grammar's rules on its first parse and keeps them in
/// unsynchronised tables; a first parse under the one-time initialisation fills them for the one
/// scanner type in use, so later parses, on any thread, only read.
const BooleanExpressionGrammar& booleanGrammar() {
    static std::once_flag once;
    static const BooleanExpressionGrammar* grammar = nullptr;
    std::call_once(once, [] {
        arithGrammar();
        static const BooleanExpressionGrammar instance;
        parseWith(instance, "0<0");
        grammar = &instance;
    });
    return *grammar;
}

bool isOperandCharacter(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '.' || c == ',';
}

/// Whether the text nests deeper than maxConditionNesting. A level is an open parenthesis, or a "!"
/// or unary "-" whose operand may go on: up to the next binary operator or closing parenthesis at
/// its own depth. No token holds a parenthesis, and a "-" is unary exactly where no operand or ")"
/// comes before it, so the characters tell the nesting.
bool tooDeep(const std::string& text) {
    std::vector<std::size_t> prefixes(1, 0); // the open "!" and unary "-" per parenthesis depth
    std::size_t levels = 0;
    bool afterOperand = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (std::isspace(static_cast<unsigned char>(c)))
            continue;
        const char next = i + 1 < text.size() ? text[i + 1] : '\0';
        if (c == '(') {
            prefixes.push_back(0);
            ++levels;
        } else if (c == ')') {
            if (prefixes.size() > 1) {
                levels -= 1 + prefixes.back();
                prefixes.pop_back();
            }
        } else if ((c == '!' && next != '=') || (c == '-' && !afterOperand)) {
            ++prefixes.back();
            ++levels;
        } else if (!isOperandCharacter(c)) {
            levels -= prefixes.back();
            prefixes.back() = 0;
        }
        if (levels > maxConditionNesting)
            return true;
        afterOperand = isOperandCharacter(c) || c == ')';
    }
    return false;
}

template <class SpiritNode>
void convert(const SpiritNode& from, ParseNode& to) {
    to.id = static_cast<int>(from.value.id().to_long());
    to.text.assign(from.value.begin(), from.value.end());
    to.children.resize(from.children.size());
    for (std::size_t i = 0; i < from.children.size(); ++i)
        convert(from.children[i], to.children[i]);
}

} // namespace

bool parseConditionTree(const std::string& text, ParseNode& root) {
    if (text.size() > maxConditionLength || tooDeep(text))
        return false;
    const SpiritTree info = parseWith(booleanGrammar(), text);
    if (!info.full || info.trees.size() != 1)
        return false;
    root = ParseNode();
    convert(info.trees.front(), root);
    return true;
}

} // namespace model
} // namespace expr
} // namespace lumgen
