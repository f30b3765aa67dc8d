#pragma once

#include "drive/DriveDialog.h"

namespace tarnwick {

// "[Tarnwick] - [Drive download]": fetches the packages addressed to this installation into the
// ticked stations' In/<station>/Files (DownloadRun) and, at a main store with STOCK_EOD on, the
// stations' stock end-of-day files first.
class dlgDownload final : public DriveDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(dlgDownload)

public:
    explicit dlgDownload(AppContext& context, QWidget* parent = nullptr);

private:
    void FormCreate();
};

} // namespace tarnwick
