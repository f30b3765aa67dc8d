/*
 * Builds the log records that a plan's steps report. Each CopyStep or SetupFileStep method puts
 * its fixed texts together with the run's row count, target path or database error text into one
 * SendOutRecord. The error flag is set on every failure record and cleared on the two success
 * records.
 */
#include "sendout/SendOutPlan.h"

namespace tarnwick {

// With countedBefore "MAS_REGION", 12 rows and an empty countedAfter, the description is
// "MAS_REGION (12)".
QString CopyStep::description(int rows) const
{
    return countedBefore + QStringLiteral(" (") + QString::number(rows) + QLatin1Char(')') + countedAfter;
}

SendOutRecord CopyStep::queryFailed(const QString& error) const
{
    return {true, sql, queryLabel + error};
}

SendOutRecord CopyStep::targetFailed(const QString& error) const
{
    return {true, targetFailureDescription, targetLabel + error};
}

SendOutRecord CopyStep::copied(int rows) const
{
    return {false, description(rows), message};
}

SendOutRecord CopyStep::copyFailed(std::optional<int> rows, const QString& error) const
{
    // When no count was taken, the record's description is empty, and only the error text,
    // prefixed by the query label, tells what failed.
    return {true, rows ? description(*rows) : QString(), queryLabel + error};
}

SendOutRecord SetupFileStep::copied(const QString& targetPath) const
{
    return {false, QStringLiteral("Copying file ") + fileName, targetPath};
}

SendOutRecord SetupFileStep::copyFailed(const QString& targetPath) const
{
    return {true, QStringLiteral("Copying file ") + fileName, QStringLiteral("Cannot copy to ") + targetPath};
}

QList<CopyStep> SendOutPlan::copySteps() const
{
    QList<CopyStep> copies;
    // Keeps the steps' order and drops the statement, setup-file and record steps.
    for (const SendOutStep& step : steps) {
        if (const auto* copy = std::get_if<CopyStep>(&step))
            copies << *copy;
    }
    return copies;
}

} // namespace tarnwick
