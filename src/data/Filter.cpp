/*
 * Parses a textual row filter into a tree of comparisons joined by AND and OR, and renders that
 * tree as an SQL condition. Filter::parse runs tokenize over the whole text, then Parser walks the
 * tokens by recursive descent. The result is a tree of Node values owned by Filter::m_root.
 * columns() and toSql() both walk that tree. toSql passes each column name through the caller's
 * function and re-quotes text values, so only checked names and freshly quoted values reach the
 * SQL.
 */
#include "data/Filter.h"

#include "base/StringUtils.h"
#include "data/DatabaseError.h"

#include <QRegularExpression>

#include <vector>

namespace tarnwick {

// An And or Or node has only children. A Compare node has only column, op and value, with isText
// choosing how value is written into the SQL.
struct Filter::Node
{
    enum class Kind { And, Or, Compare };
    Kind kind = Kind::Compare;
    std::vector<std::unique_ptr<Node>> children; // And, Or
    QString column;                              // Compare
    QString op;
    QString value; // the text without its quotes, or the number
    // False when the value came from a Number token; render then writes it without quotes.
    bool isText = true;
};

namespace {

// position is the index in the filter text where the token starts, kept only for error messages.
struct Token
{
    enum class Kind { Identifier, Text, Number, Operator, Open, Close, And, Or, End };
    Kind kind = Kind::End;
    QString text;
    int position = 0;
};

// The message counts positions from 1, so index 0 is reported as "position 1".
[[noreturn]] void syntaxError(const QString& filter, int position)
{
    throw DatabaseError(
        QStringLiteral("Filter expression incorrectly terminated or invalid near position %1: %2")
            .arg(position + 1)
            .arg(filter));
}

// Splits the text into tokens, skipping white space, and always ends the list with an End token.
// The parser relies on that token to stop without reading past the vector. Any character that
// cannot start a token throws at its own position.
std::vector<Token> tokenize(const QString& text)
{
    std::vector<Token> tokens;
    int i = 0;
    const int n = int(text.size());
    while (i < n) {
        const QChar c = text.at(i);
        if (c.isSpace()) {
            ++i;
            continue;
        }
        Token token;
        token.position = i;
        // Inside a quoted text a doubled quote stands for one quote, so 'O''Neil' gives the token
        // text O'Neil. A text with no closing quote throws at the position of its opening quote.
        if (c == QLatin1Char('\'')) {
            QString value;
            ++i;
            for (;;) {
                if (i >= n)
                    syntaxError(text, token.position);
                if (text.at(i) == QLatin1Char('\'')) {
                    if (i + 1 < n && text.at(i + 1) == QLatin1Char('\'')) {
                        value += QLatin1Char('\'');
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                value += text.at(i++);
            }
            token.kind = Token::Kind::Text;
            token.text = value;
        } else if (c.isLetter() || c == QLatin1Char('_')) {
            int end = i;
            while (end < n && (text.at(end).isLetterOrNumber() || text.at(end) == QLatin1Char('_') ||
                               text.at(end) == QLatin1Char('$')))
                ++end;
            token.text = text.mid(i, end - i);
            i = end;
            if (token.text.compare(QLatin1String("and"), Qt::CaseInsensitive) == 0)
                token.kind = Token::Kind::And;
            else if (token.text.compare(QLatin1String("or"), Qt::CaseInsensitive) == 0)
                token.kind = Token::Kind::Or;
            else
                token.kind = Token::Kind::Identifier;
        } else if (c.isDigit() || ((c == QLatin1Char('-') || c == QLatin1Char('.')) && i + 1 < n &&
                                   (text.at(i + 1).isDigit() || text.at(i + 1) == QLatin1Char('.')))) {
            // A minus or a point starts a number only when the next character is a digit or a
            // point. "-.x" passes that check but fails this pattern and throws.
            static const QRegularExpression number(QStringLiteral("^-?(\\d+(\\.\\d*)?|\\.\\d+)"));
            const QRegularExpressionMatch match = number.match(text.mid(i));
            if (!match.hasMatch())
                syntaxError(text, i);
            token.kind = Token::Kind::Number;
            token.text = match.captured(0);
            i += int(token.text.size());
        } else if (c == QLatin1Char('(') || c == QLatin1Char(')')) {
            token.kind = c == QLatin1Char('(') ? Token::Kind::Open : Token::Kind::Close;
            ++i;
        } else if (c == QLatin1Char('=') || c == QLatin1Char('<') || c == QLatin1Char('>')) {
            token.kind = Token::Kind::Operator;
            const QString two = text.mid(i, 2);
            // Only <>, >= and <= are two-character operators. "=>" becomes "=" followed by ">",
            // and the parser then throws because a value must follow the operator.
            if (two == QLatin1String("<>") || two == QLatin1String(">=") || two == QLatin1String("<=")) {
                token.text = two;
                i += 2;
            } else {
                token.text = c;
                ++i;
            }
        } else {
            syntaxError(text, i);
        }
        tokens.push_back(token);
    }
    Token end;
    // Placing the End token at the text length lets an error at the end of the input report the
    // position just past the last character.
    end.position = n;
    tokens.push_back(end);
    return tokens;
}

// The grammar is: an or-expression is and-expressions joined by "or", an and-expression is
// primaries joined by "and", and a primary is a parenthesised or-expression or one comparison.
// This layering makes "and" bind before "or".
class Parser
{
public:
    Parser(const QString& text, std::vector<Token> tokens) : m_text(text), m_tokens(std::move(tokens)) {}

    std::unique_ptr<Filter::Node> parse()
    {
        auto root = orExpression();
        if (current().kind != Token::Kind::End)
            syntaxError(m_text, current().position);
        return root;
    }

private:
    const Token& current() const { return m_tokens.at(m_at); }
    const Token& take() { return m_tokens.at(m_at++); }

    std::unique_ptr<Filter::Node> orExpression() { return chain(Token::Kind::Or, Filter::Node::Kind::Or); }
    std::unique_ptr<Filter::Node> andExpression() { return chain(Token::Kind::And, Filter::Node::Kind::And); }

    // A single operand is returned as it is, so every And or Or node has at least two children.
    // For "a=1 or b=2 or c=3" this gives one Or node with three Compare children.
    std::unique_ptr<Filter::Node> chain(Token::Kind joiner, Filter::Node::Kind kind)
    {
        auto first = kind == Filter::Node::Kind::Or ? andExpression() : primary();
        if (current().kind != joiner)
            return first;
        auto node = std::make_unique<Filter::Node>();
        node->kind = kind;
        node->children.push_back(std::move(first));
        while (current().kind == joiner) {
            take();
            node->children.push_back(kind == Filter::Node::Kind::Or ? andExpression() : primary());
        }
        return node;
    }

    // A comparison must be identifier, operator, then quoted text or number, in that order. A
    // column on the right-hand side throws.
    std::unique_ptr<Filter::Node> primary()
    {
        if (current().kind == Token::Kind::Open) {
            // Every parenthesis is a level of recursion; a text of thousands must not exhaust the stack.
            if (++m_depth > MaxDepth)
                syntaxError(m_text, current().position);
            take();
            auto inner = orExpression();
            // The depth drops again once the group is parsed, so only nesting counts toward
            // MaxDepth. Sibling groups such as "(a=1) or (b=2)" never add up.
            --m_depth;
            if (current().kind != Token::Kind::Close)
                syntaxError(m_text, current().position);
            take();
            return inner;
        }
        if (current().kind != Token::Kind::Identifier)
            syntaxError(m_text, current().position);
        auto node = std::make_unique<Filter::Node>();
        node->column = take().text;
        if (current().kind != Token::Kind::Operator)
            syntaxError(m_text, current().position);
        node->op = take().text;
        if (current().kind != Token::Kind::Text && current().kind != Token::Kind::Number)
            syntaxError(m_text, current().position);
        node->isText = current().kind == Token::Kind::Text;
        node->value = take().text;
        return node;
    }

    static constexpr int MaxDepth = 64;

    const QString& m_text;
    std::vector<Token> m_tokens;
    std::size_t m_at = 0;
    int m_depth = 0;
};

// Names are appended in the order written, and repeats are kept.
void collectColumns(const Filter::Node& node, QStringList& columns)
{
    if (node.kind == Filter::Node::Kind::Compare) {
        columns << node.column;
        return;
    }
    for (const auto& child : node.children)
        collectColumns(*child, columns);
}

// Every child is wrapped in parentheses. For "a='x' or b=1 and c=2" this gives "(A = 'x') OR ((B =
// 1) AND (C = 2))", where A, B and C are whatever `column` returns for each name.
QString render(const Filter::Node& node, const std::function<QString(const QString&)>& column)
{
    if (node.kind == Filter::Node::Kind::Compare) {
        // A number value holds only what the number pattern matched, which is digits, an optional
        // leading minus and a point, so it is written unquoted.
        const QString value = node.isText ? QuotedSql(node.value) : node.value;
        return column(node.column) + QLatin1Char(' ') + node.op + QLatin1Char(' ') + value;
    }
    QStringList parts;
    for (const auto& child : node.children)
        parts << QLatin1Char('(') + render(*child, column) + QLatin1Char(')');
    return parts.join(node.kind == Filter::Node::Kind::And ? QStringLiteral(" AND ")
                                                           : QStringLiteral(" OR "));
}

} // namespace

Filter::Filter() = default;
Filter::~Filter() = default;
Filter::Filter(Filter&&) noexcept = default;
Filter& Filter::operator=(Filter&&) noexcept = default;

// Text that is empty or only white space yields a filter with no root. isEmpty() is then true,
// columns() is empty and toSql() returns a null string.
Filter Filter::parse(const QString& text)
{
    Filter filter;
    if (text.trimmed().isEmpty())
        return filter;
    Parser parser(text, tokenize(text));
    filter.m_root = parser.parse();
    return filter;
}

bool Filter::isEmpty() const
{
    return !m_root;
}

QStringList Filter::columns() const
{
    QStringList columns;
    if (m_root)
        collectColumns(*m_root, columns);
    return columns;
}

QString Filter::toSql(const std::function<QString(const QString&)>& column) const
{
    return m_root ? render(*m_root, column) : QString();
}

} // namespace tarnwick
