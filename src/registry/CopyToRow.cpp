/*
 * Converts a Copy To row between its fields and its "|"-joined text, and builds the row for a
 * catalog row's present choice. text joins the six fields in order. parse reverses it, taking the
 * first two and the last three fields from the two ends, so a table may hold "|". CopyToRowFor
 * gives the selected price-level row for the catalog row that holds the list, else a row from its
 * first job and the mode letter.
 */
#include "registry/CopyToRow.h"

#include <QStringList>

namespace tarnwick {

namespace {

const QChar Separator = QLatin1Char('|');
constexpr int FieldCount = 6;

} // namespace

QString CopyToRow::text() const
{
    return QStringList{jobCode, kind, table, fileNumber, description, modeLetter}.join(Separator);
}

bool CopyToRow::removesJob() const
{
    return modeLetter == CopyToNoneLetter;
}

std::optional<CopyToRow> CopyToRow::parse(const QString& text)
{
    const QStringList fields = text.split(Separator);
    if (fields.size() < FieldCount)
        return std::nullopt;
    const qsizetype n = fields.size();
    CopyToRow row;
    row.jobCode = fields.at(0);
    row.kind = fields.at(1);
    // Everything between the second field and the last three. For "A|B|x|y|1|D|N" n is 7 and
    // mid(2, 2) gives the table "x|y".
    row.table = fields.mid(2, n - (FieldCount - 1)).join(Separator);
    row.fileNumber = fields.at(n - 3);
    row.description = fields.at(n - 2);
    row.modeLetter = fields.at(n - 1);
    return row;
}

QString CopyToModeLetter(TransferMode mode)
{
    return mode == TransferMode::None ? CopyToNoneLetter : TransferModeLetter(mode);
}

std::optional<CopyToRow> CopyToRowFor(const JobCatalogRow& row, TransferMode mode,
                                      const QString& priceLevelList)
{
    // A row without "+" or without jobs gives no value.
    if (!row.hasCopyTo || row.jobs.isEmpty())
        return std::nullopt;
    if (row.holdsPriceLevelList())
        return SelectedPriceLevelCopyToRow(priceLevelList);
    // A row of two jobs (Measurement) hands on its first job only.
    const CatalogJob& job = row.jobs.first();
    return CopyToRow{job.code,
                     DatabaseKindText(job.kind),
                     row.copyToTable,
                     QString::number(job.fileNumber),
                     row.copyToDescription,
                     CopyToModeLetter(mode)};
}

CopyToRow SelectedPriceLevelCopyToRow(const QString& priceLevelList)
{
    const CatalogJob* job = FindCatalogJob(SelectedPriceLevelJobCode);
    // The check only runs in a debug build.
    Q_ASSERT(job);
    return CopyToRow{job->code,        DatabaseKindText(job->kind),
                     priceLevelList,   QString::number(job->fileNumber),
                     job->description, SelectedPriceLevelJobStatus};
}

} // namespace tarnwick
