/*
 * Creates a new database with a parameter block much like the one Connection::open builds, plus
 * page size, default character set and forced writes, then detaches at once, so no attachment
 * stays open afterwards.
 */
#include "data/DatabaseFile.h"

#include "data/FirebirdClient.h"

using namespace Firebird;

namespace tarnwick {

void CreateDatabase(const ConnectionParams& params, const NewDatabaseOptions& options)
{
    fb::Status statusHolder;
    ThrowStatusWrapper* status = statusHolder.get();
    try {
        fb::Ref<IXpbBuilder> dpb(fb::util()->getXpbBuilder(status, IXpbBuilder::DPB, nullptr, 0));
        dpb->insertInt(status, isc_dpb_sql_dialect, 3);
        dpb->insertString(status, isc_dpb_lc_ctype, "UTF8");
        if (options.pageSize > 0)
            dpb->insertInt(status, isc_dpb_page_size, options.pageSize);
        if (!options.charSet.isEmpty())
            dpb->insertString(status, isc_dpb_set_db_charset, options.charSet.toUtf8().constData());
        // Forced writes always go into the block as 0 or 1, while a page size of 0 is simply left
        // out.
        dpb->insertInt(status, isc_dpb_force_write, options.forcedWrites ? 1 : 0);
        if (!params.user.isEmpty())
            dpb->insertString(status, isc_dpb_user_name, params.user.toUtf8().constData());
        if (!params.password.isEmpty())
            dpb->insertString(status, isc_dpb_password, params.password.toUtf8().constData());
        const QByteArray database = params.database.toUtf8();
        IAttachment* attachment = fb::master()->getDispatcher()->createDatabase(
            status, database.constData(), dpb->getBufferLength(status), dpb->getBuffer(status));
        // The attachment is needed only for the creation. A successful detach frees it; a failed
        // one is released here and rethrown, and the outer handler passes it to fb::raise.
        try {
            attachment->detach(status);
        } catch (...) {
            attachment->release();
            throw;
        }
    } catch (const FbException& error) {
        fb::raise(error);
    }
}

} // namespace tarnwick
