#pragma once

#include <QRegExp>
#include <QSyntaxHighlighter>
#include <QTextCharFormat>
#include <QVector>

namespace orvek {
namespace lua {
namespace qt {

/// Colours Lua text: keywords dark blue and bold, names followed by an opening parenthesis (calls and
/// definitions) italic blue, double-quoted strings dark green, comments red. The rules apply in that order, a
/// later one winning where two match the same characters, so a keyword inside a string is green and two minus
/// signs inside a string turn the rest of the line red. A comment that begins with two minus signs directly
/// followed by two opening square brackets runs over the following lines up to two closing square brackets;
/// other comments end with their line.
class LuaHighlighter : public QSyntaxHighlighter {
    Q_OBJECT

public:
    explicit LuaHighlighter(QTextDocument* document);
    ~LuaHighlighter() override;

protected:
    void highlightBlock(const QString& text) override;

private:
    struct Rule {
        QRegExp pattern;
        QTextCharFormat format;
    };

    QVector<Rule> rules_;
    QRegExp commentStart_;
    QRegExp commentEnd_;
    QTextCharFormat keywordFormat_;
    QTextCharFormat functionFormat_;
    QTextCharFormat stringFormat_;
    QTextCharFormat singleLineCommentFormat_;
    QTextCharFormat multiLineCommentFormat_;
};

} // namespace qt
} // namespace lua
} // namespace orvek
