/*
 * Builds the Drive upload window over an UploadRun, presets its stock end-of-day panel to today,
 * and passes the panel's chosen day to the run just before it starts.
 */
#include "drive/dlgUpload.h"

#include "base/ProgramValues.h"
#include "drive/UploadRun.h"

namespace tarnwick {

dlgUpload::dlgUpload(AppContext& context, QWidget* parent)
    : DriveDialog(context, std::make_unique<UploadRun>(context.values), TransferDialogKind::Upload,
                  QStringLiteral("dlgUpload"), QStringLiteral("[Tarnwick] - [Drive upload]"), parent)
{
    FormCreate();
}

UploadRun& dlgUpload::uploadRun()
{
    // The constructor handed the base an UploadRun, which this cast relies on.
    return static_cast<UploadRun&>(driveRun());
}

void dlgUpload::FormCreate()
{
    if (!openRun())
        return;
    // The path label shows here whether or not the panel does.
    showStockEod(uploadRun().stockEodOffered(), true, true);
    setStockEodDate(m_context.clock.today());
}

void dlgUpload::beforeRun()
{
    uploadRun().setStockEodDate(stockEodDate());
}

} // namespace tarnwick
