// SPDX-License-Identifier: GPL-3.0-or-later
#include "bench/RecordFixture.h"

#include "grade/AnswerConversion.h"
#include "record/RecordStore.h"
#include "resources/Texts.h"

#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>
#include <QUuid>
#include <random>

bool MakeRecordFixture(const QString& path, int attempts, int days) {
    RecordStore store(path);
    std::mt19937 random(20261222u);
    const char* const operations[] = {"+", "-", "x", "/", "ALL"};
    const char* const signs[] = {"+", "-", "x", "/"};
    const QDateTime end = QDateTime::currentDateTime();
    std::vector<Attempt> batch;
    for (int i = 0; i < attempts; ++i) {
        Attempt a;
        a.uid = QUuid::createUuidV5(QUuid(), QStringLiteral("fixture-%1").arg(i))
                    .toString(QUuid::WithoutBraces);
        const double progress = attempts > 1 ? double(i) / (attempts - 1) : 1.0;
        const qint64 span = qint64(days) * 86400;
        a.gradedAt = end.addSecs(-span + qint64(progress * double(span)) - 60)
                         .toOffsetFromUtc(9 * 3600)
                         .toString(Qt::ISODate);
        a.learner = QStringLiteral("hana");
        const int op = int(random() % 5);
        a.operation = QString::fromLatin1(operations[op]);
        a.lengths = QStringLiteral("2-1 2-1 1-1 2-1");
        a.seed = static_cast<std::uint16_t>(random());
        a.reposed = random() % 4 == 0;
        const double skill = 0.55 + 0.4 * progress;
        for (std::size_t r = 0; r < a.rows.size(); ++r) {
            const int s = op == 4 ? int(random() % 4) : op;
            const int right = 1 + int(random() % 9);
            // About half the sums, differences and products are facts (one-digit operands, or
            // a one-digit difference), as in sets of short lengths.
            const bool fact = random() % 2 == 0;
            const int digit = int(random() % 10);
            const int left = s == 3   ? right * (1 + int(random() % 9))
                             : !fact  ? 10 + int(random() % 90)
                             : s == 1 ? right + digit
                                      : digit;
            const int expected = s == 0   ? left + right
                                 : s == 1 ? left - right
                                 : s == 2 ? left * right
                                          : left / right;
            const int roll = int(random() % 1000);
            const bool right_answer = roll < int(skill * 1000);
            const bool blank = !right_answer && roll % 3 == 0;
            const QString answer =
                blank ? QString() : QString::number(right_answer ? expected : expected + 1);
            // Marked as the drill marks (a right answer of 0 is 無), so that every attempt is
            // one the drill could have made and the server takes.
            const Text mark = MarkOf(ConvertAnswer(answer), std::int16_t(expected));
            // Row 1's answer has no time, as in the drill (the draw kept, so that the rows
            // after it stay as they were).
            std::optional<int> ms;
            if (!blank)
                ms = 800 + int(random() % 5200);
            if (r == 0)
                ms.reset();
            a.rows[r] = {std::int16_t(left),
                         QString::fromLatin1(signs[s]),
                         std::int16_t(right),
                         std::int16_t(expected),
                         answer,
                         LoadText(mark),
                         ms};
            a.correct += mark == Text::MarkCorrect;
            a.blank += mark == Text::MarkBlank;
            a.wrong += mark == Text::MarkWrong;
        }
        if (random() % 3 == 0)
            a.seconds = int(60 + 240 * (1.0 - progress) + random() % 40);
        batch.push_back(std::move(a));
        if (batch.size() == 500 || i + 1 == attempts) {
            QString error;
            if (!store.Write(batch, &error)) {
                qWarning("%s", qUtf8Printable(error));
                return false;
            }
            batch.clear();
        }
    }
    return true;
}

QString BenchRecordFixture() {
    static const QString path = [] {
        const QString given = qEnvironmentVariable("KK_BENCH_RECORD");
        if (!given.isEmpty() && QFile::exists(given))
            return given;
        static QTemporaryDir dir;
        const QString made = dir.filePath(QStringLiteral("record.sqlite3"));
        if (!MakeRecordFixture(made, 20000, 2000))
            qFatal("cannot make the record");
        return made;
    }();
    return path;
}
