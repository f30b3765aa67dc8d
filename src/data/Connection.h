#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <vector>

namespace Firebird {
class IAttachment;
class ITransaction;
}

namespace tarnwick {

class Dataset;

// Where a connection goes and as whom.
struct ConnectionParams
{
    // A database file, opened by the engine inside this process, or a server connection string
    // ("host:path", "host/port:path").
    QString database;
    QString user;
    QString password;
    // Page cache of this attachment in pages; 0 keeps the database's own setting.
    int pageBuffers = 0;
    // Leaves the record versions that deletes and updates leave behind to other attachments: for a
    // work copy that is thrown away, cleaning them up is work for nothing.
    bool noGarbageCollection = false;
};

// A named database connection. It opens when a table or query that names it is opened (or on
// open()) and stays open until close(), which closes every table and query on it and releases the
// file so that it can be copied, moved or deleted. Nothing is held in a transaction between calls:
// every posted row and every statement is committed at once, unless a TransactionScope makes
// several of them one unit (see TransactionScope.h).
class Connection final
{
    Q_DISABLE_COPY_MOVE(Connection)

public:
    explicit Connection(QString name = {});
    ~Connection();

    const QString& name() const { return m_name; }
    // Connection names are matched without regard to case.
    bool hasName(const QString& name) const;

    // Closes the connection first when it is open.
    void setParams(const ConnectionParams& params);
    const ConnectionParams& params() const { return m_params; }

    void open();
    void close();
    bool isOpen() const { return m_attachment != nullptr; }

    // Runs one statement of any kind and commits it (inside a TransactionScope: runs it in the
    // scope's unit); the rows of a SELECT are read and dropped. Outside a scope, a statement that
    // meets another transaction's change of the same rows runs again (RetryOnConflict).
    // Returns the number of rows the statement changed.
    int execute(const QString& sql);

    // Names of the user tables and views, upper case as the engine keeps them.
    QStringList tableNames();
    bool tableExists(const QString& name);

    // For the layer's own files: the attachment, opening the connection when needed.
    Firebird::IAttachment* attachment();
    // For the layer's own files: the transaction of the active TransactionScope, null when none.
    Firebird::ITransaction* unitTransaction() const { return m_unit; }

private:
    friend class Dataset;
    friend class TransactionScope;
    void enlist(Dataset* dataset);
    void delist(Dataset* dataset);
    // The unit of a TransactionScope; each unit gets a serial, so a scope only ends its own.
    quint64 beginUnit();
    void commitUnit(quint64 serial);
    void rollbackUnit(quint64 serial) noexcept;

    QString m_name;
    ConnectionParams m_params;
    Firebird::IAttachment* m_attachment = nullptr;
    Firebird::ITransaction* m_unit = nullptr;
    quint64 m_unitSerial = 0;
    std::vector<Dataset*> m_datasets;
};

} // namespace tarnwick
