#include "base/CommandLine.h"

#include "base/StringUtils.h"

namespace tarnwick {

namespace {
constexpr int MaxRegionFields = 100;

bool startsWithSwitch(const QString& argument, QChar letter)
{
    return argument.left(2).toUpper() == QStringLiteral("-") + letter;
}
} // namespace

CommandLine ParseCommandLine(const QStringList& arguments)
{
    CommandLine result;
    const QString first = arguments.value(0);
    if (startsWithSwitch(first, QLatin1Char('J')))
        result.job = first.mid(2); // the job word keeps the case it was typed in

    const QString second = arguments.value(1);
    if (startsWithSwitch(second, QLatin1Char('R'))) {
        const QString list = second.mid(2);
        for (int i = 0; i < MaxRegionFields; ++i) {
            const QString field = SplitField(list, QStringLiteral(","), i);
            if (!field.isEmpty())
                result.regions << field.trimmed();
        }
    }
    return result;
}

} // namespace tarnwick
