// SPDX-License-Identifier: GPL-3.0-or-later
#include "record_app/RecordKeeper.h"

#include "record/RecordReader.h"
#include "record/ServerSender.h"
#include "record_app/RecordLink.h"
#include "resources/Texts.h"

#include <utility>

namespace {
constexpr qint64 kServerRetryMs = 10000;
constexpr qint64 kRefusedRetryMs = 300000;
// How long the window, opening, waits for the class record before it shows the local one.
constexpr int kFirstLookMs = 1500;
} // namespace

RecordKeeper::RecordKeeper(QString path, std::optional<ServerAddress> server, QObject* parent)
    : QObject(parent), m_path(std::move(path)), m_server(std::move(server)),
      m_link(new RecordLink(m_server, this)) {}

RecordKeeper::~RecordKeeper() {
    CloseLocal();
}

void RecordKeeper::StartSending() {
    if (!m_server || m_sender)
        return;
    m_sender = std::make_unique<ServerSender>(m_path, *m_server, nullptr);
    m_sender->Kick();
}

RecordSource RecordKeeper::Source() const {
    return m_link->Source();
}

bool RecordKeeper::LookingForTheServer() const {
    return m_link->Connecting();
}

int RecordKeeper::HeldBack() const {
    return m_sender ? m_sender->HeldBack() : 0;
}

QString RecordKeeper::Place() const {
    // The class record by its server and database, not the local file it is not.
    if (m_link->Source() == RecordSource::Server && m_server)
        return PrintableServerText(QStringLiteral("%1/%2").arg(
            m_server->host.isEmpty() ? QStringLiteral("localhost") : m_server->host,
            m_server->database));
    return m_path;
}

bool RecordKeeper::ServerTryDue() const {
    // Connecting waits up to the connect timeout when the network is gone: not at every look,
    // only now and then; a refused login, which only an administrator mends, more rarely.
    return !m_nextTry.isValid() ||
           m_nextTry.hasExpired(m_loginRefused ? kRefusedRetryMs : kServerRetryMs);
}

void RecordKeeper::CloseLocal() {
    if (m_link->LocalConnection().isEmpty())
        return;
    CloseRecord(m_link->LocalConnection());
    m_link->SetLocal({});
}

void RecordKeeper::Opened(bool readNow) const {
    if (m_listener.opened)
        m_listener.opened(readNow);
}

void RecordKeeper::NoteServerProblem(const QString& error) {
    m_loginRefused = IsLoginRefused(error);
    m_serverProblem =
        LoadText(m_loginRefused ? Text::ServerLoginRefused : Text::ServerWindowUnreachable)
            .arg(error);
    if (m_listener.serverProblem)
        m_listener.serverProblem(m_serverProblem + LoadText(Text::ServerShowingLocal));
}

void RecordKeeper::ServerLooked(const QString& error) {
    if (!error.isEmpty()) {
        NoteServerProblem(error);
        return;
    }
    CloseLocal(); // the local record, shown meanwhile
    m_loginRefused = false;
    m_nextTry.invalidate();
    Opened(!m_firstLook);
}

void RecordKeeper::ServerLost() {
    m_link->LoseServer();
    Opened(false);
    m_nextTry.start();
    NoteServerProblem(QString());
}

std::optional<QString> RecordKeeper::EnsureOpen() {
    if (m_link->Source() == RecordSource::Server)
        return std::nullopt;
    // The class record is connected to on the link's thread; the window opens on it if it
    // answers at once, else on the local record until it does.
    if (m_server && ServerTryDue() && !m_link->Connecting()) {
        m_nextTry.start();
        m_link->ConnectToServer([this](const QString& error) { ServerLooked(error); });
        if (!std::exchange(m_lookedOnce, true)) {
            m_firstLook = true;
            m_link->WaitForConnect(kFirstLookMs);
            m_firstLook = false;
        }
        if (m_link->Source() == RecordSource::Server)
            return std::nullopt;
    }
    if (!m_link->LocalConnection().isEmpty())
        return std::nullopt; // the local record, until the server can be had
    const OpenedRecord opened = OpenRecordReadOnly(m_path);
    const auto problem = [&](const QString& local) {
        // With a class record set up, what keeps it away comes first.
        return m_server ? m_serverProblem + QStringLiteral("\n\n") + local : local;
    };
    switch (opened.problem) {
    case RecordOpenProblem::None:
        m_link->SetLocal(opened.connection);
        Opened(false);
        return std::nullopt;
    case RecordOpenProblem::Missing:
        return problem(LoadText(Text::EmptyRecord).arg(m_path));
    case RecordOpenProblem::Unreadable:
        return problem(LoadText(Text::UnreadableRecord)
                           .arg(m_path, LoadText(Text::RecordUnreadable).arg(m_path)));
    case RecordOpenProblem::NotARecord:
        return problem(LoadText(Text::UnreadableRecord)
                           .arg(m_path, LoadText(Text::RecordNotARecord).arg(m_path)));
    case RecordOpenProblem::NewerVersion:
        return problem(
            LoadText(Text::UnreadableRecord).arg(m_path, LoadText(Text::RecordNewer).arg(m_path)));
    }
    return problem(QString());
}
