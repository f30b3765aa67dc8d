#pragma once

#include "drive/DriveDialog.h"

namespace tarnwick {

class UploadRun;

// "[Tarnwick] - [Drive upload]": sends the packages of the ticked stations' Out/<station>/Files to
// the FTP server (UploadRun) and, at a remote store with STOCK_EOD on, the stock end-of-day files
// of the day chosen in the panel.
class dlgUpload final : public DriveDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(dlgUpload)

public:
    explicit dlgUpload(AppContext& context, QWidget* parent = nullptr);

protected:
    void beforeRun() override;

private:
    void FormCreate();
    UploadRun& uploadRun();
};

} // namespace tarnwick
