#pragma once

#include <QString>

namespace tarnwick {

// The four dialogs that share the store list and its two file panels.
enum class TransferDialogKind { DataSendOut, DataSendIn, Upload, Download };

// What differs between the four dialogs' store lists and file panels.
struct TransferDialogTraits
{
    QString direction;          // "In" or "Out": the half of the polling tree the panels show
    QString rightFolder;        // "Sent" or "Updated": the right panel's folder of a station
    QString rightCaption;       // "S E N T" or "U P D A T E"
    QString moveToRightCaption; // under the left panel: "Move All To Sent" or "Move All To Update"
    QString moveToLeftCaption;  // under the right panel: "Move All To Files"
    bool showsCopyApp = false;  // the "Copy App" column (Data Send Out only)
};

TransferDialogTraits TraitsOf(TransferDialogKind kind);

// The name a clerk knows the run by, as the main window's menu writes it: "Data Send Out",
// "Data Send In", "Upload" or "Download".
QString MenuCaption(TransferDialogKind kind);

// P/<In|Out>/S/Files: the station's waiting packages (the left panel).
QString LeftPanelFolder(TransferDialogKind kind, const QString& pollingPath, const QString& store);
// P/<In|Out>/S/<Sent|Updated>: the station's finished packages (the right panel).
QString RightPanelFolder(TransferDialogKind kind, const QString& pollingPath, const QString& store);

} // namespace tarnwick
