// SPDX-License-Identifier: GPL-3.0-or-later
// Whether practice mode teaches the 九九 faster than the drill's random sets. Simulated learners
// do one set of twenty a day, (a) the drill's random sets of one digit by one digit, (b) practice
// mode's own sets (the program's chooser over the memory the record keeps, fed the answers as
// the drill grades them), (c) a plain expanding schedule (boxes of 1, 2, 4, 8 and 16 days, the
// most overdue first, then new facts). Each learner's memory follows one of three published
// models, none of them the scheduler's:
//   ACT-R with spacing (Pavlik & Anderson 2005): activation m = ln sum t_j^-d_j, each
//     presentation's decay d_j = c e^m(j-1) + a with a = 0.177, c = 0.217; recall
//     1 / (1 + e^((tau - m) / s)), tau = -0.704, s = 0.255; time between days counted at
//     h = 0.025; retrieval F e^-m (F = 1 s).
//   Half-life regression (Settles & Meeder 2016): recall 2^(-delta / h), half-life
//     h = 2^(theta . x) days with x = (1, sqrt(1 + right), sqrt(1 + wrong)) counting the
//     answers marked right and not, theta = (-2.0, 2.0, -0.5), and a weight per fact; h
//     between 15 minutes and 274 days.
//   Multiscale context model (Mozer et al. 2009): nine leaky integrators with time constants
//     growing fourfold from 0.01 days and weights growing by 2.2 a scale; a study raises
//     scale i by eps (1 - s_i), s_i the weighted strength of scales 1..i; recall min(1, s_9).
//   For the two that give no latency, retrieval speeds up with each recall by the power law of
//   practice (0.5 s + 2.5 s n^-0.5, n recalls so far plus one).
// A fact not recalled is worked out (4 to 9 s more, right 85 % of the time). Every answer is
// typed as text and marked by the drill's own rule (0 is no answer), row 1 has no time (as in
// the drill), and every graded answer is shown, so each one is a study of its fact. Counted:
// the 64 facts 2..9 x 2..9 known (recall at least 90 % likely, and within 2 s: 3 s for an
// answer with a second of typing, the drill's threshold, which grows with a slower learner's
// typing) the next morning; and the day on which a learner first knows all 64.
//
//   build/bench/practice_simulation [LEARNERS [DAYS]] [--seed N] [--schedule K=V,...] [--check]
// --check exits 1 when practice misses a target: at least random at days 5, 10, 20, 30, 60,
// 1.5 times random at day 20, at least the expanding schedule at days 30 and 60, and the
// median day to all 64 at most 0.8 times random's.

#include "generate/ProblemGenerator.h"
#include "grade/AnswerConversion.h"
#include "practice/Practice.h"
#include "resources/Texts.h"

#include <QCoreApplication>
#include <QRandomGenerator>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <vector>

namespace {
// Each model's one free intercept, set so that random sets teach about as fast as they were
// measured to under that model (issue figures of the real program); the learners simulated
// here (from seed 5000) are not those the figures were set on (seed 1000).
constexpr double kActREase = 1.15;                              // activation of a fact
constexpr double kHlrBias = -1.9;                               // log2 half-life, days
constexpr double kMcmEps = 0.5, kMcmGamma = 2.2, kMcmTau = 4.0; // learning rate, scales
std::uint32_t gFirstSeed = 5000;
practice::Schedule gSchedule; // practice's, unless the command line tries another

constexpr int kCheckDays[] = {5, 10, 20, 30, 60};
constexpr double kSessionHour = 17, kTestHour = 8;
constexpr std::int64_t kDayMs = 86400000;

// A moment of the simulation: the day, and the second within it.
struct When {
    int day = 0;
    double second = 0;
    double Days() const { return day + second / 86400.0; }
};

int Index(const practice::FactKey& f) {
    return f.left * 10 + f.right;
}

bool NeedsRecall(int fact) {
    return fact / 10 >= 2 && fact % 10 >= 2;
}

// What a memory model says of one learner's facts.
class Model {
public:
    virtual ~Model() = default;
    virtual double Recall(int fact, When at) const = 0;
    virtual double RetrievalSeconds(int fact, When at) const = 0;
    // A graded answer shown: right as marked, and whether it was recalled (not worked out).
    virtual void Study(int fact, When at, bool right, bool recalled) = 0;
};

class ActR final : public Model {
public:
    explicit ActR(QRandomGenerator& random) {
        for (int f = 0; f < 100; ++f) // larger products are harder
            m_ease[std::size_t(f)] =
                kActREase - 0.03 * (f / 10 + f % 10) + 0.5 * (random.generateDouble() - 0.5);
    }
    double Recall(int fact, When at) const override {
        return 1 / (1 + std::exp((kTau - Activation(fact, at)) / kS));
    }
    double RetrievalSeconds(int fact, When at) const override {
        return kF * std::exp(-Activation(fact, at));
    }
    void Study(int fact, When at, bool, bool) override {
        const double m = Activation(fact, at);
        m_traces[std::size_t(fact)].push_back(
            {Psychological(at), kC * std::exp(std::max(-5.0, m)) + kA});
    }

private:
    static constexpr double kA = 0.177, kC = 0.217, kTau = -0.704, kS = 0.255, kH = 0.025;
    static constexpr double kF = 1.0;
    struct Trace {
        double at, decay;
    };
    // Seconds, with the hours between two days' sessions counted at h: an hour from the
    // session's start counts in full, the rest of the day at h.
    static double Psychological(When at) {
        const auto within = [](double second) {
            return kH * second + (1 - kH) * std::clamp(second - kSessionHour * 3600, 0.0, 3600.0);
        };
        return at.day * within(86400) + within(at.second);
    }
    double Activation(int fact, When at) const {
        const auto& traces = m_traces[std::size_t(fact)];
        if (traces.empty())
            return -10;
        const double now = Psychological(at);
        double sum = 0;
        for (const Trace& t : traces)
            sum += std::pow(std::max(1.0, now - t.at), -t.decay);
        return std::log(sum) + m_ease[std::size_t(fact)];
    }
    std::array<double, 100> m_ease{};
    std::array<std::vector<Trace>, 100> m_traces;
};

// Retrieval by the power law of practice, for models that give no latency.
double PracticedSeconds(int recalls) {
    return 0.5 + 2.5 / std::sqrt(double(recalls + 1));
}

class HalfLife final : public Model {
public:
    explicit HalfLife(QRandomGenerator& random) {
        const double ability = 0.4 * (random.generateDouble() - 0.5);
        for (int f = 0; f < 100; ++f)
            m_item[std::size_t(f)] =
                ability - 0.05 * (f / 10 + f % 10) + 0.6 * (random.generateDouble() - 0.5);
    }
    double Recall(int fact, When at) const override {
        const Item& i = m_items[std::size_t(fact)];
        if (i.last < 0)
            return 0;
        return std::exp2(-(at.Days() - i.last) / HalfLifeDays(fact));
    }
    double RetrievalSeconds(int fact, When) const override {
        return PracticedSeconds(m_items[std::size_t(fact)].recalls);
    }
    void Study(int fact, When at, bool right, bool recalled) override {
        Item& i = m_items[std::size_t(fact)];
        (right ? i.right : i.wrong) += 1;
        i.recalls += recalled;
        i.last = at.Days();
    }

private:
    static constexpr double kBias = -3.5, kRight = 2.0, kWrong = -0.5;
    struct Item {
        int right = 0, wrong = 0, recalls = 0;
        double last = -1;
    };
    double HalfLifeDays(int fact) const {
        const Item& i = m_items[std::size_t(fact)];
        const double theta = kHlrBias + kRight * std::sqrt(1.0 + i.right) +
                             kWrong * std::sqrt(1.0 + i.wrong) + m_item[std::size_t(fact)];
        return std::clamp(std::exp2(theta), 15.0 / 1440, 274.0);
    }
    std::array<double, 100> m_item{};
    std::array<Item, 100> m_items{};
};

class Multiscale final : public Model {
public:
    explicit Multiscale(QRandomGenerator& random) {
        const double ability = 0.1 * (random.generateDouble() - 0.5);
        for (int f = 0; f < 100; ++f)
            m_epsilon[std::size_t(f)] = std::clamp(kMcmEps + ability - 0.01 * (f / 10 + f % 10) +
                                                       0.1 * (random.generateDouble() - 0.5),
                                                   0.3, 0.9);
        double tau = 0.01, gamma = 1;
        for (std::size_t i = 0; i < kScales; ++i, tau *= kMcmTau, gamma *= kMcmGamma) {
            m_tau[i] = tau;
            m_gamma[i] = gamma;
        }
    }
    double Recall(int fact, When at) const override {
        return std::min(1.0, Strength(Decayed(fact, at), kScales));
    }
    double RetrievalSeconds(int fact, When) const override {
        return PracticedSeconds(m_recalls[std::size_t(fact)]);
    }
    void Study(int fact, When at, bool, bool recalled) override {
        Traces x = Decayed(fact, at);
        for (std::size_t i = 0; i < kScales; ++i)
            x[i] += m_epsilon[std::size_t(fact)] * (1 - Strength(x, i + 1));
        m_traces[std::size_t(fact)] = x;
        m_last[std::size_t(fact)] = at.Days();
        m_recalls[std::size_t(fact)] += recalled;
    }

private:
    static constexpr std::size_t kScales = 9;
    using Traces = std::array<double, kScales>;
    Traces Decayed(int fact, When at) const {
        Traces x = m_traces[std::size_t(fact)];
        const double elapsed = std::max(0.0, at.Days() - m_last[std::size_t(fact)]);
        for (std::size_t i = 0; i < kScales; ++i)
            x[i] *= std::exp(-elapsed / m_tau[i]);
        return x;
    }
    // The weighted strength of the first n scales.
    double Strength(const Traces& x, std::size_t n) const {
        double sum = 0, weights = 0;
        for (std::size_t i = 0; i < n; ++i) {
            sum += m_gamma[i] * x[i];
            weights += m_gamma[i];
        }
        return sum / weights;
    }
    Traces m_tau{}, m_gamma{};
    std::array<double, 100> m_epsilon{};
    std::array<Traces, 100> m_traces{};
    std::array<double, 100> m_last{};
    std::array<int, 100> m_recalls{};
};

enum class Kind { ActR, HalfLife, Multiscale };
const char* const kKindNames[] = {"ACT-R with spacing (Pavlik & Anderson 2005)",
                                  "half-life regression (Settles & Meeder 2016)",
                                  "multiscale context model (Mozer et al. 2009)"};

struct Graded {
    bool right = false;
    std::optional<int> ms;
};

class Learner {
public:
    Learner(Kind kind, std::uint32_t seed) : m_random(seed) {
        m_typing = 0.8 + m_random.generateDouble() * 1.2;
        switch (kind) {
        case Kind::ActR:
            m_model = std::make_unique<ActR>(m_random);
            break;
        case Kind::HalfLife:
            m_model = std::make_unique<HalfLife>(m_random);
            break;
        case Kind::Multiscale:
            m_model = std::make_unique<Multiscale>(m_random);
            break;
        }
    }
    // Answers a problem in the given row, as the drill grades and times it.
    Graded Answer(const PosedRow& p, int row, When at) {
        const int fact = p.left * 10 + p.right;
        const bool needsRecall = p.op == QLatin1String("x") && NeedsRecall(fact);
        double seconds = m_typing;
        int answer = p.expected;
        bool recalled = true;
        if (needsRecall) {
            recalled = m_random.generateDouble() < m_model->Recall(fact, at);
            if (recalled) {
                seconds += m_model->RetrievalSeconds(fact, at);
            } else { // worked out, or guessed
                seconds += 4 + 5 * m_random.generateDouble();
                if (m_random.generateDouble() >= 0.85)
                    answer += m_random.generateDouble() < 0.5 ? -p.left : p.left;
            }
        }
        const Text mark = MarkOf(ConvertAnswer(QString::number(answer)), p.expected);
        if (needsRecall) // graded and shown: a study of the fact
            m_model->Study(fact, at, mark == Text::MarkCorrect, recalled);
        return {mark == Text::MarkCorrect,
                row == 1 ? std::nullopt : std::optional<int>(int(seconds * 1000))};
    }
    double SecondsFor(const Graded& g) const { return g.ms ? *g.ms / 1000.0 : m_typing + 2; }
    bool Knows(int fact, When at) const {
        return m_model->Recall(fact, at) >= 0.9 && m_model->RetrievalSeconds(fact, at) <= 2.0;
    }

private:
    QRandomGenerator m_random;
    double m_typing;
    std::unique_ptr<Model> m_model;
};

enum class Schedule { Random, Practice, Expanding };
const char* const kScheduleNames[] = {"random sets", "practice sets", "expanding schedule"};

struct Outcome {
    std::vector<int> known; // at each of kCheckDays
    int allKnownDay = -1;   // the first morning all 64 are known, -1 none
};

std::vector<practice::FactKey> TaughtFacts() {
    std::vector<practice::FactKey> facts;
    for (const practice::FactKey& f : practice::TeachingOrder(QStringLiteral("x")))
        if (practice::IsTaught(f))
            facts.push_back(f);
    return facts;
}

PosedRow RowOf(const practice::FactKey& f) {
    return {std::int16_t(f.left), f.op, std::int16_t(f.right),
            std::int16_t(practice::ExpectedOf(f))};
}

Outcome Simulate(Kind kind, Schedule schedule, std::uint32_t seed, int days) {
    static const std::vector<practice::FactKey> taught = TaughtFacts();
    Learner learner(kind, seed);
    std::vector<practice::Answer> answers;
    practice::LearnerMemory memory;
    std::size_t learned = 0;
    ProblemGenerator maker;
    AppliedLengths lengths = DefaultLengths();
    lengths[4] = lengths[5] = QStringLiteral("1");          // the 九九: one digit by one digit
    std::map<practice::FactKey, std::pair<int, int>> boxes; // box, day due
    Outcome out;
    for (int day = 0; day < days; ++day) {
        const When start{day, kSessionHour * 3600};
        const std::int64_t startMs = day * kDayMs + std::int64_t(start.second * 1000);
        // The drill's seed: the low 16 bits of the clock's second.
        const auto drillSeed = std::uint16_t((startMs / 1000) & 0xFFFF);
        PosedSet set;
        if (schedule == Schedule::Random) {
            set = maker.Pose(drillSeed, 3, lengths);
        } else if (schedule == Schedule::Practice) {
            // The memory as the record keeps it: each day's answers taken in once.
            memory.Learn(std::span(answers).subspan(learned));
            learned = answers.size();
            const auto chosen =
                practice::ChooseSet(memory.facts, QStringLiteral("x"), {startMs, day}, drillSeed,
                                    int(memory.inputMs.size()), gSchedule);
            for (std::size_t i = 0; i < set.size(); ++i)
                set[i] = RowOf(chosen.facts[i]);
        } else {
            std::vector<std::pair<int, practice::FactKey>> due;
            for (const auto& [f, b] : boxes)
                if (b.second <= day)
                    due.push_back({b.second, f});
            std::stable_sort(due.begin(), due.end(),
                             [](const auto& a, const auto& b) { return a.first < b.first; });
            std::vector<practice::FactKey> chosen;
            for (const auto& d : due)
                if (chosen.size() < set.size())
                    chosen.push_back(d.second);
            for (const practice::FactKey& f : taught)
                if (chosen.size() < set.size() && !boxes.contains(f))
                    chosen.push_back(f);
            if (chosen.size() < set.size()) { // all met, little due: the soonest due next
                std::vector<std::pair<int, practice::FactKey>> soon;
                for (const auto& [f, b] : boxes)
                    if (b.second > day)
                        soon.push_back({b.second, f});
                std::stable_sort(soon.begin(), soon.end(),
                                 [](const auto& a, const auto& b) { return a.first < b.first; });
                for (const auto& d : soon)
                    if (chosen.size() < set.size())
                        chosen.push_back(d.second);
            }
            for (std::size_t i = 0; i < set.size(); ++i)
                set[i] = RowOf(chosen[i]);
        }
        When now = start;
        for (std::size_t i = 0; i < set.size(); ++i) {
            const PosedRow& p = set[i];
            const Graded g = learner.Answer(p, int(i) + 1, now);
            const practice::FactKey f{p.op, p.left, p.right};
            answers.push_back(
                {f, day * kDayMs + std::int64_t(now.second * 1000), day, g.right, g.ms});
            if (schedule == Schedule::Expanding) {
                auto& b = boxes[f];
                b.first = g.right && g.ms.value_or(0) <= 3000 ? std::min(b.first + 1, 5) : 1;
                b.second = day + (1 << (b.first - 1));
            }
            now.second += learner.SecondsFor(g) + 2;
        }
        const When morning{day + 1, kTestHour * 3600};
        int known = 0;
        for (const practice::FactKey& f : taught)
            known += learner.Knows(Index(f), morning);
        for (int check : kCheckDays)
            if (day + 1 == check)
                out.known.push_back(known);
        if (known == int(taught.size()) && out.allKnownDay < 0)
            out.allKnownDay = day + 1;
        if (out.allKnownDay >= 0 && day + 1 >= kCheckDays[std::size(kCheckDays) - 1])
            break;
    }
    while (out.known.size() < std::size(kCheckDays)) // known from then on: all of them
        out.known.push_back(int(taught.size()));
    return out;
}

struct Row {
    std::vector<double> meanKnown;
    double medianAllKnown = 0; // days; days + 1 for a learner who never got there
};

Row Run(Kind kind, Schedule schedule, int learners, int days) {
    Row row;
    row.meanKnown.assign(std::size(kCheckDays), 0);
    std::vector<int> allKnown;
    for (int l = 0; l < learners; ++l) {
        const Outcome o = Simulate(kind, schedule, gFirstSeed + std::uint32_t(l), days);
        for (std::size_t i = 0; i < o.known.size(); ++i)
            row.meanKnown[i] += double(o.known[i]) / learners;
        allKnown.push_back(o.allKnownDay < 0 ? days + 1 : o.allKnownDay);
    }
    std::sort(allKnown.begin(), allKnown.end());
    const std::size_t n = allKnown.size();
    row.medianAllKnown = n % 2 ? allKnown[n / 2] : (allKnown[n / 2 - 1] + allKnown[n / 2]) / 2.0;
    return row;
}

// Another schedule to try, as NAME=VALUE pairs (box-days takes eight numbers joined by '/').
constexpr const char* kScheduleKeys = "box-days, many-new, many-new-below, few-new, "
                                      "few-new-below, new-posings, new-apart, probes, "
                                      "typing-answers, start-most, short-repeat-most";
bool ParseSchedule(const char* text, practice::Schedule& s) {
    const std::map<QString, int*> numbers{
        {"many-new", &s.manyNew},       {"many-new-below", &s.manyNewBelow},
        {"few-new", &s.fewNew},         {"few-new-below", &s.fewNewBelow},
        {"new-posings", &s.newPosings}, {"new-apart", &s.newApart},
        {"probes", &s.probes},          {"typing-answers", &s.typingAnswersWanted},
        {"start-most", &s.startMost},   {"short-repeat-most", &s.shortRepeatMost}};
    for (const QString& pair : QString::fromLocal8Bit(text).split(u',', Qt::SkipEmptyParts)) {
        const QStringList nameValue = pair.split(u'=');
        if (nameValue.size() != 2)
            return false;
        bool ok = false;
        if (nameValue[0] == QLatin1String("box-days")) {
            const QStringList days = nameValue[1].split(u'/');
            if (days.size() != int(s.boxDays.size()))
                return false;
            for (std::size_t i = 0; i < s.boxDays.size(); ++i)
                if (s.boxDays[i] = days[int(i)].toInt(&ok); !ok)
                    return false;
        } else if (const auto it = numbers.find(nameValue[0]); it != numbers.end()) {
            if (*it->second = nameValue[1].toInt(&ok); !ok)
                return false;
        } else {
            return false;
        }
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    int learners = 80, days = 150;
    bool check = false;
    std::vector<int> numbers;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--check") == 0)
            check = true;
        else if (std::strcmp(argv[i], "--seed") == 0 && i + 1 < argc)
            gFirstSeed = std::uint32_t(std::atol(argv[++i]));
        else if (std::strcmp(argv[i], "--schedule") == 0 && i + 1 < argc) {
            if (!ParseSchedule(argv[++i], gSchedule)) {
                std::fprintf(stderr, "--schedule: NAME=VALUE,... of %s\n", kScheduleKeys);
                return 2;
            }
        } else
            numbers.push_back(std::atoi(argv[i]));
    }
    if (!numbers.empty())
        learners = std::max(1, numbers[0]);
    if (numbers.size() > 1)
        days = std::max(kCheckDays[std::size(kCheckDays) - 1], numbers[1]);
    std::printf("Facts of 2..9 x 2..9 known (of 64), mean of %d simulated learners a model; the "
                "median day all 64 are known (of %d days simulated)\n",
                learners, days);
    int missed = 0;
    const auto miss = [&](const char* model, const QString& what) {
        std::printf("  MISSED (%s): %s\n", model, qUtf8Printable(what));
        ++missed;
    };
    for (Kind kind : {Kind::ActR, Kind::HalfLife, Kind::Multiscale}) {
        const char* name = kKindNames[int(kind)];
        std::printf("\n%s\n%-20s", name, "schedule");
        for (int d : kCheckDays)
            std::printf(" %7s", qPrintable(QStringLiteral("day %1").arg(d)));
        std::printf(" %9s\n", "all 64");
        std::array<Row, 3> rows;
        for (Schedule s : {Schedule::Random, Schedule::Practice, Schedule::Expanding}) {
            const Row r = rows[std::size_t(s)] = Run(kind, s, learners, days);
            std::printf("%-20s", kScheduleNames[int(s)]);
            for (double k : r.meanKnown)
                std::printf(" %7.1f", k);
            if (r.medianAllKnown > days)
                std::printf(" %9s\n", qPrintable(QStringLiteral(">%1").arg(days)));
            else
                std::printf(" %9.1f\n", r.medianAllKnown);
        }
        const Row& random = rows[0];
        const Row& practice = rows[1];
        const Row& expanding = rows[2];
        for (std::size_t i = 0; i < std::size(kCheckDays); ++i) {
            if (practice.meanKnown[i] < random.meanKnown[i])
                miss(name, QStringLiteral("below random sets at day %1").arg(kCheckDays[i]));
            if (kCheckDays[i] == 20 && practice.meanKnown[i] < 1.5 * random.meanKnown[i])
                miss(name, QStringLiteral("below 1.5x random sets at day 20"));
            if (kCheckDays[i] >= 30 && practice.meanKnown[i] < expanding.meanKnown[i])
                miss(name,
                     QStringLiteral("below the expanding schedule at day %1").arg(kCheckDays[i]));
        }
        if (practice.medianAllKnown > 0.8 * random.medianAllKnown)
            miss(name, QStringLiteral("all 64 known at day %1, random sets' 0.8x is %2")
                           .arg(practice.medianAllKnown)
                           .arg(0.8 * random.medianAllKnown));
    }
    if (check)
        std::printf("\n%s\n", missed ? "targets: MISSED" : "targets: all met");
    return check && missed ? 1 : 0;
}
