/*
 * Builds an ordered list of pattern and format rules once, in the constructor. Qt then calls
 * highlightBlock for each block (line) of the document, and each rule formats all of its matches
 * in list order, so a later rule overwrites an earlier one on the same characters. A second pass
 * colours bracketed comments and carries them across blocks through the block state. A block left
 * inside such a comment stores insideComment, and the next block reads it with previousBlockState
 * and starts its comment at column 0.
 */
#include "LuaHighlighter.h"

#include <algorithm>

namespace orvek {
namespace lua {
namespace qt {

namespace {
/// Block state of a block that ends inside a multi-line comment.
constexpr int insideComment = 1;
} // namespace

LuaHighlighter::LuaHighlighter(QTextDocument* document)
    : QSyntaxHighlighter(document), commentStart_(QStringLiteral("--\\[\\[")), commentEnd_(QStringLiteral("\\]\\]")) {
    keywordFormat_.setForeground(QBrush(Qt::darkBlue));
    keywordFormat_.setFontWeight(QFont::Bold);
    for (const char* keyword : {"and", "break", "do", "else", "elseif", "end", "false", "for", "function", "if", "in",
                                "local", "nil", "not", "or", "repeat", "return", "then", "true", "until", "while"})
        rules_.append({QRegExp(QStringLiteral("\\b%1\\b").arg(QLatin1String(keyword))), keywordFormat_});

    functionFormat_.setFontItalic(true);
    functionFormat_.setForeground(QBrush(Qt::blue));
    // The lookahead keeps the parenthesis out of the match, so in "if f(1)" only "f" turns blue.
    rules_.append({QRegExp(QStringLiteral("\\b[A-Za-z0-9_]+(?=\\()")), functionFormat_});

    stringFormat_.setForeground(QBrush(Qt::darkGreen));
    rules_.append({QRegExp(QStringLiteral("\"[^\"]*\"")), stringFormat_});

    singleLineCommentFormat_.setForeground(QBrush(Qt::red));
    rules_.append({QRegExp(QStringLiteral("--[^\n]*")), singleLineCommentFormat_});

    multiLineCommentFormat_.setForeground(QBrush(Qt::red));
}

LuaHighlighter::~LuaHighlighter() = default;

void LuaHighlighter::highlightBlock(const QString& text) {
    for (Rule& rule : rules_) {
        int index = rule.pattern.indexIn(text);
        while (index >= 0) {
            const int length = rule.pattern.matchedLength();
            setFormat(index, length, rule.format);
            // An empty match cannot occur with these rules; step on regardless, so no search repeats.
            index = rule.pattern.indexIn(text, index + std::max(length, 1));
        }
    }

    // This resets first, so a block whose comment closes does not keep the earlier state.
    // QSyntaxHighlighter rehighlights the next block whenever this state changes.
    setCurrentBlockState(0);
    int start = 0;
    if (previousBlockState() != insideComment)
        start = commentStart_.indexIn(text);
    while (start >= 0) {
        const int end = commentEnd_.indexIn(text, start);
        int length;
        if (end == -1) {
            setCurrentBlockState(insideComment);
            length = text.length() - start;
        } else {
            // In "lines ]] if" after an open comment, end is 6, so length is 6 + 2 = 8 and columns
            // 0 to 7 turn red.
            length = end - start + commentEnd_.matchedLength();
        }
        setFormat(start, length, multiLineCommentFormat_);
        // For an unclosed comment, start + length is the text length, so this search fails and the
        // loop ends.
        start = commentStart_.indexIn(text, start + length);
    }
}

} // namespace qt
} // namespace lua
} // namespace orvek
