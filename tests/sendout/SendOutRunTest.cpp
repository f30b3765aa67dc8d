#include "SendOutRunFixture.h"

#include "base/CancelToken.h"
#include "base/Ed25519.h"
#include "data/InstallationKeys.h"
#include "data/Table.h"
#include "sendin/PackageTrust.h"
#include "sendout/PackageManifest.h"

#include "support/TempFolder.h"

#include <QFile>

#include <zip.h>

using namespace tarnwick;
using namespace tarnwick::test;

namespace {

const QString MainPackage = q("M-140305-S001.#CG");

class SendOutRunTest : public SendOutRunFixture
{
};

TEST_F(SendOutRunTest, aDateToBeforeDateFromShowsTheErrorAndDoesNothing)
{
    addStation(q("S001"));
    addJob(q("S001"), "REGION", "A");
    m_rows.add(q("S001"));

    EXPECT_EQ(runSendOut(QDate(2014, 3, 5), QDate(2014, 3, 4)), SendOutStart::DateRangeError);
    ASSERT_EQ(installation().messages().shown().size(), 1);
    EXPECT_EQ(installation().messages().shown().first().text,
              q("Date Range Defined Error !\nPlease re-define the date range again."));
    EXPECT_EQ(installation().messages().shown().first().icon, MessageIcon::Error);
    EXPECT_TRUE(m_log.entries().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(processFolder(q("S001"))));

    // Equal dates are a range of one day.
    EXPECT_EQ(runSendOut(QDate(2014, 3, 5), QDate(2014, 3, 5)), SendOutStart::Ready);
    EXPECT_TRUE(m_runSucceeded);
    EXPECT_TRUE(QFileInfo::exists(filesFolder(q("S001")) + QLatin1Char('/') + MainPackage));
}

TEST_F(SendOutRunTest, withNoRowTickedNothingHappensAndNothingIsLogged)
{
    addStation(q("S001"));
    m_rows.add(q("S001"), false);
    EXPECT_EQ(runSendOut(), SendOutStart::NothingTicked);
    EXPECT_TRUE(m_log.entries().isEmpty());
    EXPECT_TRUE(m_log.clears().isEmpty());
    EXPECT_TRUE(installation().messages().shown().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(processFolder(q("S001"))));
}

// The preparation pass resets the work folder of every ticked row and writes the last data out of
// the ticked stations that send out; only those get jobs and a package.
TEST_F(SendOutRunTest, preparationResetsTheTickedAndDatesOnlyTheStationsThatSendOut)
{
    struct Station
    {
        const char* code;
        const char* active;
        bool ticked;
        bool dated;
    };
    const Station stations[] = {{"S001", "T", true, true},
                                {"S002", "O", true, true},
                                {"S003", "I", true, false},
                                {"S004", "F", true, false},
                                {"S005", "T", false, false}};
    execute("QDBStock", q("INSERT INTO MAS_DATE_UPDATE (M_FILE) VALUES ('REGION')"));
    for (const Station& station : stations) {
        addStation(q(station.code), station.active);
        addJob(q(station.code), "REGION", "A");
        m_rows.add(q(station.code), station.ticked);
        // What an earlier run left: a setup file the preparation removes, a note it keeps.
        QDir().mkpath(processFolder(q(station.code)));
        QFile setup(processFolder(q(station.code)) + q("/Setup.ini"));
        ASSERT_TRUE(setup.open(QIODevice::WriteOnly));
        setup.write("[OLD]\n");
        setup.close();
        QFile notes(processFolder(q(station.code)) + q("/Notes.txt"));
        ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
        notes.write("by hand\n");
    }

    ASSERT_EQ(runSendOut(QDate(2014, 3, 1), QDate(2014, 3, 4)), SendOutStart::Ready);
    ASSERT_TRUE(m_runSucceeded);

    for (const Station& station : stations) {
        SCOPED_TRACE(station.code);
        const QString code = q(station.code);
        const QVariant processOut =
            scalar("QDBStock", q("SELECT P_PROCESS_OUT FROM POL_STATION WHERE P_STORE=") + QuotedSql(code));
        EXPECT_EQ(processOut.toDate(), station.dated ? QDate(2014, 3, 4) : QDate());
        const QStringList files = filesIn(processFolder(code));
        if (station.ticked)
            EXPECT_EQ(files, (QStringList{q("Notes.txt"), q("ZeroApp.FDB"), q("ZeroHis.FDB"),
                                          q("ZeroStk.FDB"), q("ZeroSys.FDB")}));
        else
            EXPECT_EQ(files, (QStringList{q("Notes.txt"), q("Setup.ini")}));
        // The package carries the file date, Date To, not the day of the run.
        EXPECT_EQ(filesIn(filesFolder(code)),
                  station.dated ? QStringList{q("M-140304-") + code + q(".#CG")} : QStringList());
    }
    // The hand-placed note travels.
    const QString unpacked = unpack(q("S001"), q("M-140304-S001.#CG"));
    ASSERT_FALSE(unpacked.isEmpty());
    EXPECT_TRUE(QFileInfo::exists(unpacked + q("/Notes.txt")));
    // A station that does not send out is opened but gets no job.
    EXPECT_NE(findRecord(q("S003"), q("Connecting stock database")), nullptr);
    EXPECT_EQ(findRecord(q("S003"), q("Region Maintenance (0)")), nullptr);
    EXPECT_EQ(findRecord(q("S005"), q("Connecting stock database")), nullptr);
    EXPECT_TRUE(errorRecords().isEmpty()) << errorRecords().join(QLatin1Char('\n')).toStdString();
}

TEST_F(SendOutRunTest, eachRowsTickIsReadWhenTheRunReachesIt)
{
    for (const char* code : {"S001", "S002", "S003"}) {
        addStation(q(code));
        addJob(q(code), "REGION", "A");
    }
    m_rows.add(q("S001"), true);
    m_rows.add(q("S002"), false);
    m_rows.add(q("S003"), true);
    // While the first station is worked on, the person ticks S002 and unticks S003.
    m_rows.onSelect([this](int row) {
        if (row == 0) {
            m_rows.setTicked(1, true);
            m_rows.setTicked(2, false);
        }
    });

    ASSERT_EQ(runSendOut(), SendOutStart::Ready);
    EXPECT_EQ(m_rows.selected(), (QList<int>{0, 1}));
    // The log window is emptied before every row, ticked or not.
    EXPECT_EQ(m_log.clears().size(), 3);
    // S002 was not prepared, so its zero databases are missing: it is worked on but not packed.
    EXPECT_NE(findRecord(q("S002"), q("Connecting application database")), nullptr);
    EXPECT_TRUE(filesIn(filesFolder(q("S002"))).isEmpty());
    // S003 was prepared and dated, then left.
    EXPECT_EQ(findRecord(q("S003"), q("Connecting application database")), nullptr);
    EXPECT_TRUE(filesIn(filesFolder(q("S003"))).isEmpty());
    EXPECT_EQ(scalar("QDBStock", q("SELECT P_PROCESS_OUT FROM POL_STATION WHERE P_STORE='S003'")).toDate(),
              QDate(2014, 3, 5));
    EXPECT_EQ(filesIn(filesFolder(q("S001"))), QStringList{MainPackage});
}

// A main store sending to S001 (own and main store price level): a whole system table, the stock
// items changed in the range with their children and prices, and a journal.
TEST_F(SendOutRunTest, jobsFillTheZeroDatabasesOfThePackage)
{
    addStore(q("HQ"), "NORM");
    addStore(q("S001"), "EM");
    addStation(q("S001"), "T", "02000000000000000000");
    addStation(q("S002"), "T");
    addJob(q("S001"), "REGION", "A");
    addJob(q("S001"), "STOCKX", "C");
    addJob(q("S001"), "QUOTAT", "C");
    addJob(q("S002"), "REGION", "A");
    execute("QDBStock", q("INSERT INTO POL_STATION_ADD (P_STORE, P_STORE_ADD) VALUES ('S002', 'S009')"));

    execute("QDBStock",
            q("INSERT INTO MAS_DATE_UPDATE (M_FILE, M_UPDATE) VALUES ('BRANDX', '2014-03-02 08:00')"));
    for (const char* region : {"NORTH", "SOUTH"})
        execute("QDBStore",
                q("INSERT INTO MAS_REGION (M_CODE, M_DESC) VALUES ('%1', 'Region')").arg(q(region)));

    // I1 changed within the range, I2 on Date To itself, I3 before it.
    const char* items[][3] = {
        {"I1", "1", "2014-03-02 09:00"}, {"I2", "2", "2014-03-05 18:30"}, {"I3", "3", "2014-02-01 09:00"}};
    for (const auto& item : items) {
        execute("QDBData",
                q("INSERT INTO MAS_STOCK (M_CODE, M_PLULINKID, M_DESC, M_UPDATE) VALUES ('%1', %2, "
                  "'Item', '%3')")
                    .arg(q(item[0]), q(item[1]), q(item[2])));
        execute("QDBData",
                q("INSERT INTO MAS_STOCK_CS (M_PLULINKID, M_COLOR, M_SIZE) VALUES (%1, 'RED', 'M')")
                    .arg(q(item[1])));
        for (const char* level : {"NORM", "EM", "DEAL"})
            execute("QDBData",
                    q("INSERT INTO MAS_STOCK_PRICE (M_PLULINKID, M_LEVEL, M_PRICE) VALUES (%1, '%2', 1)")
                        .arg(q(item[1]), q(level)));
    }
    execute("QDBData", q("INSERT INTO MAS_PURCHASE_AMOUNT (M_CODE, M_AMOUNT) VALUES ('PWP', 50)"));

    // Posted quotations of S001: one in the range with two lines, one before it; and others.
    const char* documents[][4] = {{"S001Q1", "Q", "2014-03-03", "S001"},
                                  {"S001Q2", "Q", "2014-02-03", "S001"},
                                  {"S002Q1", "Q", "2014-03-03", "S002"},
                                  {"S001R1", "R", "2014-03-03", "S001"}};
    for (const auto& document : documents) {
        execute("QDBStock", q("INSERT INTO STK_MLEDGER (S_ID, S_DOCUMENT, S_STATUS, S_DATE, S_STORE_FROM) "
                              "VALUES ('%1', '%2', 'P', '%3', '%4')")
                                .arg(q(document[0]), q(document[1]), q(document[2]), q(document[3])));
        for (int line = 1; line <= 2; ++line)
            execute(
                "QDBStock",
                q("INSERT INTO STK_SLEDGER (S_ID, S_SEQNO) VALUES ('%1', %2)").arg(q(document[0])).arg(line));
    }
    m_rows.add(q("S001"));
    m_rows.add(q("S002"));

    ASSERT_EQ(runSendOut(), SendOutStart::Ready);
    ASSERT_TRUE(m_runSucceeded);
    EXPECT_TRUE(errorRecords().isEmpty()) << errorRecords().join(QLatin1Char('\n')).toStdString();

    const QString s001 = unpack(q("S001"), MainPackage);
    ASSERT_FALSE(s001.isEmpty());
    // The four zero databases and the manifest that signs them.
    EXPECT_EQ(filesIn(s001), (QStringList{q("Manifest.sig"), q("ZeroApp.FDB"), q("ZeroHis.FDB"), q("ZeroStk.FDB"),
                                          q("ZeroSys.FDB")}));
    EXPECT_EQ(rowsIn(s001, "ZeroSys.FDB", "MAS_REGION"), 2);
    EXPECT_EQ(rowsIn(s001, "ZeroApp.FDB", "MAS_STOCK"), 2);
    EXPECT_EQ(rowsIn(s001, "ZeroApp.FDB", "MAS_STOCK_CS"), 2);
    EXPECT_EQ(rowsIn(s001, "ZeroApp.FDB", "MAS_PURCHASE_AMOUNT"), 1);
    // Levels NORM (the main store's) and EM (the station's) of the two changed items.
    EXPECT_EQ(rowsIn(s001, "ZeroApp.FDB", "MAS_STOCK_PRICE"), 4);
    EXPECT_EQ(rowsIn(s001, "ZeroStk.FDB", "STK_MLEDGER"), 1);
    EXPECT_EQ(rowsIn(s001, "ZeroStk.FDB", "STK_SLEDGER"), 2);
    EXPECT_EQ(rowsIn(s001, "ZeroHis.FDB", "CTRAUDIT"), 0);
    // Every station's rows of the three station tables travel.
    EXPECT_EQ(rowsIn(s001, "ZeroStk.FDB", "POL_STATION"), 2);
    EXPECT_EQ(rowsIn(s001, "ZeroStk.FDB", "POL_STATION_JOB"), 4);
    EXPECT_EQ(rowsIn(s001, "ZeroStk.FDB", "POL_STATION_ADD"), 1);

    // The promotion fields were blanked on the main store's own database.
    EXPECT_EQ(scalar("QDBData", q("SELECT COUNT(*) FROM MAS_STOCK WHERE M_PROMTYPE IS NULL")).toInt(), 0);

    // The records, in the order the jobs ran: APP before STK before SYS, then the station tables.
    const QStringList expected = {q("Connecting application database"),
                                  q("Connecting system database"),
                                  q("Connecting stock database"),
                                  q("Connecting history database"),
                                  q("*** Fix_PromoIsNull ***"),
                                  q("Stock Maintenance (2)"),
                                  q("Stock Maintenance (1)"),
                                  q("Stock Maintenance (2) MAS_STOCK_CS"),
                                  q("Stock Maintenance (0) MAS_STOCK_HM"),
                                  q("Stock Maintenance (0) MAS_STOCK_PURC_AMT"),
                                  q("Stock Maintenance (0) MAS_STOCK_WEIGHT"),
                                  q("Stock Maintenance (0) MAS_STOCK_BARCODE"),
                                  q("Stock Maintenance (4) MAS_STOCK_PRICE"),
                                  q("Quotation Journal (1)"),
                                  q("Quotation Journal (2)"),
                                  q("Region Maintenance (2)"),
                                  q("POL_STATION (2)"),
                                  q("POL_STATION_ADD (1)"),
                                  q("POL_STATION_JOB (4)")};
    EXPECT_EQ(descriptionsOf(q("S001")), expected);
    const auto* prices = findRecord(q("S001"), q("Stock Maintenance (4) MAS_STOCK_PRICE"));
    ASSERT_NE(prices, nullptr);
    EXPECT_EQ(prices->message, q("MAS_STOCK_PRICE"));
    EXPECT_EQ(prices->logKind, q("DataOut"));

    const QString s002 = unpack(q("S002"), q("M-140305-S002.#CG"));
    ASSERT_FALSE(s002.isEmpty());
    EXPECT_EQ(rowsIn(s002, "ZeroSys.FDB", "MAS_REGION"), 2);
    EXPECT_EQ(rowsIn(s002, "ZeroApp.FDB", "MAS_STOCK"), 0);
}

// A journal sends the lines of its own documents and no others: at a main store that posts, the
// transfers to and from the station with every line, not a transfer to another store, not a
// document of another journal, not lines whose document is gone.
TEST_F(SendOutRunTest, aJournalSendsTheLinesOfItsDocumentsAlone)
{
    addStore(q("HQ"), "NORM");
    addStore(q("S001"), "NORM");
    addStation(q("S001"), "T");
    addJob(q("S001"), "TRFOUT", "A");
    const struct
    {
        const char* id;
        const char* kind;
        const char* from;
        const char* to;
        int lines;
    } documents[] = {{"HQ-O1", "O", "HQ", "S001", 3},
                     {"S001-B1", "B", "S001", "HQ", 2},
                     {"HQ-O2", "O", "HQ", "S002", 4},
                     {"S001-R1", "R", "S001", "HQ", 1}};
    for (const auto& document : documents) {
        execute("QDBStock", q("INSERT INTO STK_MLEDGER (S_ID, S_DOCUMENT, S_STATUS, S_DATE, S_STORE_FROM, "
                              "S_STORE_TO) VALUES ('%1', '%2', 'P', '2014-03-03', '%3', '%4')")
                                .arg(q(document.id), q(document.kind), q(document.from), q(document.to)));
        for (int line = 1; line <= document.lines; ++line)
            execute("QDBStock",
                    q("INSERT INTO STK_SLEDGER (S_ID, S_SEQNO, S_DOCUMENT) VALUES ('%1', %2, '%3')")
                        .arg(q(document.id))
                        .arg(line)
                        .arg(q(document.kind)));
    }
    execute("QDBStock", q("INSERT INTO STK_SLEDGER (S_ID, S_SEQNO, S_DOCUMENT) VALUES ('GONE-O1', 1, 'O')"));
    m_rows.add(q("S001"));

    ASSERT_EQ(runSendOut(), SendOutStart::Ready);
    ASSERT_TRUE(m_runSucceeded);
    EXPECT_TRUE(errorRecords().isEmpty()) << errorRecords().join(QLatin1Char('\n')).toStdString();
    const QString s001 = unpack(q("S001"), MainPackage);
    ASSERT_FALSE(s001.isEmpty());
    EXPECT_EQ(rowsIn(s001, "ZeroStk.FDB", "STK_MLEDGER"), 2);
    EXPECT_EQ(rowsIn(s001, "ZeroStk.FDB", "STK_SLEDGER"), 5);
    EXPECT_EQ(rowsIn(s001, "ZeroStk.FDB", "STK_SLEDGER WHERE S_ID IN ('HQ-O1', 'S001-B1')"), 5);
    EXPECT_EQ(descriptionsOf(q("S001")).count(q("Transfer/BILLING Journal (5)")), 1);
}

// Price level "4": the list typed into the SELPRC row, with its blanks as written.
TEST_F(SendOutRunTest, theMeasurementLinkTableSentByBothItsJobsTravelsOnceWithoutAnError)
{
    addStore(q("S001"), "NORM");
    addStation(q("S001"));
    // Saving the measurement choice always writes both rows.
    addJob(q("S001"), "MEASUR", "A");
    addJob(q("S001"), "MSMLNK", "A");
    execute("QDBStock", q("INSERT INTO MAS_DATE_UPDATE (M_FILE) VALUES ('MEASUR')"));
    for (const char* unit : {"PCS", "BOX"})
        execute("QDBData", q("INSERT INTO MAS_MEASUREMENT (M_CODE) VALUES ('%1')").arg(q(unit)));
    for (const char* link : {"DOZ", "PCS"})
        execute("QDBData",
                q("INSERT INTO MAS_MEASUREMENT_LINK (M_CODE, M_LINK, M_FACTOR) VALUES ('BOX', '%1', 12)")
                    .arg(q(link)));
    m_rows.add(q("S001"));

    ASSERT_EQ(runSendOut(), SendOutStart::Ready);
    ASSERT_TRUE(m_runSucceeded);

    EXPECT_TRUE(errorRecords().isEmpty()) << errorRecords().join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(descriptionsOf(q("S001")).contains(q("Measurement Link Maintenance (2)")));
    const QString unpacked = unpack(q("S001"), MainPackage);
    ASSERT_FALSE(unpacked.isEmpty());
    EXPECT_EQ(rowsIn(unpacked, "ZeroApp.FDB", "MAS_MEASUREMENT"), 2);
    EXPECT_EQ(rowsIn(unpacked, "ZeroApp.FDB", "MAS_MEASUREMENT_LINK"), 2);
}

TEST_F(SendOutRunTest, theSelectedPriceLevelsComeFromTheStationsSelprcRow)
{
    addStore(q("HQ"), "NORM");
    addStore(q("S001"), "EM");
    addStation(q("S001"), "T", "04000000000000000000");
    addJob(q("S001"), "STOCKX", "A");
    addJobRow(PriceLevelListJobRow(q("S001"), q("NORM, EM,,DEAL")));
    execute("QDBData",
            q("INSERT INTO MAS_STOCK (M_CODE, M_PLULINKID, M_UPDATE) VALUES ('I1', 1, '2014-01-01')"));
    for (const char* level : {"NORM", "EM", "DEAL", "CUSTOMER"})
        execute("QDBData",
                q("INSERT INTO MAS_STOCK_PRICE (M_PLULINKID, M_LEVEL) VALUES (1, '%1')").arg(q(level)));
    m_rows.add(q("S001"));

    ASSERT_EQ(runSendOut(), SendOutStart::Ready);
    const auto* prices = findRecord(q("S001"), q("Stock Maintenance (2) MAS_STOCK_PRICE"));
    ASSERT_NE(prices, nullptr) << descriptionsOf(q("S001")).join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(prices->message, q("MAS_STOCK_PRICE-'ERR','NORM',' EM','DEAL'"));
    const QString unpacked = unpack(q("S001"), MainPackage);
    EXPECT_EQ(rowsIn(unpacked, "ZeroApp.FDB", "MAS_STOCK_PRICE"), 2);
}

// S002 takes S001's application database, built earlier in the same run, and runs none of its own
// application jobs; its other jobs run.
TEST_F(SendOutRunTest, aCopyFromStationTakesTheApplicationDatabaseOfItsSource)
{
    addStation(q("S001"));
    addStation(q("S002"));
    addJob(q("S001"), "USERXX", "A");
    addJob(q("S002"), "STOCKX", "A");
    addJob(q("S002"), "REGION", "A");
    setIni("COPY_FROM", "S002", "S001");
    execute("QDBStock", q("INSERT INTO MAS_DATE_UPDATE (M_FILE, M_UPDATE) VALUES ('USERXX', '2014-03-02')"));
    execute("QDBData", q("INSERT INTO MAS_USER (M_CODE, M_DESC) VALUES ('U1', 'User')"));
    execute("QDBData", q("INSERT INTO MAS_STOCK (M_CODE, M_PLULINKID) VALUES ('I1', 1)"));
    execute("QDBStore", q("INSERT INTO MAS_REGION (M_CODE) VALUES ('NORTH')"));
    m_rows.add(q("S001"));
    m_rows.add(q("S002"));

    ASSERT_EQ(runSendOut(), SendOutStart::Ready);
    EXPECT_TRUE(errorRecords().isEmpty()) << errorRecords().join(QLatin1Char('\n')).toStdString();
    const QString source = processFolder(q("S001")) + q("/ZeroApp.FDB");
    const auto* copied = findRecord(q("S002"), q("Copy ") + source);
    ASSERT_NE(copied, nullptr);
    EXPECT_FALSE(copied->isError());
    EXPECT_TRUE(copied->message.isEmpty());

    const QString s002 = unpack(q("S002"), q("M-140305-S002.#CG"));
    ASSERT_FALSE(s002.isEmpty());
    EXPECT_EQ(rowsIn(s002, "ZeroApp.FDB", "MAS_USER"), 1);
    EXPECT_EQ(rowsIn(s002, "ZeroApp.FDB", "MAS_STOCK"), 0);
    EXPECT_EQ(rowsIn(s002, "ZeroSys.FDB", "MAS_REGION"), 1);
    for (const QString& description : descriptionsOf(q("S002")))
        EXPECT_FALSE(description.startsWith(q("Stock Maintenance"))) << description.toStdString();
}

TEST_F(SendOutRunTest, aCopyFromSourceWithoutAnApplicationDatabaseLeavesTheStationUnpacked)
{
    addStation(q("S002"));
    addJob(q("S002"), "REGION", "A");
    setIni("COPY_FROM", "S002", "S001"); // S001 was never prepared
    m_rows.add(q("S002"));

    ASSERT_EQ(runSendOut(), SendOutStart::Ready);
    const auto* failed = findRecord(q("S002"), q("Connecting application database"));
    ASSERT_NE(failed, nullptr);
    EXPECT_FALSE(QFileInfo::exists(processFolder(q("S002")) + q("/ZeroApp.FDB")));
    EXPECT_EQ(errorRecords().size(), 1) << errorRecords().join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(filesIn(filesFolder(q("S002"))).isEmpty());
}

TEST_F(SendOutRunTest, aZeroDatabaseThatFailsToOpenLeavesTheStationWithoutJobsAndPackage)
{
    QFile::remove(polling() + q("/ZeroStk.FDB"));
    addStation(q("S001"));
    addJob(q("S001"), "REGION", "A");
    execute("QDBStock", q("INSERT INTO MAS_DATE_UPDATE (M_FILE) VALUES ('REGION')"));
    m_rows.add(q("S001"));

    ASSERT_EQ(runSendOut(), SendOutStart::Ready);
    const QStringList errors = errorRecords();
    ASSERT_EQ(errors.size(), 1) << errors.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(errors.first().startsWith(q("S001 | Connecting stock database | ")))
        << errors.first().toStdString();
    // The other three were still tried, and nothing ran.
    EXPECT_EQ(descriptionsOf(q("S001")),
              (QStringList{q("Connecting application database"), q("Connecting system database"),
                           q("Connecting stock database"), q("Connecting stock database"),
                           q("Connecting history database")}));
    EXPECT_EQ(findRecord(q("S001"), q("Connecting stock database"))->message,
              processFolder(q("S001")) + q("/ZeroStk.GDB"));
    EXPECT_TRUE(filesIn(filesFolder(q("S001"))).isEmpty());
}

TEST_F(SendOutRunTest, aStationWithoutJobRowsGetsNoStationTablesAndNoPackage)
{
    addStation(q("S001"));
    m_rows.add(q("S001"));
    ASSERT_EQ(runSendOut(), SendOutStart::Ready);
    EXPECT_EQ(descriptionsOf(q("S001")),
              (QStringList{q("Connecting application database"), q("Connecting system database"),
                           q("Connecting stock database"), q("Connecting history database")}));
    EXPECT_TRUE(filesIn(filesFolder(q("S001"))).isEmpty());
}

// The package cannot be written (a file of the work folder has gone): an error record, no new file
// in Files, the earlier package of the day as it was, and the next station is still sent.
TEST_F(SendOutRunTest, aPackageThatCannotBeWrittenIsAnErrorAndTheRunGoesOn)
{
    for (const char* code : {"S001", "S002"}) {
        addStation(q(code));
        addJob(q(code), "REGION", "A");
        m_rows.add(q(code));
    }
    QDir().mkpath(processFolder(q("S001")));
    ASSERT_TRUE(QFile::link(q("/nonexistent/tarnwick/Gone.txt"), processFolder(q("S001")) + q("/Gone.txt")));
    QDir().mkpath(filesFolder(q("S001")));
    QFile earlier(filesFolder(q("S001")) + QLatin1Char('/') + MainPackage);
    ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
    earlier.write("the morning's package");
    earlier.close();

    ASSERT_EQ(runSendOut(), SendOutStart::Ready);
    EXPECT_TRUE(m_runSucceeded);
    const auto* failed = findRecord(q("S001"), q("Transfer package not written: M-140305-S001.#CG"));
    ASSERT_NE(failed, nullptr);
    EXPECT_TRUE(failed->isError());
    EXPECT_FALSE(failed->message.isEmpty());
    EXPECT_EQ(filesIn(filesFolder(q("S001"))), QStringList{MainPackage});
    EXPECT_EQ(installation().messages().shown().size(), 0);
    QFile kept(filesFolder(q("S001")) + QLatin1Char('/') + MainPackage);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("the morning's package"));
    EXPECT_EQ(filesIn(filesFolder(q("S002"))), QStringList{q("M-140305-S002.#CG")});
}

// A database error in Fix_PromoIsNull is not caught by its routine: the run ends with the error
// box, and the stations after it are not sent.
TEST_F(SendOutRunTest, aFailingUnguardedStatementEndsTheRun)
{
    for (const char* code : {"S001", "S002"}) {
        addStation(q(code));
        addJob(q(code), "STOCKX", "A");
        m_rows.add(q(code));
    }
    execute("QDBData", q("DROP TABLE MAS_STOCK_PRICE"));

    ASSERT_EQ(runSendOut(), SendOutStart::Ready);
    EXPECT_FALSE(m_runSucceeded);
    ASSERT_EQ(installation().messages().shown().size(), 1);
    EXPECT_EQ(installation().messages().shown().first().icon, MessageIcon::Error);
    EXPECT_TRUE(installation().messages().shown().first().text.contains(q("MAS_STOCK_PRICE")));
    EXPECT_TRUE(descriptionsOf(q("S002")).isEmpty());
    EXPECT_TRUE(filesIn(filesFolder(q("S001"))).isEmpty());
    // The zero databases are released for whatever comes next.
    EXPECT_FALSE(m_zeroOpenAfterRun);
}

// A stop request ends the run before the next data set: the stations done have their package, the
// station being sent gets none.
class StopAtSecondStation final : public RunProgress
{
public:
    CancelToken* token = nullptr;
    void stationStarted(int number, int, const QString&) override
    {
        if (number == 2)
            token->request(q("Stopped by signal 15"));
    }
};

TEST_F(SendOutRunTest, aStopRequestEndsTheRunBeforeTheNextDataSet)
{
    for (const char* code : {"S001", "S002"}) {
        addStation(q(code));
        addJob(q(code), "REGION", "A");
        m_rows.add(q(code));
    }
    AppContext& app = installation().context();
    SendOutRun run(app.values, *app.database, app.clock);
    run.setDateRange(QDate(2014, 3, 1), QDate(2014, 3, 5));
    StopAtSecondStation stopper;
    TestRunContext context(app, m_log, &stopper);
    stopper.token = &context.cancel();

    EXPECT_THROW(run.run(m_rows, context), RunCancelled);

    EXPECT_EQ(filesIn(filesFolder(q("S001"))), QStringList{MainPackage});
    EXPECT_TRUE(filesIn(filesFolder(q("S002"))).isEmpty());
    EXPECT_TRUE(descriptionsOf(q("S002")).isEmpty());
    EXPECT_FALSE(run.zero().dbToApp().isOpen());
}

TEST_F(SendOutRunTest, aListRowThatNamesNoFolderIsRefused)
{
    addStation(q("S001"));
    addJob(q("S001"), "REGION", "A");
    m_rows.add(q("../S001"));
    m_rows.add(q("S001"));

    ASSERT_EQ(runSendOut(), SendOutStart::Ready);
    const auto* refused = findRecord(q("../S001"), q("Station refused"));
    ASSERT_NE(refused, nullptr);
    EXPECT_TRUE(refused->isError());
    EXPECT_EQ(descriptionsOf(q("../S001")).size(), 1);
    EXPECT_FALSE(QFileInfo::exists(polling() + q("/S001")));
    EXPECT_EQ(m_rows.selected(), QList<int>{1});
    EXPECT_EQ(filesIn(filesFolder(q("S001"))), QStringList{MainPackage});
}

TEST_F(SendOutRunTest, aStationCodeThatWouldLeaveThePollingFolderEndsTheRunBeforeAnythingIsWritten)
{
    addStation(q("S001"));
    addStation(q(".."));
    m_rows.add(q("S001"));

    ASSERT_EQ(runSendOut(), SendOutStart::Ready);
    EXPECT_FALSE(m_runSucceeded);
    ASSERT_EQ(installation().messages().shown().size(), 1);
    EXPECT_TRUE(installation().messages().shown().first().text.startsWith(q("Cannot create ")));
    EXPECT_FALSE(QFileInfo::exists(processFolder(q("S001")) + q("/ZeroApp.FDB")));
}

// The large-disk workaround answers a Windows free-space query of the old database engine; with
// Firebird on Linux the setting changes nothing.
TEST_F(SendOutRunTest, theLargeDiskSettingChangesNothing)
{
    setIni("MEMORY", "GetDiskFreeSpaceA", "Y");
    addStation(q("S001"));
    addJob(q("S001"), "REGION", "A");
    m_rows.add(q("S001"));
    ASSERT_EQ(runSendOut(), SendOutStart::Ready);
    EXPECT_TRUE(m_runSucceeded);
    EXPECT_EQ(filesIn(filesFolder(q("S001"))), QStringList{MainPackage});
}

// A remote store K01 sends its own sales to its main store HQ; it never sends application data and
// names the package after itself.
class RemoteSendOutRunTest : public SendOutRunFixture
{
protected:
    RemoteSendOutRunTest() : SendOutRunFixture(InstallationIdentity{false, q("K01"), false, false}) {}
};

TEST_F(RemoteSendOutRunTest, sendsItsOwnSalesAndNoApplicationData)
{
    setIni("SALES_TRANSACTION", "POS_SALES", "1");
    setIni("GENERAL", "OUTLET_FILE_PRESET", "N1");
    addStation(q("HQ"), "T", "20000000000000000000");
    addJob(q("HQ"), "SLSTRN", "C");
    addJob(q("HQ"), "STOCKX", "A");
    addJob(q("HQ"), "REGION", "A");
    execute("QDBData", q("INSERT INTO MAS_STOCK (M_CODE, M_PLULINKID) VALUES ('I1', 1)"));
    execute("QDBStore", q("INSERT INTO MAS_REGION (M_CODE) VALUES ('NORTH')"));
    const char* sales[][3] = {
        {"K01", "1", "2014-03-04"}, {"K01", "2", "2014-02-04"}, {"K02", "3", "2014-03-04"}};
    for (const auto& sale : sales)
        execute("QDBStock", q("INSERT INTO POS_SALES (SALES_STORE, SALES_CTRNO, SALES_TRANSNO, SALES_OPERID, "
                              "SALES_CLOSEDATE) VALUES ('%1', '01', %2, 'OP', '%3')")
                                .arg(q(sale[0]), q(sale[1]), q(sale[2])));
    execute("QDBStock", q("INSERT INTO POS_SALESDTL (SDTL_STORE, SDTL_CTRNO, SDTL_TRANSNO, SDTL_OPERID, "
                          "SDTL_SEQNO, SDTL_CLOSEDATE) VALUES ('K01', '01', 1, 'OP', 1, '2014-03-04')"));
    m_rows.add(q("HQ"));

    ASSERT_EQ(runSendOut(), SendOutStart::Ready);
    EXPECT_TRUE(errorRecords().isEmpty()) << errorRecords().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(filesIn(filesFolder(q("HQ"))), QStringList{q("R-140305-N1-K01.#CG")});
    const QString unpacked = unpack(q("HQ"), q("R-140305-N1-K01.#CG"));
    ASSERT_FALSE(unpacked.isEmpty());
    EXPECT_EQ(rowsIn(unpacked, "ZeroStk.FDB", "POS_SALES"), 1);
    // Its table's key is off: nothing of it is sent, not even a record.
    EXPECT_EQ(rowsIn(unpacked, "ZeroStk.FDB", "POS_SALESDTL"), 0);
    EXPECT_EQ(rowsIn(unpacked, "ZeroApp.FDB", "MAS_STOCK"), 0);
    EXPECT_EQ(rowsIn(unpacked, "ZeroSys.FDB", "MAS_REGION"), 0);
    EXPECT_EQ(rowsIn(unpacked, "ZeroStk.FDB", "POL_STATION_JOB"), 3);
    const QStringList descriptions = descriptionsOf(q("HQ"));
    EXPECT_EQ(descriptions.mid(4), (QStringList{q("Sales Transaction (1)"), q("POL_STATION (1)"),
                                                q("POL_STATION_ADD (0)"), q("POL_STATION_JOB (3)")}));
}

// Every package carries, as its last entry, a manifest signed with the installation's own key
// (made by the run): the main store that trusts that key applies it. A file the work folder holds
// under the manifest's name never travels in its place.
TEST_F(RemoteSendOutRunTest, thePackageCarriesASignedManifestOfEveryOtherEntry)
{
    addStation(q("HQ"), "T", "20000000000000000000");
    addJob(q("HQ"), "REGION", "A");
    m_rows.add(q("HQ"));
    QDir().mkpath(processFolder(q("HQ")));
    QFile planted(processFolder(q("HQ")) + q("/Manifest.sig"));
    ASSERT_TRUE(planted.open(QIODevice::WriteOnly));
    planted.write("signer HQ\n");
    planted.close();
    const InstallationKeys ownKeys(installation().startFolder());
    ASSERT_FALSE(QFileInfo::exists(ownKeys.privateKeyPath()));

    ASSERT_EQ(runSendOut(), SendOutStart::Ready);
    ASSERT_TRUE(errorRecords().isEmpty()) << errorRecords().join(QLatin1Char('\n')).toStdString();

    // The key pair was made for the run, its private half for the owner alone.
    EXPECT_EQ(QFile::permissions(ownKeys.privateKeyPath()) & ~(QFileDevice::ReadUser | QFileDevice::WriteUser),
              QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    const QString name = q("R-140305-K01.#CG");
    const QString package = filesFolder(q("HQ")) + QLatin1Char('/') + name;
    int error = 0;
    zip_t* archive = zip_open(QFile::encodeName(package).constData(), ZIP_RDONLY, &error);
    ASSERT_NE(archive, nullptr);
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    QStringList others;
    for (zip_int64_t i = 0; i + 1 < count; ++i)
        others << QString::fromUtf8(zip_get_name(archive, zip_uint64_t(i), 0));
    EXPECT_STREQ(zip_get_name(archive, zip_uint64_t(count - 1), 0), "Manifest.sig");
    zip_discard(archive);

    const QString unpacked = unpack(q("HQ"), name);
    QFile manifestFile(unpacked + q("/Manifest.sig"));
    ASSERT_TRUE(manifestFile.open(QIODevice::ReadOnly));
    QString problem;
    const std::optional<ReadManifest> read = ParsePackageManifest(manifestFile.readAll(), problem);
    ASSERT_TRUE(read) << problem.toStdString();
    EXPECT_EQ(read->manifest.signer, q("K01"));
    EXPECT_EQ(read->manifest.destination, q("HQ"));
    EXPECT_EQ(read->manifest.package, name);
    EXPECT_EQ(read->manifest.date, QDate(2014, 3, 5));
    QStringList listed;
    for (const ManifestEntry& entry : read->manifest.entries) {
        listed << entry.name;
        EXPECT_EQ(entry.size, QFileInfo(unpacked + QLatin1Char('/') + entry.name).size());
        EXPECT_EQ(entry.sha256, FileSha256(unpacked + QLatin1Char('/') + entry.name));
    }
    EXPECT_EQ(listed, others);
    EXPECT_EQ(listed, (QStringList{q("ZeroApp.FDB"), q("ZeroHis.FDB"), q("ZeroStk.FDB"), q("ZeroSys.FDB")}));
    EXPECT_TRUE(Ed25519::Verify(ownKeys.ownPublicKey(), read->signedText, read->signature));

    // The head office, trusting this store's key for K01, takes the package from In/K01.
    TempFolder headOffice;
    const InstallationKeys headOfficeKeys(headOffice.path());
    headOfficeKeys.trustKey(q("K01"), ownKeys.ownPublicKey());
    const PackageVerdict verdict = PackageTrust(headOfficeKeys, q("HQ"), true, true).check(q("K01"), package, unpacked);
    EXPECT_EQ(verdict.outcome, PackageVerdict::Outcome::Signed) << verdict.message.toStdString();
    EXPECT_EQ(verdict.description, q("Signed by K01"));
}

} // namespace
