/*
 * Maps each database kind to one of the four member connections and closes all four.
 */
#include "sendout/ZeroDatabases.h"

namespace tarnwick {

Connection& ZeroDatabases::connection(PosDatabase database)
{
    switch (database) {
    case PosDatabase::Application:
        return m_app;
    case PosDatabase::System:
        return m_sys;
    case PosDatabase::Stock:
        return m_stk;
    case PosDatabase::History:
        return m_his;
    }
    // A value outside the four enumerators falls through to the application connection.
    return m_app;
}

void ZeroDatabases::close()
{
    m_app.close();
    m_stk.close();
    m_his.close();
    m_sys.close();
}

} // namespace tarnwick
