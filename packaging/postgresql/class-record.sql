-- SPDX-License-Identifier: GPL-3.0-or-later
-- The class record of kantan-keisan on a school's PostgreSQL server. Run once, as the
-- database's owner:  psql -d DBNAME -f class-record.sql  (it prints nothing but errors)
--
-- Running it again on an existing class record upgrades it in place, keeping every row.
--
-- Learners log in as their own roles, members of kantan_learner; teachers are members of
-- kantan_teacher. Row-level security: a learner reads only their own attempts; a teacher
-- reads every attempt; nobody changes or deletes one. Learners write nothing directly: an
-- attempt arrives whole, with its twenty problems, through kantan_send_rows() (or the older
-- kantan_send(), which takes the same as JSON and hands it on), which runs as the
-- owner, books it to the role that logged in (whatever role it set), and holds the shape of
-- an attempt (expected answers from the operands, marks from the answers, counts from the
-- marks, the time as the drill writes it), so a learner with psql cannot store more, or
-- other, than the drill does, nor add to an attempt afterwards, nor crowd out the class.
-- Every function that runs as the owner names its objects by schema and searches pg_temp
-- last, and learners may not make temporary tables at all.
--
-- Contents, in order:
--   1. Before anything: the lock timeout, CREATE on public revoked, what is used checked as
--      the owner's.
--   2. Tables: attempts, problems (with the shape checks as NOT VALID constraints), rows set
--      aside, the limits, senders.
--   3. The drill's arithmetic and marks; the send (kantan_send_rows, kantan_send).
--   4. The tally of facts (facts), its arrival notes (problems_arrived) and taking in
--      (kantan_take_noted, kantan_take_in, memory_locks).
--   5. The memory of facts (fact_memory, learner_memory): FSRS-6 and the fluency box.
--   6. What the windows look at (kantan_arrivals) and the administrator's tasks
--      (kantan_forget, kantan_archive, kantan_set_aside).
--   7. Privileges, the learners' session limits, row-level security.

\set ON_ERROR_STOP on
\set QUIET on
SET client_min_messages = warning;
BEGIN;
-- A learner's open transaction on a table makes the upgrade fail at once and say so, rather
-- than hold every send and read of the class queued behind it.
SET LOCAL lock_timeout = '5s';

-- Before anything is made or used: nobody but the owner makes objects in public (a database
-- made before PostgreSQL 15 lets everyone), and what this file uses that is already there
-- must be the owner's (or a superuser's). A learner's table of one of these names would be
-- kept by CREATE TABLE IF NOT EXISTS, and its triggers would run as the owner of the
-- functions that write it.
REVOKE CREATE ON SCHEMA public FROM PUBLIC;
DO $$
DECLARE
    owner name := (SELECT pg_get_userbyid(datdba) FROM pg_database
                   WHERE datname = current_database());
    o record;
BEGIN
    FOR o IN
        SELECT 'table' AS kind, c.relname::text AS name, pg_get_userbyid(c.relowner) AS who
        FROM pg_class c
        WHERE c.relnamespace = 'public'::regnamespace
          AND c.relname IN ('attempts', 'problems', 'facts', 'senders', 'problems_arrived',
                            'fact_memory', 'learner_memory', 'memory_locks', 'limits')
        UNION ALL
        SELECT 'function', p.oid::regprocedure::text, pg_get_userbyid(p.proowner)
        FROM pg_proc p
        WHERE p.pronamespace = 'public'::regnamespace AND p.proname LIKE 'kantan\_%'
    LOOP
        IF o.who <> owner AND NOT (SELECT rolsuper FROM pg_roles WHERE rolname = o.who) THEN
            RAISE EXCEPTION 'kantan-keisan: the % public.% belongs to %, not to the owner of the '
                            'database (%); nothing was changed', o.kind, o.name, o.who, owner
                USING HINT = 'Look at what it is, remove it (or make it the owner''s), and '
                             'run this file again.';
        END IF;
    END LOOP;
END
$$;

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
    received_at timestamptz NOT NULL DEFAULT clock_timestamp()
);
CREATE INDEX IF NOT EXISTS attempts_by_learner ON attempts (learner, graded_at);
CREATE INDEX IF NOT EXISTS attempts_by_time ON attempts (graded_at);
CREATE INDEX IF NOT EXISTS attempts_by_arrival ON attempts (received_at);

CREATE TABLE IF NOT EXISTS problems (
    uid uuid NOT NULL,                          -- its attempt's (checked below)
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
-- Each problem's attempt is checked once a statement (below), not once a problem as a foreign
-- key would.
ALTER TABLE problems DROP CONSTRAINT IF EXISTS problems_uid_fkey;
ALTER TABLE attempts ADD COLUMN IF NOT EXISTS practice boolean NOT NULL DEFAULT false;

ALTER TABLE attempts ALTER COLUMN learner SET DEFAULT session_user;

-- Why an attempt is kept out of every tally, memory and reader (NULL: it is in use): rows an
-- older version of this file let a learner insert that the drill never writes. They stay,
-- for the teacher to look at (kantan_set_aside()), and are never a reason for an upgrade to
-- fail.
ALTER TABLE attempts ADD COLUMN IF NOT EXISTS set_aside text;
CREATE OR REPLACE FUNCTION kantan_time_or_null(t text) RETURNS timestamptz
LANGUAGE plpgsql STABLE AS $f$
BEGIN
    RETURN t::timestamptz;
EXCEPTION WHEN others THEN
    RETURN NULL;
END
$f$;
CREATE TEMP TABLE kantan_newly_set_aside ON COMMIT DROP AS
WITH marked AS (
    UPDATE attempts SET set_aside = 'the time is not written as the drill writes it'
    WHERE set_aside IS NULL
      AND (graded_at_text !~
           '^[0-9]{4}-[0-9]{2}-[0-9]{2}T[0-9]{2}:[0-9]{2}:[0-9]{2}([+-][0-9]{2}:[0-9]{2}|Z)$'
           OR kantan_time_or_null(graded_at_text) IS DISTINCT FROM graded_at)
    RETURNING learner)
SELECT DISTINCT learner FROM marked;

ALTER TABLE attempts ALTER COLUMN received_at SET DEFAULT clock_timestamp();

-- The shape of an attempt, for rows sent from now on (NOT VALID: rows already there stay).
DO $$
DECLARE
    c record;
BEGIN
    FOR c IN SELECT * FROM (VALUES
        ('attempts', 'counts_make_a_set', 'correct + wrong + blank = 20'),
        ('attempts', 'graded_when_received',
         $c$graded_at >= '2000-01-01' AND graded_at <= received_at + interval '1 day'$c$),
        ('attempts', 'graded_at_text_short', 'char_length(graded_at_text) <= 40'),
        ('attempts', 'lengths_format',
         $c$lengths ~ '^[0-9]{1,2}-[0-9]{1,2}( [0-9]{1,2}-[0-9]{1,2}){3}$'$c$),
        ('attempts', 'seconds_range', 'seconds <= 32767'),
        ('problems', 'operator_sign', $c$operator IN ('+', '-', 'x', '/')$c$),
        ('problems', 'answer_short', 'char_length(answer) <= 32'),
        -- No character the drill never types: control characters but a tab, the marks that
        -- turn text's direction, non-characters (learners' text reaches teachers' terminals).
        ('problems', 'answer_printable',
         $c$answer !~ '[\x01-\x08\x0a-\x1f\x7f-\x9f\u200e\u200f\u202a-\u202e\u2066-\u2069\ufdd0-\ufdef\ufffe\uffff]'$c$),
        ('problems', 'answer_ms_range', 'answer_ms BETWEEN 0 AND 86400000'),
        ('problems', 'mark_known', $c$mark IN ('正', '誤', '無', '')$c$),
        ('problems', 'operands_16_bit',
         'left_operand BETWEEN -32768 AND 32767 AND right_operand BETWEEN -32768 AND 32767'
         ' AND expected BETWEEN -32768 AND 32767')) AS t(tab, con, expr)
    LOOP
        IF NOT EXISTS (SELECT FROM pg_constraint
                       WHERE conrelid = c.tab::regclass AND conname = c.con) THEN
            EXECUTE format('ALTER TABLE %I ADD CONSTRAINT %I CHECK (%s) NOT VALID',
                           c.tab, c.con, c.expr);
        END IF;
    END LOOP;
END
$$;

-- The drill's arithmetic: 16-bit results that wrap, a division by zero giving 0. A single
-- expression, so that the planner inlines it into the send's check of every problem.
CREATE OR REPLACE FUNCTION kantan_expected(op text, l integer, r integer)
RETURNS integer LANGUAGE sql IMMUTABLE AS $f$
    SELECT (((CASE op WHEN '+' THEN l::bigint + r WHEN '-' THEN l::bigint - r
                      WHEN 'x' THEN l::bigint * r
                      WHEN '/' THEN CASE WHEN r = 0 THEN 0 ELSE l::bigint / r END END) % 65536)
            + 65536 + 32768) % 65536 - 32768
$f$;

-- The drill's reading of an answer and its mark: blanks and tabs, a sign, the ASCII digits
-- that follow, saturated to 16 bits (anything else ends it); a zero or blank answer is 無. An
-- answer of up to five digits alone (nearly all of them) is read as a number; any other is
-- matched once and the match read twice. A set of one row, so that the planner inlines it into
-- the send's marking of every problem and matches each answer once.
DROP FUNCTION IF EXISTS kantan_answer_value(text);
CREATE OR REPLACE FUNCTION kantan_read_answer(answer text, expected integer)
RETURNS TABLE (value integer, mark text) LANGUAGE sql IMMUTABLE AS $f$
    SELECT v.value,
           CASE WHEN v.value = 0 THEN '無' WHEN v.value = expected THEN '正' ELSE '誤' END
    FROM (SELECT CASE
        WHEN answer = '' THEN 0
        WHEN length(answer) <= 5 AND translate(answer, '0123456789', '') = ''
            THEN least(32767, answer::integer)
        ELSE (SELECT greatest(-32768, least(32767,
                         CASE WHEN m.g[1] = '-' THEN -1 ELSE 1 END *
                         CASE WHEN m.g[2] = '' THEN 0 WHEN length(m.g[2]) > 5 THEN 32769
                              ELSE coalesce(least(32769, m.g[2]::integer), 32769) END))
              FROM regexp_match(answer, '^[ \t]*([+-]?)0*([0-9]*)') AS m(g)) -- sign, digits
        END AS value) v
$f$;
CREATE OR REPLACE FUNCTION kantan_mark(answer text, expected integer)
RETURNS text LANGUAGE sql IMMUTABLE AS $f$
    SELECT r.mark FROM public.kantan_read_answer(answer, expected) r
$f$;

-- One row per learner who sends: their sends wait for one another here, so that the hour's
-- count below sees every attempt sent before (a learner's own sessions, however many).
CREATE TABLE IF NOT EXISTS senders (
    learner name PRIMARY KEY,
    sends bigint NOT NULL DEFAULT 0
);

-- The class record's bounds, the owner's to change (a learner's session settings are theirs,
-- so none of these is one): how many of one learner's attempts may arrive within an hour.
CREATE TABLE IF NOT EXISTS limits (
    name text PRIMARY KEY,
    value integer NOT NULL
);
INSERT INTO limits VALUES ('arrivals_per_hour', 2000) ON CONFLICT (name) DO NOTHING;

-- The one way attempts arrive: the attempts, a JSON array of objects with their columns, and
-- their problems column by column, twenty an attempt in the attempts' order (an array of
-- numbers or texts is read in a fraction of the time an object a problem took). A copy sent
-- twice is stored once; one that is not as the drill makes it is refused with the whole call.
-- More than a real learner can grade (200 sets in any hour of grading, of those that arrived
-- within the last hour), or more of a learner's attempts arriving within an hour than the
-- limit (2000, generous for weeks of backlog), is refused with SQLSTATE KK429, which means
-- "send it again later": taken after the hour.
DROP TRIGGER IF EXISTS attempt_arrives ON attempts;
DROP FUNCTION IF EXISTS kantan_attempt_arrives();
CREATE OR REPLACE FUNCTION kantan_send_rows(attempts jsonb, p_row smallint[],
                                            p_left integer[], p_operator text[],
                                            p_right integer[], p_expected integer[],
                                            p_answer text[], p_mark text[], p_ms integer[])
RETURNS void
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, public, pg_temp
    SET lock_timeout = '5s' AS $f$
DECLARE
    who name := session_user;
    fault text;
    n integer;
    rows public.attempts[];  -- the attempts, read out of the JSON once
    keys uuid[];
    taken uuid[];
    earliest timestamptz;
    latest timestamptz;
    busiest bigint;
BEGIN
    IF jsonb_typeof(attempts) IS DISTINCT FROM 'array' OR jsonb_array_length(attempts) > 1000 THEN
        RAISE EXCEPTION 'a batch is an array of at most 1000 attempts'
            USING ERRCODE = 'check_violation';
    END IF;
    n := jsonb_array_length(attempts);
    IF EXISTS (SELECT FROM unnest(ARRAY[cardinality(p_row), cardinality(p_left),
                                        cardinality(p_operator), cardinality(p_right),
                                        cardinality(p_expected), cardinality(p_answer),
                                        cardinality(p_mark), cardinality(p_ms)]) AS c(k)
               WHERE c.k IS DISTINCT FROM 20 * n) THEN
        RAISE EXCEPTION 'an attempt has twenty problems, rows 1 to 20'
            USING ERRCODE = 'check_violation';
    END IF;
    -- A sender that holds its transaction open holds only its own rows, and not for long.
    PERFORM set_config('idle_in_transaction_session_timeout', '30s', false);
    -- The learner's row, held until commit: one send of a learner at a time.
    INSERT INTO public.senders AS s (learner) VALUES (who)
        ON CONFLICT (learner) DO UPDATE SET sends = s.sends + 1;
    IF EXISTS (SELECT FROM jsonb_array_elements(attempts) e(item)
               WHERE jsonb_typeof(e.item) IS DISTINCT FROM 'object') THEN
        RAISE EXCEPTION 'an attempt is an object with its problems'
            USING ERRCODE = 'check_violation';
    END IF;
    SELECT array_agg(a ORDER BY e.i), array_agg(a.uid ORDER BY e.i) INTO rows, keys
    FROM jsonb_array_elements(attempts) WITH ORDINALITY AS e(item, i)
    CROSS JOIN LATERAL jsonb_populate_record(NULL::public.attempts, e.item) a;
    -- Every attempt's shape in one statement (a statement an attempt was most of a send's
    -- time); the first attempt out of shape is said.
    SELECT x.fault INTO fault
    FROM (SELECT t.i, CASE
        WHEN t.graded_at_text IS NULL OR t.graded_at_text !~
             '^[0-9]{4}-[0-9]{2}-[0-9]{2}T[0-9]{2}:[0-9]{2}:[0-9]{2}[+-][0-9]{2}:[0-9]{2}$'
            THEN 'the time is not written as the drill writes it'
        WHEN t.graded_at IS DISTINCT FROM t.graded_at_text::timestamptz
            THEN 'the time and its text differ'
        WHEN NOT t.rows_ok THEN 'an attempt has twenty problems, rows 1 to 20'
        WHEN NOT t.marks_ok THEN 'a problem is not as the drill poses and marks it'
        WHEN (t.c, t.w, t.b) IS DISTINCT FROM (t.correct, t.wrong, t.blank)
            THEN 'the counts are not the marks' END AS fault
    FROM (SELECT a.ordinality AS i, a.graded_at, a.graded_at_text, a.correct, a.wrong, a.blank,
                 p.*
          FROM unnest(rows) WITH ORDINALITY AS a
          JOIN (SELECT (q.k - 1) / 20 + 1 AS attempt,
                       count(DISTINCT q.row) = 20 AND bool_and(q.row BETWEEN 1 AND 20) AS rows_ok,
                       bool_and(q.operator IN ('+', '-', 'x', '/')
                                AND q.expected = public.kantan_expected(q.operator, q.left_operand,
                                                                        q.right_operand)
                                AND q.mark = r.mark) AS marks_ok,
                       count(*) FILTER (WHERE q.mark = '正') AS c,
                       count(*) FILTER (WHERE q.mark = '誤') AS w,
                       count(*) FILTER (WHERE q.mark = '無') AS b
                FROM unnest(p_row, p_left, p_operator, p_right, p_expected, p_answer, p_mark)
                     WITH ORDINALITY AS q(row, left_operand, operator, right_operand, expected,
                                          answer, mark, k)
                CROSS JOIN LATERAL public.kantan_read_answer(q.answer, q.expected) r
                GROUP BY 1) p ON p.attempt = a.ordinality) t
    ) x
    WHERE x.fault IS NOT NULL ORDER BY x.i LIMIT 1;
    IF fault IS NOT NULL THEN
        RAISE EXCEPTION '%', fault USING ERRCODE = 'check_violation';
    END IF;
    -- The attempts, booked to the role that logged in; one already there is left as it is.
    WITH stored AS (
        INSERT INTO public.attempts (uid, learner, graded_at, graded_at_text, operation, lengths,
                                     seed, reposed, correct, wrong, blank, seconds,
                                     received_at, practice)
        SELECT a.uid, who, a.graded_at, a.graded_at_text, a.operation, a.lengths, a.seed,
               a.reposed, a.correct, a.wrong, a.blank, a.seconds, clock_timestamp(),
               coalesce(a.practice, false)
        FROM unnest(rows) WITH ORDINALITY AS a
        ORDER BY a.ordinality
        ON CONFLICT (uid) DO NOTHING
        RETURNING uid, graded_at)
    SELECT array_agg(uid), min(graded_at), max(graded_at) INTO taken, earliest, latest
    FROM stored;
    IF taken IS NULL THEN
        RETURN;
    END IF;
    -- More than a learner can grade: the busiest hour that holds an attempt taken, of those
    -- that arrived within the last hour, whatever order a backlog arrives in (each hour that
    -- starts at an attempt).
    SELECT max(h.within) INTO busiest
    FROM (SELECT count(*) OVER w AS within, bool_or(x.uid = ANY (taken)) OVER w AS holds
          FROM public.attempts x
          WHERE x.learner = who AND x.graded_at > earliest - interval '1 hour'
            AND x.graded_at < latest + interval '1 hour'
            AND x.received_at > clock_timestamp() - interval '1 hour'
          WINDOW w AS (ORDER BY x.graded_at RANGE BETWEEN CURRENT ROW
                       AND interval '1 hour' FOLLOWING)) h
    WHERE h.holds;
    IF busiest > 200 THEN
        RAISE EXCEPTION 'more than 200 attempts in an hour: send it again later'
            USING ERRCODE = 'KK429';
    END IF;
    -- What arrived within the last hour (the newest arrivals of the class, by their index).
    IF (SELECT count(*) FROM public.attempts x
        WHERE x.received_at > clock_timestamp() - interval '1 hour' AND x.learner = who) >
       (SELECT l.value FROM public.limits l WHERE l.name = 'arrivals_per_hour') THEN
        RAISE EXCEPTION 'more attempts arrived within an hour than the class record takes: send '
                        'them again later' USING ERRCODE = 'KK429';
    END IF;
    -- The problems of the attempts taken, in one statement: the tally grows once a batch.
    -- (Nearly always every attempt is new; then none is looked for among those taken.)
    INSERT INTO public.problems (uid, row, left_operand, operator, right_operand, expected,
                                 answer, mark, answer_ms)
    SELECT keys[(q.k - 1) / 20 + 1], q.row, q.left_operand, q.operator, q.right_operand,
           q.expected, q.answer, q.mark, q.answer_ms
    FROM unnest(p_row, p_left, p_operator, p_right, p_expected, p_answer, p_mark, p_ms)
         WITH ORDINALITY AS q(row, left_operand, operator, right_operand, expected, answer, mark,
                              answer_ms, k)
    WHERE cardinality(taken) = n OR keys[(q.k - 1) / 20 + 1] = ANY (taken);
END
$f$;

-- The same from a JSON array of attempts, each with its "problems" (an array of twenty
-- objects with their columns), as senders before kantan_send_rows() sent them.
CREATE OR REPLACE FUNCTION kantan_send(batch jsonb) RETURNS void
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, public, pg_temp AS $f$
DECLARE
    -- A batch that is not an array of attempts goes on as it is, to be refused there.
    shaped boolean := CASE WHEN jsonb_typeof(batch) = 'array'
                           THEN jsonb_array_length(batch) <= 1000 END;
    p record;
BEGIN
    IF shaped THEN
        IF EXISTS (SELECT FROM jsonb_array_elements(batch) e(item)
                   WHERE jsonb_typeof(e.item) IS DISTINCT FROM 'object'
                      OR jsonb_typeof(e.item -> 'problems') IS DISTINCT FROM 'array') THEN
            RAISE EXCEPTION 'an attempt is an object with its problems'
                USING ERRCODE = 'check_violation';
        END IF;
        IF EXISTS (SELECT FROM jsonb_array_elements(batch) e(item)
                   WHERE jsonb_array_length(e.item -> 'problems') <> 20) THEN
            RAISE EXCEPTION 'an attempt has twenty problems, rows 1 to 20'
                USING ERRCODE = 'check_violation';
        END IF;
    END IF;
    SELECT coalesce(array_agg(q.row ORDER BY e.i, j.k), '{}') AS row,
           coalesce(array_agg(q.left_operand ORDER BY e.i, j.k), '{}') AS l,
           coalesce(array_agg(q.operator ORDER BY e.i, j.k), '{}') AS op,
           coalesce(array_agg(q.right_operand ORDER BY e.i, j.k), '{}') AS r,
           coalesce(array_agg(q.expected ORDER BY e.i, j.k), '{}') AS expected,
           coalesce(array_agg(q.answer ORDER BY e.i, j.k), '{}') AS answer,
           coalesce(array_agg(q.mark ORDER BY e.i, j.k), '{}') AS mark,
           coalesce(array_agg(q.answer_ms ORDER BY e.i, j.k), '{}') AS ms INTO p
    FROM (SELECT batch WHERE shaped) b
    CROSS JOIN LATERAL jsonb_array_elements(b.batch) WITH ORDINALITY AS e(item, i)
    CROSS JOIN LATERAL jsonb_array_elements(e.item -> 'problems') WITH ORDINALITY AS j(v, k)
    CROSS JOIN LATERAL jsonb_populate_record(NULL::public.problems, j.v) q;
    PERFORM public.kantan_send_rows(batch, p.row, p.l, p.op, p.r, p.expected, p.answer, p.mark,
                                    p.ms);
END
$f$;

-- Record windows look at kantan_arrivals() (below); a send raises no notification (a queue of
-- notifications that a listener let fill would stop every send).
DROP TRIGGER IF EXISTS attempts_committed ON attempts;
DROP FUNCTION IF EXISTS kantan_attempts_committed();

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
    first_at timestamptz,  -- the oldest answer: a report looking back stops there
    PRIMARY KEY (learner, operator, left_operand, right_operand)
);
ALTER TABLE facts ADD COLUMN IF NOT EXISTS first_at timestamptz;
-- One fact's answers, for the list of them. The operands first, compared as numbers, and
-- the sign (a text, compared in the database's collation) only between equal ones. (Made
-- afresh where an older file made it sign first.)
DO $$
BEGIN
    IF EXISTS (SELECT FROM pg_indexes WHERE schemaname = 'public' AND indexname = 'problems_by_fact'
               AND indexdef LIKE '%(operator, left_operand, right_operand)%') THEN
        DROP INDEX public.problems_by_fact;
    END IF;
END
$$;
CREATE INDEX IF NOT EXISTS problems_by_fact ON problems (left_operand, right_operand, operator)
    WHERE right_operand BETWEEN 0 AND 9;

-- Whether a problem is a fact: + and x of two operands 0 to 9; - with the right operand and
-- the answer 0 to 9; / with a divisor 1 to 9 and an answer 0 to 9, exactly.
CREATE OR REPLACE FUNCTION kantan_is_fact(op text, l integer, r integer, e integer)
RETURNS boolean LANGUAGE sql IMMUTABLE AS $f$
    SELECT (op IN ('+', 'x') AND l BETWEEN 0 AND 9 AND r BETWEEN 0 AND 9)
        OR (op = '-' AND r BETWEEN 0 AND 9 AND e BETWEEN 0 AND 9 AND l - r = e)
        OR (op = '/' AND r BETWEEN 1 AND 9 AND e BETWEEN 0 AND 9 AND r * e = l)
$f$;

-- A fact's number, 1 to 400: 100 a sign, by its operands (- and / by the right operand and the
-- answer, as their left operands reach 18 and 81).
CREATE OR REPLACE FUNCTION kantan_fact_number(op text, l integer, r integer, e integer)
RETURNS integer LANGUAGE sql IMMUTABLE AS $f$
    SELECT 1 + CASE op WHEN '+' THEN 0 WHEN 'x' THEN 100 WHEN '-' THEN 200 ELSE 300 END
             + CASE WHEN op IN ('+', 'x') THEN l ELSE e END * 10 + r
$f$;

-- The tally and the memory take in a transaction's problems once, as it commits: a
-- transaction of many statements updates each fact's row once, not once a statement (every
-- version of a row it makes stays until it ends, and each later statement looked the row up
-- along them all). Each statement notes its problems' attempts; a deferred trigger on that note
-- takes them all in at the commit (its first event: the events after it find none left).
-- A sender with a backlog may leave its transactions' notes for kantan_take_in() instead
-- (below), which it calls on a second connection while it stores the next batch.
CREATE TABLE IF NOT EXISTS problems_arrived (uids uuid[] NOT NULL);
ALTER TABLE problems_arrived ADD COLUMN IF NOT EXISTS id bigint GENERATED ALWAYS AS IDENTITY,
    ADD COLUMN IF NOT EXISTS learner name NOT NULL DEFAULT session_user,
    ADD COLUMN IF NOT EXISTS noted_by xid8 NOT NULL DEFAULT pg_current_xact_id();

-- An attempt's instant in ms since 1970, and its day on the learner's own calendar (the date
-- of the time as the drill wrote it), as the memory counts them.
CREATE OR REPLACE FUNCTION kantan_at_ms(at timestamptz) RETURNS bigint
LANGUAGE sql STABLE AS $f$
    SELECT (floor(extract(epoch FROM at) * 1000))::bigint
$f$;
CREATE OR REPLACE FUNCTION kantan_day(at_text text) RETURNS integer
LANGUAGE sql STABLE AS $f$
    SELECT substring(at_text FROM 1 FOR 10)::date - date '1970-01-01'
$f$;

-- The answers of the attempts named: each attempt with its problems, looked up by its key on
-- its own (OFFSET 0 keeps the planner from one join, which, with the stale figures of a table
-- a backlog is filling, scans every problem). With the attempt's time in ms since 1970 and
-- its day on the learner's calendar, worked out once an attempt. Inlined where it is read.
DROP FUNCTION IF EXISTS kantan_answers_of(uuid[]);
CREATE FUNCTION kantan_answers_of(fresh uuid[])
RETURNS TABLE (learner name, graded_at timestamptz, graded_at_text text, uid uuid, "row" smallint,
               operator text, left_operand integer, right_operand integer, expected integer,
               mark text, answer_ms integer, at_ms bigint, day integer)
LANGUAGE sql STABLE AS $f$
    SELECT t.learner, t.graded_at, t.graded_at_text, t.uid, p.row, p.operator, p.left_operand,
           p.right_operand, p.expected, p.mark, p.answer_ms, t.at_ms, t.day
    FROM unnest(fresh) AS k(uid)
    CROSS JOIN LATERAL (
        SELECT a.learner, a.graded_at, a.graded_at_text, a.uid,
               public.kantan_at_ms(a.graded_at) AS at_ms,
               public.kantan_day(a.graded_at_text) AS day
        FROM public.attempts a WHERE a.uid = k.uid OFFSET 0) t
    CROSS JOIN LATERAL (
        SELECT q.row, q.operator, q.left_operand, q.right_operand, q.expected, q.mark, q.answer_ms
        FROM public.problems q WHERE q.uid = k.uid OFFSET 0) p
$f$;

-- The tally grows by the problems of the attempts named: each fact's counts, its three newest
-- answers (newest first by the attempt's time, then its uid and the row, as the readers order),
-- and its first answer.
DROP TRIGGER IF EXISTS fact_answered ON problems;
DROP FUNCTION IF EXISTS kantan_fact_answered();
DROP TRIGGER IF EXISTS facts_answered ON problems;
DROP FUNCTION IF EXISTS kantan_facts_answered();
CREATE OR REPLACE FUNCTION kantan_facts_take(fresh uuid[]) RETURNS void
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, public, pg_temp
    -- A large transaction's problems sorted in memory; no JIT (it took longer than the run).
    SET work_mem = '64MB' SET jit = off AS $f$
BEGIN
    INSERT INTO public.facts AS f
    SELECT n.learner, max(n.operator), max(n.left_operand), max(n.right_operand),
        max(n.expected), count(*),
        count(*) FILTER (WHERE n.mark = '正'), count(*) FILTER (WHERE n.mark = '誤'),
        count(*) FILTER (WHERE n.mark = '無'),
        max(n.at) FILTER (WHERE n.k = 1), (array_agg(n.uid) FILTER (WHERE n.k = 1))[1],
        max(n.row) FILTER (WHERE n.k = 1), max(n.mark) FILTER (WHERE n.k = 1),
        max(n.answer_ms) FILTER (WHERE n.k = 1),
        max(n.at) FILTER (WHERE n.k = 2), (array_agg(n.uid) FILTER (WHERE n.k = 2))[1],
        max(n.row) FILTER (WHERE n.k = 2), max(n.mark) FILTER (WHERE n.k = 2),
        max(n.answer_ms) FILTER (WHERE n.k = 2),
        max(n.at) FILTER (WHERE n.k = 3), (array_agg(n.uid) FILTER (WHERE n.k = 3))[1],
        max(n.row) FILTER (WHERE n.k = 3), max(n.mark) FILTER (WHERE n.k = 3),
        max(n.answer_ms) FILTER (WHERE n.k = 3),
        min(n.at)
    -- (Each fact by a number, as the memory numbers them: sorting a large transaction's
    -- problems by the sign, a text in the database's collation, took half the time.)
    FROM (SELECT x.*, row_number() OVER (PARTITION BY x.fact, x.learner
                                         ORDER BY x.at DESC, x.uid DESC, x.row DESC) AS k
          FROM (SELECT a.learner, a.graded_at AS at, a.uid, a.row, a.operator, a.left_operand,
                       a.right_operand, a.expected, a.mark, a.answer_ms,
                       public.kantan_fact_number(a.operator, a.left_operand, a.right_operand,
                                                 a.expected) AS fact
                FROM public.kantan_answers_of(fresh) a
                WHERE public.kantan_is_fact(a.operator, a.left_operand, a.right_operand,
                                            a.expected)) x) n
    GROUP BY n.fact, n.learner
    ON CONFLICT (learner, operator, left_operand, right_operand) DO UPDATE
    SET posed = f.posed + excluded.posed, correct = f.correct + excluded.correct,
        wrong = f.wrong + excluded.wrong, blank = f.blank + excluded.blank,
        first_at = least(f.first_at, excluded.first_at),  -- an older attempt may arrive later
        -- The three newest of the old three and the new three, numbered once (an aggregate a
        -- column, each sorting the six on its own, cost a batch 2 % more).
        (at1, attempt1, row1, mark1, ms1, at2, attempt2, row2, mark2, ms2,
         at3, attempt3, row3, mark3, ms3) = (
            SELECT max(x.at) FILTER (WHERE x.k = 1), (array_agg(x.uid) FILTER (WHERE x.k = 1))[1],
                   max(x.row) FILTER (WHERE x.k = 1), max(x.mark) FILTER (WHERE x.k = 1),
                   max(x.ms) FILTER (WHERE x.k = 1),
                   max(x.at) FILTER (WHERE x.k = 2), (array_agg(x.uid) FILTER (WHERE x.k = 2))[1],
                   max(x.row) FILTER (WHERE x.k = 2), max(x.mark) FILTER (WHERE x.k = 2),
                   max(x.ms) FILTER (WHERE x.k = 2),
                   max(x.at) FILTER (WHERE x.k = 3), (array_agg(x.uid) FILTER (WHERE x.k = 3))[1],
                   max(x.row) FILTER (WHERE x.k = 3), max(x.mark) FILTER (WHERE x.k = 3),
                   max(x.ms) FILTER (WHERE x.k = 3)
            FROM (SELECT v.*, row_number() OVER (ORDER BY v.at DESC, v.uid DESC, v.row DESC) AS k
                  FROM (VALUES (f.at1, f.attempt1, f.row1, f.mark1, f.ms1),
                               (f.at2, f.attempt2, f.row2, f.mark2, f.ms2),
                               (f.at3, f.attempt3, f.row3, f.mark3, f.ms3),
                               (excluded.at1, excluded.attempt1, excluded.row1, excluded.mark1,
                                excluded.ms1),
                               (excluded.at2, excluded.attempt2, excluded.row2, excluded.mark2,
                                excluded.ms2),
                               (excluded.at3, excluded.attempt3, excluded.row3, excluded.mark3,
                                excluded.ms3)) AS v(at, uid, row, mark, ms)
                  WHERE v.at IS NOT NULL) x);
END
$f$;

-- Each statement's problems noted by their attempts, which must be there.
CREATE OR REPLACE FUNCTION kantan_problems_arrived() RETURNS trigger
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, public, pg_temp AS $f$
DECLARE
    uids uuid[];
    stored integer;
BEGIN
    SELECT array_agg(DISTINCT uid) INTO uids FROM new_problems;
    IF uids IS NULL THEN
        RETURN NULL;
    END IF;
    -- A note a learner: each learner's are taken in under their own lock.
    WITH found AS MATERIALIZED (
        SELECT a.learner, a.uid FROM unnest(uids) AS u(uid)
        CROSS JOIN LATERAL (SELECT t.learner, t.uid FROM public.attempts t
                            WHERE t.uid = u.uid OFFSET 0) a),
    noted AS (INSERT INTO public.problems_arrived (uids, learner)
              SELECT array_agg(f.uid), f.learner FROM found f GROUP BY f.learner)
    SELECT count(*) INTO stored FROM found;
    IF stored <> cardinality(uids) THEN
        RAISE EXCEPTION 'a problem of an attempt that is not stored'
            USING ERRCODE = 'foreign_key_violation';
    END IF;
    RETURN NULL;
END
$f$;
-- Nor does an attempt go, or change its key, while it has problems.
CREATE OR REPLACE FUNCTION kantan_attempts_changed() RETURNS trigger
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, public, pg_temp AS $f$
DECLARE
    gone boolean;
BEGIN
    IF TG_OP = 'DELETE' THEN
        gone := EXISTS (SELECT FROM old_attempts o
                        WHERE EXISTS (SELECT FROM public.problems p WHERE p.uid = o.uid));
    ELSE
        gone := EXISTS (SELECT FROM old_attempts o
                        WHERE NOT EXISTS (SELECT FROM new_attempts n WHERE n.uid = o.uid)
                          AND EXISTS (SELECT FROM public.problems p WHERE p.uid = o.uid));
    END IF;
    IF gone THEN
        RAISE EXCEPTION 'an attempt that has problems stays'
            USING ERRCODE = 'foreign_key_violation';
    END IF;
    RETURN NULL;
END
$f$;
DROP TRIGGER IF EXISTS attempts_deleted ON attempts;
CREATE TRIGGER attempts_deleted AFTER DELETE ON attempts REFERENCING OLD TABLE AS old_attempts
    FOR EACH STATEMENT EXECUTE FUNCTION kantan_attempts_changed();
DROP TRIGGER IF EXISTS attempts_updated ON attempts;
CREATE TRIGGER attempts_updated AFTER UPDATE ON attempts
    REFERENCING OLD TABLE AS old_attempts NEW TABLE AS new_attempts
    FOR EACH STATEMENT EXECUTE FUNCTION kantan_attempts_changed();
DROP TRIGGER IF EXISTS problems_arrive ON problems;
CREATE TRIGGER problems_arrive AFTER INSERT ON problems REFERENCING NEW TABLE AS new_problems
    FOR EACH STATEMENT EXECUTE FUNCTION kantan_problems_arrived();

-- A row a learner: whoever takes that learner's answers into their memory holds it until the
-- commit, so that two transactions do not both start from the same memory. Nobody but the
-- owner's functions may read or lock it (a key of pg_advisory_lock anyone can compute let any
-- learner stall a classmate's sends). It also counts the take-ins, which the windows look at.
CREATE TABLE IF NOT EXISTS memory_locks (
    learner name PRIMARY KEY,
    taken bigint NOT NULL DEFAULT 0
);

-- The noted attempts' problems into the tally, and each learner's into their memory: the
-- notes named, and with leftovers, those of their learners left over from earlier
-- transactions (older: taken in first). Each learner's memory is read and written under their
-- own lock, taken in the learners' order, so that two transactions taking in one learner's
-- answers do not both start from the same memory.
CREATE OR REPLACE FUNCTION kantan_take_noted(notes bigint[], leftovers boolean) RETURNS void
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, public, pg_temp
    SET lock_timeout = '5s' AS $f$
DECLARE
    who name;
    taken public.problems_arrived[];
    fresh uuid[];
    n record;
BEGIN
    FOR who IN SELECT DISTINCT a.learner FROM public.problems_arrived a
               WHERE a.id = ANY (notes) ORDER BY 1 LOOP
        -- The learner's row, held until the commit; counted, for the windows' look.
        INSERT INTO public.memory_locks AS m (learner) VALUES (who)
            ON CONFLICT (learner) DO UPDATE SET taken = m.taken + 1;
    END LOOP;
    -- Notes another transaction took in meanwhile are gone (waited for, then passed over).
    WITH noted AS (DELETE FROM public.problems_arrived a
                   WHERE a.id = ANY (notes)
                      OR leftovers AND a.learner IN (SELECT b.learner
                                                     FROM public.problems_arrived b
                                                     WHERE b.id = ANY (notes))
                   RETURNING a.*)
    SELECT array_agg(noted) INTO taken FROM noted;
    SELECT array_agg(DISTINCT u.uid) INTO fresh FROM unnest(taken) t, unnest(t.uids) AS u(uid);
    IF fresh IS NULL THEN
        RETURN;
    END IF;
    PERFORM public.kantan_facts_take(fresh);
    -- Each note is one learner's (the arrival found them).
    FOR n IN
        SELECT t.learner, array_agg(DISTINCT u.uid) AS uids
        FROM unnest(taken) t, unnest(t.uids) AS u(uid)
        GROUP BY t.learner ORDER BY t.learner
    LOOP
        PERFORM public.kantan_memory_take(n.learner, n.uids);
    END LOOP;
END
$f$;

-- At the commit: this transaction's notes (unless its sender takes them in itself).
CREATE OR REPLACE FUNCTION kantan_problems_committing() RETURNS trigger
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, public, pg_temp
    SET lock_timeout = '5s' AS $f$
DECLARE
    mine bigint[];
BEGIN
    IF current_setting('kantan.take_in', true) = 'later' THEN
        RETURN NULL;
    END IF;
    SELECT array_agg(a.id) INTO mine FROM public.problems_arrived a
    WHERE a.noted_by = pg_current_xact_id();
    IF mine IS NOT NULL THEN -- (none left at a later event of this commit)
        PERFORM public.kantan_take_noted(mine, true);
    END IF;
    RETURN NULL;
END
$f$;

-- The notes left for later, the oldest first, a few at a time: true while more are left. A
-- sender sending a backlog calls it on a second connection while it stores the next batch
-- (whose commit then leaves its notes: SET kantan.take_in = 'later'), so that a backlog takes
-- the time of storing it, not of storing and taking in; a sender that stops between the two
-- leaves its notes to its learner's next commit, or the next call of anyone.
CREATE OR REPLACE FUNCTION kantan_take_in() RETURNS boolean
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, public, pg_temp
    SET lock_timeout = '5s' AS $f$
DECLARE
    oldest bigint[];
BEGIN
    SELECT array_agg(a.id) INTO oldest
    FROM (SELECT a.id FROM public.problems_arrived a ORDER BY a.id LIMIT 10) a;
    IF oldest IS NULL THEN
        RETURN false;
    END IF;
    -- What it took is its classmates' too: a transaction left open after it ends soon.
    PERFORM set_config('idle_in_transaction_session_timeout', '5s', false);
    PERFORM public.kantan_take_noted(oldest, false);
    RETURN EXISTS (SELECT FROM public.problems_arrived);
END
$f$;
DROP TRIGGER IF EXISTS problems_committing ON problems_arrived;
CREATE CONSTRAINT TRIGGER problems_committing AFTER INSERT ON problems_arrived
    DEFERRABLE INITIALLY DEFERRED FOR EACH ROW EXECUTE FUNCTION kantan_problems_committing();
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
            max(answer_ms) FILTER (WHERE n = 3), min(graded_at)
        FROM (SELECT a.learner, a.graded_at, p.uid, p.row, p.operator, p.left_operand,
                  p.right_operand, p.expected, p.mark, p.answer_ms,
                  row_number() OVER (PARTITION BY a.learner, p.operator, p.left_operand,
                      p.right_operand ORDER BY a.graded_at DESC, a.uid DESC, p.row DESC) AS n
              FROM problems p JOIN attempts a ON a.uid = p.uid
              WHERE a.set_aside IS NULL
                AND kantan_is_fact(p.operator, p.left_operand, p.right_operand, p.expected))
            answers
        GROUP BY learner, operator, left_operand, right_operand;
    END IF;
    -- A tally kept before its oldest answers were (the one just made has them): found once
    -- from the answers.
    IF EXISTS (SELECT FROM facts WHERE first_at IS NULL) THEN
        UPDATE facts f SET first_at = o.first
        FROM (SELECT a.learner, p.operator, p.left_operand, p.right_operand,
                     min(a.graded_at) AS first
              FROM problems p JOIN attempts a ON a.uid = p.uid
              WHERE kantan_is_fact(p.operator, p.left_operand, p.right_operand, p.expected)
              GROUP BY 1, 2, 3, 4) o
        WHERE f.first_at IS NULL AND f.learner = o.learner AND f.operator = o.operator
          AND f.left_operand = o.left_operand AND f.right_operand = o.right_operand;
    END IF;
END
$$;

-- The memory of each learner's facts (FSRS-6 with its published default parameters), kept
-- beside the tally as the answers arrive, as the local record keeps it (but for attempts that
-- arrive late, below): each answer graded at
-- the threshold the learner had when they gave it (3.0 s plus their input time above 1.0 s,
-- at most 10 s; the input time the median of their newest 20 right answers, at least 5, to
-- facts that need no recall). Readers judge 覚えた and 復習 from it without every answer.
CREATE TABLE IF NOT EXISTS fact_memory (
    learner name NOT NULL,
    operator text NOT NULL,
    left_operand integer NOT NULL,
    right_operand integer NOT NULL,
    stability double precision NOT NULL,
    difficulty double precision NOT NULL,
    last_ms bigint NOT NULL,       -- the newest answer's instant, ms since 1970
    last_day integer NOT NULL,     -- its day on the learner's own calendar
    reviews integer NOT NULL,
    box integer NOT NULL DEFAULT 0,          -- fluent answers in a row, once a day, at most 8
    slow boolean NOT NULL DEFAULT false,     -- the last answer right but not fluent
    PRIMARY KEY (learner, operator, left_operand, right_operand)
);
-- A memory from before the box: made afresh (below), since the box needs every answer.
DO $$
BEGIN
    IF NOT EXISTS (SELECT FROM information_schema.columns WHERE table_schema = 'public'
                   AND table_name = 'fact_memory' AND column_name = 'box') THEN
        ALTER TABLE public.fact_memory ADD COLUMN box integer NOT NULL DEFAULT 0,
            ADD COLUMN slow boolean NOT NULL DEFAULT false;
        IF to_regclass('public.learner_memory') IS NOT NULL THEN
            TRUNCATE public.learner_memory;
        END IF;
        TRUNCATE public.fact_memory;
    END IF;
END
$$;
CREATE TABLE IF NOT EXISTS learner_memory (
    learner name PRIMARY KEY,
    input text NOT NULL,           -- the input times, newest first, comma-separated
    last_at timestamptz NOT NULL   -- the newest attempt taken in
);

CREATE OR REPLACE FUNCTION kantan_fsrs_w(i integer) RETURNS double precision
LANGUAGE sql IMMUTABLE AS $f$
    SELECT (ARRAY[0.212, 1.2931, 2.3065, 8.2956, 6.4133, 0.8334, 3.0194, 0.001, 1.8722,
                  0.1666, 0.796, 1.4835, 0.0614, 0.2629, 1.6483, 0.6014, 1.8729, 0.5425,
                  0.0912, 0.0658, 0.1542]::double precision[])[i + 1]
$f$;

-- The threshold of input times sorted smallest first: their median (1000 ms below five).
-- One expression, which the planner writes into the memory's loop that keeps such a list.
CREATE OR REPLACE FUNCTION kantan_threshold_sorted(ms integer[]) RETURNS integer
LANGUAGE sql IMMUTABLE AS $f$
    SELECT least(10000, 3000 + (greatest(0, CASE WHEN cardinality(ms) < 5 THEN 1000
        WHEN cardinality(ms) % 2 = 1 THEN ms[cardinality(ms) / 2 + 1]
        ELSE (ms[cardinality(ms) / 2] + ms[cardinality(ms) / 2 + 1]) / 2 END - 1000)
        + 50) / 100 * 100)
$f$;
CREATE OR REPLACE FUNCTION kantan_threshold(input text) RETURNS integer
LANGUAGE sql IMMUTABLE AS $f$
    SELECT public.kantan_threshold_sorted(coalesce(array_agg(x::integer ORDER BY x::integer),
                                                   '{}'))
    FROM unnest(string_to_array(input, ',')) x WHERE x <> ''
$f$;

CREATE OR REPLACE FUNCTION kantan_needs_no_recall(op text, l integer, r integer)
RETURNS boolean LANGUAGE sql IMMUTABLE AS $f$
    SELECT CASE op WHEN 'x' THEN l <= 1 OR r <= 1 WHEN '+' THEN l = 0 OR r = 0
                   WHEN '-' THEN r = 0 WHEN '/' THEN r = 1 OR l = r ELSE false END
$f$;

CREATE OR REPLACE FUNCTION kantan_retrievability(days double precision,
                                                 stability double precision)
RETURNS double precision LANGUAGE sql IMMUTABLE AS $f$
    SELECT power(1.0 + (power(0.9, 1.0 / -kantan_fsrs_w(20)) - 1.0) * greatest(0.0, days)
                 / stability, -kantan_fsrs_w(20))
$f$;

-- One answer taken into a fact's memory (none yet: reviews = 0): its stability and its
-- difficulty, each a single expression of the memory before it (both read the difficulty
-- before the answer), so that the planner inlines them into the loop that calls them.
CREATE OR REPLACE FUNCTION kantan_fsrs_stability(s double precision, d double precision,
    reviews integer, elapsed_days integer, grade integer)
RETURNS double precision LANGUAGE sql IMMUTABLE AS $f$
    SELECT CASE
        WHEN reviews = 0 THEN least(100.0, greatest(0.1, kantan_fsrs_w(grade - 1)))
        -- Again the same day: the short-term step (a factor of at least 1 when recalled).
        WHEN elapsed_days <= 0 THEN least(36500.0, greatest(0.001, s
            * greatest(exp(kantan_fsrs_w(17) * (grade - 3 + kantan_fsrs_w(18)))
                       * power(s, -kantan_fsrs_w(19)),  -- above 0: the floor only when recalled
                       CASE WHEN grade <> 1 THEN 1.0 ELSE 0.0 END)))
        WHEN grade = 1 THEN least(36500.0, greatest(0.001, least(
            kantan_fsrs_w(11) * power(d, -kantan_fsrs_w(12))
                * (power(s + 1.0, kantan_fsrs_w(13)) - 1.0)
                * exp(kantan_fsrs_w(14) * (1.0 - kantan_retrievability(elapsed_days, s))),
            s / exp(kantan_fsrs_w(17) * kantan_fsrs_w(18)))))
        ELSE least(36500.0, greatest(0.001, s * (1.0 + exp(kantan_fsrs_w(8)) * (11.0 - d)
            * power(s, -kantan_fsrs_w(9))
            * (exp(kantan_fsrs_w(10) * (1.0 - kantan_retrievability(elapsed_days, s))) - 1.0)
            * CASE WHEN grade = 2 THEN kantan_fsrs_w(15) ELSE 1.0 END
            * CASE WHEN grade = 4 THEN kantan_fsrs_w(16) ELSE 1.0 END))) END
$f$;
CREATE OR REPLACE FUNCTION kantan_fsrs_difficulty(d double precision, reviews integer,
                                                  grade integer)
RETURNS double precision LANGUAGE sql IMMUTABLE AS $f$
    SELECT CASE WHEN reviews = 0
        THEN least(10.0, greatest(1.0, kantan_fsrs_w(4) - exp((grade - 1) * kantan_fsrs_w(5)) + 1.0))
        -- Damped towards the difficulty of an easy first answer.
        ELSE least(10.0, greatest(1.0,
            kantan_fsrs_w(7) * (kantan_fsrs_w(4) - exp(3 * kantan_fsrs_w(5)) + 1.0)
            + (1.0 - kantan_fsrs_w(7)) * (d + (-kantan_fsrs_w(6) * (grade - 3)) * (10.0 - d) / 9.0)))
        END
$f$;
CREATE OR REPLACE FUNCTION kantan_fsrs_step(INOUT stability double precision,
    INOUT difficulty double precision, reviews integer, elapsed_days integer, grade integer)
LANGUAGE sql IMMUTABLE AS $f$
    SELECT kantan_fsrs_stability(stability, difficulty, reviews, elapsed_days, grade),
           kantan_fsrs_difficulty(difficulty, reviews, grade)
$f$;

-- Takes a learner's answers in, in the order they were given: those of the attempts named, or
-- all of them afresh when none are named. An attempt that arrives older than answers already
-- taken in is taken in after them (its fact's newest answer stays the newest): made afresh,
-- the memory would cost a send the time of every answer the learner ever gave, and a large
-- record's send would run out of the statement's time for good.
DROP FUNCTION IF EXISTS kantan_memory_take(name, timestamptz);
CREATE OR REPLACE FUNCTION kantan_memory_take(who name, fresh uuid[]) RETURNS void
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, public, pg_temp
    SET work_mem = '64MB' SET jit = off AS $f$
DECLARE
    input text := '';
    recent integer[];  -- the input times, newest first
    sorted integer[];  -- the same, smallest first: the median read off it
    timed boolean := false;
    threshold integer;
    a record;
    f public.fact_memory;
    p integer;
    s double precision;
    d double precision;
    seen integer;
    elapsed integer;
    grade integer;
    -- Each fact's memory as its answers are taken in, at the fact's number (k below).
    ops text[] := '{}';
    ls integer[] := '{}';
    rs integer[] := '{}';
    ss double precision[] := '{}';
    ds double precision[] := '{}';
    reviews integer[] := '{}';
    last_days integer[] := '{}';
    last_mss bigint[] := '{}';
    boxes integer[] := '{}';
    slows boolean[] := '{}';
    fluent boolean;
    newest timestamptz;
BEGIN
    IF fresh IS NULL THEN
        DELETE FROM public.fact_memory WHERE learner = who;
    ELSE
        SELECT l.input INTO input FROM public.learner_memory l WHERE l.learner = who;
        input := coalesce(input, ''); -- a learner's first attempt
    END IF;
    SELECT coalesce(array_agg(x::integer ORDER BY o), '{}'),
           coalesce(array_agg(x::integer ORDER BY x::integer), '{}')
    INTO recent, sorted
    FROM unnest(string_to_array(input, ',')) WITH ORDINALITY AS u(x, o) WHERE x <> '';
    threshold := public.kantan_threshold_sorted(sorted);
    -- One pass in the order given: each answer graded at the threshold the learner had then
    -- (it changes only with a right answer to a fact that needs no recall) and taken into
    -- its fact's memory, read once a fact and written once at the end.
    FOR a IN
        -- The new attempts by their keys (or, made afresh, the learner's every attempt) and
        -- their problems: asked for in one join with the fact test and "fresh IS NULL OR",
        -- the planner took the learner's every attempt and the index of all facts for each
        -- batch, ever slower as a backlog went in.
        WITH mine AS MATERIALIZED (
            SELECT * FROM public.kantan_answers_of(fresh)
            UNION ALL
            SELECT t.learner, t.graded_at, t.graded_at_text, t.uid, p.row, p.operator,
                   p.left_operand, p.right_operand, p.expected, p.mark, p.answer_ms,
                   public.kantan_at_ms(t.graded_at), public.kantan_day(t.graded_at_text)
            FROM public.attempts t JOIN public.problems p ON p.uid = t.uid
            WHERE fresh IS NULL AND t.learner = who AND t.set_aside IS NULL)
        SELECT m.graded_at, m.operator, m.left_operand AS l, m.right_operand AS r,
               public.kantan_fact_number(m.operator, m.left_operand, m.right_operand,
                                         m.expected) AS k,
               m.mark = '正' AS right_, m.answer_ms AS ms,
               m.mark = '正' AND m.answer_ms IS NOT NULL
                   AND public.kantan_needs_no_recall(m.operator, m.left_operand,
                                                     m.right_operand) AS timed,
               m.at_ms, m.day
        FROM mine m
        WHERE m.learner = who
          AND public.kantan_is_fact(m.operator, m.left_operand, m.right_operand, m.expected)
        ORDER BY m.graded_at, m.uid, m.row
    LOOP
        IF ops[a.k] IS NULL THEN -- the fact's first answer here: its memory so far
            ops[a.k] := a.operator;
            ls[a.k] := a.l;
            rs[a.k] := a.r;
            SELECT * INTO f FROM public.fact_memory m
            WHERE m.learner = who AND m.operator = a.operator AND m.left_operand = a.l
              AND m.right_operand = a.r;
            ss[a.k] := coalesce(f.stability, 0);
            ds[a.k] := coalesce(f.difficulty, 0);
            reviews[a.k] := coalesce(f.reviews, 0);
            last_days[a.k] := f.last_day; -- none yet: the first answer's day
            last_mss[a.k] := f.last_ms;
            boxes[a.k] := coalesce(f.box, 0);
            slows[a.k] := coalesce(f.slow, false);
        END IF;
        grade := CASE WHEN NOT a.right_ THEN 1 WHEN a.ms IS NULL THEN 3
                      WHEN a.ms > threshold THEN 2 WHEN a.ms * 2 <= threshold THEN 4 ELSE 3 END;
        -- (Plain variables as the arguments: the planner writes the steps in then.)
        s := ss[a.k];
        d := ds[a.k];
        seen := reviews[a.k];
        elapsed := greatest(0, a.day - last_days[a.k]);
        -- The fluency box: a fluent answer (right within the threshold, or with no time) raises
        -- it once a day at most; any other answer sends it back to 0.
        fluent := a.right_ AND (a.ms IS NULL OR a.ms <= threshold);
        boxes[a.k] := CASE WHEN NOT fluent THEN 0
                           WHEN seen > 0 AND a.day = last_days[a.k] THEN boxes[a.k]
                           ELSE least(boxes[a.k] + 1, 8) END;
        slows[a.k] := a.right_ AND NOT fluent;
        ss[a.k] := public.kantan_fsrs_stability(s, d, seen, elapsed, grade);
        ds[a.k] := public.kantan_fsrs_difficulty(d, seen, grade);
        reviews[a.k] := reviews[a.k] + 1;
        last_days[a.k] := greatest(last_days[a.k], a.day);
        last_mss[a.k] := greatest(last_mss[a.k], a.at_ms);
        IF a.timed THEN -- the newest 20 input times; the oldest falls out of both lists
            recent := a.ms || recent;
            p := CASE WHEN cardinality(sorted) = 0 THEN 0 ELSE width_bucket(a.ms, sorted) END;
            sorted := sorted[1:p] || a.ms || sorted[p + 1:];
            WHILE cardinality(recent) > 20 LOOP
                p := array_position(sorted, recent[cardinality(recent)]);
                sorted := sorted[1:p - 1] || sorted[p + 1:];
                recent := recent[1:cardinality(recent) - 1];
            END LOOP;
            threshold := public.kantan_threshold_sorted(sorted);
            timed := true;
        END IF;
        newest := a.graded_at;
    END LOOP;
    IF newest IS NULL THEN
        RETURN;
    END IF;
    INSERT INTO public.fact_memory
    SELECT who, u.op, u.l, u.r, u.s, u.d, u.lm, u.ld, u.rv, u.b, u.sl
    FROM unnest(ops, ls, rs, ss, ds, last_mss, last_days, reviews, boxes, slows)
        AS u(op, l, r, s, d, lm, ld, rv, b, sl)
    WHERE u.op IS NOT NULL
    ON CONFLICT (learner, operator, left_operand, right_operand) DO UPDATE
    SET stability = excluded.stability, difficulty = excluded.difficulty,
        last_ms = excluded.last_ms, last_day = excluded.last_day, reviews = excluded.reviews,
        box = excluded.box, slow = excluded.slow;
    IF timed THEN
        input := array_to_string(recent, ',');
    END IF;
    INSERT INTO public.learner_memory VALUES (who, input, newest)
    ON CONFLICT (learner) DO UPDATE SET input = excluded.input,
        last_at = greatest(public.learner_memory.last_at, excluded.last_at);
END
$f$;

-- (Taken in at the commit, above.)
DROP TRIGGER IF EXISTS memory_answered ON problems;
DROP FUNCTION IF EXISTS kantan_memory_answered();
-- A class record from before the memory: made once from the answers it holds.
DO $$
DECLARE
    who name;
BEGIN
    IF NOT EXISTS (SELECT FROM learner_memory) THEN
        -- Read learner by learner: with no figures of the tables yet (a bulk load just
        -- made), the planner would scan every problem for each attempt. (An empty record is
        -- not analysed: its figures would say "empty" to every plan until autovacuum's.)
        IF EXISTS (SELECT FROM attempts) THEN
            ANALYZE public.attempts;
            ANALYZE public.problems;
        END IF;
        FOR who IN SELECT DISTINCT learner FROM attempts LOOP
            PERFORM kantan_memory_take(who, NULL);
        END LOOP;
    END IF;
END
$$;

-- The learners whose rows were set aside just now: their tally and memory made again from
-- the rows in use.
DO $$
DECLARE
    who name;
BEGIN
    FOR who IN SELECT learner FROM pg_temp.kantan_newly_set_aside LOOP
        DELETE FROM public.facts WHERE learner = who;
        PERFORM public.kantan_facts_take(ARRAY(SELECT uid FROM public.attempts
                                               WHERE learner = who AND set_aside IS NULL));
        PERFORM public.kantan_memory_take(who, NULL);
    END LOOP;
END
$$;

-- What changes when attempts arrive or are taken in, of what the caller may read: a record
-- window looks at it once a second and reads again when it changes.
CREATE OR REPLACE FUNCTION kantan_arrivals() RETURNS text
LANGUAGE sql STABLE SECURITY DEFINER SET search_path = pg_catalog, public, pg_temp AS $f$
    SELECT (SELECT coalesce(sum(s.sends), 0) FROM public.senders s
            WHERE s.learner = session_user
               OR pg_has_role(session_user, 'kantan_teacher', 'MEMBER')) || ' ' ||
           (SELECT coalesce(sum(m.taken), 0) FROM public.memory_locks m
            WHERE m.learner = session_user
               OR pg_has_role(session_user, 'kantan_teacher', 'MEMBER'))
$f$;

-- The administrator's tasks (the owner's only: granted to nobody).
-- A learner who leaves: every row of theirs, in every table that names a learner, and their
-- attempts' problems, here and in the archive, in one transaction; how many of each.
CREATE OR REPLACE FUNCTION kantan_forget(who name)
RETURNS TABLE (what text, removed bigint)
LANGUAGE plpgsql SET search_path = pg_catalog, public, pg_temp AS $f$
DECLARE
    t record;
    n bigint;
BEGIN
    FOR t IN SELECT s.nspname AS schema_name FROM pg_namespace s
             WHERE s.nspname IN ('archive', 'public')
               AND to_regclass(quote_ident(s.nspname) || '.problems') IS NOT NULL ORDER BY 1 LOOP
        EXECUTE format('DELETE FROM %1$I.problems p USING %1$I.attempts a '
                       'WHERE p.uid = a.uid AND a.learner = $1', t.schema_name) USING who;
        GET DIAGNOSTICS n = ROW_COUNT;
        what := t.schema_name || '.problems';
        removed := n;
        RETURN NEXT;
    END LOOP;
    FOR t IN SELECT c.table_schema, c.table_name FROM information_schema.columns c
             JOIN information_schema.tables b USING (table_schema, table_name)
             WHERE c.table_schema IN ('archive', 'public') AND c.column_name = 'learner'
               AND b.table_type = 'BASE TABLE'
             ORDER BY c.table_name = 'attempts', 1, 2 LOOP
        EXECUTE format('DELETE FROM %I.%I WHERE learner = $1', t.table_schema, t.table_name)
            USING who;
        GET DIAGNOSTICS n = ROW_COUNT;
        what := t.table_schema || '.' || t.table_name;
        removed := n;
        RETURN NEXT;
    END LOOP;
END
$f$;

-- A new school year: the attempts graded before a date (and their problems) move into the
-- schema archive, which teachers may read; the tallies and the memory of the learners they
-- were of are made again from what remains. How many of each moved.
CREATE SCHEMA IF NOT EXISTS archive;
CREATE TABLE IF NOT EXISTS archive.attempts (LIKE public.attempts);
CREATE TABLE IF NOT EXISTS archive.problems (LIKE public.problems);
-- (The archive keeps the columns the class record gains.)
DO $$
DECLARE
    c record;
BEGIN
    FOR c IN SELECT n.table_name, n.column_name, n.data_type FROM information_schema.columns n
             WHERE n.table_schema = 'public' AND n.table_name IN ('attempts', 'problems')
               AND NOT EXISTS (SELECT FROM information_schema.columns o
                               WHERE o.table_schema = 'archive' AND o.table_name = n.table_name
                                 AND o.column_name = n.column_name) LOOP
        EXECUTE format('ALTER TABLE archive.%I ADD COLUMN %I %s', c.table_name, c.column_name,
                       c.data_type);
    END LOOP;
END
$$;
CREATE OR REPLACE FUNCTION kantan_archive(before date)
RETURNS TABLE (what text, moved bigint)
LANGUAGE plpgsql SET search_path = pg_catalog, public, pg_temp AS $f$
DECLARE
    learners name[];
    who name;
    t text;
    n bigint;
BEGIN
    DROP TABLE IF EXISTS pg_temp.kantan_leaving;
    CREATE TEMP TABLE kantan_leaving ON COMMIT DROP AS
        SELECT uid, learner FROM public.attempts WHERE graded_at < before;
    SELECT array_agg(DISTINCT learner) INTO learners FROM pg_temp.kantan_leaving;
    FOREACH t IN ARRAY ARRAY['problems', 'attempts'] LOOP
        EXECUTE format('INSERT INTO archive.%1$I (%2$s) SELECT %2$s FROM public.%1$I '
                       'WHERE uid IN (SELECT uid FROM pg_temp.kantan_leaving)', t,
                       (SELECT string_agg(quote_ident(c.column_name), ', '
                                          ORDER BY c.ordinal_position)
                        FROM information_schema.columns c
                        WHERE c.table_schema = 'archive' AND c.table_name = t));
        GET DIAGNOSTICS n = ROW_COUNT;
        what := t;
        moved := n;
        RETURN NEXT;
    END LOOP;
    DELETE FROM public.problems WHERE uid IN (SELECT uid FROM pg_temp.kantan_leaving);
    DELETE FROM public.attempts WHERE uid IN (SELECT uid FROM pg_temp.kantan_leaving);
    FOREACH who IN ARRAY coalesce(learners, '{}') LOOP
        DELETE FROM public.facts WHERE learner = who;
        PERFORM public.kantan_facts_take(ARRAY(SELECT uid FROM public.attempts
                                               WHERE learner = who AND set_aside IS NULL));
        PERFORM public.kantan_memory_take(who, NULL);
        IF NOT EXISTS (SELECT FROM public.attempts WHERE learner = who) THEN
            DELETE FROM public.learner_memory WHERE learner = who;
        END IF;
    END LOOP;
END
$f$;

-- What was set aside, for the teacher.
CREATE OR REPLACE FUNCTION kantan_set_aside()
RETURNS TABLE (uid uuid, learner name, graded_at_text text, why text)
LANGUAGE sql STABLE SECURITY DEFINER SET search_path = pg_catalog, public, pg_temp AS $f$
    SELECT a.uid, a.learner, a.graded_at_text, a.set_aside FROM public.attempts a
    WHERE a.set_aside IS NOT NULL ORDER BY a.learner, a.uid
$f$;

-- Nor temporary objects that a function running as the owner might take for its own (made
-- in public, above, nobody but the owner makes any).
DO $$
BEGIN
    EXECUTE format('REVOKE TEMPORARY ON DATABASE %I FROM PUBLIC', current_database());
END
$$;

REVOKE ALL ON attempts, problems, facts, senders, fact_memory, learner_memory,
    problems_arrived, memory_locks, limits FROM PUBLIC;
REVOKE ALL ON FUNCTION kantan_send(jsonb),
    kantan_send_rows(jsonb, smallint[], integer[], text[], integer[], integer[], text[], text[],
                     integer[]),
    kantan_facts_take(uuid[]),
    kantan_problems_arrived(), kantan_attempts_changed(), kantan_problems_committing(),
    kantan_take_noted(bigint[], boolean), kantan_take_in(), kantan_memory_take(name, uuid[]),
    kantan_set_aside(), kantan_arrivals(), kantan_forget(name), kantan_archive(date)
    FROM PUBLIC;
REVOKE ALL ON SCHEMA archive FROM PUBLIC;
REVOKE ALL ON archive.attempts, archive.problems FROM PUBLIC;
GRANT USAGE ON SCHEMA archive TO kantan_teacher;
GRANT SELECT ON archive.attempts, archive.problems TO kantan_teacher;
-- Attempts arrive through kantan_send_rows and kantan_send only.
REVOKE INSERT ON attempts, problems FROM kantan_learner;
GRANT EXECUTE ON FUNCTION kantan_send(jsonb),
    kantan_send_rows(jsonb, smallint[], integer[], text[], integer[], integer[], text[], text[],
                     integer[]), kantan_take_in() TO kantan_learner;
GRANT EXECUTE ON FUNCTION kantan_take_in(), kantan_set_aside() TO kantan_teacher;
GRANT EXECUTE ON FUNCTION kantan_arrivals() TO kantan_learner, kantan_teacher;
GRANT SELECT ON attempts, problems, facts, fact_memory, learner_memory TO kantan_learner,
    kantan_teacher;

-- Each learner's sessions bounded: four at once (a drill, its second connection for a
-- backlog, a record window, one more), in this database no statement longer than a minute
-- and no transaction idle longer than 30 s, so that no learner crowds out the class or the
-- teacher. Set for every learner role there is as this file runs: run it again after adding
-- learners, or add them with the recipe of docs/administrator.md, which sets the same.
DO $$
DECLARE
    r name;
BEGIN
    FOR r IN SELECT m.rolname FROM pg_roles m
             JOIN pg_auth_members a ON a.member = m.oid
             JOIN pg_roles g ON g.oid = a.roleid
             WHERE g.rolname = 'kantan_learner' AND m.rolcanlogin AND NOT m.rolsuper LOOP
        IF (SELECT rolconnlimit FROM pg_roles WHERE rolname = r) = -1 THEN
            EXECUTE format('ALTER ROLE %I CONNECTION LIMIT 4', r);
        END IF;
        EXECUTE format('ALTER ROLE %I IN DATABASE %I SET statement_timeout = %L', r,
                       current_database(), '60s');
        EXECUTE format('ALTER ROLE %I IN DATABASE %I SET idle_in_transaction_session_timeout = %L',
                       r, current_database(), '30s');
    END LOOP;
END
$$;

ALTER TABLE attempts ENABLE ROW LEVEL SECURITY;
ALTER TABLE problems ENABLE ROW LEVEL SECURITY;
ALTER TABLE facts ENABLE ROW LEVEL SECURITY;
ALTER TABLE fact_memory ENABLE ROW LEVEL SECURITY;
ALTER TABLE learner_memory ENABLE ROW LEVEL SECURITY;

DROP POLICY IF EXISTS learner_inserts_own ON attempts;
DROP POLICY IF EXISTS learner_reads_own ON attempts;
DROP POLICY IF EXISTS teacher_reads_all ON attempts;
CREATE POLICY learner_reads_own ON attempts FOR SELECT TO kantan_learner
    USING (learner = session_user AND set_aside IS NULL);
CREATE POLICY teacher_reads_all ON attempts FOR SELECT TO kantan_teacher
    USING (set_aside IS NULL);

DROP POLICY IF EXISTS learner_inserts_own ON problems;
DROP POLICY IF EXISTS learner_reads_own ON problems;
DROP POLICY IF EXISTS teacher_reads_all ON problems;
CREATE POLICY learner_reads_own ON problems FOR SELECT TO kantan_learner
    USING (EXISTS (SELECT FROM attempts a WHERE a.uid = problems.uid
                   AND a.learner = session_user));
CREATE POLICY teacher_reads_all ON problems FOR SELECT TO kantan_teacher USING (true);

-- The tables of one row per learner's fact (or learner): each learner their own.
DO $$
DECLARE
    t text;
BEGIN
    FOREACH t IN ARRAY ARRAY['facts', 'fact_memory', 'learner_memory'] LOOP
        EXECUTE format('DROP POLICY IF EXISTS learner_reads_own ON %I', t);
        EXECUTE format('DROP POLICY IF EXISTS teacher_reads_all ON %I', t);
        EXECUTE format('CREATE POLICY learner_reads_own ON %I FOR SELECT TO kantan_learner '
                       'USING (learner = session_user)', t);
        EXECUTE format('CREATE POLICY teacher_reads_all ON %I FOR SELECT TO kantan_teacher '
                       'USING (true)', t);
    END LOOP;
END
$$;

COMMIT;
