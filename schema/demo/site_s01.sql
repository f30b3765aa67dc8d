-- Demo parameters of the remote store installation S01. Run first, in the same attachment as the
-- other demo scripts.
SET TERM ^ ;
EXECUTE BLOCK AS
    DECLARE N INTEGER;
BEGIN
    N = RDB$SET_CONTEXT('USER_SESSION', 'TARNWICK_DEMO_SITE', 'S01');
    N = RDB$SET_CONTEXT('USER_SESSION', 'TARNWICK_DEMO_MAIN', 'HQ');
    N = RDB$SET_CONTEXT('USER_SESSION', 'TARNWICK_DEMO_STORES', 'S01');
END^
SET TERM ; ^
