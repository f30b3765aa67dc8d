#pragma once

#include "registry/JobCatalog.h"
#include "registry/StationJobs.h"
#include "sendout/SendOutPlan.h"
#include "sendout/SendOutPlanner.h"

#include <QList>
#include <QPair>

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <vector>

namespace tarnwick::test {

inline QString s(const char* text)
{
    return QString::fromUtf8(text);
}

// The main store HQ (no information center, no stock posting) sending to the remote station S001
// (store type "0", own price level) for 1 to 5 March 2014; MAS_DATE_UPDATE has rows and the job's
// data set changed on 3 March; the default price levels are NORM (HQ) and EM (S001).
inline SendOutContext BaseContext()
{
    SendOutContext c;
    c.installation = {true, false, false, s("HQ")};
    c.station.code = s("S001");
    c.station.status = s("00000000000000000000");
    c.dateFrom = QDate(2014, 3, 1);
    c.dateTo = QDate(2014, 3, 5);
    c.lookups.dateUpdateHasRows = true;
    c.lookups.jobDateUpdate = QDateTime(QDate(2014, 3, 3), QTime(10, 0));
    c.lookups.mainDefaultPrice = s("NORM");
    c.lookups.stationDefaultPrice = s("EM");
    return c;
}

// The context with the catalog's job `code` in mode `mode` for the station.
inline SendOutContext JobContext(const char* code, const char* mode)
{
    SendOutContext c = BaseContext();
    const CatalogJob* job = FindCatalogJob(s(code));
    if (job)
        c.job = JobRowFor(c.station.code, *job, s(mode));
    return c;
}

// The remote store K01 sending to its main store HQ; K01 is no information center.
inline void AtRemoteStore(SendOutContext& c)
{
    c.installation.mainStore = false;
    c.installation.ownStore = s("K01");
    c.station.code = s("HQ");
    c.station.status = s("20000000000000000000");
    c.job.store = s("HQ");
}

inline void SetStationStatus(SendOutContext& c, const char* status)
{
    c.station.status = s(status);
}

using TableSql = std::pair<const char*, const char*>;

// A plan case: a job in a context, and the tables and SQL texts of its copy steps in order.
struct PlanCase
{
    const char* name;
    const char* job;
    const char* mode;
    std::function<void(SendOutContext&)> setup;
    std::vector<TableSql> expected;
};

inline std::ostream& operator<<(std::ostream& out, const PlanCase& c)
{
    return out << c.name;
}

inline std::string PlanCaseName(const ::testing::TestParamInfo<PlanCase>& info)
{
    return info.param.name;
}

inline SendOutPlan PlanOf(const PlanCase& c)
{
    SendOutContext context = JobContext(c.job, c.mode);
    if (c.setup)
        c.setup(context);
    return PlanSendOutJob(context);
}

inline QList<QPair<QString, QString>> TablesAndSql(const SendOutPlan& plan)
{
    QList<QPair<QString, QString>> result;
    for (const CopyStep& step : plan.copySteps())
        result << qMakePair(step.table, step.sql);
    return result;
}

inline QList<QPair<QString, QString>> Expected(const std::vector<TableSql>& expected)
{
    QList<QPair<QString, QString>> result;
    for (const auto& [table, sql] : expected)
        result << qMakePair(s(table), s(sql));
    return result;
}

} // namespace tarnwick::test

QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}
QT_END_NAMESPACE
