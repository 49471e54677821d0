// SPDX-License-Identifier: GPL-3.0-or-later
// Whether practice sets work: simulated learners of the 九九 practise one set a day for 30
// days, with (a) the drill's random sets, (b) practice sets, (c) a plain expanding-interval
// schedule. Their memory follows a model other than the scheduler's own: ACT-R's declarative
// memory with its spacing effect (each presentation's decay grows with the activation the fact
// already has, Pavlik and Anderson 2005: a = 0.177, c = 0.217, threshold -0.704, noise 0.255,
// time between days counted at h = 0.025), latency F e^-m plus the learner's typing time. A
// fact not recalled is worked out (slowly, right 80 % of the time), and every problem graded
// shows its answer, so every problem is a presentation. Printed: the facts truly known (recall
// within 3 s at least 90 % likely the next morning) at days 10, 20 and 30, averaged over the
// learners.
//
//   build/bench/practice_simulation [LEARNERS]

#include "framework/Clock.h"
#include "generate/ProblemGenerator.h"
#include "practice/Practice.h"

#include <QApplication>
#include <QRandomGenerator>
#include <cmath>
#include <cstdio>
#include <map>
#include <vector>

namespace {

constexpr double kDecayIntercept = 0.177, kDecayScale = 0.217, kThreshold = -0.704, kNoise = 0.255;
constexpr double kBetweenDays = 0.025; // psychological time of the hours between two days
constexpr double kLatencyScale = 1.0;  // seconds at activation 0
constexpr std::int64_t kDayMs = 86400000;
double kEase = 0.0;

struct Trace {
    double at = 0;    // psychological seconds
    double decay = 0; // this presentation's
};

class Learner {
public:
    Learner(std::uint32_t seed) : m_random(seed) {
        m_typing = 0.8 + m_random.generateDouble() * 1.2;
        for (int l = 0; l <= 9; ++l)
            for (int r = 0; r <= 9; ++r) // larger products are harder
                m_ease[{QStringLiteral("x"), l, r}] =
                    kEase - 0.03 * (l + r) + 0.5 * (m_random.generateDouble() - 0.5);
    }
    double Activation(const practice::FactKey& f, double now) const {
        const auto found = m_traces.find(f);
        if (found == m_traces.end())
            return -10;
        double sum = 0;
        for (const Trace& t : found->second)
            sum += std::pow(std::max(1.0, now - t.at), -t.decay);
        return std::log(sum) + m_ease.at(f);
    }
    double RecallChance(double m) const { return 1 / (1 + std::exp((kThreshold - m) / kNoise)); }
    // Answers the fact now: right?, and how long it took (ms).
    std::pair<bool, int> Answer(const practice::FactKey& f, double now) {
        const double m = Activation(f, now);
        bool right;
        double seconds;
        if (m_random.generateDouble() < RecallChance(m)) {
            right = true;
            seconds = kLatencyScale * std::exp(-m) + m_typing;
        } else { // worked out, or guessed
            right = m_random.generateDouble() < 0.8;
            seconds = 5 + 5 * m_random.generateDouble() + m_typing;
        }
        // Graded and shown: a presentation, whose decay follows the activation it met.
        m_traces[f].push_back({now, kDecayScale * std::exp(std::max(-5.0, m)) + kDecayIntercept});
        return {right, int(seconds * 1000)};
    }
    bool Knows(const practice::FactKey& f, double now) const {
        const double m = Activation(f, now);
        return RecallChance(m) >= 0.9 && kLatencyScale * std::exp(-m) + m_typing <= 3.0;
    }

private:
    QRandomGenerator m_random;
    double m_typing;
    std::map<practice::FactKey, double> m_ease;
    std::map<practice::FactKey, std::vector<Trace>> m_traces;
};

enum class Schedule { Random, Practice, Expanding };

// Psychological seconds of a moment: days compressed, the hour of practice as it is.
double Psychological(int day, double secondInDay) {
    return day * 86400.0 * kBetweenDays + secondInDay;
}

std::vector<practice::FactKey> AllFacts() {
    return practice::TeachingOrder(QStringLiteral("x"));
}

std::array<int, 3> Simulate(Schedule schedule, std::uint32_t seed) {
    Learner learner(seed);
    std::vector<practice::Answer> answers;
    practice::LearnerMemory memory;
    std::size_t learned = 0;
    ProblemGenerator maker;
    AppliedLengths lengths = DefaultLengths();
    lengths[4] = lengths[5] = QStringLiteral("1");          // the 九九: one digit by one digit
    std::map<practice::FactKey, std::pair<int, int>> boxes; // box, day due
    std::array<int, 3> known{};
    for (int day = 0; day < 30; ++day) {
        const double start = 17 * 3600.0; // after school
        std::vector<practice::FactKey> set;
        if (schedule == Schedule::Random) {
            for (const PosedRow& r :
                 maker.Pose(static_cast<std::uint16_t>(seed * 31 + day * 977), 3, lengths))
                set.push_back({r.op, r.left, r.right});
        } else if (schedule == Schedule::Practice) {
            // The memory as the record keeps it: each day's answers taken in once.
            memory.Learn(std::span(answers).subspan(learned));
            learned = answers.size();
            const auto chosen = practice::ChooseSet(
                memory.facts, QStringLiteral("x"), memory.Threshold(),
                day * kDayMs + std::int64_t(start * 1000), static_cast<std::uint16_t>(day));
            set.assign(chosen.begin(), chosen.end());
        } else { // boxes of 1, 2, 4, 8 and 16 days; the most overdue first, then new ones
            std::vector<std::pair<int, practice::FactKey>> due;
            for (const auto& [f, b] : boxes)
                if (b.second <= day)
                    due.push_back({b.second, f});
            std::stable_sort(due.begin(), due.end(),
                             [](const auto& a, const auto& b) { return a.first < b.first; });
            for (const auto& d : due)
                if (set.size() < 20)
                    set.push_back(d.second);
            for (const practice::FactKey& f : AllFacts())
                if (set.size() < 20 && !boxes.contains(f))
                    set.push_back(f);
        }
        double now = start;
        for (const practice::FactKey& f : set) {
            const auto [right, ms] = learner.Answer(f, Psychological(day, now));
            answers.push_back({f, day * kDayMs + std::int64_t(now * 1000), day, right, ms});
            if (schedule == Schedule::Expanding) {
                auto& b = boxes[f];
                b.first = right && ms <= 3000 ? std::min(b.first + 1, 5) : 1;
                b.second = day + (1 << (b.first - 1));
            }
            now += ms / 1000.0 + 2;
        }
        if (day == 9 || day == 19 || day == 29) {
            int n = 0;
            for (const practice::FactKey& f : AllFacts())
                n += learner.Knows(f, Psychological(day + 1, 8 * 3600.0));
            known[day / 10] = n;
        }
    }
    return known;
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int learners = argc > 1 ? std::atoi(argv[1]) : 20;
    if (argc > 2)
        kEase = std::atof(argv[2]);
    const char* names[] = {"random sets", "practice sets", "expanding intervals"};
    std::printf("facts of the 九九 known (of 100), mean of %d simulated learners\n", learners);
    std::printf("%-22s %7s %7s %7s\n", "schedule", "day 10", "day 20", "day 30");
    for (Schedule s : {Schedule::Random, Schedule::Practice, Schedule::Expanding}) {
        std::array<double, 3> sum{};
        for (int l = 0; l < learners; ++l) {
            const auto k = Simulate(s, 1000 + std::uint32_t(l));
            for (int i = 0; i < 3; ++i)
                sum[i] += k[i];
        }
        std::printf("%-22s %7.1f %7.1f %7.1f\n", names[int(s)], sum[0] / learners,
                    sum[1] / learners, sum[2] / learners);
    }
    return 0;
}
