#pragma once

#include <QString>

namespace tarnwick {

// A demo installation: a head office "HQ" or the remote store "S01", with both ini files, the
// point-of-sale setup files (Setup.ini, Barcode.ini, Scale.ini), the four
// point-of-sale databases filled by the schema's demo scripts, and the polling folder with the zero
// templates. The FTP settings point both at the same server so they can exchange packages.
struct DemoInstallationOptions
{
    QString folder;       // made when missing; must not hold databases yet
    QString site;         // "HQ" or "S01"
    QString schemaFolder; // the project's schema folder
    bool small = false;   // a few hundred rows instead of a month of a real store
    // Branches added at the head office (B001, B002, ..., at most MaxDemoStations), in the region
    // BRANCH: active stations with the status and job rows of S01, each with rows of its own
    // (journals, movements, sales, staff); 0 keeps the demo as it is.
    int stations = 0;
    QString ftpServer;    // SERVER_HOSTNAME, "host" or "host:port"
    QString ftpUser;
    QString ftpPassword;
    bool ftpTls = false;
    bool requireSignedPackages = false; // [SECURITY] REQUIRE_SIGNED_PACKAGES=1
};

inline constexpr int MaxDemoStations = 999;
// The region of the added branches: a job with -RBRANCH takes exactly them.
inline const QString DemoBranchRegion = QStringLiteral("BRANCH");

// Throws DatabaseError or ProfileWriteError on failure.
void MakeDemoInstallation(const DemoInstallationOptions& options);

// What a person does with "tarnwick --public-key" and "tarnwick --trust-key" at both sites: each
// installation trusts the other's key, the head office's for station HQ and the store's for S01.
// Throws KeyError.
void ExchangeDemoKeys(const QString& headOfficeFolder, const QString& storeFolder);

} // namespace tarnwick
