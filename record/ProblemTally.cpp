// SPDX-License-Identifier: GPL-3.0-or-later
#include "record/ProblemTally.h"

#include "record/FactTable.h"
#include "resources/Texts.h"

namespace {

// The counts of answers whose mark is in mark, and the time (text) of the newest right one;
// times compare as their texts, as the problems to practise always compared them.
QString Counts(const QString& mark, const QString& time) {
    return QStringLiteral("count(CASE WHEN %1 <> %2 THEN 1 END) AS missed, count(CASE WHEN %1 = "
                          "%3 THEN 1 END) AS wrong, count(CASE WHEN %1 = %4 THEN 1 END) AS blank, "
                          "max(CASE WHEN %1 = %2 THEN %5 END) AS last_correct")
        .arg(mark, SqlLiteral(Text::MarkCorrect), SqlLiteral(Text::MarkWrong),
             SqlLiteral(Text::MarkBlank), time);
}

// The same of one answer, a tally of one.
QString OneAnswer(const QString& mark, const QString& time) {
    return QStringLiteral("%1 <> %2, %1 = %3, %1 = %4, CASE WHEN %1 = %2 THEN %5 END")
        .arg(mark, SqlLiteral(Text::MarkCorrect), SqlLiteral(Text::MarkWrong),
             SqlLiteral(Text::MarkBlank), time);
}

} // namespace

QString ProblemTallyOf(const QString& rows, const QString& time) {
    return QStringLiteral("SELECT a.learner, a.operation, p.operator, p.left_operand, "
                          "p.right_operand, count(*) AS posed, ") +
           Counts(QStringLiteral("p.mark"), time) + rows +
           QStringLiteral(" GROUP BY 1, 2, 3, 4, 5");
}

QString ProblemTallySelect() {
    return ProblemTallyOf(QStringLiteral(" FROM problems p JOIN attempts a ON a.id = p.attempt_id"),
                          QStringLiteral("a.graded_at"));
}

QStringList ProblemTallySteps() {
    return {
        QStringLiteral("CREATE TABLE problem_tally (learner TEXT NOT NULL, operation TEXT NOT "
                       "NULL, operator TEXT NOT NULL, left_operand INTEGER NOT NULL, "
                       "right_operand INTEGER NOT NULL, posed INTEGER NOT NULL, missed INTEGER "
                       "NOT NULL, wrong INTEGER NOT NULL, blank INTEGER NOT NULL, last_correct "
                       "TEXT, PRIMARY KEY (learner, operation, operator, left_operand, "
                       "right_operand)) WITHOUT ROWID"),
        // The new answer counted as a tally of one, added to the problem's row.
        QStringLiteral(
            "CREATE TRIGGER problem_tally_grows AFTER INSERT ON problems BEGIN "
            "INSERT INTO problem_tally SELECT a.learner, a.operation, NEW.operator, "
            "NEW.left_operand, NEW.right_operand, 1, %1 FROM attempts a WHERE a.id = "
            "NEW.attempt_id ON CONFLICT DO UPDATE SET posed = posed + 1, missed = missed + "
            "excluded.missed, wrong = wrong + excluded.wrong, blank = blank + excluded.blank, "
            "last_correct = CASE WHEN excluded.last_correct IS NOT NULL AND (last_correct IS "
            "NULL OR excluded.last_correct > last_correct) THEN excluded.last_correct ELSE "
            "last_correct END; END")
            .arg(OneAnswer(QStringLiteral("NEW.mark"), QStringLiteral("a.graded_at"))),
        QStringLiteral("INSERT INTO problem_tally ") + ProblemTallySelect(),
    };
}
