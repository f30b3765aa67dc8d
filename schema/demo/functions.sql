-- Helpers of the demo data scripts: deterministic generators, so that the head office and a
-- remote store generated apart hold the same rows for the same keys (item 17 has the same code,
-- price and barcode everywhere, transaction 3 of counter 01 of S01 on a day is the same sale at
-- S01 and at HQ). Run first on every demo database, cleanup.sql removes them again.
--
-- Parameters are USER_SESSION context variables of the attachment (see site_*.sql and
-- size_small.sql), each has a default:
--   TARNWICK_DEMO_SITE       own store code of the installation            HQ
--   TARNWICK_DEMO_MAIN       store code of the main store                  HQ
--   TARNWICK_DEMO_STORES     stores whose transactions this site holds     main: HQ,S01,S02,S03,S04
--                            (comma separated)                             remote: the site itself
--   TARNWICK_DEMO_ITEMS      stock items                                   20000
--   TARNWICK_DEMO_CUSTOMERS  customers                                     5000
--   TARNWICK_DEMO_DAYS       days of transactions up to today              31
--   TARNWICK_DEMO_TRANS      sales per day of a store with three counters  150
--   TARNWICK_DEMO_LAG        days by which the data of other stores lags   2
--                            behind (not yet received)
--   TARNWICK_DEMO_STATIONS   branches added at the main store, stations    0
--                            shaped like S01 (DEMO_BRANCH)

SET TERM ^ ;

CREATE OR ALTER FUNCTION DEMO_PARAM (NAME VARCHAR(40), DEF VARCHAR(255)) RETURNS VARCHAR(255) AS
BEGIN
    RETURN COALESCE(RDB$GET_CONTEXT('USER_SESSION', :NAME), :DEF);
END^

CREATE OR ALTER FUNCTION DEMO_INT (NAME VARCHAR(40), DEF INTEGER) RETURNS INTEGER AS
BEGIN
    RETURN CAST(TRIM(DEMO_PARAM(:NAME, :DEF)) AS INTEGER);
END^

CREATE OR ALTER FUNCTION DEMO_SITE RETURNS VARCHAR(10) AS
BEGIN
    RETURN DEMO_PARAM('TARNWICK_DEMO_SITE', 'HQ');
END^

CREATE OR ALTER FUNCTION DEMO_MAIN RETURNS VARCHAR(10) AS
BEGIN
    RETURN DEMO_PARAM('TARNWICK_DEMO_MAIN', 'HQ');
END^

-- A well mixed 31-bit number from any non-negative number below 2 to the 62.
CREATE OR ALTER FUNCTION DEMO_HASH (N BIGINT) RETURNS BIGINT AS
    DECLARE X BIGINT;
BEGIN
    X = BIN_XOR(MOD(N, 2147483648), MOD(N / 2147483648, 2147483648));
    X = BIN_XOR(X, BIN_SHR(X, 16));
    X = MOD(X * 2146121005, 2147483648);
    X = BIN_XOR(X, BIN_SHR(X, 15));
    X = MOD(X * 2221713035, 2147483648);
    RETURN BIN_XOR(X, BIN_SHR(X, 16));
END^

-- A number per store code, to seed the hashes of its transactions.
CREATE OR ALTER FUNCTION DEMO_STORE_SEED (ST VARCHAR(10)) RETURNS BIGINT AS
BEGIN
    RETURN MOD(DEMO_HASH(ABS(HASH(:ST))), 1000000);
END^

-- The own price level of each demo store (MAS_STORE.M_DEFAULTPRICE).
CREATE OR ALTER FUNCTION DEMO_STORE_LEVEL (ST VARCHAR(10)) RETURNS VARCHAR(10) AS
BEGIN
    RETURN TRIM(CASE WHEN :ST IN ('S02', 'S03', 'S04') THEN 'EM' ELSE 'NORM' END);
END^

CREATE OR ALTER FUNCTION DEMO_STORE_COUNTERS (ST VARCHAR(10)) RETURNS INTEGER AS
BEGIN
    RETURN CASE WHEN :ST = DEMO_MAIN() THEN 4 WHEN :ST = 'S04' THEN 1 ELSE 3 END;
END^

-- Branch K (1, 2, ... up to 999) of the branches added at the main store: B001, B002, ...
CREATE OR ALTER FUNCTION DEMO_BRANCH (K INTEGER) RETURNS VARCHAR(10) AS
BEGIN
    RETURN 'B' || LPAD(:K, 3, '0');
END^

-- The stores whose transactions this site holds, with their first and last day of data: the
-- list, then the added branches.
CREATE OR ALTER PROCEDURE DEMO_STORES
RETURNS (ST VARCHAR(10), FIRST_DAY DATE, LAST_DAY DATE) AS
    DECLARE LIST VARCHAR(255);
    DECLARE P INTEGER;
    DECLARE K INTEGER = 1;
BEGIN
    LIST = DEMO_PARAM('TARNWICK_DEMO_STORES',
        IIF(DEMO_SITE() = DEMO_MAIN(), 'HQ,S01,S02,S03,S04', DEMO_SITE()));
    FIRST_DAY = CURRENT_DATE - DEMO_INT('TARNWICK_DEMO_DAYS', 31) + 1;
    WHILE (TRIM(LIST) <> '') DO
    BEGIN
        P = POSITION(',' IN LIST);
        IF (P = 0) THEN
        BEGIN
            ST = TRIM(LIST);
            LIST = '';
        END
        ELSE
        BEGIN
            ST = TRIM(SUBSTRING(LIST FROM 1 FOR P - 1));
            LIST = SUBSTRING(LIST FROM P + 1);
        END
        IF (ST <> '') THEN
        BEGIN
            LAST_DAY = IIF(ST = DEMO_SITE(), CURRENT_DATE,
                CURRENT_DATE - DEMO_INT('TARNWICK_DEMO_LAG', 2));
            SUSPEND;
        END
    END
    LAST_DAY = CURRENT_DATE - DEMO_INT('TARNWICK_DEMO_LAG', 2);
    WHILE (K <= DEMO_INT('TARNWICK_DEMO_STATIONS', 0)) DO
    BEGIN
        ST = DEMO_BRANCH(K);
        SUSPEND;
        K = K + 1;
    END
END^

-- Stock item I (1, 2, ...): code, merchandise, type, prices, cost, description.
CREATE OR ALTER FUNCTION DEMO_ITEM_CODE (I INTEGER) RETURNS VARCHAR(20) AS
BEGIN
    RETURN CAST(1000000 + :I AS VARCHAR(20));
END^

CREATE OR ALTER FUNCTION DEMO_ITEM_DEPT (I INTEGER) RETURNS INTEGER AS
BEGIN
    RETURN MOD(DEMO_HASH(:I), 8) + 1;
END^

-- N normal, W weighed (fresh food), H hamper, S serial numbered, C colour and size (apparel).
CREATE OR ALTER FUNCTION DEMO_ITEM_TYPE (I INTEGER) RETURNS VARCHAR(1) AS
    DECLARE D INTEGER;
BEGIN
    D = DEMO_ITEM_DEPT(:I);
    IF (MOD(:I, 100) = 0) THEN RETURN 'H';
    IF (D = 7 AND MOD(:I, 4) = 1) THEN RETURN 'S';
    IF (D = 1 AND MOD(:I, 3) = 1) THEN RETURN 'W';
    IF (D = 6 AND MOD(:I, 3) = 2) THEN RETURN 'C';
    RETURN 'N';
END^

-- Days since the last change of the item master row (0 = changed today).
CREATE OR ALTER FUNCTION DEMO_ITEM_AGE (I INTEGER) RETURNS INTEGER AS
BEGIN
    RETURN MOD(DEMO_HASH(:I + 5000000), 120);
END^

CREATE OR ALTER FUNCTION DEMO_ITEM_PRICE (I INTEGER) RETURNS NUMERIC(15,2) AS
    DECLARE H BIGINT;
BEGIN
    H = DEMO_HASH(:I + 1000000);
    RETURN (10 + MOD(H, 300) + MOD(H / 300, 10) * MOD(H / 3000, 100)) / 10.00 - 0.01;
END^

CREATE OR ALTER FUNCTION DEMO_LEVEL_PRICE (I INTEGER, LEVEL_CODE VARCHAR(10)) RETURNS NUMERIC(15,2) AS
    DECLARE P NUMERIC(15,2);
BEGIN
    P = DEMO_ITEM_PRICE(:I);
    IF (LEVEL_CODE = 'EM') THEN RETURN P + ROUND(P * 0.05, 1);
    IF (LEVEL_CODE = 'CUSTOMER') THEN RETURN ROUND(P * 0.95, 2);
    IF (LEVEL_CODE = 'DEAL') THEN RETURN IIF(MOD(:I, 5) = 0, ROUND(P * 0.85, 2), NULL);
    RETURN P;
END^

CREATE OR ALTER FUNCTION DEMO_ITEM_COST (I INTEGER) RETURNS NUMERIC(15,4) AS
BEGIN
    RETURN ROUND(DEMO_ITEM_PRICE(:I) * (55 + MOD(DEMO_HASH(:I + 2000000), 25)) / 100, 4);
END^

CREATE OR ALTER FUNCTION DEMO_ITEM_DESC (I INTEGER) RETURNS VARCHAR(60) AS
    DECLARE H BIGINT;
    DECLARE NOUNS VARCHAR(200);
    DECLARE SIZES VARCHAR(100);
BEGIN
    H = DEMO_HASH(:I + 3000000);
    NOUNS = DECODE(DEMO_ITEM_DEPT(:I),
        1, 'APPLE       ORANGE      BANANA      CHICKEN     BEEF        FISH FILLET CARROT      TOMATO      CABBAGE     GRAPES      ',
        2, 'RICE        SUGAR       FLOUR       COOKING OIL NOODLES     COFFEE      TEA         BISCUITS    SOY SAUCE   CEREAL      ',
        3, 'MINERAL WTR COLA        ORANGE JUICESOYA MILK   ENERGY DRINKGREEN TEA   CHOCO MALT  COCONUT WTR LEMONADE    SODA WATER  ',
        4, 'DETERGENT   DISHWASH    TISSUE      BLEACH      FLOOR CLEANRSPONGE      TRASH BAG   FRESHENER   INSECT SPRAYSOFTENER    ',
        5, 'SHAMPOO     TOOTHPASTE  SOAP        LOTION      DEODORANT   RAZOR       CONDITIONER FACE WASH   TOOTHBRUSH  COTTON BUDS ',
        6, 'T-SHIRT     POLO SHIRT  JEANS       SOCKS       CAP         SHORTS      BLOUSE      DRESS       JACKET      SCARF       ',
        7, 'KETTLE      RICE COOKER IRON        FAN         TOASTER     BLENDER     LED BULB    EXTENSION   HAIR DRYER  RADIO       ',
           'NOTEBOOK    PEN         PENCIL      CRAYON      GLUE        PUZZLE      TOY CAR     DOLL        BALL        MARKER      ');
    SIZES = DECODE(DEMO_ITEM_DEPT(:I),
        1, '1KG   500G  250G  2KG   PACK  ',
        3, '500ML 1.5L  330ML 1L    250ML ',
        6, 'S     M     L     XL    FREE  ',
        7, 'STD   DELUXEMINI  PRO   SET   ',
           '100G  200G  500G  1KG   PACK  ');
    RETURN TRIM(SUBSTRING(NOUNS FROM MOD(H, 10) * 12 + 1 FOR 12)) || ' '
        || TRIM(SUBSTRING(SIZES FROM MOD(H / 10, 5) * 6 + 1 FOR 6)) || ' #' || (100 + MOD(H / 50, 900));
END^

-- EAN-13 barcode from a 12-digit text.
CREATE OR ALTER FUNCTION DEMO_EAN13 (DIGITS VARCHAR(12)) RETURNS VARCHAR(13) AS
    DECLARE K INTEGER = 1;
    DECLARE S INTEGER = 0;
BEGIN
    WHILE (K <= 12) DO
    BEGIN
        S = S + CAST(SUBSTRING(DIGITS FROM K FOR 1) AS INTEGER) * IIF(MOD(K, 2) = 0, 3, 1);
        K = K + 1;
    END
    RETURN DIGITS || MOD(10 - MOD(S, 10), 10);
END^

-- Tenders of one sale: mostly one, sometimes a voucher and the rest, cash is paid up to the
-- next ten and gets change.
CREATE OR ALTER PROCEDURE DEMO_TENDERS (ST VARCHAR(10), CTRNO VARCHAR(5), TRANSNO INTEGER,
    NET NUMERIC(15,2))
RETURNS (SEQNO INTEGER, CODE VARCHAR(10), AMOUNT NUMERIC(15,2), CHANGE_DUE NUMERIC(15,2),
    REFNO VARCHAR(30)) AS
    DECLARE H BIGINT;
    DECLARE R INTEGER;
    DECLARE REST NUMERIC(15,2);
BEGIN
    H = DEMO_HASH(DEMO_STORE_SEED(:ST) * 100000000 + CAST(CTRNO AS INTEGER) * 10000000 + MOD(TRANSNO, 10000000));
    REST = NET;
    SEQNO = 0;
    IF (MOD(H, 10) = 0 AND NET > 20) THEN
    BEGIN
        SEQNO = 1;
        CODE = 'VOUCHER';
        AMOUNT = 10;
        CHANGE_DUE = 0;
        REFNO = 'GV' || LPAD(MOD(H / 10, 100000), 6, '0');
        REST = NET - 10;
        SUSPEND;
    END
    R = MOD(H / 1000, 100);
    CODE = TRIM(CASE WHEN R < 60 THEN 'CASH' WHEN R < 75 THEN 'VISA' WHEN R < 85 THEN 'MASTER'
        WHEN R < 95 THEN 'DEBIT' ELSE 'EWALLET' END);
    SEQNO = SEQNO + 1;
    IF (CODE = 'CASH') THEN
    BEGIN
        AMOUNT = CEILING(REST / 10) * 10;
        IF (AMOUNT = 0) THEN AMOUNT = REST;
        CHANGE_DUE = AMOUNT - REST;
        REFNO = '';
    END
    ELSE
    BEGIN
        AMOUNT = REST;
        CHANGE_DUE = 0;
        REFNO = LPAD(MOD(H / 100000, 10000), 4, '0');
    END
    SUSPEND;
END^

-- The item lines of all sales of store ST on day D, in counter and transaction order. Line
-- values are final, LINE_STATUS V marks a line voided at the counter (kept, amount 0), and
-- TRANS_STATUS V a sale cancelled as a whole.
CREATE OR ALTER PROCEDURE DEMO_SALES (ST VARCHAR(10), D DATE)
RETURNS (CTRNO VARCHAR(5), TRANSNO INTEGER, SEQNO INTEGER, LINES INTEGER, OPERID VARCHAR(10),
    SHIFT VARCHAR(10), DT TIMESTAMP, CUSTOMER VARCHAR(20), TRANS_STATUS VARCHAR(1),
    ITEM INTEGER, QTY NUMERIC(15,3), PRICE NUMERIC(15,2), GROSS NUMERIC(15,2),
    DISCOUNT NUMERIC(15,2), AMOUNT NUMERIC(15,2), LINE_STATUS VARCHAR(1)) AS
    DECLARE NCTR INTEGER;
    DECLARE NT INTEGER;
    DECLARE K INTEGER;
    DECLARE CTR INTEGER;
    DECLARE DAYNO INTEGER;
    DECLARE SEED BIGINT;
    DECLARE HT BIGINT;
    DECLARE HL BIGINT;
    DECLARE MINUTES INTEGER;
    DECLARE ITEMS INTEGER;
    DECLARE CUSTOMERS INTEGER;
    DECLARE LEVEL_CODE VARCHAR(10);
BEGIN
    NCTR = DEMO_STORE_COUNTERS(:ST);
    NT = DEMO_INT('TARNWICK_DEMO_TRANS', 150) * NCTR / 3;
    ITEMS = DEMO_INT('TARNWICK_DEMO_ITEMS', 20000);
    CUSTOMERS = DEMO_INT('TARNWICK_DEMO_CUSTOMERS', 5000);
    LEVEL_CODE = DEMO_STORE_LEVEL(:ST);
    DAYNO = D - DATE '2000-01-01';
    SEED = DEMO_STORE_SEED(:ST);
    K = 0;
    WHILE (K < NT) DO
    BEGIN
        CTR = MOD(K, NCTR) + 1;
        CTRNO = LPAD(CTR, 2, '0');
        TRANSNO = DAYNO * 1000 + K / NCTR + 1;
        HT = DEMO_HASH(SEED * 100000000 + DAYNO * 10000 + K);
        MINUTES = K * 780 / NT;
        DT = DATEADD(SECOND, MOD(HT, 60), DATEADD(MINUTE, 540 + MINUTES, CAST(D AS TIMESTAMP)));
        SHIFT = IIF(MINUTES < 390, 'AM', 'PM');
        OPERID = ST || 'C' || LPAD(CTR + IIF(SHIFT = 'PM', 4, 0), 2, '0');
        LINES = 1 + MOD(HT / 7, 5);
        CUSTOMER = IIF(MOD(HT / 35, 5) = 0, 'C' || LPAD(1 + MOD(HT / 175, CUSTOMERS), 7, '0'), NULL);
        TRANS_STATUS = IIF(MOD(HT / 1000, 300) = 0, 'V', 'N');
        SEQNO = 1;
        WHILE (SEQNO <= LINES) DO
        BEGIN
            HL = DEMO_HASH(HT * 8 + SEQNO);
            ITEM = 1 + MOD(HL, ITEMS);
            IF (DEMO_ITEM_TYPE(ITEM) = 'W') THEN
                QTY = (100 + MOD(HL / 1000, 1900)) / 1000.000;
            ELSE
                QTY = 1 + IIF(MOD(HL / 1000, 8) = 0, 1 + MOD(HL / 8000, 3), 0);
            PRICE = DEMO_LEVEL_PRICE(ITEM, LEVEL_CODE);
            GROSS = ROUND(QTY * PRICE, 2);
            DISCOUNT = IIF(MOD(HL / 100000, 15) = 0, ROUND(GROSS * 0.10, 2), 0);
            LINE_STATUS = IIF(TRANS_STATUS = 'V' OR (MOD(HL / 1000000, 40) = 0 AND LINES > 1), 'V', 'N');
            AMOUNT = IIF(LINE_STATUS = 'V', 0, GROSS - DISCOUNT);
            SUSPEND;
            SEQNO = SEQNO + 1;
        END
        K = K + 1;
    END
END^

SET TERM ; ^
