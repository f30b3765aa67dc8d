#pragma once

// fbclient helpers shared by the database layer's own files. Nothing outside src/data includes this.

#include "data/DatabaseError.h"

#include <firebird/Interface.h>

#include <QByteArray>
#include <QString>
#include <QVariant>
#include <QVariantList>

#include <utility>
#include <vector>

namespace tarnwick {
class Connection;
}

namespace tarnwick::fb {

// The fbclient master interface; starts the engine environment (EmbeddedEngine.h) on first use.
Firebird::IMaster* master();
Firebird::IUtil* util();

// The engine's message of a failed call.
QString statusText(const Firebird::IStatus* status);
// Whether a failed call met another transaction's change or lock (DatabaseError::isConflict).
bool isConflict(const Firebird::IStatus* status);
[[noreturn]] void raise(const Firebird::FbException& error);

// A status object for one sequence of calls; every failing call throws Firebird::FbException.
class Status final
{
public:
    Status();
    ~Status();
    Status(const Status&) = delete;
    Status& operator=(const Status&) = delete;

    Firebird::ThrowStatusWrapper* get() { return &m_wrapper; }

private:
    Firebird::ThrowStatusWrapper m_wrapper;
};

// Owns one reference to a reference-counted fbclient interface (or a disposable one).
template <class T> class Ref final
{
public:
    Ref() = default;
    explicit Ref(T* pointer) : m_pointer(pointer) {}
    ~Ref() { reset(); }
    Ref(Ref&& other) noexcept : m_pointer(std::exchange(other.m_pointer, nullptr)) {}
    Ref& operator=(Ref&& other) noexcept
    {
        if (this != &other) {
            reset();
            m_pointer = std::exchange(other.m_pointer, nullptr);
        }
        return *this;
    }
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;

    void reset(T* pointer = nullptr)
    {
        if (m_pointer) {
            if constexpr (requires { m_pointer->release(); })
                m_pointer->release();
            else
                m_pointer->dispose();
        }
        m_pointer = pointer;
    }
    // Gives up the reference without releasing it (after a call that released it, such as commit).
    T* take() { return std::exchange(m_pointer, nullptr); }
    T* get() const { return m_pointer; }
    T* operator->() const { return m_pointer; }
    explicit operator bool() const { return m_pointer != nullptr; }

private:
    T* m_pointer = nullptr;
};

// Transaction kinds.
enum class TransactionKind {
    Read,      // read-only, read committed: cursors of walked tables and queries
    Snapshot,  // read-only, one consistent view: the source of a batch copy
    Write,     // read committed, waits for locks: one statement committed at once
    BulkWrite, // as Write, without the transaction-level undo log: a batch copy
};
Ref<Firebird::ITransaction> startTransaction(Firebird::IAttachment* attachment, TransactionKind kind);
void commit(Ref<Firebird::ITransaction>& transaction);
// Rolls back and forgets; never throws (used on the way out of a failure).
void rollbackQuietly(Ref<Firebird::ITransaction>& transaction) noexcept;

// The transaction that one writing operation on `connection` runs in: the unit of the connection's
// active TransactionScope, which only the scope ends, or else one of its own of `kind`, committed
// by commit() and rolled back when it is dropped uncommitted.
class WriteTransaction final
{
public:
    WriteTransaction(Connection& connection, TransactionKind kind);
    ~WriteTransaction();
    WriteTransaction(const WriteTransaction&) = delete;
    WriteTransaction& operator=(const WriteTransaction&) = delete;

    Firebird::ITransaction* get() const { return m_unit ? m_unit : m_own.get(); }
    void commit();

private:
    Firebird::ITransaction* m_unit = nullptr;
    Ref<Firebird::ITransaction> m_own;
};

// One field of a message, with its place in the buffer.
struct FieldLayout
{
    QString name;      // output alias (the column name a caller asks for)
    unsigned type = 0; // SQL_* without the nullable bit
    int subType = 0;
    unsigned length = 0;
    int scale = 0;
    unsigned charSet = 0;
    unsigned offset = 0;
    unsigned nullOffset = 0;

    // Bytes of the value in the buffer (a varying text carries its two-byte length in front).
    unsigned storage() const { return type == SQL_VARYING ? length + 2 : length; }
};

struct MessageLayout
{
    std::vector<FieldLayout> fields;
    unsigned length = 0;
};
MessageLayout describe(Firebird::IMessageMetadata* metadata);

// Metadata built field by field; every field nullable.
class MetadataBuilder final
{
public:
    explicit MetadataBuilder(unsigned count);
    void set(unsigned index, unsigned type, int subType, unsigned length, int scale, unsigned charSet);
    void set(unsigned index, const FieldLayout& field)
    {
        set(index, field.type, field.subType, field.length, field.scale, field.charSet);
    }
    Ref<Firebird::IMessageMetadata> build();

private:
    Status m_status;
    Ref<Firebird::IMetadataBuilder> m_builder;
};

// A value of one field as the layer hands it out: texts without the blanks that fill a CHAR column,
// whole numbers as int or qlonglong, scaled numbers and floats as double, dates, times and
// timestamps as QDate, QTime and QDateTime, text blobs as QString, other blobs and OCTETS as
// QByteArray. Blob contents are read through `attachment` and `transaction`.
QVariant decodeValue(const FieldLayout& field, const unsigned char* buffer, Firebird::IAttachment* attachment,
                     Firebird::ITransaction* transaction);

// Input message for a prepared statement: each value is sent as text (the engine converts it to the
// parameter's type), or as a new blob for a blob parameter.
struct ParamMessage
{
    Ref<Firebird::IMessageMetadata> metadata;
    QByteArray buffer;
};
ParamMessage encodeParams(Firebird::IAttachment* attachment, Firebird::ITransaction* transaction,
                          Firebird::IMessageMetadata* statementInput, const QVariantList& values);

// The text form in which a value is sent to the engine.
QByteArray sqlText(const QVariant& value);

// Reads a whole blob.
QByteArray readBlob(Firebird::IAttachment* attachment, Firebird::ITransaction* transaction, ISC_QUAD id);

// Prepares `sql` (dialect 3).
Ref<Firebird::IStatement> prepare(Firebird::IAttachment* attachment, Firebird::ITransaction* transaction,
                                  const QString& sql);

// Runs a statement with parameters in `transaction`; rows of a SELECT are returned decoded.
// `changed`, when given, receives the number of rows the statement changed.
std::vector<QVariantList> run(Firebird::IAttachment* attachment, Firebird::ITransaction* transaction,
                              const QString& sql, const QVariantList& params = {},
                              quint64* changed = nullptr);

bool isSelect(Firebird::IStatement* statement);

// Identifiers: a name from outside (a table name from a package, a column in a filter or a list) is
// accepted only as a plain identifier and is always written quoted.
bool isPlainIdentifier(const QString& name);
QString quotedIdentifier(const QString& name);

} // namespace tarnwick::fb
