#include "transfer_ui/StoreFiles.h"

#include <QDir>
#include <QFile>

#include <filesystem>
#include <system_error>

namespace tarnwick {

namespace {

namespace fs = std::filesystem;

fs::path FileSystemPath(const QString& path)
{
    return fs::path(QFile::encodeName(path).toStdString());
}

bool IsPlainFileName(const QString& name)
{
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") &&
           !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\'));
}

// Across file systems a rename cannot replace the target, so the file is copied beside the target
// first and renamed over it; the old target stays until the new one is complete.
bool MoveAcrossFileSystems(const fs::path& source, const fs::path& target)
{
    std::error_code error;
    fs::path partial = target;
    partial += ".moving";
    if (!fs::copy_file(source, partial, fs::copy_options::overwrite_existing, error)) {
        fs::remove(partial, error);
        return false;
    }
    fs::rename(partial, target, error);
    if (error) {
        fs::remove(partial, error);
        return false;
    }
    fs::remove(source, error);
    return true;
}

} // namespace

QStringList FolderFileNames(const QString& folder)
{
    if (folder.isEmpty())
        return {};
    // Hidden files and links count too: the panels show everything a clerk may need to move.
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name | QDir::IgnoreCase);
}

bool MoveFileReplacing(const QString& folder, const QString& name, const QString& targetFolder)
{
    if (folder.isEmpty() || targetFolder.isEmpty() || !IsPlainFileName(name))
        return false;
    const fs::path source = FileSystemPath(folder + QLatin1Char('/') + name);
    const fs::path target = FileSystemPath(targetFolder + QLatin1Char('/') + name);
    std::error_code error;
    // A link moves as the link itself; what it points to stays where it is.
    const fs::file_status sourceStatus = fs::symlink_status(source, error);
    const bool link = fs::is_symlink(sourceStatus);
    if ((!fs::is_regular_file(sourceStatus) && !link) || !fs::is_directory(FileSystemPath(targetFolder), error))
        return false;
    if (fs::equivalent(source, target, error))
        return false;
    const fs::file_status existing = fs::symlink_status(target, error);
    if (fs::exists(existing) && !fs::is_regular_file(existing) && !fs::is_symlink(existing))
        return false;
    // A rename replaces an existing file in one step, so the old one is never lost to a failed move.
    fs::rename(source, target, error);
    if (!error)
        return true;
    if (error == std::errc::cross_device_link && !link)
        return MoveAcrossFileSystems(source, target);
    return false;
}

int MoveFilesReplacing(const QString& folder, const QStringList& names, const QString& targetFolder)
{
    int moved = 0;
    for (const QString& name : names) {
        if (MoveFileReplacing(folder, name, targetFolder))
            ++moved;
    }
    return moved;
}

} // namespace tarnwick
