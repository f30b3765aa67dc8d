#pragma once

#include "drive/DriveDialog.h"

namespace tarnwick {

// "[Tarnwick] - [Drive upload]": sends the packages of the ticked stations' Out/<station>/Files to
// the FTP server (UploadRun) and, at a remote store with STOCK_EOD on, the stock end-of-day files.
class dlgUpload final : public DriveDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(dlgUpload)

public:
    explicit dlgUpload(AppContext& context, QWidget* parent = nullptr);

private:
    void FormCreate();
    void runStockEod(StockEodTransfer& transfer) override;
    void runTransfer(const DriveRunContext& context, const DriveRunHooks& hooks) override;
};

} // namespace tarnwick
