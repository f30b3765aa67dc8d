/*
 * Gives the store-list tests a fresh TestInstallation and helpers that fill it before the code
 * under test reads it. addStation writes POL_STATION rows into the QDBStock database, while
 * addStore and addRegion write MAS_STORE and MAS_REGION rows into QDBStore. Every value goes
 * through value(), so a null QString becomes SQL NULL. setChangedDays writes GENERAL/CHANGED_DAYS
 * into the installation's ini, and writeFile and readFile put file contents into, and fetch them
 * from, a folder and name.
 */
#pragma once

#include "base/StringUtils.h"

#include "support/TestInstallation.h"

#include <QDir>
#include <QFile>
#include <QString>

#include <gtest/gtest.h>

namespace tarnwick::test {

// An installation with helpers to put stations, stores and regions into its databases. A null
// QString stands for NULL.
class StoreListFixture : public ::testing::Test
{
protected:
    // isNull, not isEmpty, decides here: an empty but non-null QString becomes a quoted literal
    // through QuotedSql, and only a null one becomes NULL.
    static QString value(const QString& text)
    {
        return text.isNull() ? QStringLiteral("NULL") : QuotedSql(text);
    }

    // The argument order differs from the column order. addStation(s, a, "2014-03-04",
    // "2014-03-01") stores P_PROCESS_OUT 2014-03-04 and P_CONNECT 2014-03-01, because %3 is
    // connect and %4 is processOut. Arguments left out are null and so store NULL.
    void addStation(const QString& store, const QString& active, const QString& processOut = {},
                    const QString& connect = {}, const QString& processIn = {})
    {
        m_installation.execute(
            QStringLiteral("QDBStock"),
            QStringLiteral("INSERT INTO POL_STATION (P_STORE, P_ACTIVE, P_STATUS, P_CONNECT, "
                           "P_PROCESS_OUT, P_PROCESS_IN) VALUES (%1, %2, '20000000000000000000', "
                           "%3, %4, %5)")
                .arg(value(store), value(active), value(connect), value(processOut), value(processIn)));
    }

    // region defaults to NULL and byDefault to 'F'. byDefault fills M_DEFAULT, and the tests pass
    // 'T' to make a store ticked by default.
    void addStore(const QString& code, const QString& description, const QString& region = {},
                  const QString& byDefault = QStringLiteral("F"))
    {
        m_installation.execute(QStringLiteral("QDBStore"),
                               QStringLiteral("INSERT INTO MAS_STORE (M_CODE, M_DESC, M_REGION, M_DEFAULT) "
                                              "VALUES (%1, %2, %3, %4)")
                                   .arg(value(code), value(description), value(region), value(byDefault)));
    }

    // Every region gets the same description, so only the code tells regions apart.
    void addRegion(const QString& code)
    {
        m_installation.execute(
            QStringLiteral("QDBStore"),
            QStringLiteral("INSERT INTO MAS_REGION (M_CODE, M_DESC) VALUES (%1, 'Region')").arg(value(code)));
    }

    void setChangedDays(const QString& days)
    {
        m_installation.ini().writeString(QStringLiteral("GENERAL"), QStringLiteral("CHANGED_DAYS"), days);
    }

    // Writes `text` into `folder/name`, making the folder when missing.
    static void writeFile(const QString& folder, const QString& name, const QByteArray& text)
    {
        // An ASSERT inside a void helper returns from the helper only. The calling test goes on
        // after recording the failure.
        ASSERT_TRUE(QDir().mkpath(folder));
        QFile file(folder + QLatin1Char('/') + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }

    static QByteArray readFile(const QString& folder, const QString& name)
    {
        QFile file(folder + QLatin1Char('/') + name);
        // A missing or unreadable file gives an empty QByteArray, the same as an empty file.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    TestInstallation m_installation;
};

} // namespace tarnwick::test
