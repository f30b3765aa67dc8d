/*
 * Maps each of the four dialog kinds to its menu caption, captions, polling-tree direction and
 * right-hand folder, and builds a station's panel folder paths from those traits. Data Send Out
 * and Upload share the outgoing traits and differ only in showing Copy App; Data Send In and
 * Download share the incoming ones.
 */
#include "transfer_ui/TransferDialogKind.h"

#include "data/PollingTree.h"

namespace tarnwick {

namespace {
// The station folder sits under the half of the polling tree named by the kind's direction.
QString StationFolder(TransferDialogKind kind, const QString& pollingPath, const QString& store)
{
    return PollingTree(pollingPath).stationFolder(TraitsOf(kind).direction, store);
}
} // namespace

QString MenuCaption(TransferDialogKind kind)
{
    switch (kind) {
    case TransferDialogKind::DataSendOut:
        return QStringLiteral("Data Send Out");
    case TransferDialogKind::DataSendIn:
        return QStringLiteral("Data Send In");
    case TransferDialogKind::Upload:
        return QStringLiteral("Upload");
    case TransferDialogKind::Download:
        return QStringLiteral("Download");
    }
    // Reached only for a value outside the enumerators, such as a cast integer, which gets an
    // empty caption.
    return {};
}

TransferDialogTraits TraitsOf(TransferDialogKind kind)
{
    const QString toFiles = QStringLiteral("Move All To Files");
    switch (kind) {
    case TransferDialogKind::DataSendOut:
        return {QStringLiteral("Out"),
                QStringLiteral("Sent"),
                QStringLiteral("S E N T"),
                QStringLiteral("Move All To Sent"),
                toFiles,
                true};
    case TransferDialogKind::Upload:
        return {QStringLiteral("Out"),
                QStringLiteral("Sent"),
                QStringLiteral("S E N T"),
                QStringLiteral("Move All To Sent"),
                toFiles,
                false};
    case TransferDialogKind::DataSendIn:
    case TransferDialogKind::Download:
        // Leaves the switch for the shared incoming traits below, which also cover any value
        // outside the enumerators.
        break;
    }
    return {QStringLiteral("In"),
            QStringLiteral("Updated"),
            QStringLiteral("U P D A T E"),
            QStringLiteral("Move All To Update"),
            toFiles,
            false};
}

QString LeftPanelFolder(TransferDialogKind kind, const QString& pollingPath, const QString& store)
{
    // The left panel is PollingTree::Files for every kind; only the In or Out half differs.
    return StationFolder(kind, pollingPath, store) + QLatin1Char('/') + PollingTree::Files;
}

QString RightPanelFolder(TransferDialogKind kind, const QString& pollingPath, const QString& store)
{
    // The right panel is "Sent" for the outgoing kinds and "Updated" for the incoming ones.
    return StationFolder(kind, pollingPath, store) + QLatin1Char('/') + TraitsOf(kind).rightFolder;
}

} // namespace tarnwick
