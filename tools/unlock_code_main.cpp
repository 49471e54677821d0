// kantan-keisan-unlock-code: asks for the unlock code twice, without echo, and stores its
// hash in the learner's settings file (or with --system, the system-wide one).

#include "generate/UnlockCodeWriter.h"

#include <QCoreApplication>
#include <cstring>
#include <iostream>
#include <string>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

namespace {

// One line from standard input; the terminal's echo is off while it is typed.
bool ReadSecretLine(const char* prompt, std::string& line) {
    const bool tty = isatty(STDIN_FILENO);
    termios saved{};
    if (tty) {
        std::cerr << prompt << std::flush;
        tcgetattr(STDIN_FILENO, &saved);
        termios quiet = saved;
        quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
    }
    const bool ok = static_cast<bool>(std::getline(std::cin, line));
    if (tty) {
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved);
        std::cerr << '\n';
    }
    return ok;
}

int Usage() {
    std::cerr << "usage: kantan-keisan-unlock-code [--system | --file PATH]\n"
                 "Asks for the code twice and stores its hash. --system writes the file that\n"
                 "every learner's program reads first (run it as root).\n";
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QString path = UserUnlockFile();
    mode_t mode = S_IRUSR | S_IWUSR;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--system") == 0) {
            path = SystemUnlockFile();
            mode = S_IRUSR | S_IWUSR | S_IRGRP | S_IROTH; // learners' programs must read it
        } else if (std::strcmp(argv[i], "--file") == 0 && i + 1 < argc) {
            path = QString::fromLocal8Bit(argv[++i]);
        } else {
            return Usage();
        }
    }
    std::string first, second;
    if (!ReadSecretLine("Unlock code: ", first) || !ReadSecretLine("Again: ", second)) {
        std::cerr << "No code was given; nothing was written.\n";
        return 1;
    }
    const bool same = first == second;
    std::string hash = same ? HashUnlockCode(first) : std::string();
    explicit_bzero(first.data(), first.size());
    explicit_bzero(second.data(), second.size());
    if (!same) {
        std::cerr << "The two entries differ; nothing was written.\n";
        return 1;
    }
    if (hash.empty()) {
        std::cerr << "The code must not be empty; nothing was written.\n";
        return 1;
    }
    QString error;
    if (!WriteUnlockFile(path, hash, mode, &error)) {
        std::cerr << "Cannot write " << qPrintable(path) << ": " << qPrintable(error) << '\n';
        return 1;
    }
    std::cerr << "Stored in " << qPrintable(path) << '\n';
    return 0;
}
