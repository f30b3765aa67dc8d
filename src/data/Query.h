#pragma once

#include "data/Dataset.h"

namespace tarnwick {

// A statement on a connection: a SELECT is opened and walked like a table (read only); any
// statement can be executed, and is committed at once.
class Query final : public Dataset
{
public:
    explicit Query(Connection& connection, QString sql = {});

    // Closes the query first.
    void setSql(const QString& sql);
    const QString& sql() const { return m_sql; }

    // Runs the statement (a SELECT is read and dropped) and commits; returns the rows changed.
    int execSql();

protected:
    QString walkStatement() override;
    QString sourceStatement() override;

private:
    QString statementText() const;

    QString m_sql;
};

} // namespace tarnwick
