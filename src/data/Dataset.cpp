/*
 * Reads a query's rows on demand. open() prepares the statement from walkStatement() in a read
 * transaction of its own and keeps the result set in a Cursor; fetchRow() decodes one row at a
 * time into m_rows, with a hidden key column in m_keys. Navigation, locate and lookup fetch only
 * as far as they need, and the cursor is released once the rows are exhausted. refresh and the
 * filter setters reopen the query and then reposition, by key where there is one. In Edit or
 * Insert state, values come from m_editValues.
 */
#include "data/Dataset.h"

#include "data/Connection.h"
#include "data/Filter.h"
#include "data/FirebirdClient.h"

using namespace Firebird;

namespace tarnwick {

// Owns everything of one open statement; releaseCursor() drops the result set, statement and
// metadata before rolling back the transaction.
struct Dataset::Cursor
{
    IAttachment* attachment = nullptr;
    fb::Ref<ITransaction> transaction;
    fb::Ref<IStatement> statement;
    fb::Ref<IMessageMetadata> metadata;
    fb::Ref<IResultSet> results;
    fb::MessageLayout layout;
    std::vector<unsigned char> buffer;
};

namespace {

[[noreturn]] void closedDataset()
{
    throw DatabaseError(QStringLiteral("Cannot perform this operation on a closed dataset"));
}

// Compares a fetched value with a wanted one according to the field's type. A null wanted value
// matches only a null field.
bool sameValue(const QVariant& field, int fieldType, const QVariant& wanted)
{
    if (wanted.isNull())
        return field.isNull();
    if (field.isNull())
        return false;
    switch (field.typeId()) {
    case QMetaType::QString: {
        QString text = wanted.toString();
        // A CHAR column's value matches without trailing spaces, so a wanted "AB  " matches a
        // field holding "AB".
        if (fieldType == SQL_TEXT) {
            while (text.endsWith(QLatin1Char(' ')))
                text.chop(1);
        }
        return field.toString() == text;
    }
    case QMetaType::QDate:
        return field.toDate() == DateFromValue(wanted);
    case QMetaType::QDateTime:
        if (wanted.typeId() == QMetaType::QDateTime)
            return field.toDateTime() == wanted.toDateTime();
        // A date, or date text, matches a timestamp only when its time is 00:00:00.
        return field.toDateTime().time() == QTime(0, 0) && field.toDateTime().date() == DateFromValue(wanted);
    case QMetaType::QTime:
        return field.toTime() ==
               (wanted.typeId() == QMetaType::QTime
                    ? wanted.toTime()
                    : QTime::fromString(wanted.toString().trimmed(), QStringLiteral("H:mm:ss")));
    case QMetaType::Int:
    case QMetaType::LongLong: {
        bool ok = false;
        const qlonglong number = wanted.typeId() == QMetaType::QString
                                     ? wanted.toString().trimmed().toLongLong(&ok)
                                     : wanted.toLongLong(&ok);
        // A double must be a whole number to match an integer field: 42.0 can match 42, while 42.5
        // matches nothing.
        return ok && number == field.toLongLong() &&
               (wanted.typeId() != QMetaType::Double || wanted.toDouble() == double(number));
    }
    case QMetaType::Double: {
        bool ok = false;
        const double number = wanted.typeId() == QMetaType::QString
                                  ? wanted.toString().trimmed().toDouble(&ok)
                                  : wanted.toDouble(&ok);
        return ok && number == field.toDouble();
    }
    case QMetaType::Bool:
        return field.toBool() == wanted.toBool();
    case QMetaType::QByteArray:
        // Text is compared as its UTF-8 bytes.
        return field.toByteArray() ==
               (wanted.typeId() == QMetaType::QByteArray ? wanted.toByteArray() : wanted.toString().toUtf8());
    default:
        return field == wanted;
    }
}

} // namespace

Dataset::Dataset(Connection& connection) : m_connection(&connection)
{
    m_connection->enlist(this);
}

Dataset::~Dataset()
{
    close();
    // The connection nulls m_connection in its destructor, so a dataset that outlives it skips the
    // delist.
    if (m_connection)
        m_connection->delist(this);
}

void Dataset::setConnection(Connection& connection)
{
    // The dataset is closed before it moves, so no cursor stays on the old attachment.
    close();
    if (m_connection)
        m_connection->delist(this);
    m_connection = &connection;
    m_connection->enlist(this);
}

void Dataset::open()
{
    if (isOpen())
        return;
    if (!m_connection)
        throw DatabaseError(QStringLiteral("The dataset has no connection"));
    // The cursor is built in a local pointer, so a failure leaves m_cursor and the previous state
    // untouched; its transaction is rolled back before rethrowing.
    auto cursor = std::make_unique<Cursor>();
    try {
        cursor->attachment = m_connection->attachment();
        prepareOpen();
        const QString sql = walkStatement();
        cursor->transaction = fb::startTransaction(cursor->attachment, fb::TransactionKind::Read);
        cursor->statement = fb::prepare(cursor->attachment, cursor->transaction.get(), sql);
        if (!fb::isSelect(cursor->statement.get()))
            throw DatabaseError(QStringLiteral("The statement does not return rows"));
        fb::Status statusHolder;
        ThrowStatusWrapper* status = statusHolder.get();
        try {
            cursor->metadata.reset(cursor->statement->getOutputMetadata(status));
            cursor->layout = fb::describe(cursor->metadata.get());
            // One buffer of the message's length is reused by every fetch.
            cursor->buffer.assign(cursor->layout.length, 0);
            cursor->results.reset(cursor->statement->openCursor(status, cursor->transaction.get(), nullptr,
                                                                nullptr, cursor->metadata.get(), 0));
        } catch (const FbException& error) {
            fb::raise(error);
        }
    } catch (...) {
        fb::rollbackQuietly(cursor->transaction);
        throw;
    }
    // Hidden columns are the last ones of the statement: with 5 fields and 1 hidden, columns 0 to
    // 3 are visible and field 4 is the row key.
    const int visible = int(cursor->layout.fields.size()) - hiddenColumns();
    m_columns.clear();
    m_columnTypes.clear();
    for (int i = 0; i < visible; ++i) {
        m_columns << cursor->layout.fields.at(std::size_t(i)).name;
        m_columnTypes.push_back(int(cursor->layout.fields.at(std::size_t(i)).type));
    }
    m_cursor = std::move(cursor);
    m_rows.clear();
    m_keys.clear();
    m_index = 0;
    m_exhausted = false;
    m_state = DatasetState::Browse;
    try {
        // The first row is fetched at once so that isEmpty() and eof() are known right after
        // opening; if that fetch fails, the dataset is closed.
        fetchRow();
    } catch (...) {
        close();
        throw;
    }
    m_eof = m_rows.empty();
}

void Dataset::releaseCursor() noexcept
{
    if (!m_cursor)
        return;
    m_cursor->results.reset();
    m_cursor->statement.reset();
    m_cursor->metadata.reset();
    // Rollback ends the read transaction.
    fb::rollbackQuietly(m_cursor->transaction);
    m_cursor.reset();
}

void Dataset::close()
{
    releaseCursor();
    m_state = DatasetState::Inactive;
    m_rows.clear();
    m_keys.clear();
    m_editValues.clear();
    m_assigned.clear();
    m_index = 0;
    m_eof = true;
    m_exhausted = true;
}

// Decodes one row into m_rows and its key into m_keys, so both vectors stay the same length and
// index i of each belongs to the same row.
bool Dataset::fetchRow()
{
    if (m_exhausted)
        return false;
    Cursor& cursor = *m_cursor;
    fb::Status statusHolder;
    ThrowStatusWrapper* status = statusHolder.get();
    try {
        // Any result other than a row counts as the end; the cursor is released, and m_exhausted
        // keeps later calls from using the null m_cursor.
        if (cursor.results->fetchNext(status, cursor.buffer.data()) != IStatus::RESULT_OK) {
            m_exhausted = true;
            releaseCursor();
            return false;
        }
        const std::size_t visible = m_columns.size();
        QVariantList row;
        row.reserve(qsizetype(visible));
        for (std::size_t i = 0; i < visible; ++i)
            row << fb::decodeValue(cursor.layout.fields.at(i), cursor.buffer.data(), cursor.attachment,
                                   cursor.transaction.get());
        QByteArray key;
        // Only the first hidden column is read as the key; without hidden columns the key is
        // empty.
        if (hiddenColumns() > 0)
            key = fb::decodeValue(cursor.layout.fields.at(visible), cursor.buffer.data(), cursor.attachment,
                                  cursor.transaction.get())
                      .toByteArray();
        m_rows.push_back(std::move(row));
        m_keys.push_back(key);
        return true;
    } catch (const FbException& error) {
        fb::raise(error);
    }
}

bool Dataset::ensureRow(std::size_t index)
{
    // Example: asking for index 10 with 3 rows cached fetches up to 8 more, and returns false if
    // the results end first.
    while (index >= m_rows.size()) {
        if (!fetchRow())
            return false;
    }
    return true;
}

void Dataset::reopenAt(const QByteArray& key, std::size_t index)
{
    // The old cursor and its transaction go first, so open() reads the rows afresh.
    releaseCursor();
    m_state = DatasetState::Inactive;
    try {
        open();
    } catch (...) {
        close();
        throw;
    }
    // A key wins over the index and may fetch the whole result while searching for it.
    if (!key.isEmpty()) {
        for (std::size_t i = 0; ensureRow(i); ++i) {
            if (m_keys.at(i) == key) {
                m_index = i;
                m_eof = false;
                return;
            }
        }
    }
    if (ensureRow(index)) {
        m_index = index;
    } else {
        // An index past the end falls back to the last row: index 7 with 5 rows gives 4.
        m_index = m_rows.empty() ? 0 : m_rows.size() - 1;
    }
    m_eof = m_rows.empty();
}

void Dataset::refresh()
{
    requireOpen();
    checkBrowse();
    const std::size_t index = m_index;
    // Keeps the current row by its key, falling back to the same position.
    reopenAt(currentKey(), index);
}

void Dataset::requireOpen() const
{
    if (!isOpen())
        closedDataset();
}

void Dataset::first()
{
    requireOpen();
    checkBrowse();
    m_index = 0;
    m_eof = m_rows.empty();
}

void Dataset::next()
{
    requireOpen();
    checkBrowse();
    if (m_eof)
        return;
    // When no further row exists, eof is set and the index stays on the last row.
    if (ensureRow(m_index + 1))
        ++m_index;
    else
        m_eof = true;
}

bool Dataset::eof() const
{
    return !isOpen() || m_eof;
}

int Dataset::recordCount()
{
    requireOpen();
    // Once all rows have been fetched, the count comes from memory.
    if (m_exhausted)
        return int(m_rows.size());
    IAttachment* attachment = m_cursor->attachment;
    fb::Ref<ITransaction> transaction = fb::startTransaction(attachment, fb::TransactionKind::Read);
    try {
        // Otherwise the engine counts the rows in a read transaction of its own, without moving
        // this cursor.
        const auto rows = fb::run(attachment, transaction.get(), countStatement());
        fb::commit(transaction);
        return rows.empty() ? 0 : rows.front().at(0).toInt();
    } catch (const DatabaseError&) {
        fb::rollbackQuietly(transaction);
    }
    // A statement that cannot be counted by the engine is counted by reading it to its end.
    while (fetchRow()) {
    }
    return int(m_rows.size());
}

QString Dataset::countStatement()
{
    // The line break keeps a closing comment of the statement from swallowing the parenthesis.
    return QStringLiteral("SELECT COUNT(*) FROM (") + walkStatement() + QStringLiteral("\n)");
}

bool Dataset::isEmpty()
{
    // Relies on open() fetching the first row, so an open dataset with no rows cached truly has
    // none.
    return !isOpen() || m_rows.empty();
}

QStringList Dataset::fieldNames() const
{
    return m_columns;
}

int Dataset::fieldIndex(const QString& name) const
{
    // Case-insensitive; the first match wins, and -1 means not found.
    for (int i = 0; i < int(m_columns.size()); ++i) {
        if (m_columns.at(i).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

int Dataset::requireField(const QString& name) const
{
    requireOpen();
    const int index = fieldIndex(name);
    if (index < 0)
        throw DatabaseError(QStringLiteral("Field '%1' not found").arg(name));
    return index;
}

Field Dataset::field(const QString& name)
{
    return Field(*this, requireField(name));
}

Field Dataset::field(int index)
{
    requireOpen();
    if (index < 0 || index >= int(m_columns.size()))
        throw DatabaseError(QStringLiteral("Field index out of range"));
    return Field(*this, index);
}

const QVariantList& Dataset::currentRow() const
{
    // An empty static list lets value(index) yield an invalid QVariant when there are no rows.
    static const QVariantList none;
    if (m_rows.empty())
        return none;
    return m_rows.at(m_index);
}

QByteArray Dataset::currentKey() const
{
    if (m_keys.empty())
        return {};
    return m_keys.at(m_index);
}

QVariant Dataset::currentValue(int index) const
{
    requireOpen();
    // In Edit or Insert state a column not in m_editValues yields an invalid QVariant.
    if (m_state == DatasetState::Edit || m_state == DatasetState::Insert)
        return m_editValues.value(index);
    return currentRow().value(index);
}

void Dataset::setEditValue(int, const QVariant&)
{
    // Throws on every call.
    throw DatabaseError(QStringLiteral("Dataset not in edit or insert mode"));
}

bool Dataset::locate(const QString& column, const QVariant& value)
{
    const int index = requireField(column);
    checkBrowse();
    const int type = m_columnTypes.at(std::size_t(index));
    // Scans from the first row, fetching as it goes; the first match becomes current, and without
    // a match the position is unchanged.
    for (std::size_t row = 0; ensureRow(row); ++row) {
        if (sameValue(m_rows.at(row).at(index), type, value)) {
            m_index = row;
            m_eof = false;
            return true;
        }
    }
    return false;
}

QVariant Dataset::lookup(const QString& keyColumn, const QVariant& keyValue, const QString& resultColumn)
{
    const int key = requireField(keyColumn);
    const int result = requireField(resultColumn);
    const int type = m_columnTypes.at(std::size_t(key));
    // Unlike locate, does not check the state and leaves the current row where it is.
    for (std::size_t row = 0; ensureRow(row); ++row) {
        if (sameValue(m_rows.at(row).at(key), type, keyValue))
            return m_rows.at(row).at(result);
    }
    return {};
}

void Dataset::setFilter(const QString& text)
{
    if (text == m_filterText)
        return;
    // Parsing first means a bad text throws while m_filterText still holds the old one.
    Filter::parse(text); // a bad text is refused before anything changes
    m_filterText = text;
    // A new text changes the rows only while filtering is on, and the dataset then restarts at its
    // first row.
    if (isOpen() && m_filtered)
        reopenAt({}, 0);
}

void Dataset::setFiltered(bool filtered)
{
    if (filtered == m_filtered)
        return;
    m_filtered = filtered;
    if (isOpen()) {
        checkBrowse();
        reopenAt({}, 0);
    }
}

bool Dataset::filterApplies() const
{
    // Text of only spaces counts as no filter.
    return m_filtered && !m_filterText.trimmed().isEmpty();
}

QString Dataset::filterCondition(const std::function<QString(const QString&)>& column) const
{
    if (!filterApplies())
        return {};
    // The text is parsed again on every call; column maps each field name to its SQL form.
    return Filter::parse(m_filterText).toSql(column);
}

} // namespace tarnwick
