// SPDX-License-Identifier: GPL-3.0-or-later
#include "record_read/AttemptSummary.h"

#include "resources/Operations.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <mutex>
#include <unordered_set>

namespace {
// Days from 1970-01-01 to a day of the proleptic Gregorian calendar.
qint64 DaysFromCivil(int y, int m, int d) {
    y -= m <= 2;
    const int era = (y >= 0 ? y : y - 399) / 400;
    const int yoe = y - era * 400;
    const int doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return qint64(era) * 146097 + doe - 719468;
}
} // namespace

bool ReadWrittenTime(const QString& text, qint64* ms, int* offset) {
    // yyyy-MM-ddTHH:mm:ss+hh:mm, digits and separators at their places.
    static constexpr char kShape[] = "dddd-dd-ddTdd:dd:dd+dd:dd";
    if (text.size() != int(sizeof(kShape)) - 1)
        return false;
    int digits[25] = {};
    for (int i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (kShape[i] == 'd') {
            if (c < u'0' || c > u'9')
                return false;
            digits[i] = c - u'0';
        } else if (kShape[i] == '+' ? c != u'+' && c != u'-' : c != char16_t(kShape[i])) {
            return false;
        }
    }
    const auto number = [&](int at, int n) {
        int v = 0;
        for (int i = at; i < at + n; ++i)
            v = v * 10 + digits[i];
        return v;
    };
    const int y = number(0, 4), mo = number(5, 2), d = number(8, 2), h = number(11, 2),
              mi = number(14, 2), s = number(17, 2), oh = number(20, 2), om = number(23, 2);
    const QDate date(y, mo, d);
    if (!date.isValid() || h > 23 || mi > 59 || s > 59 || om > 59 || oh * 60 + om > 14 * 60)
        return false;
    const int off = (text[19] == u'-' ? -1 : 1) * (oh * 3600 + om * 60);
    const qint64 seconds = DaysFromCivil(y, mo, d) * 86400 + qint64(h) * 3600 + qint64(mi) * 60 + s;
    *ms = (seconds - off) * 1000;
    *offset = off;
    return true;
}

namespace {

// A civil date from days since 1970-01-01 (the inverse of DaysFromCivil).
void CivilFromDays(qint64 z, int* y, int* m, int* d) {
    z += 719468;
    const qint64 era = (z >= 0 ? z : z - 146096) / 146097;
    const int doe = int(z - era * 146097);
    const int yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int mp = (5 * doy + 2) / 153;
    *d = doy - (153 * mp + 2) / 5 + 1;
    *m = mp < 10 ? mp + 3 : mp - 9;
    *y = int(yoe + era * 400) + (*m <= 2);
}

// A time in the form the drill writes ("2026-12-01T09:00:00+09:00"), into out (25 characters);
// false where it has no such form.
bool WriteTime(qint64 ms, int offset, char16_t* out) {
    if (ms % 1000 != 0 || offset % 60 != 0 || std::abs(offset) > 14 * 3600)
        return false;
    const qint64 local = ms / 1000 + offset;
    const qint64 days = FloorDiv(local, 86400);
    const int seconds = int(local - days * 86400);
    int y = 0, mo = 0, d = 0;
    CivilFromDays(days, &y, &mo, &d);
    if (y < 1 || y > 9999)
        return false;
    const auto put = [&out](int at, int value, int n) {
        for (int i = at + n - 1; i >= at; --i, value /= 10)
            out[i] = char16_t(u'0' + value % 10);
    };
    static constexpr char16_t kShape[] = u"0000-00-00T00:00:00+00:00";
    std::copy(std::begin(kShape), std::end(kShape) - 1, out);
    put(0, y, 4);
    put(5, mo, 2);
    put(8, d, 2);
    put(11, seconds / 3600, 2);
    put(14, seconds / 60 % 60, 2);
    put(17, seconds % 60, 2);
    out[19] = offset < 0 ? u'-' : u'+';
    put(20, std::abs(offset) / 3600, 2);
    put(23, std::abs(offset) / 60 % 60, 2);
    return true;
}

constexpr int kWrittenTimeLength = 25;

// A uid in the form the drill writes (QUuid::WithoutBraces: lower case), read back; null where
// the text has another form.
QUuid ReadUid(const QString& text) {
    const QUuid uuid = text.size() == 36 ? QUuid::fromString(text) : QUuid();
    return !uuid.isNull() && uuid.toString(QUuid::WithoutBraces) == text ? uuid : QUuid();
}

const std::array<QString, kOperationNames.size()>& OperationTexts() {
    static const std::array<QString, kOperationNames.size()> texts = [] {
        std::array<QString, kOperationNames.size()> t;
        for (std::size_t i = 0; i < t.size(); ++i)
            t[i] = QString::fromLatin1(kOperationNames[i]);
        return t;
    }();
    return texts;
}

} // namespace

// Seven to a node of the deque that holds them.
static_assert(sizeof(void*) != 8 || sizeof(AttemptSummary) <= 72);

struct AttemptSummary::Odd {
    QString uid, gradedAt;
};

const AttemptSummary::Kind AttemptSummary::kNoKind;

std::size_t AttemptSummary::KindHash::operator()(const Kind& k) const {
    return qHashMulti(0, k.learner, k.lengths, k.operation);
}

// Kept for the whole program and never freed, so what points to one stays good; the few each
// thread used last are looked at before the shared set and its lock.
const AttemptSummary::Kind* AttemptSummary::KindOf(const Kind& kind) {
    thread_local std::array<const Kind*, 8> recent{};
    thread_local std::size_t next = 0;
    for (const Kind* known : recent)
        if (known && *known == kind)
            return known;
    static std::mutex lock;
    static std::unordered_set<Kind, KindHash> kinds;
    const Kind* shared = nullptr;
    {
        const std::lock_guard<std::mutex> guard(lock);
        shared = &*kinds.insert(kind).first;
    }
    recent[next++ % recent.size()] = shared;
    return shared;
}

AttemptSummary::AttemptSummary(const AttemptHeader& h, qint64 id_)
    : id(id_), correct(h.correct), wrong(h.wrong), blank(h.blank), seed(h.seed), reposed(h.reposed),
      practice(h.practice), m_seconds(h.seconds.value_or(kNoSeconds)), m_uid(ReadUid(h.uid)) {
    const auto odd = [this]() -> Odd& {
        if (!m_odd)
            m_odd = std::make_unique<Odd>();
        return *m_odd;
    };
    if (m_uid.isNull())
        odd().uid = h.uid;
    const std::optional<int> known = OperationNumberOf(h.operation);
    if (known)
        m_operation = std::uint8_t(*known - 1);
    m_kind = KindOf({h.learner, h.lengths, known ? QString() : h.operation});
    char16_t written[kWrittenTimeLength];
    if (ReadWrittenTime(h.gradedAt, &atMs, &atOffset) && WriteTime(atMs, atOffset, written) &&
        QStringView(written, kWrittenTimeLength) == h.gradedAt)
        return;
    const QDateTime at = QDateTime::fromString(h.gradedAt, Qt::ISODate);
    atMs = at.isValid() ? at.toMSecsSinceEpoch() : kNoTime;
    atOffset = at.isValid() ? at.offsetFromUtc() : 0;
    odd().gradedAt = h.gradedAt;
}

AttemptSummary::AttemptSummary(const AttemptSummary& other)
    : id(other.id), atMs(other.atMs), atOffset(other.atOffset), correct(other.correct),
      wrong(other.wrong), blank(other.blank), seed(other.seed), reposed(other.reposed),
      practice(other.practice), m_operation(other.m_operation), m_seconds(other.m_seconds),
      m_kind(other.m_kind), m_odd(other.m_odd ? std::make_unique<Odd>(*other.m_odd) : nullptr),
      m_uid(other.m_uid) {}

AttemptSummary& AttemptSummary::operator=(const AttemptSummary& other) {
    if (this != &other)
        *this = AttemptSummary(other);
    return *this;
}

AttemptSummary::AttemptSummary(AttemptSummary&&) noexcept = default;
AttemptSummary& AttemptSummary::operator=(AttemptSummary&&) noexcept = default;
AttemptSummary::~AttemptSummary() = default;

QString AttemptSummary::Uid() const {
    return m_odd && m_uid.isNull() ? m_odd->uid : m_uid.toString(QUuid::WithoutBraces);
}

QString AttemptSummary::GradedAt() const {
    if (m_odd && !m_odd->gradedAt.isNull())
        return m_odd->gradedAt;
    char16_t written[kWrittenTimeLength];
    return WriteTime(atMs, atOffset, written)
               ? QString(reinterpret_cast<const QChar*>(written), kWrittenTimeLength)
               : QString();
}

const QString& AttemptSummary::Operation() const {
    if (m_operation < OperationTexts().size())
        return OperationTexts()[m_operation];
    return m_kind->operation;
}

AttemptHeader AttemptSummary::Header() const {
    AttemptHeader h;
    h.uid = Uid();
    h.gradedAt = GradedAt();
    h.learner = Learner();
    h.operation = Operation();
    h.lengths = Lengths();
    h.seed = seed;
    h.reposed = reposed;
    h.practice = practice;
    h.correct = correct;
    h.wrong = wrong;
    h.blank = blank;
    h.seconds = Seconds();
    return h;
}

void SortNewestFirst(AttemptList& list) {
    if (std::is_sorted(list.begin(), list.end(), NewerThan))
        return;
    // Those in order from the front, and those newer than the one before them.
    AttemptList inOrder;
    std::vector<AttemptSummary> strays;
    const std::size_t mostStrays = list.size() / 8 + 16;
    while (!list.empty() && strays.size() <= mostStrays) {
        if (!inOrder.empty() && NewerThan(list.front(), inOrder.back()))
            strays.push_back(std::move(list.front()));
        else
            inOrder.push_back(std::move(list.front()));
        list.pop_front(); // its nodes freed as the other list's are made
    }
    if (!list.empty()) {
        // Far from in order: sorted whole.
        for (auto a = strays.rbegin(); a != strays.rend(); ++a)
            list.push_front(std::move(*a));
        for (auto a = inOrder.rbegin(); a != inOrder.rend(); ++a)
            list.push_front(std::move(*a));
        std::stable_sort(list.begin(), list.end(), NewerThan);
        return;
    }
    std::stable_sort(strays.begin(), strays.end(), NewerThan);
    auto stray = strays.begin();
    while (!inOrder.empty() || stray != strays.end()) {
        if (stray != strays.end() && (inOrder.empty() || NewerThan(*stray, inOrder.front()))) {
            list.push_back(std::move(*stray++));
        } else {
            list.push_back(std::move(inOrder.front()));
            inOrder.pop_front();
        }
    }
}

UidMatch::UidMatch(const QString& uid) : m_uid(uid), m_uuid(ReadUid(uid)) {}

bool UidMatch::operator()(const AttemptSummary& a) const {
    // A uid in the drill's form is held as its number, any other as its text.
    if (!m_uuid.isNull())
        return a.m_uid == m_uuid;
    return a.m_uid.isNull() && a.m_odd && a.m_odd->uid == m_uid;
}
