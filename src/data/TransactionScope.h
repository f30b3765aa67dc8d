#pragma once

#include <QtGlobal>

namespace tarnwick {

class Connection;

// Makes several changes on one connection a single unit. While the scope is active, every
// statement executed on the connection, every posted or deleted row of its tables and every batch
// copy into them runs in the scope's transaction; commit() keeps them all, and a scope left without
// commit() (a failure, an exception on the way out) undoes them all:
//
//   TransactionScope unit(stock);
//   stock.execute("DELETE FROM ...");
//   BatchMove(source, target).execute();   // throws: the delete is undone as well
//   unit.commit();
//
// A failing statement inside the unit undoes only itself; the unit stays usable. Tables and queries
// opened meanwhile read in transactions of their own, so they see the unit's changes only once it
// is committed. One scope at a time per connection; closing the connection undoes an active unit.
class TransactionScope final
{
    Q_DISABLE_COPY_MOVE(TransactionScope)

public:
    // Opens the connection when needed. Throws DatabaseError when it cannot start, or when another
    // scope is active on the connection.
    explicit TransactionScope(Connection& connection);
    // Rolls back unless committed.
    ~TransactionScope();

    // Throws DatabaseError when the commit fails (the unit is then undone) or the unit has already
    // ended (rolled back, or undone by closing the connection).
    void commit();
    void rollback() noexcept;
    bool isActive() const;

private:
    Connection& m_connection;
    quint64 m_serial = 0;
    bool m_ended = false;
};

} // namespace tarnwick
