/*
 * Checks StoreListReader on its own, without any widget. Each test fills the installation through
 * the fixture, builds a reader over its database, values and clock for one dialog kind, and checks
 * the StoreListRow values, filters and region codes that come back. CHANGED_DAYS is taken from the
 * ini only when readChangedDays is called. Later readRows calls judge the Warning column against
 * that kept value and the clock.
 */
#include "transfer_ui/StoreListReader.h"

#include "base/ProfileFile.h"
#include "data/DatabaseError.h"
#include "registry/StationSql.h"

#include "StoreListFixture.h"

using namespace tarnwick;
using namespace tarnwick::test;

namespace {

class StoreListReaderTest : public StoreListFixture
{
protected:
    // Builds a new reader on each call, all over the same installation.
    StoreListReader reader(TransferDialogKind kind = TransferDialogKind::Upload)
    {
        return StoreListReader(m_installation.database(), m_installation.values(), m_installation.clock(),
                               kind);
    }

    static QStringList codes(const QList<StoreListRow>& rows)
    {
        QStringList codes;
        for (const StoreListRow& row : rows)
            codes << row.store;
        return codes;
    }
};

TEST_F(StoreListReaderTest, RowsCarryTheStationAndItsStoreInTableOrder)
{
    addStation(QStringLiteral("S02"), QStringLiteral("F"));
    addStation(QStringLiteral("S01"), QStringLiteral("O"), QStringLiteral("2014-03-04"),
               QStringLiteral("2014-03-01"), QStringLiteral("2014-03-02"));
    addStation(QStringLiteral("S03"), QStringLiteral("T"), QStringLiteral("2014-03-06"));
    addStation(QStringLiteral("S04"), QStringLiteral("I"));
    // A NULL P_ACTIVE shows as "None".
    addStation(QStringLiteral("S05"), QString());
    addStore(QStringLiteral("S01"), QStringLiteral("North Shop"), QStringLiteral("N"), QStringLiteral("T"));
    // NULL description and region, and M_DEFAULT lowercase 't', which does not tick the row.
    addStore(QStringLiteral("S03"), QString(), QString(), QStringLiteral("t"));
    addStore(QStringLiteral("S04"), QStringLiteral("Mall"), QStringLiteral("S"), QString());
    // Store code "s05" differs in case from station S05, so S05 reads as having no store: Error#
    // and no region.
    addStore(QStringLiteral("s05"), QStringLiteral("Case differs"), QStringLiteral("N"), QStringLiteral("T"));

    StoreListReader stores = reader();
    stores.readChangedDays();
    // Rows come back from S01 to S05, not in the order they were inserted.
    const QList<StoreListRow> rows = stores.readRows();

    const QList<StoreListRow> expected{
        {QStringLiteral("S01"),
         QStringLiteral("North Shop"),
         QStringLiteral("01/03/2014"),
         QStringLiteral("04/03/2014"),
         QStringLiteral("02/03/2014"),
         QStringLiteral("Out"),
         QStringLiteral("Warning"),
         QStringLiteral("N"),
         {},
         true},
        {QStringLiteral("S02"),
         QStringLiteral("Error#"),
         {},
         {},
         {},
         QStringLiteral("None"),
         QStringLiteral("Warning"),
         {},
         {},
         false},
        {QStringLiteral("S03"),
         {},
         {},
         QStringLiteral("06/03/2014"),
         {},
         QStringLiteral("Out In"),
         QStringLiteral("Done"),
         {},
         {},
         false},
        {QStringLiteral("S04"),
         QStringLiteral("Mall"),
         {},
         {},
         {},
         QStringLiteral("In"),
         QStringLiteral("Warning"),
         QStringLiteral("S"),
         {},
         false},
        {QStringLiteral("S05"),
         QStringLiteral("Error#"),
         {},
         {},
         {},
         QStringLiteral("None"),
         QStringLiteral("Warning"),
         {},
         {},
         false},
    };
    ASSERT_EQ(rows.size(), expected.size());
    for (qsizetype i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows.at(i).store, expected.at(i).store);
        // Compares the row through subItems(false) and ticked instead of field by field.
        EXPECT_EQ(rows.at(i).subItems(false), expected.at(i).subItems(false))
            << rows.at(i).store.toStdString();
        EXPECT_EQ(rows.at(i).ticked, expected.at(i).ticked) << rows.at(i).store.toStdString();
    }
}

TEST_F(StoreListReaderTest, CopyAppIsReadForTheSendOutOnly)
{
    addStation(QStringLiteral("S01"), QStringLiteral("T"));
    addStation(QStringLiteral("S02"), QStringLiteral("T"));
    m_installation.ini().writeString(QStringLiteral("COPY_FROM"), QStringLiteral("S02"),
                                     QStringLiteral("S01"));

    const QList<StoreListRow> sendOut = reader(TransferDialogKind::DataSendOut).readRows();
    ASSERT_EQ(sendOut.size(), 2);
    EXPECT_EQ(sendOut.at(0).copyApp, QString());
    EXPECT_EQ(sendOut.at(1).copyApp, QStringLiteral("S01"));
    // DataSendOut rows have 8 sub-items when asked with true, with the store code kept apart.
    EXPECT_EQ(sendOut.at(1).subItems(true).size(), 8);

    // The other kinds leave copyApp empty even with the same COPY_FROM entry.
    for (TransferDialogKind kind :
         {TransferDialogKind::DataSendIn, TransferDialogKind::Upload, TransferDialogKind::Download})
        EXPECT_EQ(reader(kind).readRows().at(1).copyApp, QString());
}

struct WarningCase
{
    const char* changedDays;
    // A null P_PROCESS_OUT always gives "Warning".
    const char* processOut; // null: never sent out
    const char* word;
};

class StoreListWarningTest : public StoreListReaderTest, public ::testing::WithParamInterface<WarningCase>
{
};

// The clock stands at 5 March 2014 10:00.
TEST_P(StoreListWarningTest, LastDataOutAgainstChangedDays)
{
    const WarningCase& c = GetParam();
    setChangedDays(QString::fromLatin1(c.changedDays));
    addStation(QStringLiteral("S01"), QStringLiteral("T"),
               c.processOut ? QString::fromLatin1(c.processOut) : QString());

    StoreListReader stores = reader();
    stores.readChangedDays();
    EXPECT_EQ(stores.readRows().at(0).warning, QString::fromLatin1(c.word));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StoreListWarningTest,
    ::testing::Values(WarningCase{"0", "2014-03-04", "Warning"}, WarningCase{"0", "2014-03-05", "Warning"},
                      WarningCase{"0", "2014-03-06", "Done"}, WarningCase{"0", nullptr, "Warning"},
                      WarningCase{"3", "2014-03-03", "Done"}, WarningCase{"3", "2014-03-02", "Warning"},
                      WarningCase{"3", nullptr, "Warning"}, WarningCase{" 3 ", "2014-03-03", "Done"}));

TEST_F(StoreListReaderTest, ChangedDaysThatIsNoNumberIsAConversionError)
{
    setChangedDays(QStringLiteral("three"));
    StoreListReader stores = reader();
    // readChangedDays throws a ConversionError for CHANGED_DAYS that is not a number.
    EXPECT_THROW(stores.readChangedDays(), ConversionError);
}

TEST_F(StoreListReaderTest, ChangedDaysIsReadWhenTheDialogOpensOnly)
{
    addStation(QStringLiteral("S01"), QStringLiteral("T"), QStringLiteral("2014-03-03"));
    setChangedDays(QStringLiteral("3"));
    StoreListReader stores = reader();
    stores.readChangedDays();
    // Changing the ini after readChangedDays does not count. readRows still uses 3, so 2014-03-03
    // stays "Done".
    setChangedDays(QStringLiteral("0"));
    EXPECT_EQ(stores.readRows().at(0).warning, QStringLiteral("Done"));
}

TEST_F(StoreListReaderTest, StationFilterStaysOnForLaterReads)
{
    addStation(QStringLiteral("S01"), QStringLiteral("T"));
    addStation(QStringLiteral("S02"), QStringLiteral("I"));
    addStation(QStringLiteral("S03"), QStringLiteral("O"));
    addStation(QStringLiteral("S04"), QStringLiteral("F"));
    StoreListReader stores = reader(TransferDialogKind::DataSendOut);
    EXPECT_EQ(codes(stores.readRows()), (QStringList{"S01", "S02", "S03", "S04"}));

    stores.setStationFilter(SendOutStationFilter());
    // The filter is kept for later reads. Here it keeps 'T' and 'O' and drops 'I' and 'F'.
    EXPECT_EQ(codes(stores.readRows()), (QStringList{"S01", "S03"}));

    addStation(QStringLiteral("S00"), QStringLiteral("O"));
    addStation(QStringLiteral("S05"), QStringLiteral("I"));
    // New matching stations show up in code order (S00 first), while S05 ('I') stays out.
    EXPECT_EQ(codes(stores.readRows()), (QStringList{"S00", "S01", "S03"}));
}

TEST_F(StoreListReaderTest, StationFilterOutsideTheGrammarIsRefused)
{
    StoreListReader stores = reader();
    // A filter with a second statement makes setStationFilter throw a DatabaseError.
    EXPECT_THROW(stores.setStationFilter(QStringLiteral("P_ACTIVE = 'T'; DROP TABLE POL_STATION")),
                 DatabaseError);
}

TEST_F(StoreListReaderTest, RegionCodesInCodeOrder)
{
    addRegion(QStringLiteral("S"));
    addRegion(QStringLiteral("E"));
    addRegion(QStringLiteral("N"));
    // Codes come back sorted, whatever the insertion order.
    EXPECT_EQ(reader().readRegionCodes(), (QStringList{"E", "N", "S"}));
}

} // namespace
