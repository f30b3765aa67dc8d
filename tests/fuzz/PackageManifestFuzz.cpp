// Manifest.sig arrives inside a package from anyone who can write to the server: reading it either
// fails with a reason or gives a manifest whose signed bytes are exactly what was read from it, so
// what the signature covers and what the receiver acts on cannot differ.

#include "FuzzSupport.h"

#include "sendout/PackageManifest.h"

#include <QSet>

using namespace tarnwick;
using namespace tarnwick::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes = Bytes(data, size);
    QString error;
    const auto read = ParsePackageManifest(bytes, error);
    if (!read) {
        Require(!error.isEmpty(), "a refused manifest says why");
        return 0;
    }
    const PackageManifest& manifest = read->manifest;
    Require(read->signedText == manifest.signedText(), "the signed bytes are the manifest as read");
    Require(manifest.withSignature(read->signature) == bytes, "a manifest writes back byte for byte");
    Require(manifest.date.isValid() && !manifest.signer.isEmpty() && !manifest.destination.isEmpty(),
            "a manifest names its signer, destination and date");
    QSet<QString> names;
    for (const ManifestEntry& entry : manifest.entries) {
        Require(entry.size >= 0 && entry.sha256.size() == 64, "an entry has a size and a digest");
        Require(!names.contains(entry.name), "no entry is listed twice");
        names.insert(entry.name);
    }
    return 0;
}
