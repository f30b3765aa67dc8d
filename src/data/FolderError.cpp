/*
 * Builds FolderError with a "Cannot create" message in native separators, or with a given message,
 * and makes a folder with its parents when it is not already a folder.
 */
#include "data/FolderError.h"

#include <QDir>
#include <QFileInfo>

namespace tarnwick {

FolderError::FolderError(const QString& path)
    : std::runtime_error(
          (QStringLiteral("Cannot create ") + QDir::toNativeSeparators(path)).toUtf8().toStdString()),
      m_path(path)
{
}

FolderError::FolderError(const QString& path, const QString& message)
    : std::runtime_error(message.toUtf8().toStdString()), m_path(path)
{
}

void EnsureFolder(const QString& folder, const QString& reported)
{
    if (QFileInfo(folder).isDir())
        return;
    // mkpath also makes missing parents; an empty `reported` falls back to the folder itself.
    if (!QDir().mkpath(folder))
        throw FolderError(reported.isEmpty() ? folder : reported);
}

} // namespace tarnwick
