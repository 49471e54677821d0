// The unlock code: its settings file, its hash, the problem command's lock, and the command
// that stores it.

#include "support/DrillFixture.h"

#include "generate/UnlockCode.h"
#include "generate/UnlockCodeWriter.h"
#include "resources/ControlIds.h"
#include "resources/Texts.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const std::string& SampleHash() { // of the code "Sensei-42"
    static const std::string hash = HashUnlockCode("Sensei-42");
    return hash;
}

void WriteFile(const QString& path, const QByteArray& content) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(content);
}

QByteArray FileFor(const std::string& hash) {
    return QByteArray::fromStdString(UnlockFileContent(hash));
}

} // namespace

class TestUnlock : public QObject {
    Q_OBJECT
private slots:
    void cleanup() {
        for (const QString& path : UnlockFileCandidates())
            QFile::remove(path);
    }

    void parse_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("found");
        const QByteArray hash = QByteArray::fromStdString(SampleHash());
        QTest::newRow("written by the command") << FileFor(SampleHash()) << true;
        QTest::newRow("blanks, CRLF, comments, other keys")
            << "; note\r\n[other]\r\nhash=$6$x$y\r\n[ Unlock ]\r\n  other = 1\r\n HASH = " + hash +
                   " \r\n"
            << true;
        QTest::newRow("SHA-512-crypt")
            << QByteArray("[unlock]\nhash=$6$rounds=5000$saltsalt$abcdefghijklmnop\n") << true;
        QTest::newRow("empty") << QByteArray() << false;
        QTest::newRow("no section") << "hash=" + hash << false;
        QTest::newRow("other section") << "[lock]\nhash=" + hash << false;
        QTest::newRow("twice") << "[unlock]\nhash=" + hash + "\nhash=" + hash << false;
        QTest::newRow("unknown scheme")
            << QByteArray("[unlock]\nhash=$1$salt$abcdefghijklmnopqrstuv\n") << false;
        QTest::newRow("plain code") << QByteArray("[unlock]\nhash=Sensei-42\n") << false;
        QTest::newRow("garbage") << QByteArray("\x00\xff[unlock]\nhash=$y$\x01\x02\n", 20) << false;
    }

    void parse() {
        QFETCH(QByteArray, content);
        QFETCH(bool, found);
        const auto hash = ParseUnlockFile(std::string_view(content.constData(), content.size()));
        QCOMPARE(hash.has_value(), found);
    }

    void matchesOnlyTheCode() {
        QVERIFY(!SampleHash().empty());
        QVERIFY(SampleHash().starts_with("$y$"));
        const UnlockCode code = UnlockCode::FromHash(SampleHash());
        QVERIFY(code.IsConfigured());
        QVERIFY(code.Matches("Sensei-42"));
        QVERIFY(!code.Matches("sensei-42"));
        QVERIFY(!code.Matches("Sensei-42 "));
        QVERIFY(!code.Matches(""));
        QVERIFY(!code.Matches(QString("Sensei-42") + QChar(0) + "x"));
        QVERIFY(!UnlockCode().Matches(""));
        QVERIFY(!UnlockCode::FromHash("Sensei-42").IsConfigured());
    }

    void systemFileWinsOverTheLearners() {
        const std::vector<QString> paths = UnlockFileCandidates();
        QVERIFY(paths.size() >= 2);
        const QString user = paths.back();
        const QString system = paths.front();
        QVERIFY(user.startsWith(
            QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)));
        WriteFile(user, FileFor(HashUnlockCode("learner")));
        QVERIFY(UnlockCode::Load().Matches("learner"));
        WriteFile(system, FileFor(SampleHash()));
        QVERIFY(UnlockCode::Load().Matches("Sensei-42"));
        QVERIFY(!UnlockCode::Load().Matches("learner"));
        WriteFile(system, "[unlock]\nhash=broken\n"); // a broken system file still decides
        QVERIFY(!UnlockCode::Load().IsConfigured());
    }

    void hostileFilesConfigureNoCode() {
        QTemporaryDir dir;
        const QString path = dir.filePath("unlock.ini");
        QVERIFY(!UnlockCode::LoadFile(path).IsConfigured()); // missing
        WriteFile(path, "");
        QVERIFY(!UnlockCode::LoadFile(path).IsConfigured());
        QByteArray huge = FileFor(SampleHash());
        huge.append(QByteArray(kUnlockFileMaxBytes, '#'));
        WriteFile(path, huge);
        QVERIFY(!UnlockCode::LoadFile(path).IsConfigured());
        QFile::remove(path);
        QVERIFY(QDir().mkpath(path)); // a folder in its place
        QVERIFY(!UnlockCode::LoadFile(path).IsConfigured());
    }

    void hostileSystemFiles_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<int>("kind"); // 0 file, 1 unreadable file, 2 folder
        QTest::newRow("empty") << QByteArray() << 0;
        QTest::newRow("unreadable") << FileFor(HashUnlockCode("admin")) << 1;
        QTest::newRow("a folder") << QByteArray() << 2;
        QTest::newRow("50 MB") << QByteArray(50 * 1024 * 1024, 'h') << 0;
        QByteArray garbage(4096, 0);
        for (int i = 0; i < garbage.size(); ++i)
            garbage[i] = char((i * 7919 + 13) % 256);
        QTest::newRow("binary garbage") << garbage << 0;
        QTest::newRow("unknown scheme")
            << QByteArray("[unlock]\nhash=$2b$10$abcdefghijklmnopqrstuv\n") << 0;
        QTest::newRow("duplicate keys")
            << "[unlock]\nhash=" + QByteArray::fromStdString(SampleHash()) + "\nhash=x\n"
            << 0;
    }

    // Whatever stands where the administrator's file goes, the program starts without a code,
    // says nothing of the file and leaves it as it was; the learner's file is not consulted.
    void hostileSystemFiles() {
        QFETCH(QByteArray, content);
        QFETCH(int, kind);
        const QString system = UnlockFileCandidates().front();
        WriteFile(UnlockFileCandidates().back(), FileFor(SampleHash()));
        if (kind == 2) {
            QVERIFY(QDir().mkpath(system));
        } else {
            WriteFile(system, content);
            if (kind == 1)
                QVERIFY(QFile::setPermissions(system, {}));
        }
        const QDateTime before = QFileInfo(system).lastModified();
        static QStringList logged;
        logged.clear();
        const auto previous = qInstallMessageHandler(
            [](QtMsgType, const QMessageLogContext&, const QString& m) { logged << m; });
        const UnlockCode code = UnlockCode::Load();
        qInstallMessageHandler(previous);
        // Root reads a file of mode 000 all the same, and this one is sound; anyone else cannot
        // read it, and it still decides: the learner's code does not take over.
        const bool rootReadsIt = kind == 1 && ::geteuid() == 0;
        QCOMPARE(code.IsConfigured(), rootReadsIt);
        QVERIFY(!code.Matches("Sensei-42"));
        QVERIFY2(logged.isEmpty(), qPrintable(logged.join('|')));
        QCOMPARE(QFileInfo(system).lastModified(), before);
        if (kind != 2) {
            QFile::setPermissions(system, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
            QFile file(system);
            QVERIFY(file.open(QIODevice::ReadOnly));
            QCOMPARE(file.readAll(), content);
        }
        QFile::remove(system);
        QDir().rmdir(system);
    }

    void lockOfTheProblemCommand() {
        DrillFixture f;
        f.dlg().SetUnlockCode(UnlockCode::FromHash(SampleHash()));
        f.generate(ctl::kSelectAdd, 100); // the first set needs no code
        QVERIFY(f.takeMessages().isEmpty());
        const QString first = f.text(ctl::LeftOperand(1)) + f.text(ctl::RightOperand(1));
        f.type(ctl::Answer(1), "5");
        f.generate(ctl::kSelectAdd, 200);
        QCOMPARE(f.takeMessages(), QStringList{LoadText(Text::Restricted)});
        QCOMPARE(f.text(ctl::Answer(1)), QString("5")); // the sheet stays
        f.type(ctl::kEntry, "sensei-42");
        f.generate(ctl::kSelectAdd, 200);
        QCOMPARE(f.takeMessages(), QStringList{LoadText(Text::Restricted)});
        f.edit(ctl::kEntry)->selectAll();
        f.type(ctl::kEntry, "Sensei-42");
        for (int seed : {200, 300}) {
            f.generate(ctl::kSelectAdd, seed);
            QVERIFY(f.takeMessages().isEmpty());
        }
        QVERIFY(f.text(ctl::Answer(1)).isEmpty());
        QVERIFY(f.text(ctl::LeftOperand(1)) + f.text(ctl::RightOperand(1)) != first ||
                f.text(ctl::LeftOperand(2)) != QString());
    }

    void noCodeMeansNoSecondSet() {
        DrillFixture f; // the fixture's dialog has no code
        f.generate(ctl::kSelectSub, 5);
        for (const QString& entry : {QString(), QString("Sensei-42"), QString("anything")}) {
            f.edit(ctl::kEntry)->selectAll();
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
        QString error;
        QVERIFY(WriteUnlockFile(path, SampleHash(), S_IRUSR | S_IWUSR, &error));
        struct stat st {};
        QCOMPARE(::stat(QFile::encodeName(path).constData(), &st), 0);
        QCOMPARE(st.st_mode & 0777, mode_t(0600));
        QVERIFY(UnlockCode::LoadFile(path).Matches("Sensei-42"));
        QVERIFY(!WriteUnlockFile(path, "plain", S_IRUSR | S_IWUSR, &error));
        QVERIFY(UnlockCode::LoadFile(path).Matches("Sensei-42")); // untouched
        QCOMPARE(QDir(dir.filePath("sub")).entryList(QDir::Files | QDir::Hidden),
                 QStringList{"unlock.ini"});
        QVERIFY(HashUnlockCode("").empty());
    }

    void companionCommand_data() {
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<int>("exitCode");
        QTest::newRow("same twice") << QByteArray("Sensei-42\nSensei-42\n") << 0;
        QTest::newRow("differ") << QByteArray("Sensei-42\nSensei-43\n") << 1;
        QTest::newRow("empty") << QByteArray("\n\n") << 1;
        QTest::newRow("no input") << QByteArray() << 1;
    }

    void companionCommand() {
        QFETCH(QByteArray, input);
        QFETCH(int, exitCode);
        QTemporaryDir dir;
        const QString path = dir.filePath("unlock.ini");
        QProcess p;
        p.start(QCoreApplication::applicationDirPath() + "/../kantan-keisan-unlock-code",
                {"--file", path});
        QVERIFY(p.waitForStarted());
        p.write(input);
        p.closeWriteChannel();
        QVERIFY(p.waitForFinished());
        QCOMPARE(p.exitCode(), exitCode);
        QCOMPARE(QFile::exists(path), exitCode == 0);
        QVERIFY(!p.readAll().contains("Sensei")); // the code is never echoed
        if (exitCode == 0)
            QVERIFY(UnlockCode::LoadFile(path).Matches("Sensei-42"));
    }
};

QTEST_MAIN(TestUnlock)
#include "tst_unlock.moc"
