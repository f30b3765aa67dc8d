#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace tarnwick {

// A station's process direction, `P_ACTIVE` of `POL_STATION`.
enum class ProcessDirection { OutAndIn, OutOnly, InOnly, NoProcess };

inline constexpr ProcessDirection AllProcessDirections[] = {
    ProcessDirection::OutAndIn, ProcessDirection::OutOnly, ProcessDirection::InOnly,
    ProcessDirection::NoProcess};

// "T", "O", "I", "F".
QString ProcessDirectionLetter(ProcessDirection direction);
// The direction a `P_ACTIVE` value names, compared exactly; no value for anything else.
std::optional<ProcessDirection> ProcessDirectionFromLetter(const QString& letter);

// "Process Out & Process In", "Process Out Only", "Process In Only", "No Process".
QString ProcessDirectionCaption(ProcessDirection direction);
// The "Processing Rules" choices, in the order of AllProcessDirections.
QStringList ProcessDirectionCaptions();

// The "Active" word of the station lists: "Out In", "Out", "In", and "None" for any other value.
QString ProcessDirectionWord(const QString& active);

// Whether the send-out works on the station ("T" or "O"), as its station filter selects.
bool SendsOut(const QString& active);

} // namespace tarnwick
