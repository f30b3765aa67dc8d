#pragma once

#include "data/InstallationKeys.h"

#include <QString>

namespace tarnwick {

struct ProgramValues;

// What the check of a received package found, and the record the send-in writes about it.
struct PackageVerdict
{
    enum class Outcome {
        NoArchive, // nothing could be unpacked; the extraction's own record says why
        Signed,    // a good signature of a trusted key, every entry as the manifest lists it
        Unverified, // no signature, or one of a station whose key is not trusted: applied as before
        Refused     // never opened; moves to Rejected
    };
    Outcome outcome = Outcome::NoArchive;
    QString description; // the record's description; empty: no record
    QString message;

    bool refused() const { return outcome == Outcome::Refused; }
};

// Decides, before any database file of a package is opened, whether the package is applied. It
// reads the package's Manifest.sig (see PackageManifest) as unpacked into the Process folder:
// - the signature must verify with a key this installation trusts for the signer it names; at a
//   main store the signer must also be the station whose In folder the package came through (at a
//   remote store or information center every package lands in one folder, whoever sent it);
// - the destination must be this store;
// - every entry of the archive but the manifest must be listed, and every listed entry must be
//   there, its unpacked file of the listed size and SHA-256.
// Any of these wrong refuses the package. A package without a manifest, or signed by a station for
// which no key is trusted at all, is refused when signed packages are required, and otherwise
// applied with a record that says it was not verified.
class PackageTrust final
{
public:
    PackageTrust(InstallationKeys keys, QString ownStore, bool mainStore, bool requireSigned);
    // The installation's own keys, code and kind; REQUIRE_SIGNED_PACKAGES as read.
    PackageTrust(const ProgramValues& values, bool requireSigned);

    // `station` is the one whose In/<station>/Files held `packagePath`; `processFolder` is where
    // the package has just been unpacked.
    PackageVerdict check(const QString& station, const QString& packagePath, const QString& processFolder) const;

private:
    InstallationKeys m_keys;
    QString m_ownStore;
    bool m_mainStore;
    bool m_requireSigned;
};

} // namespace tarnwick
