/*
 * Wraps a connection's unit of work: the constructor takes a serial from the connection, and
 * commit and rollback end the unit with that serial.
 */
#include "data/TransactionScope.h"

#include "data/Connection.h"

namespace tarnwick {

TransactionScope::TransactionScope(Connection& connection) : m_connection(connection)
{
    m_serial = m_connection.beginUnit();
}

TransactionScope::~TransactionScope()
{
    rollback();
}

void TransactionScope::commit()
{
    m_ended = true;
    m_connection.commitUnit(m_serial);
}

void TransactionScope::rollback() noexcept
{
    m_ended = true;
    m_connection.rollbackUnit(m_serial);
}

bool TransactionScope::isActive() const
{
    // The scope counts as active only while the connection still holds a unit carrying this
    // scope's serial.
    return !m_ended && m_connection.m_unit != nullptr && m_connection.m_unitSerial == m_serial;
}

} // namespace tarnwick
