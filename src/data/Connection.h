#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <vector>

namespace Firebird {
class IAttachment;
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
};

// A named database connection. It opens when a table or query that names it is opened (or on
// open()) and stays open until close(), which closes every table and query on it and releases the
// file so that it can be copied, moved or deleted. Nothing is held in a transaction between calls:
// every posted row and every statement is committed at once.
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

    // Runs one statement of any kind and commits it; the rows of a SELECT are read and dropped.
    // Returns the number of rows the statement changed.
    int execute(const QString& sql);

    // Names of the user tables and views, upper case as the engine keeps them.
    QStringList tableNames();
    bool tableExists(const QString& name);

    // For the layer's own files: the attachment, opening the connection when needed.
    Firebird::IAttachment* attachment();

private:
    friend class Dataset;
    void enlist(Dataset* dataset);
    void delist(Dataset* dataset);

    QString m_name;
    ConnectionParams m_params;
    Firebird::IAttachment* m_attachment = nullptr;
    std::vector<Dataset*> m_datasets;
};

} // namespace tarnwick
