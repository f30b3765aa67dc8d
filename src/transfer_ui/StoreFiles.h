#pragma once

#include <QString>
#include <QStringList>

// The files of a station's polling folders as the file panels show and move them.
namespace tarnwick {

// The names of the files in `folder`, hidden ones and links included (not its sub-folders), whatever
// their extension, sorted by name without regard to case. None for a missing folder or an empty path.
QStringList FolderFileNames(const QString& folder);

// Moves the file `name` of `folder` into `targetFolder`, replacing a file of that name there. A move
// that cannot be done leaves both folders as they were and says nothing; the answer tells whether the
// file moved. Only a plain file name is moved, never a path; a link moves as the link.
bool MoveFileReplacing(const QString& folder, const QString& name, const QString& targetFolder);

// Moves each of `names`, in order, as MoveFileReplacing does; the answer is how many moved.
int MoveFilesReplacing(const QString& folder, const QStringList& names, const QString& targetFolder);

} // namespace tarnwick
