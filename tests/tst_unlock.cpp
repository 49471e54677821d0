// SPDX-License-Identifier: GPL-3.0-or-later
// The unlock code: its settings files, its hash, the problem command's lock, and the command
// that stores it.

#include "support/DrillFixture.h"

#include "app/DrillApp.h"
#include "resources/ControlIds.h"
#include "resources/Texts.h"
#include "resources/UnlockTexts.h"
#include "unlock/UnlockCode.h"
#include "unlock/UnlockCodeWriter.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <crypt.h>
#include <csignal>
#include <pty.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

namespace {

// Hashed once, on first use, and shared by the tests, because a password hash is slow by design.
const std::string& SampleHash() { // of the code "Sensei-42"
    static const std::string hash = HashUnlockCode("Sensei-42");
    return hash;
}

// Creates missing parent folders and replaces old content. The file is closed on return, so a
// reader sees all of it. A failed QVERIFY leaves only this helper; the calling test goes on,
// though it is marked as failed.
void WriteFile(const QString& path, const QByteArray& content) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(content);
}

QByteArray FileFor(const std::string& hash) {
    return QByteArray::fromStdString(UnlockFileContent(hash));
}

// The mask drops the file type and keeps the permission bits. A failed stat gives 0, which matches
// none of the modes expected here.
mode_t ModeOf(const QString& path) {
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// Reads the file anew, so it checks what is on disk and not a value kept in memory.
bool Unlocks(const QString& path, const char* code) {
    return ReadUnlockSetting(path).code.Matches(QString::fromLatin1(code));
}

QString Command() {
    return QCoreApplication::applicationDirPath() + "/kantan-keisan-unlock-code-under-test";
}

// Temporary settings folders: two of the administrator's and the learner's.
struct Folders {
    // Has to stay above folders: members are initialised in order of declaration, and folders
    // takes its paths from root. The folder is removed together with the struct.
    QTemporaryDir root;
    // The order is the order of precedence: the first system folder, then the second, then the
    // user's.
    ConfigFolders folders{{root.filePath("system"), root.filePath("system2")},
                          root.filePath("home")};
    QString system() const { return folders.system.front() + "/kantan-keisan/unlock.ini"; }
    QString system2() const { return folders.system.back() + "/kantan-keisan/unlock.ini"; }
    QString user() const { return folders.user + "/kantan-keisan/unlock.ini"; }
};

struct Run {
    // -1 stands for a command that did not start or that crashed, so it cannot pass for one of the
    // exit codes the tests expect.
    int exitCode = -1;
    QString out, err;
};

// The code arrives through a pipe here, not from a terminal, so there is no echo to switch off;
// RunOnTerminal covers the other way.
Run RunCommand(const QStringList& args, const QByteArray& input) {
    QProcess p;
    p.start(Command(), args);
    if (!p.waitForStarted())
        return {};
    p.write(input);
    // Closing the channel is the end of input. Without it a code with no newline would leave the
    // command waiting for more.
    p.closeWriteChannel();
    p.waitForFinished();
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
            QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

// The command on a terminal of its own: types each line once the prompt before it is shown,
// then (if asked) presses Ctrl-C at the next prompt.
struct TerminalRun {
    // The raw value from waitpid, to be read with WIFEXITED, WIFSIGNALED and their companions; it
    // is not an exit code.
    int status = 0;
    QByteArray output;
    bool echoAfter = false;
};

// Collects output in all until want occurs anywhere in it, so text read by an earlier call counts
// too. A round without data lasts a tenth of a second, which limits a silent wait to about ten
// seconds. Running out of rounds is no error; the caller simply goes on.
QByteArray ReadUntil(int fd, const QByteArray& want, QByteArray& all) {
    for (int waited = 0; waited < 100 && !all.contains(want); ++waited) {
        // The set and the timeout are built anew in each round, because select changes the set and
        // on Linux the timeout as well.
        fd_set set;
        FD_ZERO(&set);
        FD_SET(fd, &set);
        timeval tv{0, 100000};
        if (::select(fd + 1, &set, nullptr, nullptr, &tv) <= 0)
            continue;
        char buffer[256];
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        // On Linux, reading the master after the other side has closed gives an error and not 0;
        // both end the loop.
        if (n <= 0)
            break;
        all.append(buffer, n);
    }
    return all;
}

// Waits (at most 5 s) until the terminal no longer echoes: the command reads a code.
void WaitForEchoOff(int master) {
    // The prompt can show before echo is off, and a line written in that gap would be echoed into
    // the output. The settings can be read from the master side of the terminal. After the last
    // round the function returns without a failure.
    termios t{};
    for (int waited = 0; waited < 500; ++waited) {
        if (::tcgetattr(master, &t) == 0 && (t.c_lflag & ECHO) == 0)
            return;
        QTest::qWait(10);
    }
}

TerminalRun RunOnTerminal(const QStringList& args, const QList<QByteArray>& lines, bool interrupt) {
    const QByteArray program = QFile::encodeName(Command());
    std::vector<QByteArray> argBytes{program};
    for (const QString& a : args)
        argBytes.push_back(QFile::encodeName(a));
    // argv only points into argBytes, which must therefore live until execv. Everything is built
    // before the fork, so that the child has nothing left to do but execv or _exit.
    std::vector<char*> argv;
    for (QByteArray& a : argBytes)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    int master = -1;
    // The child gets a terminal of its own as its controlling terminal. That is what lets the
    // command switch echo off and turns a written Ctrl-C into a signal.
    const pid_t pid = ::forkpty(&master, nullptr, nullptr, nullptr);
    if (pid == 0) {
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    TerminalRun run;
    // The command asks twice, so the prompts alternate: an even promptIndex waits for the first
    // text, an odd one for the second.
    const QByteArray prompts[] = {LoadUnlockText(UnlockText::Prompt).toUtf8(),
                                  LoadUnlockText(UnlockText::PromptAgain).toUtf8()};
    int promptIndex = 0;
    for (const QByteArray& line : lines) {
        ReadUntil(master, prompts[promptIndex++ % 2], run.output);
        WaitForEchoOff(master);
        // The result is not checked. A line that did not arrive leaves the command waiting for
        // input, and it is then killed below.
        [[maybe_unused]] const ssize_t n = ::write(master, line.constData(), line.size());
    }
    if (interrupt) {
        // After one line promptIndex is 1, so the interrupt waits for the second prompt; with no
        // lines it is 0 and waits for the first.
        ReadUntil(master, prompts[promptIndex % 2], run.output);
        WaitForEchoOff(master);
        // The byte a terminal receives for Ctrl-C. The terminal, not the command, turns it into
        // SIGINT.
        const char ctrlC = 3;
        [[maybe_unused]] const ssize_t n = ::write(master, &ctrlC, 1);
    }
    // This text is not expected in the output, so the read goes on until the terminal closes or
    // the rounds run out.
    ReadUntil(master, "\x04never", run.output);      // drain until it ends
    // WNOHANG returns 0 while the child is still running; otherwise it fills status and the child
    // is reaped. A killed child shows SIGKILL in status, which matches neither the exit nor the
    // SIGINT that the test expects.
    if (::waitpid(pid, &run.status, WNOHANG) == 0) { // still waiting for input: a lost line
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &run.status, 0);
    }
    termios t{};
    // Read after the command has ended but before the master is closed, since the terminal's
    // settings are gone after that.
    run.echoAfter = ::tcgetattr(master, &t) == 0 && (t.c_lflag & ECHO) != 0;
    ::close(master);
    return run;
}

} // namespace

// The tests go from the inside outwards: parsing and matching, the search through the folders, the
// lock in the dialog, the writer, and at last the finished command on a pipe and on a terminal.
// Nearly all file tests work in temporary folders of their own. The last one uses the command's
// compiled system folder and the user's configuration folder, so it must clean up both.
class TestUnlock : public QObject {
    Q_OBJECT
private slots:
    void parse_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<UnlockProblem>("problem");
        const QByteArray hash = QByteArray::fromStdString(SampleHash());
        QTest::newRow("written by the command") << FileFor(SampleHash()) << UnlockProblem::None;
        // Section and key names are read without regard to case and surrounding blanks. The hash
        // under [other] must be ignored; if it counted, this row would end as a duplicate.
        QTest::newRow("blanks, CRLF, comments, other keys")
            << "; note\r\n[other]\r\nhash=$6$x$y\r\n[ Unlock ]\r\n  other = 1\r\n HASH = " + hash +
                   " \r\n"
            << UnlockProblem::None;
        QTest::newRow("SHA-512-crypt")
            << QByteArray("[unlock]\nhash=$6$rounds=5000$saltsalt$abcdefghijklmnop\n")
            << UnlockProblem::None;
        QTest::newRow("empty") << QByteArray() << UnlockProblem::NoHash;
        QTest::newRow("no section") << "hash=" + hash << UnlockProblem::NoHash;
        QTest::newRow("other section") << "[lock]\nhash=" + hash << UnlockProblem::NoHash;
        // Even two equal hashes are refused, so the order of lines in a file does not decide which
        // one counts.
        QTest::newRow("twice") << "[unlock]\nhash=" + hash + "\nhash=" + hash
                               << UnlockProblem::DuplicateHash;
        QTest::newRow("unknown scheme")
            << QByteArray("[unlock]\nhash=$1$salt$abcdefghijklmnopqrstuv\n")
            << UnlockProblem::UnsupportedHash;
        // A code written in plain is not taken for a hash, so it cannot unlock anything.
        QTest::newRow("plain code")
            << QByteArray("[unlock]\nhash=Sensei-42\n") << UnlockProblem::UnsupportedHash;
        // The length is given because the first byte is zero and the text would otherwise end
        // there. The two bytes in front spoil the section line, so the hash below belongs to no
        // section.
        QTest::newRow("garbage") << QByteArray("\x00\xff[unlock]\nhash=$y$\x01\x02\n", 20)
                                 << UnlockProblem::NoHash;
        QTest::newRow("control bytes in the hash")
            << QByteArray("[unlock]\nhash=$y$\x01\x02j9T\n") << UnlockProblem::UnsupportedHash;
    }

    void parse() {
        QFETCH(QByteArray, content);
        QFETCH(UnlockProblem, problem);
        // The view carries its size, so the parser also gets what follows a zero byte.
        const ParsedUnlockFile parsed =
            ParseUnlockFile(std::string_view(content.constData(), content.size()));
        QCOMPARE(parsed.problem, problem);
        // A hash is handed out only when there is no problem, so a caller cannot pick up a
        // rejected one.
        QCOMPARE(parsed.hash.empty(), problem != UnlockProblem::None);
    }

    void matchesOnlyTheCode() {
        QVERIFY(SampleHash().starts_with("$y$"));
        const UnlockCode code = UnlockCode::FromHash(SampleHash());
        QVERIFY(code.IsConfigured());
        QVERIFY(code.Matches("Sensei-42"));
        QVERIFY(!code.Matches("sensei-42")); // case-sensitive
        QVERIFY(!code.Matches("Sensei-42 "));
        QVERIFY(!code.Matches(""));
        // crypt reads its input up to the first zero byte, so without a check of its own this text
        // would pass as the correct code.
        QVERIFY(!code.Matches(QString("Sensei-42") + QChar(0) + "x"));
        // Without a configured hash nothing matches, not even the empty text.
        QVERIFY(!UnlockCode().Matches(""));
        QVERIFY(!UnlockCode::FromHash("Sensei-42").IsConfigured());
    }

    // The whole hash decides, never a part of it: of two thousand wrong codes none lifts the
    // lock (a comparison of one character of the hash would let about one in 64 through).
    // A cheap sha512crypt hash, so that so many checks take a second.
    void manyWrongCodesAgainstOneHash() {
        const char* hashed = ::crypt("Sensei-42", "$6$rounds=1000$kantanTestSalt$");
        // crypt reports a failure by a null pointer or by a text starting with '*'; the test for
        // '$' rules out both.
        QVERIFY(hashed && hashed[0] == '$');
        const UnlockCode code = UnlockCode::FromHash(hashed);
        QVERIFY(code.IsConfigured());
        QVERIFY(code.Matches("Sensei-42"));
        int lifted = 0;
        // The codes run from Sensei-100 to Sensei-2099, so the correct Sensei-42 is not among
        // them. Comparing a single character would let about 31 of the 2000 through.
        for (int i = 0; i < 2000; ++i)
            lifted += code.Matches(QStringLiteral("Sensei-%1").arg(i + 100));
        QCOMPARE(lifted, 0);
    }

    void codeRules_data() {
        QTest::addColumn<QByteArray>("code");
        QTest::addColumn<CodeProblem>("problem");
        QTest::newRow("one") << QByteArray("a") << CodeProblem::None;
        // Eight characters, the longest length allowed. The blank and the tilde are the two ends
        // of printable ASCII.
        QTest::newRow("eight, blanks and signs") << QByteArray(" A~b#1 !") << CodeProblem::None;
        QTest::newRow("nine") << QByteArray("123456789") << CodeProblem::TooLong;
        QTest::newRow("empty") << QByteArray() << CodeProblem::Empty;
        // Two characters but six bytes in UTF-8, which is within the limit of eight, so it is the
        // kind of character that is refused here and not the length.
        QTest::newRow("kana") << QByteArray("かぎ") << CodeProblem::NotPrintableAscii;
        QTest::newRow("tab") << QByteArray("a\tb") << CodeProblem::NotPrintableAscii;
        // A carriage return is not stripped by this check, so a reader of CRLF input must remove
        // it first.
        QTest::newRow("CR") << QByteArray("ab\r") << CodeProblem::NotPrintableAscii;
        QTest::newRow("DEL") << QByteArray("ab\x7f") << CodeProblem::NotPrintableAscii;
    }

    void codeRules() {
        QFETCH(QByteArray, code);
        QFETCH(CodeProblem, problem);
        QCOMPARE(CheckUnlockCode(code.toStdString()), problem);
    }

    // The longest code fits ENTRY, so a stored code can always be typed.
    void longestCodeFitsEntry() {
        DrillFixture f;
        // W is a wide letter, so a field that limited its text by width would show fewer than
        // eight here.
        f.type(ctl::kEntry, "WWWWWWWW");
        QCOMPARE(f.text(ctl::kEntry), QString("WWWWWWWW"));
    }

    void compiledSystemFolderComesFirst() {
        const QByteArray saved = qgetenv("XDG_CONFIG_DIRS");
        qputenv("XDG_CONFIG_DIRS", "/nonexistent/a:/nonexistent/b");
        const ConfigFolders folders = StandardConfigFolders();
        // Put back before the first comparison, because a failing QCOMPARE leaves the function at
        // once.
        qputenv("XDG_CONFIG_DIRS", saved);
        QCOMPARE(folders.system.front(), QString(KK_TEST_SYSTEM_CONFIG));
        // The compiled folder and the two from the variable, in the order given there.
        QCOMPARE(folders.system.size(), std::size_t{3});
        QCOMPARE(folders.system.back(), QString("/nonexistent/b"));
    }

    // The first file found decides alone. The learner's file counts while there is no system file,
    // the second system folder overrides it, and the first overrides both. The search does not
    // move on to the next file when the deciding one is unusable.
    void administratorsFileDecides() {
        Folders d;
        QCOMPARE(FindUnlockSetting(d.folders).problem, UnlockProblem::NoFile);
        WriteFile(d.user(), FileFor(HashUnlockCode("learner")));
        QVERIFY(FindUnlockSetting(d.folders).code.Matches("learner"));
        WriteFile(d.system2(), FileFor(SampleHash()));
        QCOMPARE(FindUnlockSetting(d.folders).path, d.system2());
        QVERIFY(FindUnlockSetting(d.folders).code.Matches("Sensei-42"));
        QVERIFY(!FindUnlockSetting(d.folders).code.Matches("learner"));
        WriteFile(d.system(), "[unlock]\nhash=broken\n"); // a broken file still decides
        const UnlockSetting broken = FindUnlockSetting(d.folders);
        QCOMPARE(broken.path, d.system());
        QCOMPARE(broken.problem, UnlockProblem::UnsupportedHash);
        QVERIFY(!broken.code.IsConfigured());
    }

    void unusableFiles_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<int>("kind"); // 0 file, 1 unreadable file, 2 folder
        QTest::addColumn<UnlockProblem>("problem");
        QTest::newRow("empty") << QByteArray() << 0 << UnlockProblem::NoHash;
        QTest::newRow("unreadable")
            << FileFor(HashUnlockCode("admin")) << 1 << UnlockProblem::Unreadable;
        QTest::newRow("a folder") << QByteArray() << 2 << UnlockProblem::NotAFile;
        QTest::newRow("50 MB") << QByteArray(50 * 1024 * 1024, 'h') << 0 << UnlockProblem::TooLarge;
        QByteArray garbage(4096, 0);
        // Looks random but is the same in each run. The factor is odd, so any 256 bytes in a row
        // contain all byte values.
        for (int i = 0; i < garbage.size(); ++i)
            garbage[i] = char((i * 7919 + 13) % 256);
        QTest::newRow("binary garbage") << garbage << 0 << UnlockProblem::NoHash;
        QTest::newRow("unknown scheme")
            << QByteArray("[unlock]\nhash=$2b$10$abcdefghijklmnopqrstuv\n") << 0
            << UnlockProblem::UnsupportedHash;
        // The second value is no hash at all, yet the duplicate is what gets reported.
        QTest::newRow("duplicate keys")
            << "[unlock]\nhash=" + QByteArray::fromStdString(SampleHash()) + "\nhash=x\n"
            << 0 << UnlockProblem::DuplicateHash;
    }

    // Whatever stands where the administrator's file goes, the program starts without a code,
    // says once which file and why, never what is in it, and leaves it as it was; the
    // learner's file is not consulted.
    void unusableFiles() {
        QFETCH(QByteArray, content);
        QFETCH(int, kind);
        QFETCH(UnlockProblem, problem);
        Folders d;
        // A sound file for the learner, so that a wrong fall back to it would show as a matching
        // "Sensei-42" below.
        WriteFile(d.user(), FileFor(SampleHash()));
        if (kind == 2) {
            QVERIFY(QDir().mkpath(d.system()));
        } else {
            WriteFile(d.system(), content);
            if (kind == 1)
                QVERIFY(QFile::setPermissions(d.system(), {}));
        }
        // Root reads a file of mode 000 all the same, and this one is sound.
        const bool rootReadsIt = kind == 1 && ::geteuid() == 0;
        const QDateTime before = QFileInfo(d.system()).lastModified();
        std::FILE* report = std::tmpfile();
        const UnlockCode code = LoadUnlockCode(d.folders, report);
        // C streams need a repositioning between writing and reading; it also goes back to the
        // start of the report.
        std::rewind(report);
        char buffer[1024] = {};
        const std::size_t n = std::fread(buffer, 1, sizeof buffer - 1, report);
        std::fclose(report);
        const QString said = QString::fromUtf8(buffer, qsizetype(n));
        QCOMPARE(code.IsConfigured(), rootReadsIt);
        QVERIFY(!code.Matches("Sensei-42"));
        if (rootReadsIt) {
            QVERIFY(said.isEmpty());
        } else {
            // The whole text is compared, so a second line or an extra word would fail as well.
            QCOMPARE(said, "kantan-keisan: " +
                               LoadUnlockText(UnlockText::UnusableFile)
                                   .arg(d.system(), DescribeUnlockProblem(problem)) +
                               "\n");
            QCOMPARE(FindUnlockSetting(d.folders).problem, problem);
        }
        // The first part is from the hash in the unknown scheme row. The sample hash is searched
        // for without its first 12 characters, so the part after its opening counts as a leak.
        QVERIFY(!said.contains("abcdefghij") &&
                !said.contains(QString::fromStdString(SampleHash()).mid(12)));
        QCOMPARE(QFileInfo(d.system()).lastModified(), before);
        if (kind != 2) {
            // The unreadable file needs its owner's rights back before its content can be
            // compared.
            QFile::setPermissions(d.system(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
            QFile file(d.system());
            QVERIFY(file.open(QIODevice::ReadOnly));
            QCOMPARE(file.readAll(), content);
        }
    }

    void lockOfTheProblemCommand() {
        DrillFixture f;
        f.dlg().SetUnlockCode(UnlockCode::FromHash(SampleHash()));
        f.generate(ctl::kSelectAdd, 100); // the first set needs no code
        QVERIFY(f.takeMessages().isEmpty());
        const QString first = f.text(ctl::LeftOperand(1)) + f.text(ctl::RightOperand(1));
        // An answer on the sheet shows whether a refused command clears anything.
        f.type(ctl::Answer(1), "5");
        f.generate(ctl::kSelectAdd, 200);
        QCOMPARE(f.takeMessages(), QStringList{LoadText(Text::Restricted)});
        QCOMPARE(f.text(ctl::Answer(1)), QString("5")); // the sheet stays
        f.type(ctl::kEntry, "sensei-42");
        f.generate(ctl::kSelectAdd, 200);
        QCOMPARE(f.takeMessages(), QStringList{LoadText(Text::Restricted)});
        // The old entry is selected so that the correct code replaces it and is not added to it.
        f.edit(ctl::kEntry)->selectAll();
        f.type(ctl::kEntry, "Sensei-42");
        // The code is typed once and serves for both sets, so an accepted command does not use it
        // up.
        for (int seed : {200, 300}) {
            f.generate(ctl::kSelectAdd, seed);
            QVERIFY(f.takeMessages().isEmpty());
        }
        QVERIFY(f.text(ctl::Answer(1)).isEmpty());
        QVERIFY(f.text(ctl::LeftOperand(1)) + f.text(ctl::RightOperand(1)) != first ||
                f.text(ctl::LeftOperand(2)) != QString());
    }

    // With no code configured the lock cannot be lifted: the first set is free, and no entry
    // brings a second one.
    void noCodeMeansNoSecondSet() {
        DrillFixture f; // the fixture's dialog has no code
        f.generate(ctl::kSelectSub, 5);
        for (const QString& entry : {QString(), QString("Sensei-42"), QString("anything")}) {
            f.edit(ctl::kEntry)->selectAll();
            // For the empty case a letter is typed and deleted, which really empties the field,
            // also of an earlier entry.
            f.type(ctl::kEntry, entry.isEmpty() ? QString("x") : entry);
            if (entry.isEmpty())
                f.key(ctl::kEntry, Qt::Key_Backspace);
            f.generate(ctl::kSelectSub, 6);
            QCOMPARE(f.takeMessages(), QStringList{LoadText(Text::Restricted)});
        }
    }

    void writerReplacesTheFileWhole() {
        QTemporaryDir dir;
        const QString path = dir.filePath("sub/unlock.ini");
        // The folder "sub" does not exist yet, so the writer has to create it. Without a system
        // folder as third argument the new file is for its owner only.
        QCOMPARE(WriteUnlockFile(path, SampleHash(), std::nullopt).problem, WriteProblem::None);
        QCOMPARE(ModeOf(path), mode_t(0600));
        QVERIFY(Unlocks(path, "Sensei-42"));
        QCOMPARE(WriteUnlockFile(path, "plain", std::nullopt).problem, WriteProblem::NotAHash);
        QVERIFY(Unlocks(path, "Sensei-42")); // untouched
        // Hidden files are listed too, so a temporary file left behind by a write would show up.
        QCOMPARE(QDir(dir.filePath("sub")).entryList(QDir::Files | QDir::Hidden),
                 QStringList{"unlock.ini"});
        QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                QFileDevice::ReadGroup));
        QCOMPARE(WriteUnlockFile(path, HashUnlockCode("new"), std::nullopt).problem,
                 WriteProblem::None);
        QCOMPARE(ModeOf(path), mode_t(0640)); // an existing file keeps its mode
        QVERIFY(Unlocks(path, "new"));
        // An empty result means that no hash was made, and the writer refuses such a text as it
        // does "plain".
        QVERIFY(HashUnlockCode("").empty());
    }

    // Whatever the umask, a file in a system folder can be read by every learner's program.
    void systemFileIsReadableByAll() {
        QTemporaryDir dir;
        const QString root = dir.filePath("xdg");
        QVERIFY(QDir().mkpath(root));
        // Qt keeps permissions as hex digits for owner, user, group and other, so 0x7755 is mode
        // 0755. The temporary folder above root is closed to others, but the writer does not
        // refuse it: root is given as the place to start from.
        QVERIFY(QFile::setPermissions(root, QFileDevice::Permissions(0x7755)));
        const QString path = root + "/kantan-keisan/unlock.ini";
        // This mask would cut new folders to 0700 and files to 0600, so the modes below come about
        // only if the writer sets them itself.
        const mode_t savedMask = ::umask(077);
        const WriteResult result = WriteUnlockFile(path, SampleHash(), root);
        ::umask(savedMask);
        QCOMPARE(result.problem, WriteProblem::None);
        QCOMPARE(ModeOf(root + "/kantan-keisan"), mode_t(0755));
        QCOMPARE(ModeOf(path), mode_t(0644));

        // A folder learners cannot pass through is refused, and nothing is written.
        QVERIFY(QFile::setPermissions(root + "/kantan-keisan", QFileDevice::Permissions(0x7700)));
        const WriteResult refused = WriteUnlockFile(path, HashUnlockCode("other"), root);
        QCOMPARE(refused.problem, WriteProblem::FolderNotTraversable);
        // The result names the folder that blocks the way, not the file.
        QCOMPARE(refused.where, root + "/kantan-keisan");
        QVERIFY(Unlocks(path, "Sensei-42"));
    }

    void pipedCode_data() {
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("message");
        const QString none;
        QTest::newRow("one line") << QByteArray("Kagi-42!\n") << 0 << none;
        // The code already has eight characters; a carriage return left on it would make it too
        // long.
        QTest::newRow("CRLF") << QByteArray("Kagi-42!\r\n") << 0 << none;
        QTest::newRow("no newline") << QByteArray("Kagi-42!") << 0 << none;
        QTest::newRow("first line only") << QByteArray("Kagi-42!\nother\n") << 0 << none;
        // No input at all and an empty line are told apart by their messages, though both exit
        // with 1.
        QTest::newRow("no input") << QByteArray() << 1 << LoadUnlockText(UnlockText::NoCode);
        QTest::newRow("empty line") << QByteArray("\n") << 1 << LoadUnlockText(UnlockText::Empty);
        QTest::newRow("nine") << QByteArray("Kagi-42!0\n") << 1
                              << LoadUnlockText(UnlockText::TooLong);
        QTest::newRow("512 bytes") << QByteArray(512, 'x') + "\n"
                                   << 1 << LoadUnlockText(UnlockText::TooLong);
        // A megabyte with no newline: the command has to refuse it without waiting for the end of
        // a line.
        QTest::newRow("a megabyte")
            << QByteArray(1 << 20, 'x') << 1 << LoadUnlockText(UnlockText::TooLong);
        QTest::newRow("kana") << QByteArray("かぎ\n") << 1
                              << LoadUnlockText(UnlockText::NotPrintableAscii);
    }

    void pipedCode() {
        QFETCH(QByteArray, input);
        QFETCH(int, exitCode);
        QFETCH(QString, message);
        QTemporaryDir dir;
        const QString path = dir.filePath("unlock.ini");
        const Run run = RunCommand({"--file", path}, input);
        QCOMPARE(run.exitCode, exitCode);
        // The file exists exactly when the command reports success, so a refused code leaves
        // nothing behind.
        QCOMPARE(QFile::exists(path), exitCode == 0);
        QVERIFY(!run.err.contains("Kagi") && !run.out.contains("Kagi")); // never echoed
        if (exitCode == 0) {
            QVERIFY(Unlocks(path, "Kagi-42!"));
            // Success is reported on the error stream as well, with the path but without the code.
            QCOMPARE(run.err.trimmed(), LoadUnlockText(UnlockText::Stored).arg(path));
        } else {
            QCOMPARE(run.err.trimmed(), message);
        }
    }

    void terminalCode_data() {
        QTest::addColumn<QList<QByteArray>>("lines");
        QTest::addColumn<bool>("interrupt");
        QTest::addColumn<bool>("stored");
        QTest::newRow("twice the same")
            << QList<QByteArray>{"Code 7\n", "Code 7\n"} << false << true;
        QTest::newRow("differ") << QList<QByteArray>{"Code 7\n", "Code 8\n"} << false << false;
        // Both lines at once, as a paste: the second one is not lost between the prompts.
        QTest::newRow("pasted at the first prompt")
            << QList<QByteArray>{"Code 7\nCode 7\n"} << false << true;
        QTest::newRow("Ctrl-C at the second prompt")
            << QList<QByteArray>{"Code 7\n"} << true << false;
        QTest::newRow("Ctrl-C at the first prompt") << QList<QByteArray>{} << true << false;
    }

    // On a terminal nothing typed is echoed, and echo is back however the command ends.
    void terminalCode() {
        QFETCH(QList<QByteArray>, lines);
        QFETCH(bool, interrupt);
        QFETCH(bool, stored);
        QTemporaryDir dir;
        const QString path = dir.filePath("unlock.ini");
        const TerminalRun run = RunOnTerminal({"--file", path}, lines, interrupt);
        // Both codes used here begin with "Code", so the word appears in the output only if typing
        // was echoed. On failure the whole output is printed.
        QVERIFY2(!run.output.contains("Code"), run.output.constData());
        QVERIFY(run.echoAfter);
        QCOMPARE(QFile::exists(path), stored);
        if (interrupt) {
            // The command dies of the signal itself and not with an exit code, yet echo was on
            // again by then.
            QVERIFY(WIFSIGNALED(run.status));
            QCOMPARE(WTERMSIG(run.status), SIGINT);
        } else {
            QVERIFY(WIFEXITED(run.status));
            QCOMPARE(WEXITSTATUS(run.status), stored ? 0 : 1);
        }
        if (stored)
            QVERIFY(Unlocks(path, "Code 7"));
        else if (!interrupt)
            QVERIFY(run.output.contains(LoadUnlockText(UnlockText::Differ).toUtf8()));
    }

    void commandOptions() {
        const Run help = RunCommand({"--help"}, {});
        QCOMPARE(help.exitCode, 0);
        QVERIFY(help.out.contains("--check") && help.out.contains("大文字と小文字は区別"));
        const Run version = RunCommand({"--version"}, {});
        QCOMPARE(version.exitCode, 0);
        QVERIFY(version.out.startsWith("kantan-keisan-unlock-code 1."));
        const Run wrong = RunCommand({"--frobnicate"}, {});
        // A wrong option exits with 2, which sets it apart from a refused code or a failed check
        // with 1.
        QCOMPARE(wrong.exitCode, 2);
        QCOMPARE(wrong.err.trimmed(), LoadUnlockText(UnlockText::Usage));
    }

    // --system, --check and the warning, on the command whose system folder is the tests' own.
    void systemFileThroughTheCommand() {
        const QString system = QString(KK_TEST_SYSTEM_CONFIG) + "/kantan-keisan/unlock.ini";
        // removeBoth deletes this file, so XDG_CONFIG_HOME has to point to a folder of the tests
        // before they run.
        const QString user = qEnvironmentVariable("XDG_CONFIG_HOME") + "/kantan-keisan/unlock.ini";
        const auto removeBoth = [&] {
            QDir(QString(KK_TEST_SYSTEM_CONFIG)).removeRecursively();
            QFile::remove(user);
        };
        // Clears what an interrupted run may have left, since the first check expects no file at
        // all.
        removeBoth();
        // Whatever the outcome: a file left behind would make the next run's tests fail too.
        const auto cleanup = qScopeGuard(removeBoth);
        Run check = RunCommand({"--check"}, {});
        QCOMPARE(check.exitCode, 1);
        QCOMPARE(check.out.trimmed(), LoadUnlockText(UnlockText::CheckNone));

        // Without options the code goes into the user's own file, which the check then names.
        QCOMPARE(RunCommand({}, "learner\n").exitCode, 0);
        check = RunCommand({"--check"}, {});
        QCOMPARE(check.exitCode, 0);
        QVERIFY(check.out.contains(user));

        // The mask is inherited by the command started next, so the test covers the modes that the
        // finished program sets.
        const mode_t savedMask = ::umask(077);
        const Run admin = RunCommand({"--system"}, "Sensei-4\n");
        ::umask(savedMask);
        QCOMPARE(admin.exitCode, 0);
        QCOMPARE(ModeOf(QString(KK_TEST_SYSTEM_CONFIG) + "/kantan-keisan"), mode_t(0755));
        QCOMPARE(ModeOf(system), mode_t(0644));
        QVERIFY(Unlocks(system, "Sensei-4"));

        const Run learner = RunCommand({}, "learner\n");
        QCOMPARE(learner.exitCode, 0);
        // Storing succeeds with exit code 0, but the system file takes precedence, so the command
        // warns that the new code does not count.
        QVERIFY(learner.err.contains(LoadUnlockText(UnlockText::NotCounted).arg(system)));

        // The learner's file is still sound, yet the check fails: the unusable system file
        // decides.
        WriteFile(system, "[unlock]\nhash=$1$old$abcdefghijklmnopqrstuv\n");
        check = RunCommand({"--check"}, {});
        QCOMPARE(check.exitCode, 1);
        QVERIFY(check.out.contains(DescribeUnlockProblem(UnlockProblem::UnsupportedHash)));
    }
};

QTEST_MAIN(TestUnlock)
#include "tst_unlock.moc"
