#pragma once

#include "data/Connection.h"
#include "registry/DatabaseKind.h"

#include <QString>

// The four zero databases of a station's work folder and the connections the send-out fills them
// through. The same four connections are re-pointed for every station.
namespace tarnwick {

struct ZeroDatabaseMember
{
    PosDatabase database;
    const char16_t* baseName;       // template base name: "ZeroApp"
    const char16_t* connectionName; // "dbToApp"
    const char16_t* openMessage;    // the record written when it is opened
};

// In the order the send-out opens them: application, system, stock, history.
inline constexpr ZeroDatabaseMember ZeroDatabaseMembers[] = {
    {PosDatabase::Application, u"ZeroApp", u"dbToApp", u"Connecting application database"},
    {PosDatabase::System, u"ZeroSys", u"dbToSys", u"Connecting system database"},
    {PosDatabase::Stock, u"ZeroStk", u"dbToStk", u"Connecting stock database"},
    {PosDatabase::History, u"ZeroHis", u"dbToHis", u"Connecting history database"},
};

class ZeroDatabases final
{
    Q_DISABLE_COPY_MOVE(ZeroDatabases)

public:
    ZeroDatabases() = default;

    Connection& dbToApp() { return m_app; }
    Connection& dbToSys() { return m_sys; }
    Connection& dbToStk() { return m_stk; }
    Connection& dbToHis() { return m_his; }
    Connection& connection(PosDatabase database);

    // Closes dbToApp, dbToStk, dbToHis and dbToSys, in this order, so that their files are complete
    // and can be packed, copied or deleted.
    void close();

private:
    Connection m_app{QStringLiteral("dbToApp")};
    Connection m_sys{QStringLiteral("dbToSys")};
    Connection m_stk{QStringLiteral("dbToStk")};
    Connection m_his{QStringLiteral("dbToHis")};
};

} // namespace tarnwick
