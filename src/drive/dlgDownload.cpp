#include "drive/dlgDownload.h"

#include "drive/DownloadRun.h"

namespace tarnwick {

dlgDownload::dlgDownload(AppContext& context, QWidget* parent)
    : DriveDialog(context, std::make_unique<DownloadRun>(context.values), TransferDialogKind::Download,
                  QStringLiteral("dlgDownload"), QStringLiteral("[Tarnwick] - [Drive download]"), parent)
{
    FormCreate();
}

void dlgDownload::FormCreate()
{
    // The day-file folders of every listed station are made once the list is read.
    if (!openRun())
        return;
    const bool panel = driveRun().stockEodOffered();
    // No date here: the main store fetches every day file there is.
    showStockEod(panel, false, panel);
}

} // namespace tarnwick
