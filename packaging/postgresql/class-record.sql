-- SPDX-License-Identifier: GPL-3.0-or-later
-- The class record of kantan-keisan on a school's PostgreSQL server. Run once, as the
-- database's owner:  psql -d DBNAME -f class-record.sql
--
-- Learners log in as their own roles, members of kantan_learner; teachers are members of
-- kantan_teacher. Row-level security: a learner inserts attempts only as themselves and reads
-- only their own, and can neither update nor delete; a teacher reads every attempt and
-- changes nothing.

\set ON_ERROR_STOP on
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
    learner name NOT NULL DEFAULT current_user, -- the role that sent it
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
    PRIMARY KEY (uid, row)
);

REVOKE ALL ON attempts, problems FROM PUBLIC;
GRANT SELECT, INSERT ON attempts, problems TO kantan_learner;
GRANT SELECT ON attempts, problems TO kantan_teacher;

ALTER TABLE attempts ENABLE ROW LEVEL SECURITY;
ALTER TABLE problems ENABLE ROW LEVEL SECURITY;

DROP POLICY IF EXISTS learner_inserts_own ON attempts;
DROP POLICY IF EXISTS learner_reads_own ON attempts;
DROP POLICY IF EXISTS teacher_reads_all ON attempts;
CREATE POLICY learner_inserts_own ON attempts FOR INSERT TO kantan_learner
    WITH CHECK (learner = current_user);
CREATE POLICY learner_reads_own ON attempts FOR SELECT TO kantan_learner
    USING (learner = current_user);
CREATE POLICY teacher_reads_all ON attempts FOR SELECT TO kantan_teacher USING (true);

DROP POLICY IF EXISTS learner_inserts_own ON problems;
DROP POLICY IF EXISTS learner_reads_own ON problems;
DROP POLICY IF EXISTS teacher_reads_all ON problems;
CREATE POLICY learner_inserts_own ON problems FOR INSERT TO kantan_learner
    WITH CHECK (EXISTS (SELECT FROM attempts a WHERE a.uid = problems.uid
                        AND a.learner = current_user));
CREATE POLICY learner_reads_own ON problems FOR SELECT TO kantan_learner
    USING (EXISTS (SELECT FROM attempts a WHERE a.uid = problems.uid
                   AND a.learner = current_user));
CREATE POLICY teacher_reads_all ON problems FOR SELECT TO kantan_teacher USING (true);

COMMIT;
