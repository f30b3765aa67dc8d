#pragma once

#include "drive/DriveDialog.h"

namespace tarnwick {

// "[Tarnwick] - [Drive download]": fetches the packages meant for the ticked stations into
// In/<station>/Files (DownloadRun) and, at the main store with STOCK_EOD on, the stations' stock
// end-of-day files.
class dlgDownload final : public DriveDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(dlgDownload)

public:
    explicit dlgDownload(AppContext& context, QWidget* parent = nullptr);

private:
    void FormCreate();
    void runStockEod(StockEodTransfer& transfer) override;
    void runTransfer(const DriveRunContext& context, const DriveRunHooks& hooks) override;
};

} // namespace tarnwick
