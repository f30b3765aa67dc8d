/*
 * Joins the polling tree's paths as root/half/station/leaf and makes them through EnsureFolder
 * only after holds() accepts the root and the station code. ensure and ensureStation check first
 * and build nothing when the check fails, so an unsafe code ends in a FolderError naming the path
 * that would have been made.
 */
#include "data/PollingTree.h"

#include "data/FolderError.h"
#include "data/PollingFolders.h"

namespace tarnwick {

PollingTree::PollingTree(QString pollingPath) : m_root(std::move(pollingPath))
{
}

QString PollingTree::stationFolder(const QString& half, const QString& station) const
{
    return m_root + QLatin1Char('/') + half + QLatin1Char('/') + station;
}

QString PollingTree::folder(const QString& half, const QString& station, const QString& leaf) const
{
    return stationFolder(half, station) + QLatin1Char('/') + leaf;
}

QStringList PollingTree::stationFolders(const QString& station) const
{
    QStringList folders;
    // The order here is the order ensureStation makes them: In's five folders, then Out's four.
    for (const QString& leaf : {Files, Process, Received, Updated, Rejected})
        folders << folder(In, station, leaf);
    for (const QString& leaf : {Files, Process, Resume, Sent})
        folders << folder(Out, station, leaf);
    return folders;
}

bool PollingTree::holds(const QString& station) const
{
    // Never at the root of the file system, never outside the polling folder.
    return !m_root.trimmed().isEmpty() && IsSafeStationCode(station);
}

QString PollingTree::ensure(const QString& half, const QString& station, const QString& leaf) const
{
    // The trailing separator is part of the returned path and of any error's message; holds() is
    // checked before anything is made.
    const QString made = folder(half, station, leaf) + QLatin1Char('/');
    if (!holds(station))
        throw FolderError(made);
    EnsureFolder(made);
    return made;
}

void PollingTree::ensureStation(const QString& station) const
{
    const QStringList folders = stationFolders(station);
    // The list is built first only so that the error can name its first folder; no folder is made
    // when the check fails.
    if (!holds(station))
        throw FolderError(folders.first());
    // EnsureFolder throws at the first folder that cannot be made; folders before it stay made.
    for (const QString& made : folders)
        EnsureFolder(made);
}

} // namespace tarnwick
