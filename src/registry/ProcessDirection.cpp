/*
 * Maps the four process directions to and from their one-letter `P_ACTIVE` codes and to the texts
 * the dialog and the station list show. ProcessDirectionLetter holds the only letter table:
 * ProcessDirectionFromLetter searches it, and ProcessDirectionWord and SendsOut both go through
 * that lookup, so a letter outside the table ends up as "None" or false.
 */
#include "registry/ProcessDirection.h"

namespace tarnwick {

QString ProcessDirectionLetter(ProcessDirection direction)
{
    switch (direction) {
    case ProcessDirection::OutAndIn:
        return QStringLiteral("T");
    case ProcessDirection::OutOnly:
        return QStringLiteral("O");
    case ProcessDirection::InOnly:
        return QStringLiteral("I");
    case ProcessDirection::NoProcess:
        return QStringLiteral("F");
    }
    // Reached only for a value outside the four enumerators; the empty letter it gives matches no
    // `P_ACTIVE` value on the way back.
    return {};
}

std::optional<ProcessDirection> ProcessDirectionFromLetter(const QString& letter)
{
    // Tries each of the four letters in turn; the comparison is case-sensitive, so "t" or " T"
    // yields no value.
    for (ProcessDirection direction : AllProcessDirections) {
        if (letter == ProcessDirectionLetter(direction))
            return direction;
    }
    return std::nullopt;
}

QString ProcessDirectionCaption(ProcessDirection direction)
{
    switch (direction) {
    case ProcessDirection::OutAndIn:
        return QStringLiteral("Process Out & Process In");
    case ProcessDirection::OutOnly:
        return QStringLiteral("Process Out Only");
    case ProcessDirection::InOnly:
        return QStringLiteral("Process In Only");
    case ProcessDirection::NoProcess:
        return QStringLiteral("No Process");
    }
    return {};
}

QStringList ProcessDirectionCaptions()
{
    QStringList captions;
    for (ProcessDirection direction : AllProcessDirections)
        captions << ProcessDirectionCaption(direction);
    return captions;
}

QString ProcessDirectionWord(const QString& active)
{
    // An unknown letter is folded into NoProcess so that it falls through to the "None" below; "X"
    // gives "None".
    switch (ProcessDirectionFromLetter(active).value_or(ProcessDirection::NoProcess)) {
    case ProcessDirection::OutAndIn:
        return QStringLiteral("Out In");
    case ProcessDirection::OutOnly:
        return QStringLiteral("Out");
    case ProcessDirection::InOnly:
        return QStringLiteral("In");
    case ProcessDirection::NoProcess:
        break;
    }
    return QStringLiteral("None");
}

bool SendsOut(const QString& active)
{
    const std::optional<ProcessDirection> direction = ProcessDirectionFromLetter(active);
    // An empty optional equals neither direction, so an unknown letter gives false, as "I" and "F"
    // do.
    return direction == ProcessDirection::OutAndIn || direction == ProcessDirection::OutOnly;
}

} // namespace tarnwick
