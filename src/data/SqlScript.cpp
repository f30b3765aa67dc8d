/*
 * Splits an isql-style script into statements by scanning it one character at a time. Comments are
 * dropped, quoted text is copied whole, and the current terminator ends each statement. Each
 * finished statement is trimmed and checked in turn: blank ones are dropped, SET TERM changes the
 * terminator, and isql-only commands are dropped. RunSqlScript executes what is left in order.
 */
#include "data/SqlScript.h"

#include "data/Connection.h"
#include "data/DatabaseError.h"

#include <QRegularExpression>

namespace tarnwick {

namespace {

// A statement with comments removed; empty when it holds nothing but blanks.
bool isClientCommand(const QString& statement)
{
    // The pattern is anchored at both ends and matched against the whole trimmed statement. "SET
    // NAMES UTF8" matches, but "COMMIT RETAINING" does not, so that statement is still run.
    static const QRegularExpression command(QStringLiteral("^(SET\\s+(SQL\\s+DIALECT|NAMES|AUTODDL|ECHO|LIST|"
                                                           "BAIL|WARNINGS|STATS|HEADING|COUNT|PLAN|TIME|BLOB)"
                                                           "\\b.*|COMMIT(\\s+WORK)?|ROLLBACK(\\s+WORK)?)$"),
                                            QRegularExpression::CaseInsensitiveOption |
                                                QRegularExpression::DotMatchesEverythingOption);
    return command.match(statement).hasMatch();
}

} // namespace

QStringList SplitSqlScript(const QString& script)
{
    // One non-blank token after SET TERM becomes the new terminator. "SET TERM ^ ;" ends at ";" as
    // "SET TERM ^", and from then on "^" ends statements. "SET TERM ; ^" switches back.
    static const QRegularExpression setTerm(QStringLiteral("^SET\\s+TERM\\s+(\\S+)$"),
                                            QRegularExpression::CaseInsensitiveOption);
    QStringList statements;
    QString terminator = QStringLiteral(";");
    QString current;
    const int n = int(script.size());
    int i = 0;
    // Called at each terminator and at the end of the script; it clears `current` whether or not
    // the statement is kept.
    auto finish = [&] {
        const QString statement = current.trimmed();
        current.clear();
        if (statement.isEmpty())
            return;
        const QRegularExpressionMatch term = setTerm.match(statement);
        if (term.hasMatch()) {
            terminator = term.captured(1);
            return;
        }
        if (!isClientCommand(statement))
            statements << statement;
    };
    while (i < n) {
        const QChar c = script.at(i);
        // The comment is skipped up to its newline, and a newline is added in its place so the
        // words on either side stay apart.
        if (c == QLatin1Char('-') && i + 1 < n && script.at(i + 1) == QLatin1Char('-')) {
            while (i < n && script.at(i) != QLatin1Char('\n'))
                ++i;
            current += QLatin1Char('\n');
            continue;
        }
        if (c == QLatin1Char('/') && i + 1 < n && script.at(i + 1) == QLatin1Char('*')) {
            const int end = script.indexOf(QStringLiteral("*/"), i + 2);
            // An unclosed block comment runs to the end of the script.
            i = end < 0 ? n : end + 2;
            current += QLatin1Char(' ');
            continue;
        }
        // A doubled quote inside the text is kept as part of it, so 'it''s' stays one piece. A
        // terminator inside quotes never splits a statement.
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            int end = i + 1;
            for (;;) {
                if (end >= n)
                    break;
                if (script.at(end) == c) {
                    if (end + 1 < n && script.at(end + 1) == c) {
                        end += 2;
                        continue;
                    }
                    break;
                }
                ++end;
            }
            // For an unclosed quote, end reaches n and the rest of the script is copied.
            current += script.mid(i, std::min(end + 1, n) - i);
            i = end + 1;
            continue;
        }
        // The terminator may be several characters long and is matched only outside quotes and
        // comments.
        if (QStringView(script).mid(i).startsWith(terminator)) {
            i += int(terminator.size());
            finish();
            continue;
        }
        current += c;
        ++i;
    }
    // A last statement with no terminator after it is still kept.
    finish();
    return statements;
}

void RunSqlScript(Connection& connection, const QString& script)
{
    // Statements run one after another; those before a failing one have already run.
    for (const QString& statement : SplitSqlScript(script)) {
        try {
            connection.execute(statement);
        } catch (const DatabaseError& error) {
            // The failing statement is added after the engine's message so the script line can be
            // found.
            throw DatabaseError(error.message() + QStringLiteral("\nStatement: ") + statement);
        }
    }
}

} // namespace tarnwick
