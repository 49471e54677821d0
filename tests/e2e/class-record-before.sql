-- SPDX-License-Identifier: GPL-3.0-or-later
-- The class record of kantan-keisan on a school's PostgreSQL server. Run once, as the
-- database's owner:  psql -d DBNAME -f class-record.sql
--
-- Running it again on an existing class record upgrades it in place, keeping every row.
--
-- Learners log in as their own roles, members of kantan_learner; teachers are members of
-- kantan_teacher. Row-level security: a learner inserts attempts only as themselves (the
-- role they logged in as, whatever role they set) and reads only their own, and can neither
-- update nor delete; a teacher reads every attempt and changes nothing. The server holds the
-- shape of an attempt itself, so a learner with psql cannot store more, or other, than the
-- drill does, nor crowd out the class.

\set ON_ERROR_STOP on
SET client_min_messages = warning;
BEGIN;

DO $$
BEGIN
    IF NOT EXISTS (SELECT FROM pg_roles WHERE rolname = 'kantan_learner') THEN
        CREATE ROLE kantan_learner NOLOGIN;
    END IF;
    IF NOT EXISTS (SELECT FROM pg_roles WHERE rolname = 'kantan_teacher') THEN
        CREATE ROLE kantan_teacher NOLOGIN;
    END IF;
END
$$;

CREATE TABLE IF NOT EXISTS attempts (
    uid uuid PRIMARY KEY,                       -- made on the PC: a copy sent twice is one
    learner name NOT NULL DEFAULT session_user, -- the role that sent it
    graded_at timestamptz NOT NULL,
    graded_at_text text NOT NULL,               -- as the PC wrote it, with its offset
    operation text NOT NULL CHECK (operation IN ('+', '-', 'x', '/', 'ALL')),
    lengths text NOT NULL,
    seed integer NOT NULL CHECK (seed BETWEEN 0 AND 65535),
    reposed boolean NOT NULL,
    correct integer NOT NULL CHECK (correct BETWEEN 0 AND 20),
    wrong integer NOT NULL CHECK (wrong BETWEEN 0 AND 20),
    blank integer NOT NULL CHECK (blank BETWEEN 0 AND 20),
    seconds integer CHECK (seconds >= 0),
    received_at timestamptz NOT NULL DEFAULT now()
);
CREATE INDEX IF NOT EXISTS attempts_by_learner ON attempts (learner, graded_at);
CREATE INDEX IF NOT EXISTS attempts_by_time ON attempts (graded_at);
CREATE INDEX IF NOT EXISTS attempts_by_arrival ON attempts (received_at);

CREATE TABLE IF NOT EXISTS problems (
    uid uuid NOT NULL REFERENCES attempts (uid),
    row smallint NOT NULL CHECK (row BETWEEN 1 AND 20),
    left_operand integer NOT NULL,
    operator text NOT NULL,
    right_operand integer NOT NULL,
    expected integer NOT NULL,
    answer text NOT NULL,
    mark text NOT NULL,
    answer_ms integer,                          -- how long it was worked on
    PRIMARY KEY (uid, row)
);
ALTER TABLE problems ADD COLUMN IF NOT EXISTS answer_ms integer;

ALTER TABLE attempts ALTER COLUMN learner SET DEFAULT session_user;

-- The shape of an attempt, for rows sent from now on (NOT VALID: rows already there stay).
CREATE OR REPLACE FUNCTION pg_temp.add_check(tab regclass, con name, expr text)
RETURNS void LANGUAGE plpgsql AS $f$
BEGIN
    IF NOT EXISTS (SELECT FROM pg_constraint WHERE conrelid = tab AND conname = con) THEN
        EXECUTE format('ALTER TABLE %s ADD CONSTRAINT %I CHECK (%s) NOT VALID', tab, con, expr);
    END IF;
END
$f$;
SELECT pg_temp.add_check('attempts', 'counts_make_a_set', 'correct + wrong + blank = 20');
SELECT pg_temp.add_check('attempts', 'graded_when_received',
    $$graded_at >= '2000-01-01' AND graded_at <= received_at + interval '1 day'$$);
SELECT pg_temp.add_check('attempts', 'graded_at_text_short', 'char_length(graded_at_text) <= 40');
SELECT pg_temp.add_check('attempts', 'lengths_format',
    $$lengths ~ '^[0-9]{1,2}-[0-9]{1,2}( [0-9]{1,2}-[0-9]{1,2}){3}$'$$);
SELECT pg_temp.add_check('attempts', 'seconds_range', 'seconds <= 32767');
SELECT pg_temp.add_check('problems', 'operator_sign', $$operator IN ('+', '-', 'x', '/')$$);
SELECT pg_temp.add_check('problems', 'answer_short', 'char_length(answer) <= 32');
SELECT pg_temp.add_check('problems', 'answer_ms_range', 'answer_ms BETWEEN 0 AND 86400000');
SELECT pg_temp.add_check('problems', 'mark_known', $$mark IN ('正', '誤', '無', '')$$);
SELECT pg_temp.add_check('problems', 'operands_16_bit',
    'left_operand BETWEEN -32768 AND 32767 AND right_operand BETWEEN -32768 AND 32767'
    ' AND expected BETWEEN -32768 AND 32767');

-- The server's clock says when an attempt arrived, whatever was sent; and no learner sends
-- more than a real learner could grade (200 sets in any hour of grading).
CREATE OR REPLACE FUNCTION kantan_attempt_arrives() RETURNS trigger
LANGUAGE plpgsql AS $f$
BEGIN
    NEW.received_at := now();
    -- The hour before it and the hour after it, whatever order a backlog arrives in.
    IF (SELECT count(*) FILTER (WHERE graded_at <= NEW.graded_at) >= 200
            OR count(*) FILTER (WHERE graded_at >= NEW.graded_at) >= 200
        FROM attempts
        WHERE learner = NEW.learner AND graded_at > NEW.graded_at - interval '1 hour'
          AND graded_at < NEW.graded_at + interval '1 hour') THEN
        RAISE EXCEPTION 'more than 200 attempts in an hour' USING ERRCODE = 'check_violation';
    END IF;
    RETURN NEW;
END
$f$;
DROP TRIGGER IF EXISTS attempt_arrives ON attempts;
CREATE TRIGGER attempt_arrives BEFORE INSERT ON attempts
    FOR EACH ROW EXECUTE FUNCTION kantan_attempt_arrives();

-- Open record windows LISTEN here: told of new attempts when they are committed, they need
-- not count the class's attempts to notice them.
CREATE OR REPLACE FUNCTION kantan_attempts_committed() RETURNS trigger
LANGUAGE plpgsql AS $f$
BEGIN
    PERFORM pg_notify('kantan_attempts', '');
    RETURN NULL;
END
$f$;
DROP TRIGGER IF EXISTS attempts_committed ON attempts;
CREATE TRIGGER attempts_committed AFTER INSERT ON attempts
    FOR EACH STATEMENT EXECUTE FUNCTION kantan_attempts_committed();

-- Per learner and fact (the sums and products of 0 to 9, their differences and quotients):
-- how often it was posed and marked each way, and its three newest answers, which decide how
-- well it is known. Kept as problems arrive, so the teacher's table of facts reads a few
-- hundred rows a learner, never every answer of the class.
CREATE TABLE IF NOT EXISTS facts (
    learner name NOT NULL,
    operator text NOT NULL,
    left_operand integer NOT NULL,
    right_operand integer NOT NULL,
    expected integer NOT NULL,
    posed integer NOT NULL DEFAULT 0,
    correct integer NOT NULL DEFAULT 0,
    wrong integer NOT NULL DEFAULT 0,
    blank integer NOT NULL DEFAULT 0,
    at1 timestamptz, attempt1 uuid, row1 smallint, mark1 text, ms1 integer,  -- the newest
    at2 timestamptz, attempt2 uuid, row2 smallint, mark2 text, ms2 integer,
    at3 timestamptz, attempt3 uuid, row3 smallint, mark3 text, ms3 integer,
    PRIMARY KEY (learner, operator, left_operand, right_operand)
);
-- One fact's answers, for the list of them.
CREATE INDEX IF NOT EXISTS problems_by_fact ON problems (operator, left_operand, right_operand)
    WHERE right_operand BETWEEN 0 AND 9;

-- Whether a problem is a fact: + and x of two operands 0 to 9; - with the right operand and
-- the answer 0 to 9; / with a divisor 1 to 9 and an answer 0 to 9, exactly.
CREATE OR REPLACE FUNCTION kantan_is_fact(op text, l integer, r integer, e integer)
RETURNS boolean LANGUAGE sql IMMUTABLE AS $f$
    SELECT (op IN ('+', 'x') AND l BETWEEN 0 AND 9 AND r BETWEEN 0 AND 9)
        OR (op = '-' AND r BETWEEN 0 AND 9 AND e BETWEEN 0 AND 9 AND l - r = e)
        OR (op = '/' AND r BETWEEN 1 AND 9 AND e BETWEEN 0 AND 9 AND r * e = l)
$f$;

CREATE OR REPLACE FUNCTION kantan_fact_answered() RETURNS trigger
LANGUAGE plpgsql SECURITY DEFINER SET search_path FROM CURRENT AS $f$
DECLARE
    who name;
    graded timestamptz;
    f facts%ROWTYPE;
BEGIN
    IF NOT kantan_is_fact(NEW.operator, NEW.left_operand, NEW.right_operand, NEW.expected) THEN
        RETURN NULL;
    END IF;
    SELECT learner, graded_at INTO who, graded FROM attempts WHERE uid = NEW.uid;
    INSERT INTO facts (learner, operator, left_operand, right_operand, expected)
        VALUES (who, NEW.operator, NEW.left_operand, NEW.right_operand, NEW.expected)
        ON CONFLICT DO NOTHING;
    SELECT * INTO f FROM facts WHERE learner = who AND operator = NEW.operator
        AND left_operand = NEW.left_operand AND right_operand = NEW.right_operand FOR UPDATE;
    f.posed := f.posed + 1;
    f.correct := f.correct + (NEW.mark = '正')::int;
    f.wrong := f.wrong + (NEW.mark = '誤')::int;
    f.blank := f.blank + (NEW.mark = '無')::int;
    -- Newest first by the attempt's time, then its uid and the row (as the readers order).
    IF f.at1 IS NULL OR (graded, NEW.uid, NEW.row) > (f.at1, f.attempt1, f.row1) THEN
        f.at3 := f.at2; f.attempt3 := f.attempt2; f.row3 := f.row2; f.mark3 := f.mark2; f.ms3 := f.ms2;
        f.at2 := f.at1; f.attempt2 := f.attempt1; f.row2 := f.row1; f.mark2 := f.mark1; f.ms2 := f.ms1;
        f.at1 := graded; f.attempt1 := NEW.uid; f.row1 := NEW.row; f.mark1 := NEW.mark; f.ms1 := NEW.answer_ms;
    ELSIF f.at2 IS NULL OR (graded, NEW.uid, NEW.row) > (f.at2, f.attempt2, f.row2) THEN
        f.at3 := f.at2; f.attempt3 := f.attempt2; f.row3 := f.row2; f.mark3 := f.mark2; f.ms3 := f.ms2;
        f.at2 := graded; f.attempt2 := NEW.uid; f.row2 := NEW.row; f.mark2 := NEW.mark; f.ms2 := NEW.answer_ms;
    ELSIF f.at3 IS NULL OR (graded, NEW.uid, NEW.row) > (f.at3, f.attempt3, f.row3) THEN
        f.at3 := graded; f.attempt3 := NEW.uid; f.row3 := NEW.row; f.mark3 := NEW.mark; f.ms3 := NEW.answer_ms;
    END IF;
    UPDATE facts SET posed = f.posed, correct = f.correct, wrong = f.wrong, blank = f.blank,
        at1 = f.at1, attempt1 = f.attempt1, row1 = f.row1, mark1 = f.mark1, ms1 = f.ms1,
        at2 = f.at2, attempt2 = f.attempt2, row2 = f.row2, mark2 = f.mark2, ms2 = f.ms2,
        at3 = f.at3, attempt3 = f.attempt3, row3 = f.row3, mark3 = f.mark3, ms3 = f.ms3
    WHERE learner = who AND operator = NEW.operator AND left_operand = NEW.left_operand
        AND right_operand = NEW.right_operand;
    RETURN NULL;
END
$f$;
DROP TRIGGER IF EXISTS fact_answered ON problems;
CREATE TRIGGER fact_answered AFTER INSERT ON problems
    FOR EACH ROW EXECUTE FUNCTION kantan_fact_answered();

-- A class record from before the tally: counted once from the answers it holds (the trigger
-- above holds off new problems until this commits).
DO $$
BEGIN
    IF NOT EXISTS (SELECT FROM facts) THEN
        INSERT INTO facts
        SELECT learner, operator, left_operand, right_operand, max(expected), count(*),
            count(*) FILTER (WHERE mark = '正'), count(*) FILTER (WHERE mark = '誤'),
            count(*) FILTER (WHERE mark = '無'),
            max(graded_at) FILTER (WHERE n = 1), (array_agg(uid) FILTER (WHERE n = 1))[1],
            max(row) FILTER (WHERE n = 1), max(mark) FILTER (WHERE n = 1),
            max(answer_ms) FILTER (WHERE n = 1),
            max(graded_at) FILTER (WHERE n = 2), (array_agg(uid) FILTER (WHERE n = 2))[1],
            max(row) FILTER (WHERE n = 2), max(mark) FILTER (WHERE n = 2),
            max(answer_ms) FILTER (WHERE n = 2),
            max(graded_at) FILTER (WHERE n = 3), (array_agg(uid) FILTER (WHERE n = 3))[1],
            max(row) FILTER (WHERE n = 3), max(mark) FILTER (WHERE n = 3),
            max(answer_ms) FILTER (WHERE n = 3)
        FROM (SELECT a.learner, a.graded_at, p.uid, p.row, p.operator, p.left_operand,
                  p.right_operand, p.expected, p.mark, p.answer_ms,
                  row_number() OVER (PARTITION BY a.learner, p.operator, p.left_operand,
                      p.right_operand ORDER BY a.graded_at DESC, a.uid DESC, p.row DESC) AS n
              FROM problems p JOIN attempts a ON a.uid = p.uid
              WHERE kantan_is_fact(p.operator, p.left_operand, p.right_operand, p.expected))
            answers
        GROUP BY learner, operator, left_operand, right_operand;
    END IF;
END
$$;

REVOKE ALL ON attempts, problems, facts FROM PUBLIC;
REVOKE ALL ON FUNCTION kantan_attempt_arrives(), kantan_attempts_committed(),
    kantan_fact_answered() FROM PUBLIC;
GRANT SELECT, INSERT ON attempts, problems TO kantan_learner;
GRANT SELECT ON attempts, problems TO kantan_teacher;
GRANT SELECT ON facts TO kantan_learner, kantan_teacher;

ALTER TABLE attempts ENABLE ROW LEVEL SECURITY;
ALTER TABLE problems ENABLE ROW LEVEL SECURITY;
ALTER TABLE facts ENABLE ROW LEVEL SECURITY;

DROP POLICY IF EXISTS learner_inserts_own ON attempts;
DROP POLICY IF EXISTS learner_reads_own ON attempts;
DROP POLICY IF EXISTS teacher_reads_all ON attempts;
CREATE POLICY learner_inserts_own ON attempts FOR INSERT TO kantan_learner
    WITH CHECK (learner = session_user);
CREATE POLICY learner_reads_own ON attempts FOR SELECT TO kantan_learner
    USING (learner = session_user);
CREATE POLICY teacher_reads_all ON attempts FOR SELECT TO kantan_teacher USING (true);

DROP POLICY IF EXISTS learner_inserts_own ON problems;
DROP POLICY IF EXISTS learner_reads_own ON problems;
DROP POLICY IF EXISTS teacher_reads_all ON problems;
CREATE POLICY learner_inserts_own ON problems FOR INSERT TO kantan_learner
    WITH CHECK (EXISTS (SELECT FROM attempts a WHERE a.uid = problems.uid
                        AND a.learner = session_user));
CREATE POLICY learner_reads_own ON problems FOR SELECT TO kantan_learner
    USING (EXISTS (SELECT FROM attempts a WHERE a.uid = problems.uid
                   AND a.learner = session_user));
CREATE POLICY teacher_reads_all ON problems FOR SELECT TO kantan_teacher USING (true);

DROP POLICY IF EXISTS learner_reads_own ON facts;
DROP POLICY IF EXISTS teacher_reads_all ON facts;
CREATE POLICY learner_reads_own ON facts FOR SELECT TO kantan_learner
    USING (learner = session_user);
CREATE POLICY teacher_reads_all ON facts FOR SELECT TO kantan_teacher USING (true);

COMMIT;
