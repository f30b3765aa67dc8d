-- Work table of the application database that stays at the installation (not in ZeroApp).
-- TMP_STOCK holds the stock items of the package being applied, so that the send-in can find
-- their child rows. Same columns in the same order as MAS_STOCK.

CREATE TABLE TMP_STOCK (
    M_CODE          VARCHAR(20) NOT NULL,
    M_PLULINKID     INTEGER NOT NULL,
    M_DESC          VARCHAR(60),
    M_ODESC         VARCHAR(60),
    M_SHORTDESC     VARCHAR(20),
    M_DEPARTMENT    VARCHAR(10),
    M_CATEGORY      VARCHAR(10),
    M_GROUP         VARCHAR(10),
    M_BRAND         VARCHAR(10),
    M_MEASUREMENT   VARCHAR(10),
    M_SUPPLIER      VARCHAR(10),
    M_ITEMTYPE      VARCHAR(1),
    M_PRICE         NUMERIC(15,2),
    M_MINPRICE      NUMERIC(15,2),
    M_OPENPRICE     VARCHAR(1),
    M_TAXCODE       VARCHAR(10),
    M_TAXRATE       NUMERIC(9,4),
    M_UNITCOST      NUMERIC(15,4),
    M_ORDERCOST     NUMERIC(15,4),
    M_LOCALCOST     NUMERIC(15,4),
    M_UPDATE_COST   TIMESTAMP,
    M_UNITCOST_OLD  NUMERIC(15,4),
    M_UNITCOST_FROM VARCHAR(10),
    M_SHELF         VARCHAR(20),
    M_REORDER_QTY   NUMERIC(15,3),
    M_DISCOUNTABLE  VARCHAR(1),
    M_POINTABLE     VARCHAR(1),
    M_PROMTYPE      VARCHAR(5),
    M_PROMCODE      VARCHAR(20),
    M_PROMDESC      VARCHAR(60),
    M_ACTIVE        VARCHAR(1),
    M_DATE_CREATE   TIMESTAMP,
    M_UPDATE        TIMESTAMP,
    M_UPDATE_BY     VARCHAR(10),
    CONSTRAINT PK_TMP_STOCK PRIMARY KEY (M_CODE)
);
CREATE INDEX IX_TMP_STOCK_LINK ON TMP_STOCK (M_PLULINKID);
