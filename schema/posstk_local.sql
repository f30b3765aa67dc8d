-- Tables of the stock database that stay at the installation (not in ZeroStk).

-- Last change moment of each data set, by job code (M_FILE): the send-out at the main store
-- consults it for the jobs that travel only when their data changed.
CREATE TABLE MAS_DATE_UPDATE (
    M_FILE          VARCHAR(10) NOT NULL,
    M_UPDATE        TIMESTAMP,
    M_UPDATE_BY     VARCHAR(10),
    CONSTRAINT PK_MAS_DATE_UPDATE PRIMARY KEY (M_FILE)
);

-- Work tables of the send-in: the journal headers and lines of the package being applied.
-- Same columns in the same order as STK_MLEDGER and STK_SLEDGER.
CREATE TABLE TMP_MLEDGER (
    S_ID            VARCHAR(20) NOT NULL,
    S_DOCUMENT      VARCHAR(1),
    S_STATUS        VARCHAR(1),
    S_DATE          DATE,
    S_STORE_FROM    VARCHAR(10),
    S_STORE_TO      VARCHAR(10),
    S_REFNO         VARCHAR(20),
    S_EXTREF        VARCHAR(30),
    S_SUPPLIER      VARCHAR(10),
    S_CUSTOMER      VARCHAR(20),
    S_DATE_DUE      DATE,
    S_TERMS         SMALLINT,
    S_CURRENCY      VARCHAR(5),
    S_RATE          NUMERIC(15,6),
    S_TOTAL_QTY     NUMERIC(15,3),
    S_TOTAL_AMT     NUMERIC(15,2),
    S_DISCOUNT      NUMERIC(15,2),
    S_TAX           NUMERIC(15,2),
    S_NET           NUMERIC(15,2),
    S_REMARK        BLOB SUB_TYPE TEXT,
    S_DATE_POST     TIMESTAMP,
    S_DATE_CREATE   TIMESTAMP,
    S_UPDATE        TIMESTAMP,
    S_UPDATE_BY     VARCHAR(10),
    CONSTRAINT PK_TMP_MLEDGER PRIMARY KEY (S_ID)
);

CREATE TABLE TMP_SLEDGER (
    S_ID            VARCHAR(20) NOT NULL,
    S_SEQNO         INTEGER NOT NULL,
    S_DOCUMENT      VARCHAR(1),
    S_STOCK         VARCHAR(20),
    S_DESC          VARCHAR(60),
    S_MEASUREMENT   VARCHAR(10),
    S_FACTOR        NUMERIC(15,4),
    S_QTY           NUMERIC(15,3),
    S_QTY_DONE      NUMERIC(15,3),
    S_UNITCOST      NUMERIC(15,4),
    S_PRICE         NUMERIC(15,2),
    S_DISCOUNT      NUMERIC(15,2),
    S_AMOUNT        NUMERIC(15,2),
    S_REMARK        VARCHAR(60),
    S_UPDATE        TIMESTAMP,
    CONSTRAINT PK_TMP_SLEDGER PRIMARY KEY (S_ID, S_SEQNO)
);
