#pragma once

#include <QString>
#include <QStringList>

namespace tarnwick {

// The polling folder's tree: In/<station>/{Files, Process, Received, Updated, Rejected} for what arrives and
// Out/<station>/{Files, Process, Resume, Sent} for what leaves. Every run and panel names a
// station's folder through it, so the tree is spelled once and a station code that would lead
// outside the polling folder never becomes a path that is made.
class PollingTree
{
public:
    // The two halves.
    inline static const QString In = QStringLiteral("In");
    inline static const QString Out = QStringLiteral("Out");
    // The folders of a station within a half.
    inline static const QString Files = QStringLiteral("Files");
    inline static const QString Process = QStringLiteral("Process");
    inline static const QString Received = QStringLiteral("Received"); // In only
    inline static const QString Updated = QStringLiteral("Updated");   // In only
    inline static const QString Rejected = QStringLiteral("Rejected"); // In only: refused packages
    inline static const QString Resume = QStringLiteral("Resume");     // Out only
    inline static const QString Sent = QStringLiteral("Sent");         // Out only

    explicit PollingTree(QString pollingPath);

    const QString& root() const { return m_root; }

    // <root>/<half>/<station>, joined plainly, whatever the code.
    QString stationFolder(const QString& half, const QString& station) const;
    // <root>/<half>/<station>/<leaf>, joined plainly, whatever the code.
    QString folder(const QString& half, const QString& station, const QString& leaf) const;
    // The nine folders of a station, in the order they are made: In's five, then Out's four.
    QStringList stationFolders(const QString& station) const;

    // Whether the station's folders stay below a set polling folder: the root is not blank and
    // the code is safe (IsSafeStationCode).
    bool holds(const QString& station) const;

    // Makes folder() with a trailing separator, and its parents, when missing, and returns it.
    // Throws FolderError naming it when !holds(station) or when it cannot be made.
    QString ensure(const QString& half, const QString& station, const QString& leaf) const;
    // Makes all nine folders of the station; throws FolderError naming the first when
    // !holds(station), or the one that cannot be made.
    void ensureStation(const QString& station) const;

private:
    QString m_root;
};

} // namespace tarnwick
