// The check that a received package is whole: arbitrary bytes either pass or raise PackageError
// with a reason, and a package that passes also extracts within the same limit.

#include "FuzzSupport.h"

#include "sendin/PackageExtractor.h"
#include "sendout/TransferPackage.h"

using namespace tarnwick;
using namespace tarnwick::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    constexpr qint64 SizeLimit = 64 * 1024;
    EmptyScratchFolder();
    const QString package = WriteScratchFile(QStringLiteral("package.#CG"), Bytes(data, size));
    bool passed = true;
    try {
        CheckTransferPackage(package, SizeLimit);
    } catch (const PackageError& error) {
        passed = false;
        Require(error.what()[0] != '\0', "a refused package says why");
    }
    if (passed) {
        const ExtractOutcome outcome = ExtractPackage(package, ScratchFolder() + QStringLiteral("/out"), SizeLimit);
        Require(outcome.status != ExtractOutcome::Status::NotAnArchive, "a checked package opens as an archive");
    }
    EmptyScratchFolder();
    return 0;
}
