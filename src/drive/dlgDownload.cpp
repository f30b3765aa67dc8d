#include "drive/dlgDownload.h"

#include "base/ProgramValues.h"
#include "data/FolderError.h"
#include "drive/DownloadRun.h"
#include "drive/DriveSettings.h"
#include "drive/StockEodTransfer.h"
#include "transfer_ui/StoreListPanel.h"

namespace tarnwick {

dlgDownload::dlgDownload(AppContext& context, QWidget* parent)
    : DriveDialog(context, TransferDialogKind::Download, QStringLiteral("[Tarnwick] - [Drive download]"),
                  parent)
{
    setObjectName(QStringLiteral("dlgDownload"));
    FormCreate();
}

void dlgDownload::FormCreate()
{
    if (!prepare())
        return;
    const ProgramValues& values = m_context.values;
    const bool panel = values.isMainStore() && ReadStockEodEnabled(*values.mainIni);
    // No date here: the main store fetches every day file there is.
    showStockEod(panel, false, panel);
    if (!panel)
        return;
    try {
        MakeStockEodFolders(ReadStockEodPath(*values.mainIni), storeList());
    } catch (const FolderError& error) {
        m_context.messages.error(QString::fromUtf8(error.what()));
    }
}

void dlgDownload::runStockEod(StockEodTransfer& transfer)
{
    transfer.RunStockEodDownload(storeList());
}

void dlgDownload::runTransfer(const DriveRunContext& context, const DriveRunHooks& hooks)
{
    DownloadRun run(context, hooks);
    run.RunDownload(storeList());
}

} // namespace tarnwick
