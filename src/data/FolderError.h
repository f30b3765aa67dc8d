#pragma once

#include <QString>

#include <stdexcept>

namespace tarnwick {

// A folder that could not be made: "Cannot create " and the path. Not a database error, so it ends
// a run and is shown in the standard error box.
class FolderError : public std::runtime_error
{
public:
    explicit FolderError(const QString& path);
    // A folder that was not even tried, with the cause and what to do in `message`.
    FolderError(const QString& path, const QString& message);

    const QString& path() const { return m_path; }

private:
    QString m_path;
};

// Makes `folder` and its missing parents unless it exists; on failure throws FolderError naming
// `reported` (the folder itself when empty).
void EnsureFolder(const QString& folder, const QString& reported = {});

} // namespace tarnwick
