// SPDX-License-Identifier: GPL-3.0-or-later
// kantan-keisan-unlock-code: asks for the unlock code twice, without echo, and stores its
// hash in the learner's settings file (or with --system, the one every learner's program
// reads first).

#include "config/ConfigFiles.h"
#include "resources/UnlockTexts.h"
#include "tools/CommandLine.h"
#include "unlock/UnlockCode.h"
#include "unlock/UnlockCodeWriter.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <termios.h>
#include <unistd.h>

#ifndef KK_VERSION
#define KK_VERSION "0"
#endif

namespace {

// The terminal as it was before echo went off, for the signal handler to put back.
termios g_savedTerminal{};
volatile std::sig_atomic_t g_echoOff = 0;

extern "C" void RestoreTerminalAndDie(int signal) {
    if (g_echoOff)
        ::tcsetattr(STDIN_FILENO, TCSANOW, &g_savedTerminal);
    static const char newline = '\n';
    [[maybe_unused]] const ssize_t written = ::write(STDERR_FILENO, &newline, 1);
    (void)std::signal(signal, SIG_DFL);
    (void)std::raise(signal);
}

void CatchTerminatingSignals() {
    struct sigaction action {};
    action.sa_handler = &RestoreTerminalAndDie;
    sigemptyset(&action.sa_mask);
    for (const int signal : {SIGINT, SIGTERM, SIGHUP})
        ::sigaction(signal, &action, nullptr);
}

void Say(const QString& text, std::FILE* stream = stderr) {
    (void)std::fputs(qUtf8Printable(text), stream);
    (void)std::fputc('\n', stream);
    (void)std::fflush(stream);
}

// Longer lines are not codes; what is read is bounded however much is typed or piped.
constexpr std::size_t kLineLimit = 512;

enum class LineRead { Line, TooLong, End };

// One line from standard input, without its LF and a CR before it.
LineRead ReadLine(std::string& line) {
    line.clear();
    bool tooLong = false;
    bool any = false;
    for (;;) {
        char c = 0;
        const ssize_t n = ::read(STDIN_FILENO, &c, 1);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (!any)
                return LineRead::End;
            break;
        }
        any = true;
        if (c == '\n')
            break;
        if (line.size() < kLineLimit)
            line.push_back(c);
        else
            tooLong = true;
    }
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return tooLong || line.size() >= kLineLimit ? LineRead::TooLong : LineRead::Line;
}

// Asks on the terminal with echo off. Echo goes off before the prompt shows, so that nothing
// typed (or pasted) after it is lost; what was typed before the first prompt is discarded.
LineRead AskSecretLine(UnlockText prompt, std::string& line, bool first) {
    termios quiet = g_savedTerminal;
    quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
    g_echoOff = 1;
    ::tcsetattr(STDIN_FILENO, first ? TCSAFLUSH : TCSANOW, &quiet);
    (void)std::fputs(qUtf8Printable(LoadUnlockText(prompt)), stderr);
    (void)std::fflush(stderr);
    const LineRead result = ReadLine(line);
    ::tcsetattr(STDIN_FILENO, TCSANOW, &g_savedTerminal);
    g_echoOff = 0;
    (void)std::fputc('\n', stderr);
    return result;
}

void Wipe(std::string& s) {
    explicit_bzero(s.data(), s.size());
    s.clear();
}

// The code, from the terminal twice or from a pipe once; or the message why there is none.
std::optional<std::string> ReadCode(QString& why) {
    std::string first, second;
    const bool terminal =
        ::isatty(STDIN_FILENO) && ::tcgetattr(STDIN_FILENO, &g_savedTerminal) == 0;
    LineRead read = terminal ? AskSecretLine(UnlockText::Prompt, first, true) : ReadLine(first);
    if (read == LineRead::Line && terminal)
        read = AskSecretLine(UnlockText::PromptAgain, second, false);
    std::optional<std::string> code;
    if (read == LineRead::End)
        why = LoadUnlockText(UnlockText::NoCode);
    else if (read == LineRead::TooLong)
        why = LoadUnlockText(UnlockText::TooLong);
    else if (terminal && first != second)
        why = LoadUnlockText(UnlockText::Differ);
    else if (const CodeProblem problem = CheckUnlockCode(first); problem != CodeProblem::None)
        why = DescribeCodeProblem(problem);
    else
        code = first;
    Wipe(first);
    Wipe(second);
    return code;
}

int Check(const ConfigFolders& folders) {
    const UnlockSetting setting = FindUnlockSetting(folders);
    if (setting.problem == UnlockProblem::NoFile) {
        Say(LoadUnlockText(UnlockText::CheckNone), stdout);
        return 1;
    }
    Say(LoadUnlockText(UnlockText::CheckFile).arg(setting.path), stdout);
    if (setting.problem == UnlockProblem::None) {
        Say(LoadUnlockText(UnlockText::CheckUsable), stdout);
        return 0;
    }
    Say(LoadUnlockText(UnlockText::UnusableFile)
            .arg(setting.path, DescribeUnlockProblem(setting.problem)),
        stdout);
    return 1;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const ConfigFolders folders = StandardConfigFolders();
    const QString fileName = QString::fromLatin1(kUnlockFileName);
    QString path = UserConfigFile(folders, fileName);
    bool check = false;
    for (int i = 1; i < argc; ++i) {
        if (IsHelpOption(argv[i])) {
            Say(LoadUnlockText(UnlockText::Help), stdout);
            return 0;
        }
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("kantan-keisan-unlock-code %s\n", KK_VERSION);
            return 0;
        }
        if (std::strcmp(argv[i], "--system") == 0) {
            path = SystemConfigFile(fileName);
        } else if (std::strcmp(argv[i], "--file") == 0 && i + 1 < argc) {
            path = QString::fromLocal8Bit(argv[++i]);
        } else if (std::strcmp(argv[i], "--check") == 0) {
            check = true;
        } else {
            Say(LoadUnlockText(UnlockText::Usage));
            return 2;
        }
    }
    if (check)
        return Check(folders);

    CatchTerminatingSignals();
    QString why;
    std::optional<std::string> code = ReadCode(why);
    if (!code) {
        Say(why);
        return 1;
    }
    std::string hash = HashUnlockCode(*code);
    Wipe(*code);
    const WriteResult written = WriteUnlockFile(path, hash, SystemFolderOf(folders, path));
    if (written.problem != WriteProblem::None) {
        Say(DescribeWriteResult(written));
        return 1;
    }
    Say(LoadUnlockText(UnlockText::Stored).arg(path));
    const QString deciding = DecidingConfigFile(folders, fileName);
    if (!deciding.isEmpty() &&
        QFileInfo(deciding).absoluteFilePath() != QFileInfo(path).absoluteFilePath())
        Say(LoadUnlockText(UnlockText::NotCounted).arg(deciding));
    return 0;
}
