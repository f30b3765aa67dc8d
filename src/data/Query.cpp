/*
 * Runs a query's own SQL text: execSql hands it to the connection, and walkStatement and
 * sourceStatement give the SELECT that Dataset reads. With a filter, the query is prepared once in
 * a read transaction to learn its output column names. The filter is then resolved against those
 * names and applied around the query as a derived table.
 */
#include "data/Query.h"

#include "data/Connection.h"
#include "data/FirebirdClient.h"

using namespace Firebird;

namespace tarnwick {

Query::Query(Connection& connection, QString sql) : Dataset(connection), m_sql(std::move(sql)) {}

void Query::setSql(const QString& sql)
{
    close();
    m_sql = sql;
}

QString Query::statementText() const
{
    QString text = m_sql.trimmed();
    // Trailing terminators are stripped, so "SELECT 1 ;;" becomes "SELECT 1". The text can then be
    // executed as one statement or wrapped in a subquery.
    while (text.endsWith(QLatin1Char(';')))
        text = text.chopped(1).trimmed();
    if (text.isEmpty())
        throw DatabaseError(QStringLiteral("The query has no SQL text"));
    return text;
}

int Query::execSql()
{
    if (!connection())
        throw DatabaseError(QStringLiteral("The query has no connection"));
    return connection()->execute(statementText());
}

QString Query::walkStatement()
{
    const QString text = statementText();
    if (!filterApplies())
        return text;
    // The filter's columns are the query's own output columns.
    IAttachment* attachment = connection()->attachment();
    // The read transaction exists only to prepare the text and read its output metadata. On any
    // failure it is rolled back and the error passed on.
    fb::Ref<ITransaction> transaction = fb::startTransaction(attachment, fb::TransactionKind::Read);
    QStringList columns;
    try {
        fb::Ref<IStatement> statement = fb::prepare(attachment, transaction.get(), text);
        fb::Status statusHolder;
        ThrowStatusWrapper* status = statusHolder.get();
        fb::Ref<IMessageMetadata> output(statement->getOutputMetadata(status));
        for (const fb::FieldLayout& field : fb::describe(output.get()).fields)
            columns << field.name;
        // The statement is released before the commit that ends its transaction.
        statement.reset();
        fb::commit(transaction);
    } catch (const FbException& error) {
        fb::rollbackQuietly(transaction);
        fb::raise(error);
    } catch (...) {
        fb::rollbackQuietly(transaction);
        throw;
    }
    // Filter field names match output columns without regard to case and are quoted as the query
    // spells them; an unknown name throws.
    const QString condition = filterCondition([&](const QString& name) {
        for (const QString& column : columns) {
            if (column.compare(name, Qt::CaseInsensitive) == 0)
                return fb::quotedIdentifier(column);
        }
        throw DatabaseError(QStringLiteral("Field '%1' not found").arg(name));
    });
    // Wrapping the query as a derived table lets the filter use the output names, aliases
    // included. The newline keeps a trailing "--" comment in the text from swallowing the closing
    // parenthesis.
    return QStringLiteral("SELECT * FROM (") + text + QStringLiteral("\n) WHERE ") + condition;
}

QString Query::sourceStatement()
{
    // The source statement is the walked one, filter included.
    return walkStatement();
}

} // namespace tarnwick
