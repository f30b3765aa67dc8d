/*
 * Converts transfer modes to and from their stored letters and shown captions. ModeSet records
 * which modes a catalog row offers. TransferModeFromLetter finds a mode by running
 * TransferModeLetter over AllTransferModes, so the letters and the parse always agree.
 * ModeForStoredLetter combines the parse with ModeSet::offers to choose what a row shows.
 */
#include "registry/TransferMode.h"

namespace tarnwick {

QString TransferModeLetter(TransferMode mode)
{
    switch (mode) {
    case TransferMode::Difference:
        return QStringLiteral("C");
    case TransferMode::All:
        return QStringLiteral("A");
    case TransferMode::AllIfChange:
        return QStringLiteral("I");
    case TransferMode::None:
        break;
    }
    // Reached for None, which gives the empty string.
    return {};
}

std::optional<TransferMode> TransferModeFromLetter(const QString& letter, Qt::CaseSensitivity cs)
{
    for (TransferMode mode : AllTransferModes) {
        const QString modeLetter = TransferModeLetter(mode);
        // Skipping the empty letter means "" never parses as None.
        if (!modeLetter.isEmpty() && letter.compare(modeLetter, cs) == 0)
            return mode;
    }
    return std::nullopt;
}

QString TransferModeCaption(TransferMode mode)
{
    switch (mode) {
    case TransferMode::None:
        return QStringLiteral("None");
    case TransferMode::Difference:
        return QStringLiteral("Difference");
    case TransferMode::All:
        return QStringLiteral("All");
    case TransferMode::AllIfChange:
        return QStringLiteral("All If Change");
    }
    return {};
}

QString TransferModeColumnHeader(TransferMode mode)
{
    return TransferModeCaption(mode) + QStringLiteral(" >");
}

QString TransmissionOptionsCaption()
{
    return QStringLiteral("Transmission Options");
}

bool ModeSet::offers(TransferMode mode) const
{
    switch (mode) {
    case TransferMode::None:
        return true;
    case TransferMode::Difference:
        return difference;
    case TransferMode::All:
        return all;
    case TransferMode::AllIfChange:
        return allIfChange;
    }
    return false;
}

QStringList ModeSet::letters() const
{
    QStringList result;
    for (TransferMode mode : AllTransferModes) {
        // None is left out because it has no letter. For example, allAndAllIfChange() gives {"A",
        // "I"}.
        if (mode != TransferMode::None && offers(mode))
            result << TransferModeLetter(mode);
    }
    return result;
}

TransferMode ModeForStoredLetter(const ModeSet& offered, const std::optional<QString>& letter)
{
    if (!letter)
        return TransferMode::None;
    const std::optional<TransferMode> mode = TransferModeFromLetter(*letter, Qt::CaseSensitive);
    // A parsed mode must also be offered. For example, "C" with allOnly() gives None.
    return mode && offered.offers(*mode) ? *mode : TransferMode::None;
}

} // namespace tarnwick
