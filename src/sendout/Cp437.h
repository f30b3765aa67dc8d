#pragma once

#include <QByteArray>
#include <QString>

namespace tarnwick {

// Package entry names travel in the DOS code page (no UTF-8 flag), as the stores' archivers expect.
// Characters the code page lacks become '_'.
QByteArray ToCp437(const QString& text);
QString FromCp437(const QByteArray& bytes);

} // namespace tarnwick
