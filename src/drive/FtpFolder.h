#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace tarnwick {

// The folder of an FTP session, kept on the client's side. Before every command the client walks
// to it with one CWD per part: from the login folder, or from the server's root for an absolute
// folder. Names travel as UTF-8.
class FtpFolder final
{
public:
    FtpFolder() = default; // the login folder

    // The folder reached by changing into `path` from this one. Parts are cut at "/"; a leading "/"
    // starts at the server's root; empty parts and "." are skipped; ".." goes up one part, or stays
    // as a part of its own above the login folder. Throws FtpError (Other) for a path with no
    // part at all (other than "/") or with a control character.
    FtpFolder changedTo(const QString& path) const;

    bool isAbsolute() const { return m_absolute; }
    const QStringList& parts() const { return m_parts; }
    // "" for the login folder, "Polling/Out", "/" for the server's root, "/data/Polling".
    QString text() const;
    // The path of a curl URL for this folder (ending in "/"), or for the entry `name` in it.
    QByteArray urlPath(const QString& name = {}) const;

    // Throws FtpError (Other) unless `name` can name one entry of a folder: not empty, not "." or
    // "..", no "/" or "\", no control character (a line break would end the command early).
    static void checkName(const QString& name);

    friend bool operator==(const FtpFolder&, const FtpFolder&) = default;

private:
    bool m_absolute = false;
    QStringList m_parts;
};

} // namespace tarnwick
