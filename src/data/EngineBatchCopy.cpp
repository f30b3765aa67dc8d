#include "data/EngineBatchCopy.h"

#include "base/CancelToken.h"

#include "data/CancelWatch.h"
#include "data/FirebirdClient.h"

using namespace Firebird;

namespace tarnwick {

namespace {

QString literal(QString text)
{
    text.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + text + QLatin1Char('\'');
}

QString variable(int source)
{
    return QStringLiteral("V%1").arg(source);
}

// The source's SELECT, narrowed to the columns the plan copies (in the plan's order) when it does
// not copy all of them; the source's own columns are named by position, since a query's columns may
// lack names or share one.
QString externalSelect(const BatchPlan& plan, const QString& sourceSql)
{
    bool whole = int(plan.columns.size()) == plan.sourceColumnCount;
    for (std::size_t i = 0; whole && i < plan.columns.size(); ++i)
        whole = plan.columns.at(i).source == int(i);
    if (whole)
        return sourceSql;
    QStringList all;
    for (int i = 0; i < plan.sourceColumnCount; ++i)
        all << QStringLiteral("C%1").arg(i);
    QStringList taken;
    for (const BatchPlan::Column& column : plan.columns)
        taken << QStringLiteral("C%1").arg(column.source);
    // The line break keeps a closing comment of the statement from swallowing the parenthesis.
    return QStringLiteral("SELECT ") + taken.join(QStringLiteral(", ")) + QStringLiteral(" FROM (") +
           sourceSql + QStringLiteral("\n) S (") + all.join(QStringLiteral(", ")) + QLatin1Char(')');
}

} // namespace

EngineBatchCopy::EngineBatchCopy(const BatchPlan& plan, const QString& sourceSql, const QString& dataSource)
{
    // Each variable takes its destination column's type: the engine converts a value as it fetches
    // it, as the client path does, and the row statement needs no conversion.
    QStringList declarations;
    QStringList into;
    for (const BatchPlan::Column& column : plan.columns) {
        declarations << QStringLiteral("DECLARE %1 TYPE OF COLUMN %2.%3;")
                            .arg(variable(column.source), fb::quotedIdentifier(plan.table),
                                 fb::quotedIdentifier(column.destination));
        into << QLatin1Char(':') + variable(column.source);
    }
    const auto value = [](int source) { return QString(QLatin1Char(':') + variable(source)); };
    // AppendNew counts the rows it skips; the engine's ROW_COUNT after a MERGE that did nothing is
    // not 0 (Firebird 3), so the block asks for the key itself, as the MERGE's ON condition does.
    QString row = plan.rowStatement(value) + QStringLiteral(";\nAPPLIED = APPLIED + 1;");
    if (plan.mode == BatchMode::AppendNew)
        row = QStringLiteral("IF (EXISTS (SELECT 1 FROM %1 D WHERE ").arg(fb::quotedIdentifier(plan.table)) +
              plan.keyCondition(QStringLiteral("D"), value) +
              QStringLiteral(")) THEN\nSKIPPED = SKIPPED + 1;\nELSE\nBEGIN\n") + plan.insertStatement(value) +
              QStringLiteral(";\nAPPLIED = APPLIED + 1;\nEND");
    m_statement = QStringLiteral("EXECUTE BLOCK RETURNS (APPLIED INTEGER, SKIPPED INTEGER) AS\n") +
                  declarations.join(QLatin1Char('\n')) +
                  QStringLiteral("\nBEGIN\nAPPLIED = 0;\nSKIPPED = 0;\nFOR EXECUTE STATEMENT ") +
                  literal(externalSelect(plan, sourceSql)) + QStringLiteral(" ON EXTERNAL ") +
                  literal(dataSource) + QStringLiteral(" WITH AUTONOMOUS TRANSACTION INTO ") +
                  into.join(QStringLiteral(", ")) + QStringLiteral(" DO\nBEGIN\n") + row +
                  QStringLiteral("\nEND\nSUSPEND;\nEND");
}

BatchCopyResult EngineBatchCopy::run(IAttachment* attachment, ITransaction* transaction,
                                     const CancelToken* cancel) const
{
    BatchCopyResult result;
    if (cancel && cancel->requested()) {
        result.stopped = true;
        return result;
    }
    fb::Ref<IStatement> block;
    try {
        block = fb::prepare(attachment, transaction, m_statement);
    } catch (const DatabaseError& error) {
        result.failure = error.message();
        return result;
    }
    fb::Status statusHolder;
    ThrowStatusWrapper* status = statusHolder.get();
    CancelWatch watch(attachment, cancel);
    try {
        fb::Ref<IMessageMetadata> output(block->getOutputMetadata(status));
        const fb::MessageLayout layout = fb::describe(output.get());
        std::vector<unsigned char> buffer(layout.length);
        fb::Ref<IResultSet> cursor(block->openCursor(status, transaction, nullptr, nullptr, output.get(), 0));
        if (cursor->fetchNext(status, buffer.data()) == IStatus::RESULT_OK) {
            result.applied = fb::decodeValue(layout.fields.at(0), buffer.data(), nullptr, nullptr).toInt();
            result.skipped = fb::decodeValue(layout.fields.at(1), buffer.data(), nullptr, nullptr).toInt();
        }
        cursor->close(status);
        cursor.take();
    } catch (const FbException& error) {
        result.failure = fb::statusText(error.getStatus());
    } catch (const DatabaseError& error) {
        result.failure = error.message();
    }
    watch.end();
    // A block that fails while a stop is asked for was (or may as well have been) cancelled: the
    // engine's message then is "operation was cancelled" or that of the source's cut connection.
    if (!result.failure.isEmpty() && cancel && cancel->requested()) {
        result.stopped = true;
        result.failure.clear();
    }
    if (result.stopped || !result.failure.isEmpty()) {
        result.applied = 0;
        result.skipped = 0;
    }
    return result;
}

} // namespace tarnwick
