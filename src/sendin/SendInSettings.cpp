#include "sendin/SendInSettings.h"

#include "base/ProfileFile.h"
#include "base/StringUtils.h"
#include "sendin/PackageExtractor.h"

#include <QStringList>

namespace tarnwick {

namespace {

const QString General = QStringLiteral("GENERAL");
constexpr int MaxExcludedFields = 100;
constexpr qint64 MiB = 1024 * 1024;

} // namespace

QString QuotedExcludedFieldList(const QString& setting)
{
    const QStringList items = setting.split(QLatin1Char(','));
    QStringList quoted;
    for (int i = 0; i < items.size() && i < MaxExcludedFields; ++i) {
        const QString item = items.at(i).trimmed();
        if (item.isEmpty())
            break;
        quoted << QuotedSql(item);
    }
    return quoted.join(QLatin1Char(','));
}

SendInSettings ReadSendInSettings(const ProfileFile& mainIni)
{
    SendInSettings settings;
    bool isNumber = false;
    const int days = ReadSetting(mainIni, QStringLiteral("CHANGED_DAYS")).trimmed().toInt(&isNumber);
    settings.changedDays = isNumber ? days : 0;
    settings.excludeStockCost = ReadSettingFlag(mainIni, QStringLiteral("EXCLUDE_PLU_COST"));
    settings.excludedFields = QuotedExcludedFieldList(ReadSetting(mainIni, QStringLiteral("EXCLUDE_PLU_FIELD")));
    const qint64 limitMiB =
        mainIni.readString(General, QStringLiteral("MAX_PACKAGE_SIZE_MB")).trimmed().toLongLong();
    settings.packageSizeLimit = limitMiB > 0 ? limitMiB * MiB : DefaultPackageSizeLimit;
    settings.requireSignedPackages =
        mainIni.readInteger(QStringLiteral("SECURITY"), QStringLiteral("REQUIRE_SIGNED_PACKAGES"), 0) != 0;
    return settings;
}

bool ReadClearChild(const ProfileFile& mainIni)
{
    return ReadSetting(mainIni, QStringLiteral("CLEAR_CHILD")).toUpper() == QStringLiteral("Y");
}

} // namespace tarnwick
