-- History database (alias POSHIS): the electronic audit roll, the counter activity log and the
-- counter attendance of the staff. The zero template ZeroHis is built from this same script.

-- Electronic audit roll: every printed receipt line of every counter. AUD_CODE names the line
-- within the store and close date (counter-transaction-line).
-- AUD_TYPE: H header, I item, V void, P payment, T total, F footer.
CREATE TABLE CTRAUDIT (
    AUD_CLOSEDATE   DATE NOT NULL,
    AUD_STORE       VARCHAR(10) NOT NULL,
    AUD_CODE        VARCHAR(30) NOT NULL,
    AUD_CTRNO       VARCHAR(5),
    AUD_TRANSNO     INTEGER,
    AUD_LINENO      SMALLINT,
    AUD_OPERID      VARCHAR(10),
    AUD_DATETIME    TIMESTAMP,
    AUD_TYPE        VARCHAR(1),
    AUD_TEXT        VARCHAR(80),
    AUD_AMOUNT      NUMERIC(15,2),
    CONSTRAINT PK_CTRAUDIT PRIMARY KEY (AUD_CLOSEDATE, AUD_STORE, AUD_CODE)
);
CREATE INDEX IX_CTRAUDIT_STORE ON CTRAUDIT (AUD_STORE, AUD_CLOSEDATE);

-- Counter activities: sign-on and sign-off, drawer openings, voids, refunds, price overrides,
-- supervisor approvals. Columns that an activity does not concern hold an empty text or 0.
CREATE TABLE POS_ACTIVITIES (
    OR_DATE         DATE NOT NULL,
    OR_STORE        VARCHAR(10) NOT NULL,
    OR_CTRNO        VARCHAR(5) NOT NULL,
    OR_CODE         VARCHAR(10) NOT NULL,
    OR_STATUS       VARCHAR(2) NOT NULL,
    OR_OPERID       VARCHAR(10) NOT NULL,
    OR_SHIFT        VARCHAR(10) NOT NULL,
    OR_TRANSNO      INTEGER NOT NULL,
    OR_RCPTNO       VARCHAR(20) NOT NULL,
    OR_SEQNO        INTEGER NOT NULL,
    OR_DATETIME     TIMESTAMP NOT NULL,
    OR_DESC         VARCHAR(60),
    OR_AMOUNT       NUMERIC(15,2),
    OR_SUPERVISOR   VARCHAR(10),
    OR_REMARK       VARCHAR(60),
    CONSTRAINT PK_POS_ACTIVITIES PRIMARY KEY (OR_DATE, OR_STORE, OR_CTRNO, OR_CODE, OR_STATUS,
        OR_OPERID, OR_SHIFT, OR_TRANSNO, OR_RCPTNO, OR_SEQNO, OR_DATETIME)
);
CREATE INDEX IX_POS_ACTIVITIES_STORE ON POS_ACTIVITIES (OR_STORE, OR_DATE);

-- Staff signing on and off at the counters, per store and day.
CREATE TABLE POS_ATTENDANCE (
    S_STORE         VARCHAR(10) NOT NULL,
    S_EMPLOYEE      VARCHAR(10) NOT NULL,
    S_DATE          DATE NOT NULL,
    S_SEQNO         SMALLINT NOT NULL,
    S_CTRNO         VARCHAR(5),
    S_SHIFT         VARCHAR(10),
    S_TIME_IN       TIMESTAMP,
    S_TIME_OUT      TIMESTAMP,
    S_HOURS         NUMERIC(9,2),
    S_STATUS        VARCHAR(1),
    S_UPDATE        TIMESTAMP,
    CONSTRAINT PK_POS_ATTENDANCE PRIMARY KEY (S_STORE, S_EMPLOYEE, S_DATE, S_SEQNO)
);
CREATE INDEX IX_POS_ATTENDANCE_DATE ON POS_ATTENDANCE (S_STORE, S_DATE);
