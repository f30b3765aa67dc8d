-- System database (alias POSSYS): stores, regions, security, staff and the time management log.
-- The zero template ZeroSys is built from this same script.
--
-- Conventions of all four databases: codes and flags are VARCHAR (an empty text stays empty),
-- business days are DATE, change moments are TIMESTAMP, money NUMERIC(15,2), quantities
-- NUMERIC(15,3), unit costs NUMERIC(15,4). Every table has a primary key: the send-in merges rows
-- by it. Store codes are at most 10 characters (the event log keeps 10).

CREATE TABLE MAS_REGION (
    M_CODE          VARCHAR(10) NOT NULL,
    M_DESC          VARCHAR(60),
    M_ODESC         VARCHAR(60),
    M_MANAGER       VARCHAR(60),
    M_UPDATE        TIMESTAMP,
    M_UPDATE_BY     VARCHAR(10),
    CONSTRAINT PK_MAS_REGION PRIMARY KEY (M_CODE)
);

CREATE TABLE MAS_STORETYPE (
    M_CODE          VARCHAR(10) NOT NULL,
    M_DESC          VARCHAR(60),
    M_ODESC         VARCHAR(60),
    M_UPDATE        TIMESTAMP,
    M_UPDATE_BY     VARCHAR(10),
    CONSTRAINT PK_MAS_STORETYPE PRIMARY KEY (M_CODE)
);

-- M_DEFAULT = T ticks the store in the send-out list, M_DEFAULTPRICE is its own price level.
CREATE TABLE MAS_STORE (
    M_CODE          VARCHAR(10) NOT NULL,
    M_DESC          VARCHAR(60),
    M_ODESC         VARCHAR(60),
    M_REGION        VARCHAR(10),
    M_TYPE          VARCHAR(10),
    M_DEFAULT       VARCHAR(1),
    M_DEFAULTPRICE  VARCHAR(10),
    M_ADDRESS1      VARCHAR(60),
    M_ADDRESS2      VARCHAR(60),
    M_CITY          VARCHAR(40),
    M_POSTCODE      VARCHAR(10),
    M_STATE         VARCHAR(40),
    M_COUNTRY       VARCHAR(40),
    M_PHONE         VARCHAR(20),
    M_FAX           VARCHAR(20),
    M_EMAIL         VARCHAR(80),
    M_MANAGER       VARCHAR(60),
    M_TAXNO         VARCHAR(30),
    M_DATE_OPEN     DATE,
    M_DATE_CLOSE    DATE,
    M_ACTIVE        VARCHAR(1),
    M_UPDATE        TIMESTAMP,
    M_UPDATE_BY     VARCHAR(10),
    CONSTRAINT PK_MAS_STORE PRIMARY KEY (M_CODE)
);

CREATE TABLE MAS_USERGROUP (
    M_CODE          VARCHAR(10) NOT NULL,
    M_DESC          VARCHAR(60),
    M_LEVEL         SMALLINT,
    M_UPDATE        TIMESTAMP,
    M_UPDATE_BY     VARCHAR(10),
    CONSTRAINT PK_MAS_USERGROUP PRIMARY KEY (M_CODE)
);

-- One row per user group and program module: Y/N per right.
CREATE TABLE MAS_USERGROUPACCESS (
    M_GROUP         VARCHAR(10) NOT NULL,
    M_MODULE        VARCHAR(30) NOT NULL,
    M_ACCESS        VARCHAR(1),
    M_ADD           VARCHAR(1),
    M_EDIT          VARCHAR(1),
    M_DELETE        VARCHAR(1),
    M_PRINT         VARCHAR(1),
    M_UPDATE        TIMESTAMP,
    M_UPDATE_BY     VARCHAR(10),
    CONSTRAINT PK_MAS_USERGROUPACCESS PRIMARY KEY (M_GROUP, M_MODULE)
);

-- Staff tables: sent in Difference mode by their M_DATE_UPDATE.
CREATE TABLE MAS_EMPLOYEE_CLASS (
    M_CODE          VARCHAR(10) NOT NULL,
    M_DESC          VARCHAR(60),
    M_RATE_HOUR     NUMERIC(15,2),
    M_RATE_OVERTIME NUMERIC(15,2),
    M_DATE_UPDATE   TIMESTAMP,
    M_UPDATE_BY     VARCHAR(10),
    CONSTRAINT PK_MAS_EMPLOYEE_CLASS PRIMARY KEY (M_CODE)
);

CREATE TABLE MAS_EMPLOYEE_GROUP (
    M_CODE          VARCHAR(10) NOT NULL,
    M_DESC          VARCHAR(60),
    M_DATE_UPDATE   TIMESTAMP,
    M_UPDATE_BY     VARCHAR(10),
    CONSTRAINT PK_MAS_EMPLOYEE_GROUP PRIMARY KEY (M_CODE)
);

CREATE TABLE MAS_EMPLOYEE (
    M_CODE          VARCHAR(10) NOT NULL,
    M_DESC          VARCHAR(60),
    M_ODESC         VARCHAR(60),
    M_CLASS         VARCHAR(10),
    M_GROUP         VARCHAR(10),
    M_STORE         VARCHAR(10),
    M_SHIFT         VARCHAR(10),
    M_CARDNO        VARCHAR(20),
    M_ICNO          VARCHAR(20),
    M_GENDER        VARCHAR(1),
    M_DATE_BIRTH    DATE,
    M_DATE_JOIN     DATE,
    M_DATE_LEAVE    DATE,
    M_PHONE         VARCHAR(20),
    M_ACTIVE        VARCHAR(1),
    M_DATE_UPDATE   TIMESTAMP,
    M_UPDATE_BY     VARCHAR(10),
    CONSTRAINT PK_MAS_EMPLOYEE PRIMARY KEY (M_CODE)
);
-- The staff of every store: a send-out in mode C takes the changed rows for each station.
CREATE INDEX IX_MAS_EMPLOYEE_UPDATE ON MAS_EMPLOYEE (M_DATE_UPDATE);

-- An empty M_REGION is a holiday of every region.
CREATE TABLE MAS_HOLIDAY (
    M_DATE          DATE NOT NULL,
    M_REGION        VARCHAR(10) DEFAULT '' NOT NULL,
    M_DESC          VARCHAR(60),
    M_TYPE          VARCHAR(1),
    M_DATE_UPDATE   TIMESTAMP,
    M_UPDATE_BY     VARCHAR(10),
    CONSTRAINT PK_MAS_HOLIDAY PRIMARY KEY (M_DATE, M_REGION)
);

CREATE TABLE MAS_LEAVE_REASON (
    M_CODE          VARCHAR(10) NOT NULL,
    M_DESC          VARCHAR(60),
    M_PAID          VARCHAR(1),
    M_DAYS_YEAR     SMALLINT,
    M_DATE_UPDATE   TIMESTAMP,
    M_UPDATE_BY     VARCHAR(10),
    CONSTRAINT PK_MAS_LEAVE_REASON PRIMARY KEY (M_CODE)
);

-- Time management log: clock-in and clock-out pairs of the staff, per store and day.
-- Stores send their own rows (A_STORE) up to the main store.
CREATE TABLE TMS_LOG (
    A_STORE         VARCHAR(10) NOT NULL,
    A_EMPLOYEE      VARCHAR(10) NOT NULL,
    A_DATE          DATE NOT NULL,
    A_SEQNO         SMALLINT NOT NULL,
    A_SHIFT         VARCHAR(10),
    A_CTRNO         VARCHAR(5),
    A_TIME_IN       TIMESTAMP,
    A_TIME_OUT      TIMESTAMP,
    A_BREAK_MIN     SMALLINT,
    A_HOURS         NUMERIC(9,2),
    A_OVERTIME      NUMERIC(9,2),
    A_LEAVE         VARCHAR(10),
    A_REMARK        VARCHAR(60),
    A_UPDATE        TIMESTAMP,
    CONSTRAINT PK_TMS_LOG PRIMARY KEY (A_STORE, A_EMPLOYEE, A_DATE, A_SEQNO)
);
CREATE INDEX IX_TMS_LOG_DATE ON TMS_LOG (A_STORE, A_DATE);
