/*
 * Base fixture for the data tests: gtest makes a fixture object per test, so each test has its own
 * TempFolder, and connect copies a template database built from DataTestSchema into it. Tests
 * change their copies freely without reaching another test's data. The schema has tables with
 * single and compound primary keys, ITEMS with columns of many types and a unique index on CODE,
 * ITEMS_COPY of the same shape, NARROW, and LOOSE with no key at all. The seed rows give fixed
 * values the tests compare against, such as item 1 'Apple' with QTY 10, and POL_STATION holds both
 * 'S001' and 's001' as separate keys.
 */
#pragma once

#include "data/Connection.h"
#include "support/TempFolder.h"
#include "support/TestDatabase.h"

#include <gtest/gtest.h>

#include <memory>

namespace tarnwick::test {

// Tables shaped like the point-of-sale ones the rules use, with a few rows.
inline const QString DataTestSchema = QStringLiteral(R"sql(
CREATE TABLE POL_STATION (
    P_STORE VARCHAR(10) NOT NULL PRIMARY KEY,
    P_ACTIVE CHAR(1),
    P_STATUS CHAR(20),
    P_CONNECT DATE,
    P_PROCESS_OUT DATE,
    P_PROCESS_IN DATE);
CREATE TABLE POL_STATION_JOB (
    P_STORE VARCHAR(10) NOT NULL,
    P_FILE VARCHAR(10) NOT NULL,
    P_TYPE CHAR(3),
    P_TABLE VARCHAR(40),
    P_FILENO INTEGER,
    P_DESC VARCHAR(60),
    P_STATUS CHAR(1),
    CONSTRAINT PK_POL_STATION_JOB PRIMARY KEY (P_STORE, P_FILE));
CREATE TABLE MAS_STORE (
    M_CODE VARCHAR(10) NOT NULL PRIMARY KEY,
    M_DESC VARCHAR(40),
    M_REGION VARCHAR(10),
    M_DEFAULT CHAR(1));
CREATE TABLE ITEMS (
    ID INTEGER NOT NULL PRIMARY KEY,
    CODE CHAR(10) NOT NULL,
    NAME VARCHAR(40),
    PRICE NUMERIC(15,2),
    QTY DOUBLE PRECISION,
    UPDATED DATE,
    STAMP TIMESTAMP,
    NOTE BLOB SUB_TYPE TEXT,
    PICTURE BLOB SUB_TYPE BINARY);
CREATE UNIQUE INDEX ITEMS_CODE ON ITEMS (CODE);
CREATE TABLE ITEMS_COPY (
    ID INTEGER NOT NULL PRIMARY KEY,
    CODE CHAR(10) NOT NULL,
    NAME VARCHAR(40),
    PRICE NUMERIC(15,2),
    QTY DOUBLE PRECISION,
    UPDATED DATE,
    STAMP TIMESTAMP,
    NOTE BLOB SUB_TYPE TEXT,
    PICTURE BLOB SUB_TYPE BINARY);
CREATE TABLE NARROW (
    ID INTEGER NOT NULL PRIMARY KEY,
    CODE CHAR(10));
CREATE TABLE SALES (
    S_STORE VARCHAR(10) NOT NULL,
    S_NO INTEGER NOT NULL,
    S_CLOSEDATE DATE,
    S_AMOUNT NUMERIC(15,2),
    CONSTRAINT PK_SALES PRIMARY KEY (S_STORE, S_NO));
CREATE TABLE LOOSE (
    S_STORE VARCHAR(10),
    S_NO INTEGER,
    S_AMOUNT NUMERIC(15,2));

INSERT INTO POL_STATION VALUES ('S003', 'I', '00000000000000000000', NULL, NULL, NULL);
INSERT INTO POL_STATION VALUES ('S001', 'T', '30000000000000000000', '2014-01-05', NULL, NULL);
INSERT INTO POL_STATION VALUES ('S002', 'O', '00000000000000000000', NULL, '2014-02-01', NULL);
INSERT INTO POL_STATION VALUES ('s001', 'F', '99999999999999999999', NULL, NULL, NULL);
INSERT INTO POL_STATION_JOB VALUES ('S001', 'REGION', 'SYS', 'MAS_REGION', 1, 'Region Maintenance', 'A');
INSERT INTO POL_STATION_JOB VALUES ('S001', 'STOCKX', 'APP', 'MAS_STOCK', 3, 'Stock Maintenance', 'C');
INSERT INTO POL_STATION_JOB VALUES ('S002', 'SLSTRN', 'POS', 'POS_SALES', 21, 'Sales Transaction', 'C');
INSERT INTO MAS_STORE VALUES ('S001', 'First store', 'R1', 'T');
INSERT INTO MAS_STORE VALUES ('S002', 'Second store', 'R1', 'F');
INSERT INTO ITEMS VALUES (1, 'A01', 'Apple', 1.50, 10, '2014-03-01', '2014-03-01 08:30:00', 'crisp', NULL);
INSERT INTO ITEMS VALUES (2, 'B02', 'Banana', 0.25, 0.5, '2014-03-02', NULL, NULL, NULL);
INSERT INTO ITEMS VALUES (3, 'C03', 'Cherry', 12.00, NULL, '2014-02-28', NULL, 'it''s red', NULL);
INSERT INTO SALES VALUES ('K01', 1, '2014-03-01', 10.00);
INSERT INTO SALES VALUES ('K01', 2, '2014-03-03', 20.00);
INSERT INTO SALES VALUES ('K01', 3, '2014-03-05', 30.00);
INSERT INTO SALES VALUES ('K02', 1, '2014-03-02', 40.00);
)sql");

// A fresh copy of the test database for every test.
class DatabaseTest : public ::testing::Test
{
protected:
    QString copyDatabase(const QString& name)
    {
        // The returned path, not `name`, is what ends up as the database in the connection params.
        return CopyTemplateDatabase(DataTestSchema, m_folder.filePath(name));
    }

    // A connection (not yet open) to a fresh copy named `name`.
    std::unique_ptr<Connection> connect(const QString& name,
                                        const QString& connectionName = QStringLiteral("Test"))
    {
        // `connectionName` is only the connection's own name, the one hasName matches; the file it
        // attaches to comes from the params set next.
        auto connection = std::make_unique<Connection>(connectionName);
        connection->setParams(TestConnectionParams(copyDatabase(name)));
        return connection;
    }

    // Also used directly by tests for paths that are never created or that CreateDatabase makes,
    // all inside this test's own folder.
    TempFolder m_folder;
};

} // namespace tarnwick::test
