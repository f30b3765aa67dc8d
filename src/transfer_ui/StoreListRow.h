#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

namespace tarnwick {

// One station of a transfer dialog's store list, as shown.
struct StoreListRow
{
    QString store;       // `P_STORE`, the row caption
    QString description; // `M_DESC` of the store in MAS_STORE, "Error#" when it has no row there
    QString lastConnect; // `P_Connect` as text
    QString lastDataOut; // `P_Process_Out` as text
    QString lastDataIn;  // `P_Process_In` as text
    QString active;      // the status word of `P_ACTIVE`: "Out In", "Out", "In", "None"
    QString warning;     // "Warning" or "Done"
    QString region;      // `M_REGION`, empty without a store or a region
    QString copyApp;     // the station's COPY_FROM entry; filled for Data Send Out only
    bool ticked = false; // starts ticked when `M_DEFAULT` is "T"

    // The sub-item texts in column order; "Copy App" only when `withCopyApp`.
    QStringList subItems(bool withCopyApp) const;

    friend bool operator==(const StoreListRow&, const StoreListRow&) = default;
};

// The text form of a date in the store list: "dd/MM/yyyy", a timestamp with " hh:mm:ss" after it;
// empty for null.
QString StoreListDateText(const QVariant& value);

} // namespace tarnwick
