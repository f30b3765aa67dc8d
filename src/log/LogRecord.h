#pragma once

#include <QString>
#include <QTime>

namespace tarnwick {

// One record of the event-log table.
struct LogRecord
{
    qint64 id = 0;        // ID, given by the table
    QString pdxDate;      // "mm/dd/yyyy"
    QTime pdxTime;        // time of day, whole seconds
    QString pdxStore;     // store code
    QString pdxLogActive; // log kind
    QString pdxDesc;      // short description of the step
    QString pdxMessage;   // detail, may be empty
    QString pdxError;     // "T" for an error record, "F" for a normal one

    bool isError() const { return pdxError == QStringLiteral("T"); }
};

// Field widths of the table; longer texts are cut when stored.
inline constexpr int PdxDateWidth = 10;
inline constexpr int PdxStoreWidth = 10;
inline constexpr int PdxLogActiveWidth = 20;
inline constexpr int PdxDescWidth = 99;
inline constexpr int PdxMessageWidth = 255;
inline constexpr int PdxErrorWidth = 1;

// `text` cut to at most `width` UTF-16 units, never through the middle of a surrogate pair.
QString CutToWidth(const QString& text, int width);

} // namespace tarnwick
