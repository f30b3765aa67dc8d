/*
 * Wraps the fbclient object interface for the data layer, turning every engine failure into a
 * DatabaseError. That error carries the engine message and a conflict flag. Statement execution
 * follows a fixed order: prepare, encodeParams for the input metadata, describe the output
 * metadata, then either open a cursor and fetch rows or execute once. After that come the
 * affected-record count and freeing the statement. Values travel as text in nullable VARYING
 * fields or as blobs, and decodeValue maps output fields back to QVariant. Ref owns each interface
 * pointer. take() is called after calls that already release the interface, such as commit, close
 * and free.
 */
#include "data/FirebirdClient.h"

#include "data/Connection.h"

#include <QDate>
#include <QDateTime>
#include <QRegularExpression>
#include <QTime>

#include <cstring>

using namespace Firebird;

namespace tarnwick {

// std::runtime_error holds the message as UTF-8 bytes. conflict records whether the failure came
// from another transaction's change or lock.
DatabaseError::DatabaseError(const QString& message, bool conflict)
    : std::runtime_error(message.toUtf8().toStdString()), m_conflict(conflict)
{
}

namespace fb {

namespace {

constexpr unsigned CharSetOctets = 1;
constexpr unsigned CharSetUtf8 = 4;
constexpr unsigned MaxVaryingLength = 32765;
constexpr unsigned BlobSegment = 32768;
constexpr int LockTimeoutSeconds = 30;

const QDate BaseDate(1858, 11, 17); // day 0 of ISC_DATE

// memcpy copies byte by byte, so a message offset need not be aligned for T.
template <class T> T load(const unsigned char* at)
{
    T value;
    std::memcpy(&value, at, sizeof value);
    return value;
}

template <class T> void store(unsigned char* at, T value)
{
    std::memcpy(at, &value, sizeof value);
}

// With a negative scale the stored integer is divided by 10 once per step: 12345 at scale -2 gives
// 123.45. Scale 0 returns int, or qlonglong when wide is set, as for INT64 columns.
QVariant scaled(qlonglong value, int scale, bool wide)
{
    if (scale == 0)
        return wide ? QVariant(value) : QVariant(int(value));
    double result = double(value);
    for (int i = 0; i < -scale; ++i)
        result /= 10.0;
    return result;
}

// The engine writes its formatted text into a fixed 4096-byte buffer. Surrounding white space is
// trimmed from the result.
QString formatted(const IStatus* status)
{
    char text[4096];
    util()->formatStatus(text, sizeof text, const_cast<IStatus*>(status));
    return QString::fromUtf8(text).trimmed();
}

} // namespace

QString statusText(const IStatus* status)
{
    return formatted(status);
}

// Walks the status vector's (kind, argument) pairs. The call counts as a conflict as soon as any
// engine code is an update conflict, deadlock, lock conflict or lock timeout.
bool isConflict(const IStatus* status)
{
    const ISC_STATUS* vector = const_cast<IStatus*>(status)->getErrors();
    while (vector && *vector != isc_arg_end) {
        const ISC_STATUS kind = vector[0];
        if (kind == isc_arg_gds) {
            switch (vector[1]) {
            case isc_update_conflict:
            case isc_deadlock:
            case isc_lock_conflict:
            case isc_lock_timeout:
                return true;
            default:
                break;
            }
        }
        // A counted string takes a length and a pointer; every other argument one value.
        vector += kind == isc_arg_cstring ? 3 : 2;
    }
    return false;
}

// Declared [[noreturn]]. This is why the catch blocks below, which end in raise, need no return
// statement after it.
void raise(const FbException& error)
{
    throw DatabaseError(statusText(error.getStatus()), isConflict(error.getStatus()));
}

// Each Status wraps a fresh status object from the master interface. The destructor disposes of
// it, so one Status serves one sequence of calls.
Status::Status() : m_wrapper(master()->getStatus()) {}

Status::~Status()
{
    m_wrapper.dispose();
}

// Read and Snapshot transactions are read-only. Write and BulkWrite transactions wait up to
// LockTimeoutSeconds for a lock before the engine reports a lock timeout. The engine copies the
// parameter buffer during startTransaction, so the builder can be released when tpb goes out of
// scope.
Ref<ITransaction> startTransaction(IAttachment* attachment, TransactionKind kind)
{
    Status statusHolder;
    ThrowStatusWrapper* status = statusHolder.get();
    try {
        Ref<IXpbBuilder> tpb(util()->getXpbBuilder(status, IXpbBuilder::TPB, nullptr, 0));
        switch (kind) {
        case TransactionKind::Read:
            tpb->insertTag(status, isc_tpb_read);
            tpb->insertTag(status, isc_tpb_read_committed);
            tpb->insertTag(status, isc_tpb_rec_version);
            break;
        case TransactionKind::Snapshot:
            tpb->insertTag(status, isc_tpb_read);
            tpb->insertTag(status, isc_tpb_concurrency);
            break;
        case TransactionKind::Write:
        case TransactionKind::BulkWrite:
            tpb->insertTag(status, isc_tpb_write);
            tpb->insertTag(status, isc_tpb_read_committed);
            tpb->insertTag(status, isc_tpb_rec_version);
            tpb->insertTag(status, isc_tpb_wait);
            tpb->insertInt(status, isc_tpb_lock_timeout, LockTimeoutSeconds);
            if (kind == TransactionKind::BulkWrite)
                tpb->insertTag(status, isc_tpb_no_auto_undo);
            break;
        }
        return Ref<ITransaction>(
            attachment->startTransaction(status, tpb->getBufferLength(status), tpb->getBuffer(status)));
    } catch (const FbException& error) {
        raise(error);
    }
}

void commit(Ref<ITransaction>& transaction)
{
    Status statusHolder;
    ThrowStatusWrapper* status = statusHolder.get();
    try {
        transaction->commit(status);
        // This line is reached only after a successful commit. If commit throws, the reference
        // stays set, so the caller can still roll back.
        transaction.take();
    } catch (const FbException& error) {
        raise(error);
    }
}

// A null transaction returns at once. That makes this a no-op after commit or when no transaction
// was started.
void rollbackQuietly(Ref<ITransaction>& transaction) noexcept
{
    if (!transaction)
        return;
    try {
        Status statusHolder;
        ThrowStatusWrapper* status = statusHolder.get();
        transaction->rollback(status);
        transaction.take();
    } catch (...) {
        // The reference is released below; the engine undoes what the transaction did.
    }
    transaction.reset();
}

// Inside an active unit of the connection, m_own stays empty. commit() then does nothing, and the
// destructor's rollback returns at once, leaving the unit to its scope.
WriteTransaction::WriteTransaction(Connection& connection, TransactionKind kind)
{
    IAttachment* attachment = connection.attachment();
    m_unit = connection.unitTransaction();
    if (!m_unit)
        m_own = startTransaction(attachment, kind);
}

WriteTransaction::~WriteTransaction()
{
    rollbackQuietly(m_own);
}

// After a successful commit m_own is empty, so the destructor has nothing to roll back. If commit
// is skipped or throws, the destructor rolls back.
void WriteTransaction::commit()
{
    if (m_own)
        fb::commit(m_own);
}

// Records for each field its name, type, size, character set and offsets into the message buffer.
// Callers use these to read and write the raw message.
MessageLayout describe(IMessageMetadata* metadata)
{
    Status statusHolder;
    ThrowStatusWrapper* status = statusHolder.get();
    try {
        MessageLayout layout;
        const unsigned count = metadata->getCount(status);
        layout.fields.reserve(count);
        for (unsigned i = 0; i < count; ++i) {
            FieldLayout field;
            field.name = QString::fromUtf8(metadata->getAlias(status, i));
            // An expression with no alias has an empty alias. The field name is used in that case.
            if (field.name.isEmpty())
                field.name = QString::fromUtf8(metadata->getField(status, i));
            // Bit 0 of an SQL type marks a nullable field. Clearing it lets the type be compared
            // with the plain SQL_* values.
            field.type = metadata->getType(status, i) & ~1u;
            field.subType = metadata->getSubType(status, i);
            field.length = metadata->getLength(status, i);
            field.scale = metadata->getScale(status, i);
            field.charSet = metadata->getCharSet(status, i);
            field.offset = metadata->getOffset(status, i);
            field.nullOffset = metadata->getNullOffset(status, i);
            layout.fields.push_back(field);
        }
        layout.length = metadata->getMessageLength(status);
        return layout;
    } catch (const FbException& error) {
        raise(error);
    }
}

// Like every other method here, this converts a fbclient exception into DatabaseError. m_status
// lives as long as the builder and serves all of its calls.
MetadataBuilder::MetadataBuilder(unsigned count)
{
    try {
        m_builder.reset(master()->getMetadataBuilder(m_status.get(), count));
    } catch (const FbException& error) {
        raise(error);
    }
}

void MetadataBuilder::set(unsigned index, unsigned type, int subType, unsigned length, int scale,
                          unsigned charSet)
{
    try {
        // Setting bit 0 makes every built field nullable. That lets encodeParams mark any value as
        // null.
        m_builder->setType(m_status.get(), index, type | 1u);
        m_builder->setSubType(m_status.get(), index, subType);
        m_builder->setLength(m_status.get(), index, length);
        m_builder->setScale(m_status.get(), index, scale);
        // A character set is given only for text and blob types; the other types leave it
        // untouched.
        if (type == SQL_TEXT || type == SQL_VARYING || type == SQL_BLOB)
            m_builder->setCharSet(m_status.get(), index, charSet);
    } catch (const FbException& error) {
        raise(error);
    }
}

Ref<IMessageMetadata> MetadataBuilder::build()
{
    try {
        return Ref<IMessageMetadata>(m_builder->getMetadata(m_status.get()));
    } catch (const FbException& error) {
        raise(error);
    }
}

QByteArray readBlob(IAttachment* attachment, ITransaction* transaction, ISC_QUAD id)
{
    Status statusHolder;
    ThrowStatusWrapper* status = statusHolder.get();
    try {
        Ref<IBlob> blob(attachment->openBlob(status, transaction, &id, 0, nullptr));
        QByteArray contents;
        char segment[BlobSegment];
        for (;;) {
            unsigned got = 0;
            // The result is RESULT_OK or RESULT_SEGMENT when bytes arrive, and RESULT_NO_DATA at
            // the end. Every got byte is appended, so a segment longer than the buffer is simply
            // read in several calls.
            const int result = blob->getSegment(status, sizeof segment, segment, &got);
            if (result == IStatus::RESULT_NO_DATA)
                break;
            contents.append(segment, qsizetype(got));
        }
        blob->close(status);
        // A successful close releases the blob interface, so the reference is dropped without a
        // second release.
        blob.take();
        return contents;
    } catch (const FbException& error) {
        raise(error);
    }
}

// Reads one field out of a fetched row buffer at the offsets describe gave. A non-zero null
// indicator yields a null QVariant.
QVariant decodeValue(const FieldLayout& field, const unsigned char* buffer, IAttachment* attachment,
                     ITransaction* transaction)
{
    if (load<ISC_SHORT>(buffer + field.nullOffset) != 0)
        return {};
    const unsigned char* at = buffer + field.offset;
    switch (field.type) {
    case SQL_TEXT: {
        QByteArray bytes(reinterpret_cast<const char*>(at), qsizetype(field.length));
        if (field.charSet == CharSetOctets)
            return bytes;
        // CHAR values arrive padded with blanks to the declared length. "AB  " in a CHAR(4)
        // becomes "AB", while OCTETS keep every byte.
        qsizetype end = bytes.size();
        while (end > 0 && bytes.at(end - 1) == ' ')
            --end;
        return QString::fromUtf8(bytes.constData(), end);
    }
    case SQL_VARYING: {
        const auto length = load<ISC_USHORT>(at);
        const char* text = reinterpret_cast<const char*>(at + 2);
        if (field.charSet == CharSetOctets)
            return QByteArray(text, length);
        return QString::fromUtf8(text, length);
    }
    case SQL_SHORT:
        return scaled(load<ISC_SHORT>(at), field.scale, false);
    case SQL_LONG:
        return scaled(load<ISC_LONG>(at), field.scale, false);
    case SQL_INT64:
        return scaled(load<ISC_INT64>(at), field.scale, true);
    case SQL_FLOAT:
        return double(load<float>(at));
    case SQL_DOUBLE:
    case SQL_D_FLOAT:
        return load<double>(at);
    case SQL_TYPE_DATE:
        return BaseDate.addDays(load<ISC_DATE>(at));
    case SQL_TYPE_TIME:
        // ISC_TIME counts ten-thousandths of a second. Dividing by 10 gives milliseconds, so
        // 36000000 becomes 3600000 ms, which is 01:00:00.
        return QTime::fromMSecsSinceStartOfDay(int(load<ISC_TIME>(at) / 10));
    case SQL_TIMESTAMP: {
        const auto stamp = load<ISC_TIMESTAMP>(at);
        return QDateTime(BaseDate.addDays(stamp.timestamp_date),
                         QTime::fromMSecsSinceStartOfDay(int(stamp.timestamp_time / 10)));
    }
    case SQL_BOOLEAN:
        return load<FB_BOOLEAN>(at) != 0;
    case SQL_BLOB: {
        const QByteArray contents = readBlob(attachment, transaction, load<ISC_QUAD>(at));
        if (field.subType == isc_blob_text)
            return QString::fromUtf8(contents);
        return contents;
    }
    default:
        // Field types not handled above decode to a null QVariant.
        return {};
    }
}

// Dates and times are written in ISO form with milliseconds, and booleans as TRUE or FALSE. Types
// not listed, such as integers, use QVariant's own text.
QByteArray sqlText(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::QString:
        return value.toString().toUtf8();
    case QMetaType::QByteArray:
        return value.toByteArray();
    case QMetaType::QDate:
        return value.toDate().toString(QStringLiteral("yyyy-MM-dd")).toUtf8();
    case QMetaType::QTime:
        return value.toTime().toString(QStringLiteral("HH:mm:ss.zzz")).toUtf8();
    case QMetaType::QDateTime:
        return value.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")).toUtf8();
    case QMetaType::Double:
    case QMetaType::Float:
        // Seventeen significant digits are enough for the text to read back as the same double.
        return QByteArray::number(value.toDouble(), 'g', 17);
    case QMetaType::Bool:
        return value.toBool() ? QByteArrayLiteral("TRUE") : QByteArrayLiteral("FALSE");
    default:
        return value.toString().toUtf8();
    }
}

// Works in two passes. The first pass sizes every parameter as a nullable VARYING of exactly its
// text length, or as a blob id, and builds metadata from that. describe then supplies the offsets,
// and the second pass fills a zeroed buffer. The metadata returned in the message must be passed
// with the buffer, because the statement reads the buffer by that layout, not by its own input
// types.
ParamMessage encodeParams(IAttachment* attachment, ITransaction* transaction,
                          IMessageMetadata* statementInput, const QVariantList& values)
{
    Status statusHolder;
    ThrowStatusWrapper* status = statusHolder.get();
    try {
        const unsigned count = statementInput->getCount(status);
        // The number of values must equal the number of parameter markers; otherwise nothing is
        // sent.
        if (count != unsigned(values.size()))
            throw DatabaseError(
                QStringLiteral("Statement expects %1 values, %2 given").arg(count).arg(values.size()));
        std::vector<QByteArray> texts(count);
        MetadataBuilder builder(count);
        for (unsigned i = 0; i < count; ++i) {
            const QVariant& value = values.at(i);
            // A blob parameter keeps its blob type and subtype, so its slot holds an ISC_QUAD id.
            // Its text is left empty here and built in the second pass.
            if ((statementInput->getType(status, i) & ~1u) == SQL_BLOB) {
                builder.set(i, SQL_BLOB, statementInput->getSubType(status, i), sizeof(ISC_QUAD), 0, 0);
                continue;
            }
            if (!value.isNull())
                texts[i] = sqlText(value);
            if (unsigned(texts[i].size()) > MaxVaryingLength)
                throw DatabaseError(QStringLiteral("Value of parameter %1 is too long").arg(i + 1));
            const unsigned charSet = value.typeId() == QMetaType::QByteArray ? CharSetOctets : CharSetUtf8;
            // The declared length is at least 1, so a null or empty value still gets a one-byte
            // field. OCTETS is used for byte arrays so their bytes are not read as UTF-8.
            builder.set(i, SQL_VARYING, 0, std::max(1u, unsigned(texts[i].size())), 0, charSet);
        }
        ParamMessage message;
        message.metadata = builder.build();
        const MessageLayout layout = describe(message.metadata.get());
        message.buffer = QByteArray(qsizetype(layout.length), '\0');
        auto* buffer = reinterpret_cast<unsigned char*>(message.buffer.data());
        for (unsigned i = 0; i < count; ++i) {
            const FieldLayout& field = layout.fields.at(i);
            const QVariant& value = values.at(i);
            if (value.isNull()) {
                // A null indicator of -1 marks the value as null, and its data bytes are left
                // zero.
                store<ISC_SHORT>(buffer + field.nullOffset, -1);
                continue;
            }
            store<ISC_SHORT>(buffer + field.nullOffset, 0);
            if (field.type == SQL_BLOB) {
                const QByteArray contents =
                    value.typeId() == QMetaType::QByteArray ? value.toByteArray() : sqlText(value);
                ISC_QUAD id{};
                Ref<IBlob> blob(attachment->createBlob(status, transaction, &id, 0, nullptr));
                // Contents are written in pieces of at most BlobSegment bytes. A 70000-byte value
                // goes in as 32768, 32768 and 4464 bytes.
                for (qsizetype at = 0; at < contents.size(); at += BlobSegment) {
                    const auto part = std::min<qsizetype>(BlobSegment, contents.size() - at);
                    blob->putSegment(status, unsigned(part), contents.constData() + at);
                }
                blob->close(status);
                blob.take();
                store(buffer + field.offset, id);
                continue;
            }
            // A VARYING value is its two-byte length followed by the bytes: 42 becomes length 2,
            // then "42".
            store<ISC_USHORT>(buffer + field.offset, ISC_USHORT(texts[i].size()));
            std::memcpy(buffer + field.offset + 2, texts[i].constData(), size_t(texts[i].size()));
        }
        return message;
    } catch (const FbException& error) {
        raise(error);
    }
}

Ref<IStatement> prepare(IAttachment* attachment, ITransaction* transaction, const QString& sql)
{
    Status statusHolder;
    ThrowStatusWrapper* status = statusHolder.get();
    try {
        const QByteArray text = sql.toUtf8();
        // The 3 is the SQL dialect. Prefetching metadata lets the input and output metadata calls
        // in run be answered from the prepared statement.
        return Ref<IStatement>(attachment->prepare(status, transaction, unsigned(text.size()),
                                                   text.constData(), 3,
                                                   IStatement::PREPARE_PREFETCH_METADATA));
    } catch (const FbException& error) {
        raise(error);
    }
}

bool isSelect(IStatement* statement)
{
    Status statusHolder;
    ThrowStatusWrapper* status = statusHolder.get();
    try {
        const unsigned type = statement->getType(status);
        // SELECT ... FOR UPDATE also returns rows, so it too is run through a cursor.
        return type == isc_info_sql_stmt_select || type == isc_info_sql_stmt_select_for_upd;
    } catch (const FbException& error) {
        raise(error);
    }
}

std::vector<QVariantList> run(IAttachment* attachment, ITransaction* transaction, const QString& sql,
                              const QVariantList& params, quint64* changed)
{
    Status statusHolder;
    ThrowStatusWrapper* status = statusHolder.get();
    try {
        Ref<IStatement> statement = prepare(attachment, transaction, sql);
        Ref<IMessageMetadata> input(statement->getInputMetadata(status));
        ParamMessage message = encodeParams(attachment, transaction, input.get(), params);
        auto* in = reinterpret_cast<unsigned char*>(message.buffer.data());
        Ref<IMessageMetadata> output(statement->getOutputMetadata(status));
        const MessageLayout layout = describe(output.get());
        // One row buffer is reused for every fetch. Each value is decoded out of it, and blobs are
        // read, before the next fetch overwrites it.
        std::vector<unsigned char> row(layout.length);
        std::vector<QVariantList> rows;
        if (isSelect(statement.get())) {
            Ref<IResultSet> cursor(
                statement->openCursor(status, transaction, message.metadata.get(), in, output.get(), 0));
            while (cursor->fetchNext(status, row.data()) == IStatus::RESULT_OK) {
                QVariantList values;
                for (const FieldLayout& field : layout.fields)
                    values << decodeValue(field, row.data(), attachment, transaction);
                rows.push_back(values);
            }
            cursor->close(status);
            cursor.take();
        } else {
            statement->execute(status, transaction, message.metadata.get(), in, output.get(),
                               layout.fields.empty() ? nullptr : row.data());
            // An executed statement with output fields, such as one with RETURNING, gives exactly
            // one row.
            if (!layout.fields.empty()) { // RETURNING
                QVariantList values;
                for (const FieldLayout& field : layout.fields)
                    values << decodeValue(field, row.data(), attachment, transaction);
                rows.push_back(values);
            }
        }
        // Read after the cursor is closed or the statement has executed, so the count covers the
        // whole statement.
        if (changed)
            *changed = statement->getAffectedRecords(status);
        statement->free(status);
        // free releases the statement, so the reference is dropped without releasing it again.
        statement.take();
        return rows;
    } catch (const FbException& error) {
        raise(error);
    }
}

// A letter followed by up to 62 letters, digits, underscores or dollar signs, so at most 63
// characters. Anything else, including white space and quotes, is rejected.
bool isPlainIdentifier(const QString& name)
{
    static const QRegularExpression pattern(QStringLiteral("^[A-Za-z][A-Za-z0-9_$]{0,62}$"));
    return pattern.match(name).hasMatch();
}

// Inner double quotes are doubled, so a"b becomes "a""b". Quoting also keeps the name's case as
// written.
QString quotedIdentifier(const QString& name)
{
    QString inner = name;
    inner.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + inner + QLatin1Char('"');
}

} // namespace fb
} // namespace tarnwick
