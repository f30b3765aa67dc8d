#pragma once

#include "data/Table.h"
#include "sendout/SendOutContext.h"
#include "sendout/SendOutRoutine.h"

// Reads what a routine's plan needs from the databases (SendOutLookups) before the run plans a
// job: MAS_DATE_UPDATE of the stock database and the default price levels of MAS_STORE. Values are
// found by locating them, so a code read from the tables never becomes SQL text.
namespace tarnwick {

class dmDatabase;

class SendOutLookupReader final
{
    Q_DISABLE_COPY_MOVE(SendOutLookupReader)

public:
    explicit SendOutLookupReader(dmDatabase& database);

    // Fills what `needs` asks for; the rest stays empty. Throws DatabaseError when a table cannot be
    // read.
    SendOutLookups read(const SendOutLookupNeeds& needs, const QString& jobCode, const QString& ownStore,
                        const QString& station);

    void close();

private:
    std::optional<QString> defaultPrice(const QString& store);

    Table m_dateUpdate;
    Table m_stores;
};

} // namespace tarnwick
