#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

// What the send-out does with a station's work folder: reset it with fresh zero databases, take
// over another station's application database, connect the four zero databases, and pack the
// folder into the station's transfer package.
namespace tarnwick {

class LogService;
class PackageSigner;
class ZeroDatabases;
class dmDatabase;

// The files PrepareSendOut removes from the work folder before it copies the templates in (the
// setup files a job may have copied there and the zero databases in one form), in that order.
QStringList PreparedFileNames(const QString& databaseSuffix);

class SendOutPackager final
{
public:
    // `pollingPath` is P; the station codes given to the calls are checked by the caller
    // (IsSafeStationCode), so that every path stays under P. With `signer`, every package carries
    // its signed manifest.
    SendOutPackager(ZeroDatabases& zero, const dmDatabase& database, LogService& log, QString pollingPath,
                    const PackageSigner* signer = nullptr);

    // P/Out/S/Process (the work folder W), P/Out/S/Files and P/Out/S/Resume, where a package is
    // written before it enters Files.
    QString processFolder(const QString& station) const;
    QString filesFolder(const QString& station) const;
    QString resumeFolder(const QString& station) const;

    // Removes the setup files and the zero databases from W and copies the templates of P into it,
    // first the .FDB forms, then the .GDB forms. Any other file in W stays. A template that is
    // missing, or a copy or delete that fails, is passed over without a word.
    void PrepareSendOut(const QString& station);

    // Replaces W's ZeroApp.FDB by the one in the Process folder of `source` (closing dbToApp first)
    // and writes "Copy <source path>" when there was one to copy. A `source` that is no station
    // code is refused with an error record and nothing is touched.
    void CopyApplicationFrom(const QString& station, const QString& source);

    // Points the four connections at W (the .FDB form, else the .GDB form) and opens them, writing
    // each one's open message; a failure is an error record with the database's text. Gives how
    // many opened.
    int OpenZeroDatabases(const QString& station);

    // Closes the four connections and packs W into Resume/`packageName`, which then takes the place
    // of Files/`packageName` in one rename. A package that cannot be written is an error record of
    // the station and leaves no new file in Files (a complete package of an earlier run stays as it
    // was); the answer is then false. `date` is the package's date its manifest names.
    bool BuildTransferPackage(const QString& station, const QString& packageName, const QDate& date = {});

private:
    ZeroDatabases& m_zero;
    const dmDatabase& m_database;
    LogService& m_log;
    QString m_pollingPath;
    const PackageSigner* m_signer;
};

} // namespace tarnwick
