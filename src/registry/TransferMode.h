#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace tarnwick {

// How one job travels for a station. None is stored as the absence of the job row; the other modes
// are the letter in `P_STATUS` of `POL_STATION_JOB`.
enum class TransferMode { None, Difference, All, AllIfChange };

// The four modes in the order of the Store Properties columns.
inline constexpr TransferMode AllTransferModes[] = {TransferMode::None, TransferMode::Difference,
                                                    TransferMode::All, TransferMode::AllIfChange};

// "C", "A", "I"; empty for None, which has no row.
QString TransferModeLetter(TransferMode mode);

// The mode a job row's letter stands for; no value for any other text, including "" and "-".
// The Store Properties dialog and most import rules compare exactly; the send-out compares
// without regard to case.
std::optional<TransferMode> TransferModeFromLetter(const QString& letter,
                                                   Qt::CaseSensitivity cs = Qt::CaseSensitive);

// "None", "Difference", "All", "All If Change".
QString TransferModeCaption(TransferMode mode);

// The clickable column header of a job page: the caption followed by " >".
QString TransferModeColumnHeader(TransferMode mode);

// The words above the column headers of every job page.
QString TransmissionOptionsCaption();

// The modes a catalog row offers besides None, which every row offers.
struct ModeSet
{
    bool difference = false;
    bool all = false;
    bool allIfChange = false;

    static constexpr ModeSet allAndAllIfChange() { return {false, true, true}; }
    static constexpr ModeSet differenceAndAll() { return {true, true, false}; }
    static constexpr ModeSet allOnly() { return {false, true, false}; }
    static constexpr ModeSet noneOnly() { return {}; }

    bool offers(TransferMode mode) const;
    // The offered letters in column order, for example {"C", "A"}.
    QStringList letters() const;

    friend bool operator==(const ModeSet&, const ModeSet&) = default;
};

// The choice a row shows for a stored job letter: the mode when the row offers it, None for a
// missing row or for a letter the row does not offer (the row itself stays in the table).
// The comparison is exact.
TransferMode ModeForStoredLetter(const ModeSet& offered, const std::optional<QString>& letter);

} // namespace tarnwick
