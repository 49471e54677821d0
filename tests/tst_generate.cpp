// SPDX-License-Identifier: GPL-3.0-or-later
// Random digits, the problem command, and the operand builders.

#include "support/DrillFixture.h"

#include "generate/ProblemGenerator.h"
#include "generate/Random.h"
#include "resources/ControlIds.h"
#include "resources/Texts.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QTest>
#include <set>

namespace {

// The draws of the program, restated from the generator alone.
struct Draws {
    RandomGenerator g;
    // The cast keeps the low 16 bits, the whole range of seeds.
    explicit Draws(int seed) { g.Seed(static_cast<std::uint16_t>(seed)); }
    int digit() { return g.Next() % 10; }
    // Each refused zero still uses up a value of the generator. The retry loops must therefore
    // reject exactly as the program does, or all later draws shift.
    int leading() {
        int d;
        do
            d = digit();
        while (d == 0);
        return d;
    }
    int atLeastTwo() {
        int d;
        do
            d = digit();
        while (d < 2);
        return d;
    }
    // A single digit is drawn from 2 to 9. Longer numbers are built from the most significant
    // digit down: 4 then 3 gives 43, and the first digit is never 0, so the length holds.
    int number(int digits) {
        if (digits == 1)
            return atLeastTwo();
        int v = leading();
        for (int i = 1; i < digits; ++i)
            v = v * 10 + digit();
        return v;
    }
};

// The seed at which row 1 of a division set draws dividend d and divisor q, or -1.
int SeedForDivision(int dividendDigits, int d, int q) {
    // All 16-bit seeds are tried in rising order, so the lowest match is returned and -1 proves
    // that no seed draws this pair.
    for (int seed = 0; seed < 65536; ++seed) {
        Draws draws(seed);
        for (int i = 0; i < 21; ++i) // the command's first digit, then one after each row
            draws.digit();
        // A one-digit dividend may be 1, which number(1) would refuse, so it is drawn with
        // leading() instead.
        const int drawnD = dividendDigits == 1 ? draws.leading() : draws.number(dividendDigits);
        if (drawnD == d && draws.atLeastTwo() == q)
            return seed;
    }
    return -1;
}

// Reads the texts on display, not the generator's members, so the result is what the user sees,
// such as "42+3".
QString Row(DrillFixture& f, int r) {
    return f.text(ctl::LeftOperand(r)) + f.text(ctl::Operator(r)) + f.text(ctl::RightOperand(r));
}

QStringList Rows(DrillFixture& f, int count) {
    QStringList rows;
    for (int r = 1; r <= count; ++r)
        rows << Row(f, r);
    return rows;
}

// Used to compare an operand with its configured length, which is 1 to 3.
int Digits(int v) {
    return v >= 100 ? 3 : v >= 10 ? 2 : 1;
}

} // namespace

// The tests climb from the raw generator and its digit primitives to complete sets of 20 rows.
// Some work through the window of a DrillFixture, setting lengths, operation and clock and reading
// the controls back; others call ProblemGenerator directly. What joins them is that the 16-bit
// seed, the operation and the eight lengths fix a set completely, so known seeds can be checked
// against known rows.
class TestGenerate : public QObject {
    Q_OBJECT
private slots:
    void generatorSequences() {
        RandomGenerator g;
        g.Seed(1);
        // The raw sequence is pinned because all the sets expected below for a given seed depend
        // on it. The first value, 41, must yield the digit 1 and the text "41".
        const int raw[] = {41, 18467, 6334, 26500, 19169, 15724, 11478, 29358, 26962, 24464};
        ProblemGenerator p;
        for (int v : raw) {
            p.TakeRandomValue(g.Next());
            QCOMPARE(int(p.m_nRandom), v);
            QCOMPARE(int(p.m_nDigit), v % 10);
            QCOMPARE(p.m_strRandom, QString::number(v));
        }
        g.Seed(0);
        QCOMPARE(int(g.Next()), 38);
        // The upper half of the state is cleared by seeding.
        g.Seed(0xFFFF);
        // g has already been used and h is new; equal first values show that seeding forgets
        // whatever came before.
        RandomGenerator h;
        h.Seed(0xFFFF);
        QCOMPARE(g.Next(), h.Next());
    }

    void digitsOfEveryRawValue() {
        ProblemGenerator p;
        int counts[10] = {};
        // Covers 0 to 32767, the non-negative range of the 16-bit parameter.
        for (int v = 0; v < 32768; ++v) {
            p.TakeRandomValue(std::int16_t(v));
            QCOMPARE(p.m_strDigit, QString::number(v % 10));
            ++counts[p.m_nDigit];
        }
        // 32768 is 3276 full tens plus 8, so the digits 0 to 7 occur once more than 8 and 9. The
        // slight bias is expected, not an error.
        for (int d = 0; d < 10; ++d)
            QCOMPARE(counts[d], d < 8 ? 3277 : 3276);
        // Zero must come out as the text "0", not as an empty string, and must replace the value
        // left by the loop.
        p.TakeRandomValue(0);
        QCOMPARE(p.m_strRandom, QString("0"));
    }

    void primitivesNeverGiveTheRefusedDigits() {
        ProblemGenerator d;
        // Seeded once only, so the 2000 rounds run on through the sequence rather than repeat the
        // same draws.
        d.Seed(7);
        for (int i = 0; i < 2000; ++i) {
            d.DrawLeadingDigit();
            QVERIFY(d.m_nDigit >= 1 && d.m_nDigit <= 9);
            d.DrawDigitAtLeastTwo();
            QVERIFY(d.m_nDigit >= 2 && d.m_nDigit <= 9);
            // BuildNumber leaves its result in m_nWork, while the single-digit draws leave theirs
            // in m_nDigit.
            d.BuildNumber(2);
            QVERIFY(d.m_nWork >= 10 && d.m_nWork <= 99);
            d.BuildNumber(3);
            QVERIFY(d.m_nWork >= 100 && d.m_nWork <= 999);
        }
    }

    void mixedOperatorsForSeedOne() {
        DrillFixture f;
        f.generate(ctl::kSelectAll, 1);
        QStringList ops;
        for (int r = 1; r <= 20; ++r)
            ops << f.text(ctl::Operator(r));
        QCOMPARE(ops.join(' '), QString("+ / / - / + + + - + / - x - - + + - / x"));
        // After a set is posed the cursor must stand in the first answer field, ready for typing.
        QCOMPARE(QApplication::focusWidget(), f.widget(ctl::Answer(1)));
        QCOMPARE(f.dlg().m_bGenerated, 1);
        QVERIFY(f.takeMessages().isEmpty());
    }

    void fixedOperationSets_data() {
        QTest::addColumn<int>("operation");
        QTest::addColumn<QStringList>("lengths");
        QTest::addColumn<int>("seed");
        QTest::addColumn<QStringList>("rows");
        // Two lengths for each operation, left then right, in the order addition, subtraction,
        // multiplication, division. Index 3 is thus the right operand of a subtraction.
        const QStringList defaults = {"2", "1", "2", "1", "1", "1", "2", "1"};
        QTest::newRow("addition 2-1")
            << ctl::kSelectAdd << defaults << 1
            << QStringList{"42+3", "22+6", "85+7", "61+8", "92+7", "95+4"};
        QTest::newRow("subtraction 2-1")
            << ctl::kSelectSub << defaults << 1
            << QStringList{"42-3", "22-6", "85-7", "61-8", "92-7", "95-4"};
        QStringList sub22 = defaults;
        sub22[3] = "2";
        // The digits run 4 2 3 2 2 1 6 8 5 7 6 1. Row 2 is drawn as 21 and 68 and row 3 as 57 and
        // 61; both pairs are exchanged so that the difference stays positive.
        QTest::newRow("subtraction 2-2, reordered")
            << ctl::kSelectSub << sub22 << 1
            << QStringList{"42-32", "68-21", "61-57", "89-27", "95-43", "33-12"};
        QTest::newRow("subtraction 2-2, equal draw")
            << ctl::kSelectSub << sub22 << 27 << QStringList{"23-22"};
        QStringList sub11 = defaults;
        sub11[2] = "1";
        // Equal operands would give 0, so one of them moves by 1. A 9 cannot grow without gaining
        // a digit, so the right side drops to 8.
        QTest::newRow("subtraction 1-1, 9 and 9")
            << ctl::kSelectSub << sub11 << 4 << QStringList{"9-8"};
        // Here the left operand has room to grow, so 5 and 5 become 6 and 5.
        QTest::newRow("subtraction 1-1, 5 and 5")
            << ctl::kSelectSub << sub11 << 7 << QStringList{"6-5"};
    }

    void fixedOperationSets() {
        QFETCH(int, operation);
        QFETCH(QStringList, lengths);
        QFETCH(int, seed);
        QFETCH(QStringList, rows);
        DrillFixture f;
        f.applyLengths(lengths);
        // Shows that the lengths were accepted; otherwise the rows below would be compared against
        // a set made with other lengths.
        QVERIFY(f.takeMessages().isEmpty());
        f.generate(operation, seed);
        // Only as many rows as the case lists are compared, from row 1 on.
        QCOMPARE(Rows(f, int(rows.size())), rows);
    }

    void sameSecondSameSet() {
        DrillFixture f;
        f.dlg().SetUnlockCode({}); // no code: the second set is refused, so compare two windows
        f.generate(ctl::kSelectAll, 12345);
        const QStringList first = Rows(f, 20);
        DrillFixture g;
        // Only the low 16 bits of the clock second count: 77881 and 12345 give the same seed, so
        // sets repeat after 65536 seconds.
        g.generate(ctl::kSelectAll, 12345 + 65536);
        QCOMPARE(Rows(g, 20), first);
        for (int r = 1; r <= 20; ++r)
            QCOMPARE(g.dlg().m_nExpected[r], f.dlg().m_nExpected[r]);
    }

    void divisionAdjustments_data() {
        QTest::addColumn<int>("digits");
        QTest::addColumn<int>("drawnDividend");
        QTest::addColumn<int>("drawnDivisor");
        QTest::addColumn<QString>("shown");
        // The one-digit cases cover each way to an exact quotient. 9 and 4 leave a remainder, and
        // lowering the divisor to 3 removes it. With 7 and 3 the dividend rises to 9, with 7 and 6
        // it falls to 6. 2 and 9 become 9 and 2 first, and then 8 and 2.
        QTest::newRow("1 and 7: exchanged") << 1 << 1 << 7 << "7/1";
        QTest::newRow("5 and 5: stands") << 1 << 5 << 5 << "5/5";
        QTest::newRow("9 and 4: smaller divisor") << 1 << 9 << 4 << "9/3";
        QTest::newRow("7 and 3: larger dividend") << 1 << 7 << 3 << "9/3";
        QTest::newRow("7 and 6: smaller dividend") << 1 << 7 << 6 << "6/6";
        QTest::newRow("2 and 9: exchanged, then smaller") << 1 << 2 << 9 << "8/2";
        // The dividend moves to a multiple of the divisor: 45 is 2 away from 43, while 40 is 3
        // away.
        QTest::newRow("43 and 5") << 2 << 43 << 5 << "45/5";
        QTest::newRow("97 and 4") << 2 << 97 << 4 << "96/4";
        QTest::newRow("99 and 2") << 2 << 99 << 2 << "98/2";
        // The dividend must also keep its length. 99 is nearer to 100 but has two digits, so it
        // goes up to 102.
        QTest::newRow("100 and 3") << 3 << 100 << 3 << "102/3";
        // The next multiple above 997 is 1001, which has four digits, so the dividend falls to
        // 994, or 7 times 142.
        QTest::newRow("997 and 7") << 3 << 997 << 7 << "994/7";
        QTest::newRow("999 and 2") << 3 << 999 << 2 << "998/2";
    }

    void divisionAdjustments() {
        QFETCH(int, digits);
        QFETCH(int, drawnDividend);
        QFETCH(int, drawnDivisor);
        QFETCH(QString, shown);
        DrillFixture f;
        f.applyLengths({"2", "1", "2", "1", "1", "1", QString::number(digits), "1"});
        // The search aims the pair at row 1, which is why only that row is compared below.
        const int seed = SeedForDivision(digits, drawnDividend, drawnDivisor);
        if (seed >= 0) { // through the button, when some clock second draws the pair
            f.generate(ctl::kSelectDiv, seed);
            QCOMPARE(Row(f, 1), shown);
            return;
        }
        ProblemGenerator d; // otherwise the adjustment the pair leads to, on its own
        d.m_strDivLeftLen = QString::number(digits);
        // The adjusting methods are called directly here, so the test does the exchange itself:
        // the larger number goes left, as when 1 and 7 become 7 and 1.
        d.m_nWorkLeft = std::int16_t(std::max(drawnDividend, drawnDivisor));
        d.m_nWorkRight = std::int16_t(std::min(drawnDividend, drawnDivisor));
        if (digits == 1)
            d.AdjustDivOneDigit(1);
        else if (digits == 2)
            d.AdjustDivTwoDigits(1);
        else
            d.AdjustDivThreeDigits(1);
        QCOMPARE(QStringLiteral("%1/%2").arg(d.m_nLeft[1]).arg(d.m_nRight[1]), shown);
    }

    // Every clock second, every operation, every admitted pair of lengths: the properties of
    // every row, made by the generator alone; windowedEqualsWindowless shows the window poses
    // the same sets.
    void sweepEverySeed() {
        RecordingPresenter messages;
        fw::SetMessagePresenter(&messages);
        ProblemGenerator maker;
        // The operation runs from 1 to 4 for addition, subtraction, multiplication and division,
        // with 5 for mixed sets. The lengths are in the order the settings use.
        struct Combo {
            int operation;
            int lengths[8];
        };
        std::vector<Combo> combos;
        // Only the pair that belongs to the operation varies; the other six stay at their
        // defaults.
        for (int al = 1; al <= 3; ++al)
            for (int ar = 1; ar <= 2; ++ar)
                combos.push_back({1, {al, ar, 2, 1, 1, 1, 2, 1}});
        // One digit minus two digits is left out, since its difference could never be positive.
        for (int sl = 1; sl <= 3; ++sl)
            for (int sr = 1; sr <= 2; ++sr)
                if (!(sl == 1 && sr == 2))
                    combos.push_back({2, {2, 1, sl, sr, 1, 1, 2, 1}});
        for (int ml = 1; ml <= 2; ++ml)
            combos.push_back({3, {2, 1, 2, 1, ml, 1, 2, 1}});
        for (int dl = 1; dl <= 3; ++dl)
            combos.push_back({4, {2, 1, 2, 1, 1, 1, dl, 1}});
        // Mixed sets are swept with the default lengths, with the longest of each kind and with
        // all ones, not with every combination. That brings the total to 19 combinations, or
        // 1,245,184 sets.
        combos.push_back({5, {2, 1, 2, 1, 1, 1, 2, 1}});
        combos.push_back({5, {3, 2, 3, 2, 2, 1, 3, 1}});
        combos.push_back({5, {1, 1, 1, 1, 1, 1, 1, 1}});
        // These are the exact divisions with a dividend from 2 to 9, 22 in all. 1/1 is not among
        // them.
        const std::set<QString> oneDigitDivisions = {
            "2/1", "2/2", "3/1", "3/3", "4/1", "4/2", "4/4", "5/1", "5/5", "6/1", "6/2",
            "6/3", "6/6", "7/1", "7/7", "8/1", "8/2", "8/4", "8/8", "9/1", "9/3", "9/9"};
        long sets = 0;
        // Every row of every set, in order: the sets must never change for any seed.
        QCryptographicHash digest(QCryptographicHash::Sha256);
        for (const Combo& c : combos) {
            AppliedLengths lengths;
            for (int i = 0; i < 8; ++i)
                lengths[std::size_t(i)] = QString::number(c.lengths[i]);
            for (int seed = 0; seed < 65536; ++seed) {
                const PosedSet set = maker.Pose(std::uint16_t(seed), c.operation, lengths);
                ++sets;
                // The rows enter the digest as text such as "42+3=45;". The order of combinations
                // and seeds counts as well, so adding or moving a combination changes the final
                // value even if no set has changed.
                for (const PosedRow& row : set)
                    digest.addData(QStringLiteral("%1%2%3=%4;")
                                       .arg(row.left)
                                       .arg(row.op)
                                       .arg(row.right)
                                       .arg(row.expected)
                                       .toLatin1());
                // Rows are numbered from 1 as in the window, while the set is indexed from 0.
                for (int r = 1; r <= 20; ++r) {
                    const PosedRow& row = set[std::size_t(r - 1)];
                    const int L = row.left, R = row.right, E = row.expected;
                    const QString& op = row.op;
                    // The message is only built for a failing row.
                    const auto fail = [&](const char* what) {
                        return QStringLiteral("%1: seed %2 operation %3 row %4: %5%6%7")
                            .arg(what)
                            .arg(seed)
                            .arg(c.operation)
                            .arg(r)
                            .arg(L)
                            .arg(op)
                            .arg(R)
                            .toLocal8Bit();
                    };
// This has to be a macro because QFAIL returns from the function it stands in; inside a lambda it
// would only leave the lambda and the sweep would go on. The do-while makes it a single statement,
// which the unbraced if and else below need.
#define SWEEP_CHECK(condition, what)                                                               \
    do {                                                                                           \
        if (!(condition))                                                                          \
            QFAIL(fail(what).constData());                                                         \
    } while (false)
                    SWEEP_CHECK(E != 0, "expected 0");
                    if (op == u"+") {
                        SWEEP_CHECK(Digits(L) == c.lengths[0] && Digits(R) == c.lengths[1],
                                    "digits");
                        SWEEP_CHECK(E == L + R, "sum");
                    } else if (op == u"-") {
                        SWEEP_CHECK(Digits(L) == c.lengths[2] && Digits(R) == c.lengths[3],
                                    "digits");
                        // Requiring at least 1 rules out both a wrong order and equal operands.
                        SWEEP_CHECK(E == L - R && E >= 1, "difference");
                    } else if (op == u"x") {
                        SWEEP_CHECK(Digits(L) == c.lengths[4] && Digits(R) == c.lengths[5],
                                    "digits");
                        SWEEP_CHECK(L >= 2 && R >= 2 && E == L * R, "product");
                    } else if (op == u"/") {
                        // The divisor is tested first so that the remainder is never taken with 0.
                        SWEEP_CHECK(R >= 1 && L % R == 0 && E == L / R, "quotient");
                        // With one digit an exchange can leave the divisor 1, as in 7/1, so these
                        // rows are looked up in the list. Longer dividends keep a divisor from 2
                        // to 9.
                        if (c.lengths[6] == 1)
                            SWEEP_CHECK(
                                oneDigitDivisions.count(QStringLiteral("%1/%2").arg(L).arg(R)),
                                "one-digit");
                        else
                            SWEEP_CHECK(Digits(L) == c.lengths[6] && R >= 2 && R <= 9, "digits");
                    } else {
                        SWEEP_CHECK(false, "operator");
                    }
                    // The operator texts have consecutive ids from OpAdd on, so operation 3 reads
                    // OpAdd + 2. A mixed set may hold any of the four.
                    if (c.operation != 5)
                        SWEEP_CHECK(op == LoadText(Text(int(Text::OpAdd) + c.operation - 1)),
                                    "operator");
                }
            }
        }
#undef SWEEP_CHECK
        // No combination in the sweep may lead the generator to show a message.
        QVERIFY(messages.requests.empty());
        QCOMPARE(sets, long(combos.size()) * 65536);
        // The checks above accept any correct row; this one pins the exact rows, so a change in
        // the order or number of draws fails even when the arithmetic still holds.
        QCOMPARE(digest.result().toHex(),
                 QByteArray("ee3e7ebc97c88417982e9732be795001044a5cd78fad35d4768e8066d71460f9"));
        fw::SetMessagePresenter(nullptr);
    }

    void windowedEqualsWindowless() {
        DrillFixture f;
        ProblemGenerator maker;
        // The step samples 198 seeds, from 0 to 65207, since posing through the window is done
        // here only to confirm that it agrees with the generator.
        for (int seed = 0; seed < 65536; seed += 331) {
            // The flag is cleared because a window that has already posed a set may refuse the
            // next one.
            f.dlg().m_bGenerated = 0;
            f.dlg().m_nOperation = 5;
            // The clock must be set before the command runs, as its second becomes the seed.
            f.clock.SetWall(seed);
            f.dlg().OnProblem();
            // The fixture's lengths were left alone, so the default lengths are the matching
            // input.
            const PosedSet set = maker.Pose(std::uint16_t(seed), 5, DefaultLengths());
            for (int r = 1; r <= 20; ++r) {
                const PosedRow& row = set[std::size_t(r - 1)];
                QCOMPARE(row.left, f.dlg().m_nLeft[r]);
                QCOMPARE(row.right, f.dlg().m_nRight[r]);
                QCOMPARE(row.op, f.dlg().m_strOp[r]);
                QCOMPARE(row.expected, f.dlg().m_nExpected[r]);
                // Checks the control as well as the member, so a set that is computed but not
                // displayed fails.
                QCOMPARE(f.text(ctl::LeftOperand(r)), QString::number(row.left));
            }
        }
    }

    void refusals_data() {
        QTest::addColumn<bool>("chooseOperation");
        QTest::addColumn<bool>("generatedBefore");
        QTest::addColumn<bool>("editLength");
        QTest::addColumn<bool>("timerRunning");
        QTest::addColumn<QString>("message");
        // Each case removes the fault reported by the one before and keeps the later ones.
        // Together they fix the order of the checks: operation, lock, settings, timer.
        QTest::newRow("no operation, all else wrong too")
            << false << true << true << true << LoadText(Text::ChooseOperation);
        QTest::newRow("lock before settings and timer")
            << true << true << true << true << LoadText(Text::Restricted);
        QTest::newRow("unconfirmed settings")
            << true << false << true << true << LoadText(Text::RunSettings);
        QTest::newRow("timer running")
            << true << false << false << true << LoadText(Text::EndTimerFirst);
    }

    void refusals() {
        QFETCH(bool, chooseOperation);
        QFETCH(bool, generatedBefore);
        QFETCH(bool, editLength);
        QFETCH(bool, timerRunning);
        QFETCH(QString, message);
        DrillFixture f;
        CDrillDlg& d = f.dlg();
        for (int r = 1; r <= 20; ++r) { // a sheet to keep
            d.m_nLeft[r] = std::int16_t(10 + r);
            d.m_strOp[r] = "+";
            d.m_strAnswer[r] = "5";
            d.m_nAnswer[r] = 5;
            d.m_nExpected[r] = std::int16_t(20 + r);
        }
        // Copies the members to the controls; without it the rows saved below would not show this
        // sheet.
        d.UpdateData(false);
        if (chooseOperation)
            f.click(ctl::kSelectMul);
        d.m_bGenerated = generatedBefore ? 1 : 0;
        if (editLength)
            f.type(ctl::kAddLeftLength, "");
        if (editLength)
            f.key(ctl::kAddLeftLength, Qt::Key_Backspace); // settings state now empty
        if (timerRunning) {
            // A running timer is represented by its state text alone, so no real timer has to be
            // started.
            d.m_strTimer = LoadText(Text::TimerRunningState);
            d.UpdateData(false);
        }
        // Drops messages caused by the setup, so that the list compared below holds only the
        // refusal.
        f.takeMessages();
        const QStringList before = Rows(f, 20);
        f.click(ctl::kProblem);
        // Exactly one message is expected: the first check that fails ends the command.
        QCOMPARE(f.takeMessages(), QStringList{message});
        QCOMPARE(Rows(f, 20), before);
        QCOMPARE(f.text(ctl::Answer(7)), QString("5"));
        // Row 7 was given 20 + 7. A refusal must leave the hidden expected answers alone as well
        // as the visible rows.
        QCOMPARE(d.m_nExpected[7], 27);
        QCOMPARE(d.m_bGenerated, generatedBefore ? 1 : 0);
        // Focus is checked only for these two refusals, which must leave the cursor in the first
        // answer field.
        const bool checksFocus =
            message == LoadText(Text::RunSettings) || message == LoadText(Text::EndTimerFirst);
        if (checksFocus)
            QCOMPARE(QApplication::focusWidget(), f.widget(ctl::Answer(1)));
    }
};

QTEST_MAIN(TestGenerate)
#include "tst_generate.moc"
