-- Demo parameters of the head office installation HQ (the main store). Run first, in the same
-- attachment as the other demo scripts.
SET TERM ^ ;
EXECUTE BLOCK AS
    DECLARE N INTEGER;
BEGIN
    N = RDB$SET_CONTEXT('USER_SESSION', 'TARNWICK_DEMO_SITE', 'HQ');
    N = RDB$SET_CONTEXT('USER_SESSION', 'TARNWICK_DEMO_MAIN', 'HQ');
    N = RDB$SET_CONTEXT('USER_SESSION', 'TARNWICK_DEMO_STORES', 'HQ,S01,S02,S03,S04');
END^
SET TERM ; ^
