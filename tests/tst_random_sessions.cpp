// SPDX-License-Identifier: GPL-3.0-or-later
// Long random sessions on the real window: whatever a learner clicks, types, pastes or
// deletes, and however the clock moves, the drill keeps its rules after every step.
//
// Reproduce a reported failure with KK_SESSION_SEED=<seed> KK_SESSION_STEPS=<steps>.

#include "support/DrillFixture.h"

#include "resources/ControlIds.h"
#include "resources/Texts.h"
#include "unlock/UnlockCodeWriter.h"

#include <QApplication>
#include <QClipboard>
#include <QTest>
#include <crypt.h>
#include <memory>
#include <random>

namespace {

// Act() draws its index with Pick(10), so this array's length and that number must change
// together.
constexpr int kCommandButtons[] = {
    ctl::kProblem, ctl::kGrade,  ctl::kTimerStart,  ctl::kTimerEnd,      ctl::kTimerClear,
    ctl::kStore,   ctl::kRepose, ctl::kCountsClear, ctl::kApplySettings, ctl::kDefaultSettings};
// The code behind the hash that each session installs. RandomText() also holds it as one piece, so
// it can turn up inside junk text too.
constexpr const char* kCode = "k9";

// SHA-512-crypt with few rounds: the same check as a real code, fast enough for 10^5 steps.
std::string FastHash(const char* code) {
    // make_unique zeroes the structure, which the crypt functions expect before its first use, and
    // keeps this large buffer off the stack.
    auto data = std::make_unique<crypt_data>();
    // The result points into data; the returned string copies it before data is freed.
    return crypt_rn(code, "$6$rounds=1000$sessionsalt$", data.get(), sizeof(crypt_data));
}

// The eight length fields and applied lengths, addition left first.
constexpr QString CDrillDlg::*kEdits[8] = {
    &CDrillDlg::m_strAddLeftEdit,  &CDrillDlg::m_strAddRightEdit, &CDrillDlg::m_strSubLeftEdit,
    &CDrillDlg::m_strSubRightEdit, &CDrillDlg::m_strMulLeftEdit,  &CDrillDlg::m_strMulRightEdit,
    &CDrillDlg::m_strDivLeftEdit,  &CDrillDlg::m_strDivRightEdit};
// Index i names the same length in kEdits, kApplied, Sheet::lengths and the control ids from
// kAddLeftLength on, so none of them can be reordered alone.
constexpr QString CDrillDlg::*kApplied[8] = {
    &CDrillDlg::m_strAddLeftLen,  &CDrillDlg::m_strAddRightLen, &CDrillDlg::m_strSubLeftLen,
    &CDrillDlg::m_strSubRightLen, &CDrillDlg::m_strMulLeftLen,  &CDrillDlg::m_strMulRightLen,
    &CDrillDlg::m_strDivLeftLen,  &CDrillDlg::m_strDivRightLen};

// Gives 1 for everything below 10, 0 and negatives included, and 3 for everything from 100 up.
int Digits(int v) {
    return v >= 100 ? 3 : v >= 10 ? 2 : 1;
}

// The model of one problem set. The PerRow members are indexed by row 1 to 20, while ops counts
// from 0, so row r has its operator at ops[r - 1].
struct Sheet {
    PerRow<std::int16_t> left, right, expected;
    QStringList ops;
    std::array<int, 8> lengths{};
};

// Plays random steps against the window while keeping its own model of what the drill must hold.
// Act() does one step and updates the model, then Check() compares the two. The draws depend on
// the seed alone, never on the window's state or the step count, so a shorter run repeats the
// start of a longer one. Adding, removing or reordering a draw changes what every reported seed
// replays.
class Session {
public:
    // Check() looks up each message in this set by its exact text, so a message with a placeholder
    // filled in would count as a broken rule.
    Session(unsigned seed, DrillFixture& f) : m_rng(seed), m_f(f) {
        for (int t = 0; t < int(Text::Count); ++t)
            m_literals.insert(LoadText(Text(t)));
    }

    // Runs up to steps steps; returns the step at which a rule broke (1-based), or 0.
    int Run(int steps, QString* why) {
        // Checking after each step makes the returned number the first step that broke a rule, and
        // therefore the step count that reproduces it.
        for (int step = 1; step <= steps; ++step) {
            Act();
            const QString broken = Check();
            if (!broken.isEmpty()) {
                *why = broken;
                return step;
            }
        }
        return 0;
    }
    const QStringList& Log() const { return m_log; }

private:
    // Uniform over 0 to n - 1; n must be at least 1.
    int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(m_rng); }

    QString RandomText() {
        // Besides plain digits there are a full-width digit, kana, a line break and numbers too
        // large for their types: 65541 would wrap to 5 in 16 bits, and 99999999999 does not fit in
        // 32.
        static const QStringList pieces = {
            "0", "1", "2", "3", "4", "5",  "6",  "7",  "8",  "9",     "12",          "99",
            "a", "Z", " ", "+", "-", "１", "あ", "\n", "k9", "65541", "99999999999", "x/"};
        QString s;
        // The inner draw comes first: seven times in eight the text has 1 to 3 pieces, otherwise 1
        // to 12.
        const int n = 1 + Pick(Pick(8) == 0 ? 12 : 3);
        for (int i = 0; i < n; ++i)
            s += pieces[Pick(int(pieces.size()))];
        return s;
    }

    // Six in ten picks are an answer, three a length field and one ENTRY. The length fields are
    // reached by adding to the first id, so their eight ids must be consecutive.
    int RandomField() {
        const int k = Pick(10);
        if (k < 6)
            return ctl::Answer(1 + Pick(20));
        if (k < 9)
            return ctl::kAddLeftLength + Pick(8);
        return ctl::kEntry;
    }

    // Of 20 equally likely kinds, 6 click a command, 2 a radio button, 5 type, 2 press backspace,
    // and one each replaces a text, pastes, presses Enter, moves the clock on or sets the wall
    // clock back. Each step is logged before it is done, so the log also names the step that
    // fails.
    void Act() {
        CDrillDlg& d = m_f.dlg();
        const std::size_t before = m_f.messages.requests.size();
        const int kind = Pick(20);
        if (kind < 6) {
            const int button = kCommandButtons[Pick(10)];
            m_log << QStringLiteral("click %1").arg(button);
            m_f.click(button);
            // A new message is taken as a refusal. The model then stays as it was, and Check()
            // will catch a refused click that changed the set all the same.
            const bool refused = m_f.messages.requests.size() > before;
            if (refused)
                return;
            if (button == ctl::kProblem) {
                m_sheet = Current();
                m_hasSet = true;
            } else if (button == ctl::kStore) {
                // Current() reads the lengths applied now, which may have changed since the set
                // was posed. With a set posed at 2-1 and 3-2 applied afterwards, the stored
                // problems must still be judged by 2-1, hence the lengths from m_sheet.
                m_stored = Current();
                m_stored.lengths = m_sheet.lengths;
                m_hasStored = true;
            } else if (button == ctl::kRepose) {
                m_sheet = m_stored;
                m_hasSet = true;
                m_reposed = true;
            } else if (button == ctl::kGrade) {
                m_graded = true;
            }
            return;
        }
        if (kind < 8) {
            const int radio = ctl::kSelectAdd + Pick(5);
            m_log << QStringLiteral("radio %1").arg(radio);
            m_f.click(radio);
            return;
        }
        const int field = RandomField();
        if (kind < 13) {
            // ENTRY gets the real code in a third of these steps, so that sessions also get past
            // the lock.
            const QString text =
                field == ctl::kEntry && Pick(3) == 0 ? QString(kCode) : RandomText();
            m_log << QStringLiteral("type %1 \"%2\"").arg(field).arg(text);
            m_f.type(field, text);
        } else if (kind < 15) {
            m_log << QStringLiteral("backspace %1").arg(field);
            m_f.key(field, Qt::Key_Backspace);
        } else if (kind < 16) {
            const QString text = field == ctl::kEntry ? QString(kCode) : RandomText();
            m_log << QStringLiteral("select all, type %1 \"%2\"").arg(field).arg(text);
            // Focus first, then the selection, so that the text typed next replaces what the field
            // held.
            m_f.edit(field)->setFocus(Qt::MouseFocusReason);
            m_f.edit(field)->selectAll();
            m_f.type(field, text);
        } else if (kind < 17) {
            const QString text = RandomText();
            m_log << QStringLiteral("paste %1 \"%2\"").arg(field).arg(text);
            QApplication::clipboard()->setText(text);
            m_f.key(field, Qt::Key_V, Qt::ControlModifier);
        } else if (kind < 18) {
            m_log << QStringLiteral("enter %1").arg(field);
            m_f.key(field, Qt::Key_Return);
        } else if (kind < 19) {
            const int seconds = Pick(4000);
            m_log << QStringLiteral("clock +%1 s").arg(seconds);
            m_f.clock.Advance(seconds);
        } else {
            // Up to 100000 seconds, more than a day, so the date can go back too. Check() still
            // demands that the timer's seconds are never negative.
            const int seconds = 1 + Pick(100000);
            m_log << QStringLiteral("wall clock -%1 s").arg(seconds);
            m_f.clock.SetWall(m_f.clock.Read().calendarSeconds - seconds);
        }
        (void)d;
    }

    Sheet Current() {
        CDrillDlg& d = m_f.dlg();
        Sheet s;
        for (int r = 1; r <= 20; ++r) {
            s.left[r] = d.m_nLeft[r];
            s.right[r] = d.m_nRight[r];
            s.expected[r] = d.m_nExpected[r];
            s.ops << d.m_strOp[r];
        }
        for (int i = 0; i < 8; ++i)
            s.lengths[i] = (d.*kApplied[i]).toInt();
        return s;
    }

    // Returns an empty string when every rule holds, otherwise the first one broken. It also moves
    // m_seenMessages, m_generatedEver and m_graded on, so it must run exactly once after each
    // Act().
    QString Check() {
        CDrillDlg& d = m_f.dlg();
        if (!m_f.window()->isVisible())
            return "the window closed";
        for (std::size_t i = m_seenMessages; i < m_f.messages.requests.size(); ++i)
            if (!m_literals.contains(m_f.messages.requests[i].text))
                return "message not of the program: " + m_f.messages.requests[i].text;
        m_seenMessages = m_f.messages.requests.size();
        // Once the flag has been seen as 1 it must stay 1 for the rest of the session.
        if (m_generatedEver && d.m_bGenerated != 1)
            return "the lock was reset";
        m_generatedEver = d.m_bGenerated == 1;
        if (m_hasSet) {
            if (d.m_nLeft[1] == 0)
                return "the set vanished";
            for (int r = 1; r <= 20; ++r) {
                const int L = d.m_nLeft[r], R = d.m_nRight[r], E = d.m_nExpected[r];
                const QString& op = d.m_strOp[r];
                const auto& n = m_sheet.lengths;
                const QString row =
                    QStringLiteral("row %1: %2%3%4=%5").arg(r).arg(L).arg(op).arg(R).arg(E);
                if (L != m_sheet.left[r] || R != m_sheet.right[r] || op != m_sheet.ops[r - 1])
                    return "the set changed without a new one: " + row;
                if (m_f.text(ctl::LeftOperand(r)) != QString::number(L) ||
                    m_f.text(ctl::Operator(r)) != op)
                    return "shown and held differ: " + row;
                // Stays false for an operator that is none of the four. With addition lengths 2
                // and 1, 12+7=19 passes, but 9+7=16 fails because 9 has one digit. Differences and
                // quotients must be at least 1, so 12-12 fails.
                bool ok = false;
                if (op == u"+")
                    ok = Digits(L) == n[0] && Digits(R) == n[1] && E == L + R;
                else if (op == u"-")
                    ok = Digits(L) == n[2] && Digits(R) == n[3] && E == L - R && E >= 1;
                else if (op == u"x")
                    ok = Digits(L) == n[4] && Digits(R) == n[5] && R >= 2 && E == L * R;
                else if (op == u"/")
                    ok = R >= 1 && L % R == 0 && E == L / R && E >= 1 &&
                         (n[6] == 1 ? L <= 9 : Digits(L) == n[6]);
                if (!ok)
                    return "not a valid problem for its lengths: " + row;
            }
        }
        // An empty mark is allowed, since a row may not have been graded yet.
        int correct = 0, blank = 0;
        for (int r = 1; r <= 20; ++r) {
            const QString mark = m_f.text(ctl::Mark(r));
            if (!mark.isEmpty() && mark != LoadText(Text::MarkCorrect) &&
                mark != LoadText(Text::MarkWrong) && mark != LoadText(Text::MarkBlank))
                return "a mark that is none of the three: " + mark;
            correct += mark == LoadText(Text::MarkCorrect);
            blank += mark == LoadText(Text::MarkBlank);
        }
        // The counts are compared only in the check straight after an accepted grading; the flag
        // is cleared first so that later steps do not repeat it.
        if (m_graded) {
            m_graded = false;
            if (correct != d.m_nCorrectNow || blank != d.m_nBlankNow ||
                m_f.text(ctl::kCorrectNow) != QString::number(correct))
                return QStringLiteral("counts %1/%2 disagree with the marks %3/%4")
                    .arg(d.m_nCorrectNow)
                    .arg(d.m_nBlankNow)
                    .arg(correct)
                    .arg(blank);
        }
        // While a settings state is shown, the typed, displayed and applied lengths must all
        // agree; while it is empty they may differ.
        if (!d.m_strSettingsState.isEmpty()) {
            // The largest length admitted for each field, in the order of kApplied: the
            // multiplication's left operand, index 4, may be "1" or "2" but not "3".
            const int longest[8] = {3, 2, 3, 2, 2, 1, 3, 1};
            for (int i = 0; i < 8; ++i) {
                const QString& a = d.*kApplied[i];
                const QString& typed = d.*kEdits[i];
                if (a != typed || m_f.text(ctl::kAddLeftLength + i) != a)
                    return QStringLiteral(
                               "settings state \"%1\" but field %2 is \"%3\", applied \"%4\"")
                        .arg(d.m_strSettingsState)
                        .arg(i)
                        .arg(typed)
                        .arg(a);
                if (a.size() != 1 || a[0] < u'1' || a[0] > QChar(u'0' + longest[i]))
                    return "an applied length that is not admitted: " + a;
            }
            // One digit minus two digits is never positive: even 9-10 gives -1.
            if (d.m_strSubLeftLen == u"1" && d.m_strSubRightLen == u"2")
                return "the subtraction pair 1-2 applied";
        }
        // Only an accepted store may change the stored set; posing, grading and editing must leave
        // it alone.
        if (m_hasStored) {
            for (int r = 1; r <= 20; ++r)
                if (d.m_nStoredLeft[r] != m_stored.left[r] ||
                    d.m_nStoredRight[r] != m_stored.right[r] ||
                    d.m_nStoredExpected[r] != m_stored.expected[r])
                    return QStringLiteral("the stored set changed at row %1").arg(r);
            if (d.m_arrStoredOperators != m_stored.ops)
                return "the stored operators changed";
        }
        if (d.m_nSecondsNow < 0 || d.m_nSecondsPrev < 0)
            return "negative seconds";
        return {};
    }

    std::mt19937 m_rng;
    DrillFixture& m_f;
    QSet<QString> m_literals;
    QStringList m_log;
    Sheet m_sheet, m_stored;
    bool m_hasSet = false, m_hasStored = false, m_graded = false, m_reposed = false;
    bool m_generatedEver = false;
    std::size_t m_seenMessages = 0;
};

} // namespace

class TestRandomSessions : public QObject {
    Q_OBJECT
private slots:
    // Each seed gets a fresh window and model, so no session depends on an earlier one. A seed
    // from the environment runs that session alone; otherwise seeds 1 to 100 run, by default 2000
    // steps each, 200000 in all.
    void sessions() {
        const bool one = qEnvironmentVariableIsSet("KK_SESSION_SEED");
        const unsigned firstSeed = one ? qEnvironmentVariableIntValue("KK_SESSION_SEED") : 1;
        const int sessions = one ? 1 : 100;
        const int steps = qEnvironmentVariableIsSet("KK_SESSION_STEPS")
                              ? qEnvironmentVariableIntValue("KK_SESSION_STEPS")
                              : 2000;
        const std::string hash = FastHash(kCode);
        long total = 0;
        for (unsigned seed = firstSeed; seed < firstSeed + unsigned(sessions); ++seed) {
            DrillFixture f;
            f.dlg().SetUnlockCode(UnlockCode::FromHash(hash));
            // The start time is derived from the seed, so a replay begins at the same clock
            // second.
            f.clock.SetWall(seed * 7919);
            Session session(seed, f);
            QString why;
            const int failedAt = session.Run(steps, &why);
            if (failedAt) {
                const QStringList& log = session.Log();
                // Printed before QFAIL, which leaves the function and so ends the test at the
                // first failing seed.
                qWarning().noquote()
                    << "Shortest failing prefix: KK_SESSION_SEED=" << seed
                    << " KK_SESSION_STEPS=" << failedAt << "\nLast steps:\n  "
                    << log.mid(std::max<qsizetype>(0, log.size() - 25)).join("\n  ");
                QFAIL(qPrintable(
                    QStringLiteral("seed %1, step %2: %3").arg(seed).arg(failedAt).arg(why)));
            }
            total += steps;
        }
        qInfo("%ld random steps, every rule held after each", total);
    }
};

QTEST_MAIN(TestRandomSessions)
#include "tst_random_sessions.moc"
