#include "drive/dlgUpload.h"

#include "base/ProgramValues.h"
#include "drive/DriveSettings.h"
#include "drive/StockEodTransfer.h"
#include "drive/UploadRun.h"
#include "transfer_ui/StoreListPanel.h"

namespace tarnwick {

dlgUpload::dlgUpload(AppContext& context, QWidget* parent)
    : DriveDialog(context, TransferDialogKind::Upload, QStringLiteral("[Tarnwick] - [Drive upload]"), parent)
{
    setObjectName(QStringLiteral("dlgUpload"));
    FormCreate();
}

void dlgUpload::FormCreate()
{
    if (!prepare())
        return;
    const ProgramValues& values = m_context.values;
    // The path label shows here whether or not the panel does.
    showStockEod(!values.isMainStore() && ReadStockEodEnabled(*values.mainIni), true, true);
    setStockEodDate(m_context.clock.today());
}

void dlgUpload::runStockEod(StockEodTransfer& transfer)
{
    transfer.RunStockEodUpload(stockEodDate());
}

void dlgUpload::runTransfer(const DriveRunContext& context, const DriveRunHooks& hooks)
{
    UploadRun run(context, hooks);
    run.RunUpload(storeList());
}

} // namespace tarnwick
