// SPDX-License-Identifier: GPL-3.0-or-later
// The record window on real SQLite records: its table, the problems of the selected attempt,
// the problems to practise, the filters, the empty and the unreadable record, a grading that
// arrives while it is open, and what the chart tells a screen reader.

#include "framework/FieldAccessible.h"
#include "generate/ProblemGenerator.h"
#include "record/ClassServer.h"
#include "record/RecordColumns.h"
#include "record/RecordReader.h"
#include "record/RecordStore.h"
#include "record_app/FactsPage.h"
#include "record_app/PrintPage.h"
#include "record_app/ProgressChart.h"
#include "record_app/RecordPages.h"
#include "record_app/RecordWindow.h"
#include "resources/Texts.h"
#include "support/OlderRecord.h"

#include <QAccessible>
#include <QApplication>
#include <QChart>
#include <QComboBox>
#include <QCryptographicHash>
#include <QDateTimeAxis>
#include <QFile>
#include <QFileDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QLineSeries>
#include <QMenu>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QRandomGenerator>
#include <QScatterSeries>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>
#include <QShortcut>
#include <QSpinBox>
#include <QSqlError>
#include <QSqlQuery>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>
#include <QTimer>
#include <QValueAxis>
#include <algorithm>
#include <map>
#include <random>
#include <set>

namespace {

const QDateTime kNow = QDateTime::fromString("2026-12-22T12:00:00+09:00", Qt::ISODate);

// Runs statements in order on a record file, through a connection of the test's own; false
// at the first that fails.
bool ExecOn(const QString& path, const QStringList& statements) {
    const QString name = QStringLiteral("test-own");
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        ok = db.open();
        QSqlQuery q(db);
        for (const QString& statement : statements)
            if (ok && !q.exec(statement)) {
                qWarning() << statement << q.lastError().text();
                ok = false;
            }
    }
    QSqlDatabase::removeDatabase(name);
    return ok;
}

// An attempt of the given day before kNow, with rows built from (left, op, right, mark).
struct RowSpec {
    int left;
    const char* op;
    int right;
    const char* mark;
};

Attempt Make(const QString& uid, double daysBefore, const QString& operation,
             const std::vector<RowSpec>& specs, std::optional<int> seconds = {}) {
    Attempt a;
    a.uid = uid;
    a.gradedAt =
        kNow.addSecs(qint64(-daysBefore * 86400)).toOffsetFromUtc(9 * 3600).toString(Qt::ISODate);
    a.learner = "hana";
    a.operation = operation;
    a.lengths = "2-1 2-1 1-1 2-1";
    a.seconds = seconds;
    for (std::size_t r = 0; r < a.rows.size(); ++r) {
        const RowSpec s = r < specs.size() ? specs[r] : RowSpec{int(r) + 10, "+", 1, "正"};
        const QString mark = QString::fromUtf8(s.mark);
        a.rows[r] = {std::int16_t(s.left),
                     s.op,
                     std::int16_t(s.right),
                     std::int16_t(s.left + s.right),
                     mark == "正" ? QString::number(s.left + s.right) : QString(),
                     mark};
        a.correct += mark == "正";
        a.wrong += mark == "誤";
        a.blank += mark == "無";
    }
    return a;
}

// The window shown on the page of a view: a page reads and counts while it is shown.
void ShowPageOf(RecordWindow& w, QWidget* view) {
    w.show();
    w.Tabs()->setCurrentWidget(view->parentWidget());
}

QString Cell(QTableView* view, int row, int column) {
    return view->model()->index(row, column).data().toString();
}

QByteArray Sha(const QString& path) {
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
}

// A record of many answers to a few facts (and to problems that are none): two learners, each
// fact often twice in a set, marks and times at random, the attempts written out of time order
// (as a backlog taken in later is).
std::vector<Attempt> ManyFactAnswers(int count) {
    QRandomGenerator random(7);
    const char* marks[] = {"正", "正", "正", "誤", "無"};
    std::vector<Attempt> attempts;
    for (int i = 0; i < count; ++i) {
        Attempt a =
            Make(QStringLiteral("m%1").arg(i), random.bounded(60.0), i % 4 ? "ALL" : "+", {});
        a.learner = i % 3 ? "hana" : "taro";
        for (auto& row : a.rows) {
            const int pick = int(random.bounded(6));
            const int l = int(random.bounded(3)) + 2, r = int(random.bounded(3)) + 1;
            const char* op = pick == 0 ? "+" : pick == 1 ? "-" : pick == 2 ? "x" : "/";
            const int left = pick == 1 ? l + r : pick == 3 ? l * r : pick == 4 ? 12 + l : l;
            const int expected = pick == 0   ? l + r
                                 : pick == 1 ? l
                                 : pick == 2 ? l * r
                                 : pick == 3 ? l
                                             : left + r;
            const QString mark = QString::fromUtf8(marks[random.bounded(5)]);
            const std::optional<int> ms =
                random.bounded(4) == 0 ? std::nullopt : std::optional<int>(random.bounded(6000));
            row = {std::int16_t(left),
                   pick >= 4 ? "+" : op,
                   std::int16_t(r),
                   std::int16_t(expected),
                   mark == "正" ? QString::number(expected) : QString(),
                   mark,
                   ms};
        }
        attempts.push_back(a);
    }
    return attempts;
}

// What a tally says of each fact, to compare.
std::map<QString, QString> Described(const std::vector<FactTally>& tallies) {
    std::map<QString, QString> described;
    for (const FactTally& t : tallies) {
        QString text = QStringLiteral("=%1 posed %2 %3/%4/%5 status %6:")
                           .arg(t.expected)
                           .arg(t.posed)
                           .arg(t.correct)
                           .arg(t.wrong)
                           .arg(t.blank)
                           .arg(FactStatusName(StatusOf(t.newest)));
        for (const FactAnswer& a : t.newest)
            text += u' ' + a.mark + QString::number(a.answerMs.value_or(-1));
        described[QStringLiteral("%1 %2%3%4")
                      .arg(t.learner, QString::number(t.left), t.op, QString::number(t.right))] =
            text;
    }
    return described;
}

// The screen reader's events from one window's widgets (not from the window itself).
QWidget* g_listenedWindow = nullptr;
int g_heard = 0;
void Hear(QAccessibleEvent* event) {
    if (const auto* widget = qobject_cast<const QWidget*>(event->object());
        widget && widget != g_listenedWindow && widget->window() == g_listenedWindow)
        ++g_heard;
}

} // namespace

class TestRecordWindow : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    QString m_path;
    std::unique_ptr<QTemporaryDir> m_config;

    void Write(const std::vector<Attempt>& attempts) {
        RecordStore store(m_path);
        QString error;
        QVERIFY2(store.Write(attempts, &error), qPrintable(error));
    }

private slots:
    void init() {
        static int n = 0;
        m_path = m_dir.filePath(QStringLiteral("record-%1.sqlite3").arg(++n));
        // Each test's window starts as a first start would: no remembered size or filters.
        m_config = std::make_unique<QTemporaryDir>();
        qputenv("XDG_CONFIG_HOME", m_config->path().toLocal8Bit());
    }

    // The window comes back as it was left: size, page, filters; never larger than the screen.
    void remembersItsState() {
        Write({Make("a", 1, "+", {}), Make("b", 2, "x", {})});
        {
            RecordWindow w(m_path);
            w.resize(700, 500);
            w.Tabs()->setCurrentIndex(2);
            w.OperationFilter()->setCurrentIndex(w.OperationFilter()->findData("x"));
            w.PeriodFilter()->setCurrentIndex(2);
        }
        QVERIFY(QFile::exists(m_config->filePath("kantan-keisan/record-window.ini")));
        {
            RecordWindow w(m_path);
            QCOMPARE(w.size(), QSize(700, 500));
            QCOMPARE(w.Tabs()->currentIndex(), 2);
            QCOMPARE(w.OperationFilter()->currentData().toString(), QString("x"));
            QCOMPARE(w.PeriodFilter()->currentIndex(), 2);
            w.resize(5000, 4000);
        }
        RecordWindow w(m_path);
        const QSize screen = QGuiApplication::primaryScreen()->availableGeometry().size();
        QVERIFY(w.width() < screen.width() && w.height() < screen.height());
    }

    // The page and the period are kept by name, so that a page added or moved never opens
    // another page; a file written by an older window (indexes) is still read.
    void keepsThePageAndPeriodByName() {
        Write({Make("a", 1, "+", {})});
        const QString ini = m_config->filePath("kantan-keisan/record-window.ini");
        {
            QSettings older(ini, QSettings::IniFormat);
            older.setValue("window/page", 3);
            older.setValue("filters/period", 1);
        }
        {
            RecordWindow w(m_path);
            QCOMPARE(w.Tabs()->currentWidget(), static_cast<QWidget*>(w.Facts()));
            QCOMPARE(w.PeriodFilter()->currentData().toInt(), int(Period::Last30Days));
            w.Tabs()->setCurrentWidget(w.Print());
            w.PeriodFilter()->setCurrentIndex(w.PeriodFilter()->findData(int(Period::Last7Days)));
        }
        QSettings saved(ini, QSettings::IniFormat);
        QCOMPARE(saved.value("window/page").toString(), QString("print"));
        QCOMPARE(saved.value("filters/period").toString(), QString("7days"));
        saved.setValue("window/page", "no such page");
        saved.sync();
        RecordWindow w(m_path);
        QCOMPARE(w.Tabs()->currentIndex(), 0);
        QCOMPARE(w.PeriodFilter()->currentData().toInt(), int(Period::Last7Days));
    }

    // From anywhere, Alt and a page's number goes to the page with the focus on what it
    // shows: on the 計算表, the grid of what was practised last, where 7 then 8 is 7 x 8 (three
    // keys from the window's first field).
    void pagesByAltAndNumber() {
        Write({Make("a", 2, "+", {{3, "+", 4, "正"}}), Make("b", 1, "x", {{7, "x", 8, "誤"}})});
        RecordWindow w(m_path);
        w.show();
        QApplication::setActiveWindow(&w);
        QVERIFY(QTest::qWaitForWindowActive(&w));
        QTRY_COMPARE(w.Attempts()->model()->rowCount(), 2);
        w.OperationFilter()->setFocus();
        const int facts = w.Tabs()->indexOf(w.Facts());
        QCOMPARE(w.Tabs()->tabToolTip(facts), QString("Alt+%1").arg(facts + 1));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(Qt::Key_1 + facts), Qt::AltModifier);
        QCOMPARE(w.Tabs()->currentWidget(), static_cast<QWidget*>(w.Facts()));
        QTableView* nine = w.Facts()->Grid("x");
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(nine));
        QTest::keyClicks(nine, "78");
        QCOMPARE(nine->currentIndex(), nine->model()->index(7, 8));
        // Alt+1: the first page, its first field taking the focus.
        QTest::keyClick(nine, Qt::Key_1, Qt::AltModifier);
        QCOMPARE(w.Tabs()->currentIndex(), 0);
        QVERIFY(w.Tabs()->currentWidget()->isAncestorOf(QApplication::focusWidget()));
    }

    // Siblings on one login (the drill's --learner): a local record of two learners shows
    // 学習者, everyone's first, and a learner chosen shows theirs alone; one learner's record
    // shows none.
    void siblingsOnOneLogin() {
        Write({Make("a", 2, "x", {{7, "x", 8, "正"}})});
        {
            RecordWindow w(m_path);
            w.show();
            QTRY_COMPARE(w.Attempts()->model()->rowCount(), 1);
            QVERIFY(w.LearnerFilter()->isHidden());
        }
        Attempt taro = Make("b", 1, "x", {{6, "x", 6, "誤"}});
        taro.learner = "taro";
        Write({taro});
        RecordWindow w(m_path);
        w.show();
        QTRY_COMPARE(w.Attempts()->model()->rowCount(), 2);
        QComboBox* learners = w.LearnerFilter();
        QTRY_VERIFY(!learners->isHidden());
        QCOMPARE(learners->count(), 3);
        QCOMPARE(learners->itemText(0), QString("全員"));
        learners->setCurrentIndex(learners->findData("taro"));
        emit learners->activated(learners->currentIndex());
        QTRY_COMPARE(w.Attempts()->model()->rowCount(), 1);
        QCOMPARE(w.Attempts()->model()->index(0, 1).data().toString(), QString("taro"));
        Write({Make("c", 0.5, "x", {{7, "x", 8, "正"}})});
        learners->setCurrentIndex(0);
        emit learners->activated(0);
        QTRY_COMPARE(w.Attempts()->model()->rowCount(), 3);
        // Followed with taro chosen, hana's new grading stays out of the list.
        learners->setCurrentIndex(learners->findData("taro"));
        emit learners->activated(learners->currentIndex());
        QTRY_COMPARE(w.Attempts()->model()->rowCount(), 1);
        Write({Make("d", 0.4, "x", {{7, "x", 8, "正"}})});
        taro.uid = "e";
        Write({taro});
        QTRY_COMPARE(w.Attempts()->model()->rowCount(), 2);
        for (int r = 0; r < 2; ++r)
            QCOMPARE(w.Attempts()->model()->index(r, 1).data().toString(), QString("taro"));
    }

    // A save that failed is not where the next save dialog opens: only a folder saved in is
    // kept. Through the real dialogs.
    void onlyAFolderSavedInIsOfferedAgain() {
        Write({Make("a", 1, "+", {})});
        RecordWindow w(m_path);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QPushButton* exportButton = nullptr;
        for (QPushButton* b : w.findChildren<QPushButton*>())
            if (b->text() == LoadText(Text::ExportCsv))
                exportButton = b;
        QVERIFY(exportButton && exportButton->menu());
        const auto saveIn = [&](const QString& folder) {
            QString offered;
            bool answered = false;
            QTimer driver;
            QObject::connect(&driver, &QTimer::timeout, [&] {
                QWidget* modal = QApplication::activeModalWidget();
                if (auto* dialog = qobject_cast<QFileDialog*>(modal)) {
                    offered = dialog->directory().absolutePath();
                    dialog->setDirectory(folder); // the name offered kept
                    QMetaObject::invokeMethod(dialog, "accept", Qt::QueuedConnection);
                } else if (auto* box = qobject_cast<QMessageBox*>(modal)) {
                    if (QAbstractButton* replace = box->button(QMessageBox::Yes)) {
                        replace->click(); // the dialog's own question: replace the file
                    } else {
                        answered = true; // the window's message: saved, or why not
                        box->accept();
                    }
                }
            });
            driver.start(50);
            exportButton->menu()->actions().front()->trigger(); // returns once both are closed
            return answered ? offered : QString("(no message)");
        };
        const QString good = m_dir.filePath("saved");
        QVERIFY(QDir().mkpath(good));
        saveIn(good);
        QVERIFY(QFile::exists(good + "/attempts.csv"));
        // A save refused: the file there is a database, never written over.
        const QString refused = m_dir.filePath("refused");
        QVERIFY(QDir().mkpath(refused));
        QVERIFY(QFile::copy(m_path, refused + "/attempts.csv"));
        QCOMPARE(saveIn(refused), good);
        QCOMPARE(saveIn(good), good); // not the folder of the save refused
    }

    // "CSVに保存…" writes for a spreadsheet: a byte order mark, formulas made harmless, the
    // file the owner's alone; never over the record.
    void savesCsvForASpreadsheet() {
        Attempt a = Make("a", 1, "+", {});
        a.rows[0].answer = "=1+1";
        Write({a});
        RecordWindow w(m_path);
        QString error;
        const QString problems = m_dir.filePath("problems.csv");
        QVERIFY2(w.SaveCsv(CsvTable::Problems, problems, &error), qPrintable(error));
        QFile file(problems);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray csv = file.readAll();
        QVERIFY(csv.startsWith("\xEF\xBB\xBFlearner,graded_at,row,"));
        QVERIFY(csv.contains(",'=1+1,"));
        QCOMPARE(csv.count('\n'), 21);
        QCOMPARE(QFileInfo(problems).permissions() &
                     (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteOther),
                 QFileDevice::Permissions());
        const QString attempts = m_dir.filePath("attempts.csv");
        QVERIFY2(w.SaveCsv(CsvTable::Attempts, attempts, &error), qPrintable(error));
        QCOMPARE(QFileInfo(attempts).size() > 100, true);
        const QString facts = m_dir.filePath("facts.csv");
        QVERIFY2(w.SaveCsv(CsvTable::Facts, facts, &error), qPrintable(error));
        QFile factsFile(facts);
        QVERIFY(factsFile.open(QIODevice::ReadOnly));
        QVERIFY(factsFile.readAll().startsWith("\xEF\xBB\xBFlearner,operation,left,right,"));
        // A name in .xlsx (the save dialog's second type): a spreadsheet file, the owner's only.
        const QString book = m_dir.filePath("facts.xlsx");
        QVERIFY2(w.SaveCsv(CsvTable::Facts, book, &error), qPrintable(error));
        QFile bookFile(book);
        QVERIFY(bookFile.open(QIODevice::ReadOnly));
        QVERIFY(bookFile.read(4) == QByteArray("PK\x03\x04", 4)); // a zip, as .xlsx files are
        QCOMPARE(bookFile.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther),
                 QFileDevice::Permissions());
        const QByteArray before = Sha(m_path);
        QVERIFY(!w.SaveCsv(CsvTable::Attempts, m_path, &error));
        QCOMPARE(error, LoadText(Text::TargetIsTheRecord));
        QCOMPARE(Sha(m_path), before);
    }

    void tableNewestFirstAndProblemsOfTheSelected() {
        Write({Make("a", 10, "+", {{7, "+", 5, "誤"}}), Make("b", 2, "x", {}, 95),
               Make("c", 5, "-", {{9, "-", 4, "無"}})});
        RecordWindow w(m_path);
        w.SetNow(kNow);
        w.Refresh(true);
        QVERIFY(w.ShowsRecord());
        QTableView* t = w.Attempts();
        QCOMPARE(t->model()->rowCount(), 3);
        QCOMPARE(Cell(t, 0, 2), QString("x"));
        QCOMPARE(Cell(t, 1, 2), QString("-"));
        QCOMPARE(Cell(t, 2, 2), QString("+"));
        QCOMPARE(Cell(t, 0, 7), QString("95"));
        QCOMPARE(Cell(t, 1, 7), QString());
        QCOMPARE(Cell(t, 2, 4) + Cell(t, 2, 5) + Cell(t, 2, 6), QString("1910"));
        QCOMPARE(Cell(t, 0, 8), LoadText(Text::KindNew));
        QCOMPARE(w.Problems()->model()->rowCount(), 0);
        // The keyboard: into the table, then down to the oldest attempt.
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        t->setFocus();
        QTest::keyClick(t, Qt::Key_Home);
        QTest::keyClick(t, Qt::Key_Down);
        QTest::keyClick(t, Qt::Key_Down);
        QCOMPARE(t->currentIndex().row(), 2);
        QCOMPARE(w.Problems()->model()->rowCount(), 20);
        QCOMPARE(Cell(w.Problems(), 0, 1), QString("7 + 5"));
        QCOMPARE(Cell(w.Problems(), 0, 2), QString("12"));
        QCOMPARE(Cell(w.Problems(), 0, 4), QString("誤"));
    }

    // For a screen reader: each cell with its column's name, an empty one not silent, the
    // operators in words; entering a table reads its first row; the two 計算 choosers named
    // apart; Esc closes the window.
    void forAScreenReader() {
        Write({Make("a", 2, "x", {{7, "x", 6, "誤"}}), Make("b", 1, "+", {})});
        RecordWindow w(m_path);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        w.Tabs()->setCurrentIndex(1);
        QTableView* t = w.Attempts();
        t->setFocus();
        QCOMPARE(t->currentIndex().row(), 0); // the newest, read on entry
        QTest::keyClick(t, Qt::Key_Down);
        QCOMPARE(t->currentIndex().row(), 1); // the first Down goes on to the second
        const QModelIndex problem = w.Problems()->model()->index(0, 1);
        QCOMPARE(problem.data().toString(), QString("7 x 6"));
        QCOMPARE(problem.data(Qt::AccessibleTextRole).toString(),
                 LoadText(Text::ColProblem) + " 7 かける 6");
        QCOMPARE(t->model()->index(1, 7).data(Qt::AccessibleTextRole).toString(),
                 LoadText(Text::ColSeconds) + " " + LoadText(Text::CellEmpty));
        QCOMPARE(t->model()->index(1, 2).data(Qt::AccessibleTextRole).toString(),
                 LoadText(Text::ColOperation) + " かけ算");
        // A cell reached within its row without its column's name, which a reader says then
        // itself; the row's other cells, and a cell reached from another row, with it.
        QTest::keyClick(t, Qt::Key_Right);
        QCOMPARE(t->currentIndex().data(Qt::AccessibleTextRole).toString(),
                 t->currentIndex().data().toString());
        QCOMPARE(t->model()->index(1, 2).data(Qt::AccessibleTextRole).toString(),
                 LoadText(Text::ColOperation) + " かけ算");
        QTest::keyClick(t, Qt::Key_Up);
        QVERIFY(
            t->currentIndex()
                .data(Qt::AccessibleTextRole)
                .toString()
                .startsWith(
                    t->model()->headerData(t->currentIndex().column(), Qt::Horizontal).toString() +
                    " "));
        QVERIFY(w.OperationFilter()->accessibleName() != w.Print()->Operation()->accessibleName());
        // A text field reads whole: one run of attributes over its text.
        QAccessibleTextInterface* lengths =
            QAccessible::queryAccessibleInterface(w.Print()->Lengths())->textInterface();
        QVERIFY(lengths);
        int start = -1, end = -1;
        lengths->attributes(1, &start, &end);
        QCOMPARE(start, 0);
        QCOMPARE(end, lengths->characterCount());
        QVERIFY(end > 0);
        // A chooser's value is its description, and a value chosen is said.
        QCOMPARE(w.OperationFilter()->accessibleDescription(), QString("すべて"));
        w.OperationFilter()->setFocus();
        QTest::keyClick(w.OperationFilter(), Qt::Key_Down);
        QCOMPARE(w.LastSaid(), QString("たし算"));
        QCOMPARE(w.OperationFilter()->accessibleDescription(), QString("たし算"));
        QTest::keyClick(w.OperationFilter(), Qt::Key_Up);
        // Esc with a list open closes the list only, also where the key reaches the window's
        // shortcut (as a screen reader's synthesised keys may); then the window.
        w.OperationFilter()->showPopup();
        QTRY_VERIFY(QApplication::activePopupWidget());
        for (QShortcut* shortcut : w.findChildren<QShortcut*>())
            if (shortcut->key() == QKeySequence(Qt::Key_Escape))
                emit shortcut->activated();
        QTRY_VERIFY(!QApplication::activePopupWidget());
        QVERIFY(w.isVisible());
        QTest::keyClick(t, Qt::Key_Escape);
        QVERIFY(!w.isVisible());
    }

    void problemsToPractise() {
        // Missed twice each: 7 + 5 (wrong twice, posed 3 times), 6 x 3 (wrong once, blank once),
        // 9 - 4 (blank twice): the ties go by wrongs. 8 / 2 was never missed.
        Write({Make("a", 9, "ALL",
                    {{7, "+", 5, "誤"}, {9, "-", 4, "無"}, {6, "x", 3, "誤"}, {8, "/", 2, "正"}}),
               Make("b", 6, "ALL",
                    {{7, "+", 5, "誤"}, {9, "-", 4, "無"}, {6, "x", 3, "無"}, {8, "/", 2, "正"}}),
               Make("c", 1, "ALL", {{7, "+", 5, "正"}, {8, "/", 2, "正"}})});
        RecordWindow w(m_path);
        ShowPageOf(w, w.Practice());
        const auto rows = [&] {
            QStringList r;
            for (int i = 0; i < w.Practice()->model()->rowCount(); ++i)
                r << Cell(w.Practice(), i, 0) + " " + Cell(w.Practice(), i, 1) + "/" +
                         Cell(w.Practice(), i, 2) + "/" + Cell(w.Practice(), i, 3);
            return r;
        }();
        QCOMPARE(rows, (QStringList{"7 + 5 3/2/0", "6 x 3 2/1/1", "9 - 4 2/0/2"}));
        QVERIFY(Cell(w.Practice(), 0, 4).startsWith("2026-12-21")); // 7 + 5, right a day ago
        QCOMPARE(Cell(w.Practice(), 1, 4), LoadText(Text::NeverCorrect));
    }

    // The filters govern the problems to practise too, and the page says its scope.
    void practiseFollowsTheFilters() {
        Write({Make("a", 40, "+", {{7, "+", 5, "誤"}}), Make("b", 3, "x", {{6, "x", 3, "誤"}})});
        RecordWindow w(m_path);
        w.SetNow(kNow);
        ShowPageOf(w, w.Practice());
        w.Refresh(true);
        const auto problems = [&] {
            QStringList r;
            for (int i = 0; i < w.Practice()->model()->rowCount(); ++i)
                r << Cell(w.Practice(), i, 0);
            return r;
        };
        QCOMPARE(problems(), (QStringList{"7 + 5", "6 x 3"}));
        w.PeriodFilter()->setCurrentIndex(1); // the last 30 days
        QCOMPARE(problems(), QStringList{"6 x 3"});
        w.PeriodFilter()->setCurrentIndex(0);
        w.OperationFilter()->setCurrentIndex(w.OperationFilter()->findData("+"));
        QCOMPARE(problems(), QStringList{"7 + 5"});
        const auto* page = static_cast<PracticePage*>(w.Practice()->parentWidget());
        QCOMPARE(page->Scope()->text(), QString("たし算、全部の期間。"));
    }

    void filters() {
        Write({Make("a", 40, "+", {}), Make("b", 20, "+", {}), Make("c", 3, "-", {}),
               Make("d", 1, "+", {}, 70)});
        RecordWindow w(m_path);
        w.SetNow(kNow);
        w.Refresh(true);
        const auto ops = [&] {
            QStringList r;
            for (const AttemptSummary* a : w.Shown())
                r << a->Operation() + QString::number(qRound(double(a->At().secsTo(kNow)) / 86400));
            return r;
        };
        QCOMPARE(ops(), (QStringList{"+1", "-3", "+20", "+40"}));
        w.PeriodFilter()->setCurrentIndex(1); // last 30 days
        QCOMPARE(ops(), (QStringList{"+1", "-3", "+20"}));
        w.PeriodFilter()->setCurrentIndex(2); // last 7 days
        QCOMPARE(ops(), (QStringList{"+1", "-3"}));
        w.OperationFilter()->setCurrentIndex(w.OperationFilter()->findData("+"));
        QCOMPARE(ops(), (QStringList{"+1"}));
        QCOMPARE(w.Attempts()->model()->rowCount(), 1);
        w.OperationFilter()->setCurrentIndex(w.OperationFilter()->findData("/"));
        QCOMPARE(w.Attempts()->model()->rowCount(), 0);
        QCOMPARE(w.Chart()->accessibleDescription(),
                 QString("わり算、最近7日。") + LoadText(Text::ChartNoAttempts));
    }

    void chartTellsWhatItShows() {
        Write({Make("a", 3, "+", {{1, "+", 1, "誤"}, {1, "+", 2, "誤"}}, 120),
               Make("b", 2, "+", {{1, "+", 1, "無"}}, 95), Make("c", 1, "x", {})});
        RecordWindow w(m_path);
        QAccessibleInterface* chart = QAccessible::queryAccessibleInterface(w.Chart());
        QCOMPARE(chart->text(QAccessible::Name), LoadText(Text::ChartName));
        // 3 attempts, the latest 20 right, on average (18 + 19 + 20) / 3 = 19.0, best 95 s;
        // within a week, the trend from the first attempt to the last.
        QCOMPARE(chart->text(QAccessible::Description),
                 QString("すべての計算、全部の期間。") +
                     LoadText(Text::ChartDescription).arg(3).arg(20).arg("19.0") +
                     LoadText(Text::ChartBestTime).arg(95) +
                     "正解数は最初の1回の平均18.0問から最後の1回の平均20.0問へ、上がっています。"
                     "秒数は最初の1回の平均120秒から最後の1回の平均95秒へ、速くなっています。");
        QVERIFY(w.Chart()->focusPolicy() & Qt::TabFocus);
    }

    // Sets over a few days, none timed: a tick at each midnight, so that every day with sets
    // has its label; no axis of seconds, and the description says why.
    void chartOfAFewUntimedDays() {
        Write({Make("a", 4.5, "+", {}), Make("b", 3.5, "+", {}), Make("c", 0.5, "+", {})});
        RecordWindow w(m_path);
        w.SetNow(kNow);
        w.Refresh(true);
        QDateTimeAxis* time = nullptr;
        QValueAxis* seconds = nullptr;
        for (QAbstractAxis* axis : w.Chart()->chart()->axes()) {
            if (auto* t = qobject_cast<QDateTimeAxis*>(axis))
                time = t;
            if (auto* v = qobject_cast<QValueAxis*>(axis);
                v && v->titleText() == LoadText(Text::ChartAxisSeconds))
                seconds = v;
        }
        QVERIFY(time && seconds);
        QCOMPARE(time->min().time(), QTime(0, 0));
        QCOMPARE(time->format(), QString("yyyy/MM/dd")); // days of another year keep their year
        QCOMPARE(time->tickCount(), int(time->min().date().daysTo(time->max().date())) + 1);
        QVERIFY(!seconds->isVisible());
        QVERIFY2(w.Chart()->accessibleDescription().contains(LoadText(Text::ChartNoTimes)),
                 qPrintable(w.Chart()->accessibleDescription()));
    }

    // Practice's sets apart from the drill's: their own marks, not points of the drill's line
    // (a practice set's easier facts are no progress at the drill's lengths), whether each
    // attempt is a point or each day (a class's).
    void chartTellsPracticeFromTheDrill_data() {
        QTest::addColumn<QString>("practiser");
        QTest::addColumn<QString>("name");
        QTest::newRow("a point each") << QString() << "x 練習の正解数";
        QTest::newRow("a point a day") << "taro"
                                       << "x 練習の正解数（クラスの1日の平均）";
    }
    void chartTellsPracticeFromTheDrill() {
        QFETCH(QString, practiser);
        QFETCH(QString, name);
        Attempt drill = Make("a", 3, "x", {{7, "x", 8, "誤"}, {6, "x", 7, "誤"}}); // 18 right
        Attempt later = Make("b", 1, "x", {{7, "x", 8, "誤"}});                    // 19 right
        Attempt practice = Make("c", 2, "x", {});                                  // 20 right
        practice.practice = true;
        practice.lengths = "0-0 0-0 0-0 0-0";
        if (!practiser.isEmpty())
            practice.learner = practiser;
        Write({drill, practice, later});
        RecordWindow w(m_path);
        w.SetNow(kNow);
        w.Refresh(true);
        QLineSeries* line = nullptr;
        QScatterSeries* marks = nullptr;
        for (QAbstractSeries* series : w.Chart()->chart()->series()) {
            if (auto* l = qobject_cast<QLineSeries*>(series); l && !line)
                line = l;
            if (auto* m = qobject_cast<QScatterSeries*>(series); m && m->name().contains("練習"))
                marks = m;
        }
        QVERIFY(line && marks);
        QCOMPARE(marks->color(), line->color()); // the operation's colour, its marks apart
        QCOMPARE(marks->name(), name);
        QCOMPARE(marks->count(), 1);
        QCOMPARE(marks->at(0).y(), 20.0);
        QCOMPARE(line->count(), 2);
        QCOMPARE(line->at(0).y(), 18.0);
        QCOMPARE(line->at(1).y(), 19.0);
    }

    // The legend a row below the chart for a few series; a column beside it for many, whose
    // names a row would elide. Every series a colour of its own, an operation's the same in
    // every chart.
    void chartLegendMakesRoomForManySeries() {
        std::vector<Attempt> attempts;
        for (const char* op : {"+", "-", "x", "/", "ALL"})
            attempts.push_back(Make(QString("a") + op, 1, op, {}, 60));
        Write(attempts);
        RecordWindow w(m_path);
        w.SetNow(kNow);
        w.Refresh(true);
        QCOMPARE(w.Chart()->chart()->series().size(), 10);
        QCOMPARE(w.Chart()->chart()->legend()->alignment(), Qt::AlignRight);
        const auto colours = [&] {
            std::map<QString, QRgb> byName;
            for (QAbstractSeries* series : w.Chart()->chart()->series()) {
                if (auto* l = qobject_cast<QLineSeries*>(series))
                    byName[l->name()] = l->color().rgb();
                if (auto* m = qobject_cast<QScatterSeries*>(series))
                    byName[m->name()] = m->color().rgb();
            }
            return byName;
        };
        const std::map<QString, QRgb> all = colours();
        std::set<QRgb> distinct;
        for (const auto& [name, rgb] : all)
            distinct.insert(rgb);
        QCOMPARE(distinct.size(), std::size_t(10));
        w.OperationFilter()->setCurrentIndex(w.OperationFilter()->findText("x"));
        QCOMPARE(w.Chart()->chart()->series().size(), 2);
        QCOMPARE(w.Chart()->chart()->legend()->alignment(), Qt::AlignBottom);
        for (const auto& [name, rgb] : colours())
            QCOMPARE(rgb, all.at(name));
    }

    // A class (several learners): one point per day, the mean of that day; seconds in a colour
    // of their own. One learner: a point per attempt.
    void chartOfAClassIsOneValuePerDay() {
        Attempt a = Make("a", 3.1, "+", {{1, "+", 1, "誤"}}, 100); // 19 right
        Attempt b = Make("b", 3.0, "+", {{1, "+", 1, "誤"}, {1, "+", 2, "誤"}, {1, "+", 3, "誤"}},
                         60); // 17 right
        b.learner = "taro";
        Attempt c = Make("c", 1.0, "+", {}, 50);
        Write({a, b, c});
        RecordWindow w(m_path);
        w.SetNow(kNow);
        w.Refresh(true);
        const auto series = w.Chart()->chart()->series();
        QCOMPARE(series.size(), 2);
        auto* line = qobject_cast<QLineSeries*>(series[0]);
        QVERIFY(line && line->name().contains("クラス"));
        QCOMPARE(line->count(), 2);
        QCOMPARE(line->at(0).y(), 18.0);
        QCOMPARE(line->at(1).y(), 20.0);
        auto* seconds = qobject_cast<QScatterSeries*>(series[1]);
        QVERIFY(seconds);
        QCOMPARE(seconds->at(0).y(), 80.0);
        QVERIFY(seconds->color().hue() != line->color().hue());
        // One learner alone: each attempt its own point.
        w.OperationFilter()->setCurrentIndex(w.OperationFilter()->findData("+"));
        QTemporaryDir one;
        const QString alone = one.filePath("alone.sqlite3");
        {
            RecordStore store(alone);
            QVERIFY(store.Write({a, c}, nullptr));
        }
        RecordWindow single(alone);
        auto* points = qobject_cast<QLineSeries*>(single.Chart()->chart()->series().front());
        QCOMPARE(points->count(), 2);
        QCOMPARE(points->at(0).y(), 19.0);
        QVERIFY(!points->name().contains("クラス"));
    }

    // A learner's long record is drawn a point per day, or per week beyond 120 days, not one
    // per attempt (a solid block of points, and thousands of chart items).
    void chartOfALongRecordIsOnePointPerDayOrWeek() {
        std::vector<Attempt> attempts;
        for (int i = 0; i < 400; ++i) // two a day for 200 days
            attempts.push_back(Make(QStringLiteral("w%1").arg(i), i * 0.5 + 0.1, "+", {}, 60));
        Write(attempts);
        RecordWindow w(m_path);
        w.SetNow(kNow);
        w.Refresh(true);
        auto* weekly = qobject_cast<QLineSeries*>(w.Chart()->chart()->series().front());
        QVERIFY(weekly && weekly->name().contains("1週の平均"));
        QVERIFY2(weekly->count() >= 28 && weekly->count() <= 30,
                 qPrintable(QString::number(weekly->count())));
        QCOMPARE(weekly->at(0).y(), 20.0);
        w.PeriodFilter()->setCurrentIndex(1); // the last 30 days: 60 attempts, each a point
        auto* each = qobject_cast<QLineSeries*>(w.Chart()->chart()->series().front());
        QCOMPARE(each->count(), 60);
        QVERIFY(!each->name().contains("平均"));
        // Eleven years of one a week: a point per two weeks, never more than 300.
        std::vector<Attempt> years;
        for (int i = 0; i < 550; ++i)
            years.push_back(Make(QStringLiteral("y%1").arg(i), 200.0 + i * 7.0, "+", {}, 60));
        Write(years);
        w.PeriodFilter()->setCurrentIndex(0);
        w.Refresh(true);
        auto* spans = qobject_cast<QLineSeries*>(w.Chart()->chart()->series().front());
        QVERIFY2(spans->name().contains("2週の平均"), qPrintable(spans->name()));
        QVERIFY2(spans->count() > 150 && spans->count() <= 300,
                 qPrintable(QString::number(spans->count())));
    }

    // The chart takes in the gradings it follows instead of counting every attempt again:
    // after each it draws what a window opened afresh on the record draws (a day of its own
    // and an old day, a second learner arriving, another operation, a backlog older than
    // what is shown, each filter).
    void chartFollowsAsIfDrawnAfresh() {
        const auto drawn = [](RecordWindow& w) {
            QStringList lines;
            for (QAbstractSeries* series : w.Chart()->chart()->series()) {
                const auto* xy = qobject_cast<QXYSeries*>(series);
                QString line = series->name() + ":";
                for (const QPointF& p : xy->points())
                    line += QStringLiteral(" %1,%2").arg(p.x(), 0, 'f', 0).arg(p.y(), 0, 'f', 4);
                lines << line;
            }
            return lines;
        };
        std::vector<Attempt> start;
        for (int i = 0; i < 320; ++i) // more than a point each, over 160 days
            start.push_back(Make(QStringLiteral("s%1").arg(i), 10 + i * 0.5, i % 3 ? "+" : "x",
                                 {{1, "+", 1, i % 4 ? "正" : "誤"}}, 40 + i % 7));
        Write(start);
        RecordWindow w(m_path);
        w.SetNow(kNow);
        w.Refresh(true);
        Attempt taro = Make("t1", 2.2, "x", {{2, "x", 2, "誤"}}, 30);
        taro.learner = "taro";
        const std::vector<std::vector<Attempt>> gradings{
            {Make("f1", 1, "+", {}, 33)},
            {Make("f2", 1, "+", {{1, "+", 1, "無"}})}, // the same day, no time
            {Make("f3", 0.5, "-", {}, 20), Make("f4", 0.4, "/", {}, 25)},
            {taro},
            {Make("late", 300.2, "+", {}, 70)}, // older than the rest, taken in late
            {Make("f5", 0.1, "x", {}, 31)},
        };
        int n = 0;
        for (const auto& grading : gradings) {
            const int operation = n % 3 == 1 ? w.OperationFilter()->findData("+") : 0;
            const int period = n++ % 4 == 3 ? 1 : 0; // the last 30 days, or all
            w.OperationFilter()->setCurrentIndex(operation);
            w.PeriodFilter()->setCurrentIndex(period);
            Write(grading);
            w.Refresh(); // takes in what was written since
            RecordWindow fresh(m_path);
            fresh.SetNow(kNow);
            fresh.OperationFilter()->setCurrentIndex(operation);
            fresh.PeriodFilter()->setCurrentIndex(period);
            fresh.Refresh(true);
            QCOMPARE(drawn(w), drawn(fresh));
            // Read to the end, the two lists are the same.
            w.ShownList().ReadAll();
            fresh.ShownList().ReadAll();
            QCOMPARE(w.Shown().size(), fresh.Shown().size());
            for (std::size_t i = 0; i < w.Shown().size(); ++i)
                QCOMPARE(w.Shown()[i]->Uid(), fresh.Shown()[i]->Uid());
            QCOMPARE(w.Chart()->accessibleDescription(), fresh.Chart()->accessibleDescription());
            // The record's tally says what counting the attempts shown says.
            QCOMPARE(
                w.Chart()->accessibleDescription(),
                DescribeProgress(w.Shown(),
                                 DescribeScope(w.OperationFilter()->currentData().toString(),
                                               Period(w.PeriodFilter()->currentData().toInt()))));
        }
    }

    // 計算表: a grid per operation, each fact with its answer and status by colour and mark,
    // its accessible text in words; the period filter applies, the 計算 filter picks the grid;
    // a cell's answers listed when it is selected; arrows move between the cells.
    void factsPage() {
        std::vector<Attempt> attempts{Make("a", 40, "x", {{7, "x", 8, "誤"}, {7, "x", 0, "無"}}),
                                      Make("c", 1, "ALL", {{7, "x", 8, "正"}, {7, "x", 8, "正"}})};
        for (int i = 0; i < 3; ++i) { // 2 x 3, right within a second three times
            Attempt a = Make(QStringLiteral("d%1").arg(i), 2 + i, "x", {});
            a.rows[0] = {2, "x", 3, 6, "6", "正", 1000};
            attempts.push_back(a);
        }
        Write(attempts);
        RecordWindow w(m_path);
        w.SetNow(kNow);
        w.show(); // the page counts while it is shown
        w.Tabs()->setCurrentWidget(w.Facts());
        w.Refresh(true);
        FactsPage* facts = w.Facts();
        QTableView* nine = facts->Grid("x");
        const QModelIndex seven = nine->model()->index(7, 8);
        // Right twice on one day since the miss: box 1, nearly known.
        QCOMPARE(seven.data().toString(), QString("56 ○"));
        QCOMPARE(seven.data(Qt::AccessibleTextRole).toString(),
                 QString("7 かける 8 は 56、しちはごじゅうろく、もう少し、3回のうち2回正解"));
        QVERIFY(seven.data(Qt::BackgroundRole).value<QColor>().isValid());
        const QModelIndex two = nine->model()->index(2, 3);
        QCOMPARE(two.data().toString(), QString("6 ◎"));
        QCOMPARE(
            two.data(Qt::AccessibleTextRole).toString(),
            QString(
                "2 かける 3 は 6、にさんがろく、覚えた、3回のうち3回正解、いちばん最近は1.0秒"));
        QCOMPARE(nine->model()->index(2, 2).data().toString(), QString("4")); // まだ: no mark
        // Practice never poses a fact whose answer or left operand is 0 (the drill marks an
        // answer of 0 無): answered or not, 練習しない, never 要練習.
        QCOMPARE(nine->model()->index(0, 5).data().toString(), QString("0 －"));
        const QModelIndex zero = nine->model()->index(7, 0);
        QCOMPARE(zero.data().toString(), QString("0 －"));
        QCOMPARE(zero.data(Qt::AccessibleTextRole).toString(),
                 QString("7 かける 0 は 0、練習しない、1回のうち0回正解"));
        QCOMPARE(facts->Summary("x")->text(),
                 QString("九九 100問のうち 覚えた 1、復習 0、もう少し 1、要練習 0、まだ 79、"
                         "練習しない 19"));
        QCOMPARE(facts->Grid("/")->model()->rowCount(), 9);
        // The last 30 days: the old miss is out; two right answers are not yet three.
        w.PeriodFilter()->setCurrentIndex(1);
        QCOMPARE(seven.data().toString(), QString("56 ○"));
        // The grid takes the keyboard; a cell's answers, newest first.
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        nine->setFocus();
        nine->setCurrentIndex(nine->model()->index(7, 7));
        QTest::keyClick(nine, Qt::Key_Right);
        QCOMPARE(nine->currentIndex(), seven);
        QCOMPARE(facts->Answers()->model()->rowCount(), 2);
        QCOMPARE(facts->Answers()->model()->index(0, 2).data().toString(), QString("正"));
        // Entered, the list names its fact and stands on its newest answer.
        QCOMPARE(facts->Answers()->accessibleDescription(),
                 seven.data(Qt::AccessibleTextRole).toString());
        QCOMPARE(facts->Answers()->currentIndex().row(), 0);
        // The 計算 filter picks the grid: "+" shows the sums only, and the list of a fact no
        // longer shown goes with its grid.
        w.OperationFilter()->setCurrentIndex(w.OperationFilter()->findData("+"));
        QVERIFY(nine->isHidden());
        QVERIFY(!facts->Grid("+")->isHidden());
        QCOMPARE(facts->Answers()->model()->rowCount(), 0);
        QCOMPARE(facts->Answers()->accessibleDescription(), QString());
    }

    // The 計算表 opens on the grid of what was practised last (九九 below an empty たし算),
    // with its marks in words; it stays where the learner is at the next grading.
    void factsOpenOnTheOperationPractisedLast() {
        Write({Make("a", 2, "x", {{7, "x", 8, "誤"}, {3, "x", 4, "正"}})});
        RecordWindow w(m_path);
        w.resize(900, 620);
        w.show();
        w.Tabs()->setCurrentWidget(w.Facts());
        QScrollBar* bar = w.Facts()->Grids()->verticalScrollBar();
        QTRY_VERIFY(bar->value() > 0);
        const QRect shown = w.Facts()->Grids()->viewport()->rect();
        const QPoint at = w.Facts()->Grid("x")->mapTo(w.Facts()->Grids()->viewport(), QPoint(0, 0));
        QVERIFY2(shown.contains(at), qPrintable(QString("the 九九 grid at %1").arg(at.y())));
        QCOMPARE(
            w.Facts()->Legend()->text(),
            QString(
                "しるし: 覚えた（◎）・復習（◇）・もう少し（○）・要練習（△）・練習しない（－）"));
        QVERIFY(w.Facts()->Legend()->isVisible());
        bar->setValue(0);
        Write({Make("b", 1, "x", {{6, "x", 6, "誤"}})});
        QTRY_COMPARE_WITH_TIMEOUT(w.Attempts()->model()->rowCount(), 2, 2500);
        // Once the grids show the new answer, any scroll it made has been made.
        QTRY_COMPARE(w.Facts()->Grid("x")->model()->index(6, 6).data().toString(), QString("36 △"));
        QCOMPARE(bar->value(), 0);
    }

    // The learner's own threshold decides 覚えた (a slow typist's quick answers count), and a
    // known fact whose recall has faded is 復習 as time passes.
    void factsByTheLearnersThresholdAndForgetting() {
        std::vector<Attempt> attempts;
        Attempt first = Make("typing", 3, "x", {});
        const std::pair<int, int> noRecall[] = {{4, 1}, {1, 5}, {7, 1}, {1, 3}, {2, 1}, {1, 8}};
        for (std::size_t r = 0; r < std::size(noRecall); ++r) {
            const auto [l, rr] = noRecall[r];
            first.rows[r] = {std::int16_t(l),
                             "x",
                             std::int16_t(rr),
                             std::int16_t(l * rr),
                             QString::number(l * rr),
                             "正",
                             2600};
        }
        attempts.push_back(first);
        for (int day = 0; day < 3; ++day) {
            Attempt a = Make(QString("six%1").arg(day), 2.5 - day, "x", {});
            a.rows[0] = {6, "x", 7, 42, "42", "正", 4000};
            attempts.push_back(a);
        }
        Write(attempts);
        const auto sixBySeven = [&](const QDateTime& now, const QString& shown,
                                    const QString& status) {
            RecordWindow w(m_path);
            w.SetNow(now);
            w.show();
            w.Tabs()->setCurrentWidget(w.Facts());
            w.Refresh(true);
            const QModelIndex cell = w.Facts()->Grid("x")->model()->index(6, 7);
            QCOMPARE(cell.data().toString(), shown);
            QVERIFY(cell.data(Qt::AccessibleTextRole).toString().contains("、" + status + "、"));
            QCOMPARE(w.Facts()->Threshold()->text(), QString("この学習者の目安: 4.6秒"));
            QVERIFY(
                w.Facts()->Grid("x")->accessibleDescription().contains("この学習者の目安: 4.6秒"));
            QVERIFY(w.Facts()->Summary("x")->text().contains(status + " 1"));
            // The last 30 days, while they hold the answers: judged the same way.
            if (now == kNow) {
                w.PeriodFilter()->setCurrentIndex(1);
                QCOMPARE(w.Facts()->Grid("x")->model()->index(6, 7).data().toString(), shown);
                w.PeriodFilter()->setCurrentIndex(0); // the next window opens as this one closes
            }
        };
        sixBySeven(kNow, "42 ◎", "覚えた");
        if (QTest::currentTestFailed())
            return;
        sixBySeven(kNow.addDays(400), "42 ◇", "復習");
    }

    // A recorded time read without a QDateTime reads as QDateTime reads it; other forms are
    // left to QDateTime.
    void writtenTimesReadAsQtReadsThem_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("fast");
        QTest::newRow("Tokyo") << "2026-12-01T09:00:00+09:00" << true;
        QTest::newRow("west of UTC") << "2026-12-01T09:00:00-05:30" << true;
        QTest::newRow("minus zero") << "2026-12-01T23:59:59-00:00" << true;
        QTest::newRow("leap day") << "2024-02-29T12:00:00+01:00" << true;
        QTest::newRow("no leap day") << "2023-02-29T12:00:00+01:00" << false;
        QTest::newRow("before 1970") << "1969-12-31T23:59:59+14:00" << true;
        QTest::newRow("long ago") << "1753-03-10T16:37:40+09:00" << true;
        QTest::newRow("offset too large") << "2026-12-01T09:00:00+15:00" << false;
        QTest::newRow("hour 24") << "2026-12-01T24:00:00+09:00" << false;
        QTest::newRow("second 60") << "2026-12-31T23:59:60+00:00" << false;
        QTest::newRow("month 13") << "2026-13-01T09:00:00+09:00" << false;
        QTest::newRow("Z") << "2026-12-01T09:00:00Z" << false;
        QTest::newRow("milliseconds") << "2026-12-01T09:00:00.250+09:00" << false;
        QTest::newRow("no offset") << "2026-12-01T09:00:00" << false;
        QTest::newRow("a letter") << "2026-12-0xT09:00:00+09:00" << false;
        QTest::newRow("full-width digit") << "２026-12-01T09:00:00+09:00" << false;
        QTest::newRow("empty") << "" << false;
    }
    void writtenTimesReadAsQtReadsThem() {
        QFETCH(QString, text);
        QFETCH(bool, fast);
        qint64 ms = 0;
        int offset = 0;
        QCOMPARE(ReadWrittenTime(text, &ms, &offset), fast);
        AttemptHeader header;
        header.gradedAt = text;
        const AttemptSummary a(header);
        QCOMPARE(a.GradedAt(), text); // as it was written, in whatever form
        const QDateTime qt = QDateTime::fromString(text, Qt::ISODate);
        QCOMPARE(a.HasTime(), qt.isValid());
        if (qt.isValid()) {
            QCOMPARE(a.atMs, qt.toMSecsSinceEpoch());
            QCOMPARE(a.atOffset, qt.offsetFromUtc());
        }
        if (fast) {
            QCOMPARE(ms, a.atMs);
            QCOMPARE(offset, a.atOffset);
        }
    }

    // A summary keeps its texts as numbers where they have the drill's form; whatever their
    // form, it gives back what was read, and finds the attempt by its uid.
    void summariesGiveBackWhatWasRead_data() {
        QTest::addColumn<QString>("uid");
        QTest::addColumn<QString>("operation");
        QTest::addColumn<std::optional<int>>("seconds");
        QTest::newRow("the drill's") << "0f8fad5b-d9cb-469f-a165-70867728950e"
                                     << "x" << std::optional<int>(95);
        QTest::newRow("upper case uid") << "0F8FAD5B-D9CB-469F-A165-70867728950E"
                                        << "ALL" << std::optional<int>();
        QTest::newRow("braced uid") << "{0f8fad5b-d9cb-469f-a165-70867728950e}"
                                    << "/" << std::optional<int>(0);
        QTest::newRow("not a uuid, odd operation") << "a"
                                                   << "÷" << std::optional<int>(-3);
        QTest::newRow("empty") << ""
                               << "" << std::optional<int>();
    }
    void summariesGiveBackWhatWasRead() {
        QFETCH(QString, uid);
        QFETCH(QString, operation);
        QFETCH(std::optional<int>, seconds);
        AttemptHeader h;
        h.uid = uid;
        h.gradedAt = QStringLiteral("2026-12-01T09:00:00+09:00");
        h.learner = QStringLiteral("はな");
        h.operation = operation;
        h.lengths = QStringLiteral("2-1 2-1 1-1 2-1");
        h.seed = 65535;
        h.reposed = true;
        h.correct = 17;
        h.wrong = 2;
        h.blank = 1;
        h.seconds = seconds;
        const AttemptSummary a(h, 42);
        QCOMPARE(a.Header(), h);
        const AttemptSummary copy = a;
        QCOMPARE(copy.Header(), h);
        QCOMPARE(copy.id, 42);
        QVERIFY(UidMatch(uid)(copy));
        QVERIFY(!UidMatch(QStringLiteral("1f8fad5b-d9cb-469f-a165-70867728950e"))(copy));
        QCOMPARE(UidMatch(uid.toLower())(copy), uid.toLower() == uid);
    }

    // The attempts in the order of their instants, however they came in the texts' order.
    void attemptsSortNewestFirst_data() {
        QTest::addColumn<QList<int>>("minutes"); // each attempt's instant, in the order read
        QTest::newRow("in order") << QList<int>{9, 8, 8, 5, 1};
        QTest::newRow("one late at the front") << QList<int>{50, 60, 40, 30, 20};
        QTest::newRow("a few newer after older") << QList<int>{90, 80, 95, 70, 60, 85, 10, 99};
        QList<int> mixed, nearly;
        for (int i = 0; i < 400; ++i) {
            mixed << (i * 7919) % 401;
            nearly << (i % 50 == 7 ? 1000 + i : 400 - i);
        }
        QTest::newRow("far from in order") << mixed;
        QTest::newRow("nearly in order") << nearly;
    }
    void attemptsSortNewestFirst() {
        QFETCH(QList<int>, minutes);
        AttemptList list;
        for (int i = 0; i < int(minutes.size()); ++i) {
            AttemptHeader h;
            h.gradedAt = QDateTime(QDate(2026, 12, 1), QTime(0, 0), QTimeZone(9 * 3600))
                             .addSecs(60 * minutes[i])
                             .toString(Qt::ISODate);
            list.emplace_back(h, i + 1);
        }
        SortNewestFirst(list);
        QList<int> sorted = minutes;
        std::sort(sorted.begin(), sorted.end(), std::greater<>());
        QList<int> got;
        std::set<qint64> ids;
        for (const AttemptSummary& a : list) {
            got << int((a.atMs - list.back().atMs) / 60000) + sorted.back();
            ids.insert(a.id);
        }
        QCOMPARE(got, sorted);
        QCOMPARE(int(ids.size()), int(minutes.size()));
    }

    // The record's tally of facts, kept as each answer is written, says what the answers
    // themselves say: as written (out of time order), as a record of the schema before the
    // tally is upgraded, and as such a record is read without being written.
    void talliesAreTheAnswers() {
        const std::vector<Attempt> attempts = ManyFactAnswers(120);
        const auto compare = [](const QString& path) {
            const OpenedRecord opened = OpenRecordReadOnly(path);
            QCOMPARE(opened.problem, RecordOpenProblem::None);
            const LocalRecord record(opened.connection);
            const auto tallies = record.FactTallies();
            const auto answers = record.FactAnswers();
            QVERIFY(tallies && answers);
            const auto counted = Described(TallyAnswers(*answers));
            QVERIFY(counted.size() > 40);
            QCOMPARE(Described(*tallies), counted);
            // The problems to practise of the whole record, from the tally of problems, are
            // those counted from the answers (as for a period that takes them all in).
            for (const auto& [learner, operation] :
                 {std::pair<QString, QString>{}, {"taro", {}}, {{}, "+"}, {"hana", "ALL"}}) {
                RecordScope scope;
                scope.learner = learner;
                scope.operation = operation;
                const auto tallied = record.Practice(1000, scope);
                scope.since = QDateTime(QDate(1900, 1, 1), QTime(0, 0), Qt::UTC);
                const auto fromAnswers = record.Practice(1000, scope);
                QVERIFY(tallied && fromAnswers);
                QVERIFY(fromAnswers->size() > 10);
                QCOMPARE(*tallied, *fromAnswers);
            }
            CloseRecord(opened.connection);
        };
        Write(std::vector<Attempt>(attempts.begin(), attempts.begin() + 60));
        Write(std::vector<Attempt>(attempts.begin() + 60, attempts.end()));
        compare(m_path);
        if (QTest::currentTestFailed())
            return;
        // The schema before the tally, with the same attempts in it.
        const QString old = m_dir.filePath("before-the-tally.sqlite3");
        {
            RecordStore store(old);
            QString error;
            QVERIFY2(store.Write({attempts.front()}, &error), qPrintable(error));
        }
        QVERIFY(ExecOn(
            old,
            WithoutAttemptTallies() +
                QStringList{"DROP TRIGGER facts_grow", "DROP TABLE facts",
                            "DROP INDEX problems_by_fact", "DROP TRIGGER problem_tally_grows",
                            "DROP TABLE problem_tally", "DROP TABLE fact_memory",
                            "DROP TABLE learner_memory", "DROP TABLE memory_seen",
                            "PRAGMA user_version=2", "ATTACH DATABASE '" + m_path + "' AS full",
                            "INSERT OR IGNORE INTO attempts SELECT * FROM "
                            "full.attempts",
                            "INSERT OR IGNORE INTO problems SELECT * FROM "
                            "full.problems",
                            "DETACH DATABASE full", "ALTER TABLE attempts DROP COLUMN practice"}));
        compare(old); // read as it is
        if (QTest::currentTestFailed())
            return;
        {
            RecordStore store(old); // upgraded as it is written
            QString error;
            QVERIFY2(store.Write({Make("after", 0.5, "x", {{7, "x", 8, "正"}})}, &error),
                     qPrintable(error));
        }
        compare(old);
    }

    // A grid entered by Tab says its line of counts once (a screen reader otherwise reads only
    // the cell); moving within it by the arrows says nothing more.
    void gridSaysItsCountsWhenEntered() {
        Write({Make("a", 2, "x", {{7, "x", 8, "誤"}}), Make("b", 1, "+", {{3, "+", 4, "正"}})});
        RecordWindow w(m_path);
        w.SetNow(kNow);
        w.show();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        w.Tabs()->setCurrentWidget(w.Facts());
        w.Refresh(true);
        QTableView* nine = w.Facts()->Grid("x");
        QTRY_VERIFY(nine->isVisible());
        const QString counts = w.Facts()->Summary("x")->text();
        QVERIFY(counts.contains("100問のうち"));
        w.OperationFilter()->setFocus();
        for (int i = 0; i < 30 && QApplication::focusWidget() != nine; ++i)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(nine));
        QCOMPARE(w.LastSaid(), counts);
        QTest::keyClick(nine, Qt::Key_Right);
        QCOMPARE(w.LastSaid(), counts);
        // Straight to 7 x 8 by typing 7 and 8 (not 21 arrow keys), its answers listed; Tab on
        // passes the わり算 grid, which leaves the list as it is.
        // The first digit says its table; the second may follow as late as a learner who
        // waited for that (a second and a half here).
        QTest::keyClick(nine, Qt::Key_7);
        QCOMPARE(w.LastSaid(), QString("7の段"));
        QTest::qWait(1500);
        QTest::keyClick(nine, Qt::Key_8);
        QCOMPARE(nine->currentIndex(), nine->model()->index(7, 8));
        QTRY_COMPARE(w.Facts()->Answers()->model()->rowCount(), 1);
        const QString listed = w.Facts()->Answers()->accessibleDescription();
        QTest::keyClick(nine, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(w.Facts()->Grid("/")));
        QCOMPARE(w.Facts()->Answers()->model()->rowCount(), 1);
        QCOMPARE(w.Facts()->Answers()->accessibleDescription(), listed);
        // A grading followed reads the grids again: the grid keeps its cell, the list its
        // fact, with the new answer.
        Write({Make("c", 0.5, "x", {{7, "x", 8, "正"}})});
        w.Refresh();
        QTRY_COMPARE(w.Facts()->Answers()->model()->rowCount(), 2);
        QCOMPARE(nine->currentIndex(), nine->model()->index(7, 8));
        // In the わり算 grid the two digits are the divisor and the answer: 56 ÷ 7 = 8.
        QTableView* division = w.Facts()->Grid("/");
        QTest::keyClicks(division, "78");
        QVERIFY(division->currentIndex()
                    .data(Qt::AccessibleTextRole)
                    .toString()
                    .startsWith("56 わる 7 は 8"));
        // Where a cell is, a screen reader says by its headers: the operands, not 8 and 9.
        const auto headersOf = [](QTableView* grid, int row, int column) {
            QAccessibleInterface* table = QAccessible::queryAccessibleInterface(grid);
            QAccessibleTableCellInterface* cell =
                table->tableInterface()->cellAt(row, column)->tableCellInterface();
            QStringList names;
            // Qt makes these afresh on each call and keeps none of them: handed to its cache
            // to be deleted, as a reader's bridge does with what it is given.
            for (QAccessibleInterface* header :
                 cell->rowHeaderCells() + cell->columnHeaderCells()) {
                names << header->text(QAccessible::Name);
                QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(header));
            }
            return names;
        };
        QCOMPARE(headersOf(nine, 7, 8), QStringList({"かけられる数 7", "かける数 8"}));
        QCOMPARE(headersOf(division, 6, 8), QStringList({"わる数 7", "答え 8"}));
        QCOMPARE(headersOf(w.Facts()->Grid("+"), 3, 4), QStringList({"たされる数 3", "たす数 4"}));
        QCOMPARE(headersOf(w.Facts()->Grid("-"), 3, 4), QStringList({"ひく数 3", "答え 4"}));
    }

    // Behind another window (the drill's), the window says nothing while it follows the
    // record under a selected attempt; in front, it does. Ctrl+Tab turns the pages from the
    // filters, the focus on the tab; the stacks of pages are plain panes.
    void screenReaderFollowsTheActiveWindow() {
        Write({Make("a", 2, "x", {}), Make("b", 1, "+", {})});
        RecordWindow w(m_path);
        w.show();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        w.Tabs()->setCurrentIndex(0);
        w.OperationFilter()->setFocus();
        QTest::keyClick(w.OperationFilter(), Qt::Key_Tab, Qt::ControlModifier);
        QCOMPARE(w.Tabs()->currentIndex(), 1);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(w.Tabs()->tabBar()));
        QTest::keyClick(w.Tabs()->tabBar(), Qt::Key_Backtab,
                        Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(w.Tabs()->currentIndex(), 0);
        for (QStackedWidget* stack : w.findChildren<QStackedWidget*>())
            QCOMPARE(QAccessible::queryAccessibleInterface(stack)->role(), QAccessible::Pane);
        // A local record has no class: no page for it, Ctrl+Tab goes from 計算表 to プリント.
        QCOMPARE(w.Tabs()->indexOf(w.Class()), -1);
        w.Tabs()->setCurrentWidget(w.Facts());
        QTest::keyClick(w.Tabs()->tabBar(), Qt::Key_Tab, Qt::ControlModifier);
        QCOMPARE(w.Tabs()->currentWidget(), static_cast<QWidget*>(w.Print()));
        w.Tabs()->setCurrentIndex(0);
        // The tab list counts its pages only ("3 of 5", not "3 of 7" with the scroll buttons).
        QAccessibleInterface* tabs = QAccessible::queryAccessibleInterface(w.Tabs()->tabBar());
        QCOMPARE(tabs->childCount(), w.Tabs()->count());
        for (int i = 0; i < w.Tabs()->count(); ++i) {
            QCOMPARE(tabs->child(i)->role(), QAccessible::PageTab);
            QCOMPARE(tabs->child(i)->text(QAccessible::Name), w.Tabs()->tabText(i));
            QCOMPARE(tabs->indexOfChild(tabs->child(i)), i);
            QCOMPARE(tabs->child(i)->state().selected, i == w.Tabs()->currentIndex());
        }
        // What the table raises as the record grows under its selection, handed to the
        // installed handler as Qt does (it raises them only while a reader listens, which it
        // never does on the offscreen platform; the end-to-end test under Orca listens).
        const QAccessible::UpdateHandler installed = QAccessible::installUpdateHandler(nullptr);
        QAccessible::installUpdateHandler(installed);
        QVERIFY(installed);
        const auto raise = [&] {
            g_heard = 0;
            QAccessibleEvent focus(w.Attempts(), QAccessible::Focus);
            QAccessibleEvent selection(w.Attempts(), QAccessible::SelectionAdd);
            QAccessibleTableModelChangeEvent reset(w.Attempts(),
                                                   QAccessibleTableModelChangeEvent::ModelReset);
            for (QAccessibleEvent* e :
                 std::initializer_list<QAccessibleEvent*>{&focus, &selection, &reset})
                installed(e);
            return g_heard;
        };
        const fw::AccessibilityReceiver before = fw::SetAccessibilityReceiver(&Hear);
        g_listenedWindow = &w;
        const int inFront = raise();
        QWidget drill;
        drill.show();
        QVERIFY(QTest::qWaitForWindowActive(&drill));
        const int behind = raise();
        fw::SetAccessibilityReceiver(before);
        g_listenedWindow = nullptr;
        QCOMPARE(inFront, 3);
        QCOMPARE(behind, 0);
    }

    // The chart's description names its scope and says whether the learner is improving:
    // the first week's mean against the last week's, for the answers and the seconds.
    void chartTellsItsTrend() {
        std::vector<Attempt> attempts;
        for (int day = 0; day < 21; day += 2) { // three weeks, better and faster as they go
            const bool early = day >= 14;
            attempts.push_back(Make(QStringLiteral("t%1").arg(day), day, "x",
                                    early
                                        ? std::vector<RowSpec>{{1, "x", 1, "誤"}, {1, "x", 2, "誤"}}
                                        : std::vector<RowSpec>{},
                                    early ? 120 : 80));
        }
        Write(attempts);
        RecordWindow w(m_path);
        w.SetNow(kNow);
        w.Refresh(true);
        w.OperationFilter()->setCurrentIndex(w.OperationFilter()->findData("x"));
        const QString said = w.Chart()->accessibleDescription();
        QVERIFY2(said.startsWith("かけ算、全部の期間。"), qPrintable(said));
        QVERIFY2(said.contains(
                     "正解数は最初の週の平均18.0問から最後の週の平均20.0問へ、上がっています。"),
                 qPrintable(said));
        QVERIFY2(
            said.contains("秒数は最初の週の平均120秒から最後の週の平均80秒へ、速くなっています。"),
            qPrintable(said));
        w.PeriodFilter()->setCurrentIndex(2); // a week: no two weeks, the attempts compared
        const QString week = w.Chart()->accessibleDescription();
        QVERIFY(week.startsWith("かけ算、最近7日。"));
        QVERIFY(!week.contains("最初の週"));
        QVERIFY2(week.contains(
                     "正解数は最初の2回の平均20.0問から最後の2回の平均20.0問へ、変わりません。"),
                 qPrintable(week));
        QVERIFY2(
            week.contains("秒数は最初の2回の平均80秒から最後の2回の平均80秒へ、変わりません。"),
            qPrintable(week));
    }

    // Five gradings of one day two minutes apart, better as they go: an axis of their times,
    // not a day wide, so that they stand apart in their order; and the trend of the attempts.
    void chartOfOneDay() {
        std::vector<Attempt> attempts;
        for (int i = 0; i < 5; ++i) { // the first three with 2, 1, 0 wrong; 20 right after
            std::vector<RowSpec> wrong;
            for (int k = 0; k < std::max(0, 2 - i); ++k)
                wrong.push_back({1, "x", k + 1, "誤"});
            Attempt a = Make(QStringLiteral("d%1").arg(i), 0, "x", wrong);
            a.gradedAt = QStringLiteral("2026-12-22T10:%1:00+09:00").arg(25 + 2 * i);
            attempts.push_back(a);
        }
        Write(attempts);
        RecordWindow w(m_path);
        w.SetNow(kNow);
        w.Refresh(true);
        const auto axes = w.Chart()->chart()->axes(Qt::Horizontal);
        QCOMPARE(axes.size(), 1);
        const auto* time = qobject_cast<QDateTimeAxis*>(axes.front());
        QVERIFY(time);
        QCOMPARE(time->format(), QString("HH:mm"));
        const qint64 span = time->min().msecsTo(time->max());
        QVERIFY2(span > 8 * 60 * 1000 && span < 20 * 60 * 1000, qPrintable(QString::number(span)));
        QVERIFY(time->min() < QDateTime::fromString("2026-12-22T10:25:00+09:00", Qt::ISODate));
        QVERIFY(time->max() > QDateTime::fromString("2026-12-22T10:33:00+09:00", Qt::ISODate));
        const QString said = w.Chart()->accessibleDescription();
        QVERIFY2(said.contains(
                     "正解数は最初の2回の平均18.5問から最後の2回の平均20.0問へ、上がっています。"),
                 qPrintable(said));
    }

    void emptyAndUnreadableRecords() {
        {
            RecordWindow w(m_path); // no file at all
            QVERIFY(!w.ShowsRecord());
            QCOMPARE(w.Message()->text(), LoadText(Text::EmptyRecord).arg(m_path));
            QVERIFY(!QFile::exists(m_path));
        }
        Write({});
        {
            RecordWindow w(m_path); // a record without attempts
            QVERIFY(!w.ShowsRecord());
            QCOMPARE(w.Message()->text(), LoadText(Text::EmptyRecord).arg(m_path));
        }
        QFile garbage(m_dir.filePath("garbage.sqlite3"));
        QVERIFY(garbage.open(QIODevice::WriteOnly));
        garbage.write(QByteArray(9000, '\x17'));
        garbage.close();
        const QByteArray before = Sha(garbage.fileName());
        RecordWindow w(garbage.fileName());
        QVERIFY(!w.ShowsRecord());
        QVERIFY(w.Message()->text().contains(garbage.fileName()));
        QVERIFY(
            w.Message()->text().contains(LoadText(Text::RecordNotARecord).arg(garbage.fileName())));
        QCOMPARE(Sha(garbage.fileName()), before);
        // A record whose attempts cannot be read is not an empty one: it says it cannot read.
        const QString odd = m_dir.filePath("odd.sqlite3");
        {
            QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "odd");
            db.setDatabaseName(odd);
            QVERIFY(db.open());
            QSqlQuery q(db);
            QVERIFY(q.exec("CREATE TABLE attempts (id INTEGER PRIMARY KEY)") &&
                    q.exec("CREATE TABLE problems (attempt_id INTEGER)") &&
                    q.exec(QString("PRAGMA user_version=%1").arg(kRecordSchemaVersion)));
        }
        QSqlDatabase::removeDatabase("odd");
        RecordWindow unreadable(odd);
        QVERIFY(!unreadable.ShowsRecord());
        QVERIFY2(unreadable.Message()->text().startsWith("記録を読めません"),
                 qPrintable(unreadable.Message()->text()));
        QVERIFY(unreadable.Message()->text().contains(odd));
    }

    // With the class server's network gone silent (a host that takes the connection and never
    // answers), the window opens on the local record while the connection still waits, on the
    // link's thread; and so again at each later try.
    void silentServerIsLookedForAside() {
        Write({Make("a", 1, "+", {})});
        QTcpServer silent;
        QVERIFY(silent.listen(QHostAddress::LocalHost));
        const auto address = ParseServerUri(
            QString("postgresql://127.0.0.1:%1/class?connect_timeout=3").arg(silent.serverPort()));
        QVERIFY(address);
        RecordWindow w(m_path, *address);
        QCOMPARE(w.Source(), RecordSource::Local);
        QVERIFY(w.ShowsRecord());
        QVERIFY(w.LookingForTheServer());
        QTRY_VERIFY_WITH_TIMEOUT(!w.LookingForTheServer(), 15000);
        QVERIFY2(w.Notice()->text().contains("接続できません"), qPrintable(w.Notice()->text()));
        w.RetryServerNow();
        w.Refresh();
        QVERIFY(w.LookingForTheServer());
        QCOMPARE(w.Source(), RecordSource::Local);
        QCOMPARE(w.Attempts()->model()->rowCount(), 1);
        QTRY_VERIFY_WITH_TIMEOUT(!w.LookingForTheServer(), 15000);
        QCOMPARE(w.Source(), RecordSource::Local);
    }

    // The print page: its preview comes from the sheet painter and the drill's sets; "この問題を
    // プリント" takes a recorded attempt's seed, operation and lengths; "PDFに保存" writes them.
    void printPage() {
        Attempt a = Make("a", 1, "/", {});
        a.seed = 4242;
        a.lengths = "2-1 2-1 1-1 3-1";
        Write({a});
        RecordWindow w(m_path);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QVERIFY(!w.PrintThisAttempt()->isEnabled());
        w.Tabs()->setCurrentIndex(1);
        w.Attempts()->setFocus();
        QTest::keyClick(w.Attempts(), Qt::Key_Down);
        QVERIFY(w.PrintThisAttempt()->isEnabled());
        QTest::mouseClick(w.PrintThisAttempt(), Qt::LeftButton);
        QCOMPARE(w.Tabs()->currentWidget(), static_cast<QWidget*>(w.Print()));
        // Said where it went; the focus on the page's tab, not lost with the hidden button.
        QCOMPARE(w.LastSaid(), QString("プリントのページに、この問題を出しました。わり算、桁数 2-1 "
                                       "2-1 1-1 3-1、番号 4242"));
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(w.Tabs()->tabBar()));
        PrintPage* print = w.Print();
        QCOMPARE(print->Seed()->value(), 4242);
        QCOMPARE(print->Lengths()->text(), QString("2-1 2-1 1-1 3-1"));
        QCOMPARE(print->Operation()->currentText(), QString("/"));
        // The preview's set is the drill's set of that seed.
        ProblemGenerator maker;
        AppliedLengths lengths{"2", "1", "2", "1", "1", "1", "3", "1"};
        QCOMPARE(print->PreviewSets().size(), std::size_t(1));
        QVERIFY(print->PreviewSets().front().rows == maker.Pose(4242, 4, lengths));
        // Refused lengths: the settings' own message, no preview.
        print->Lengths()->selectAll();
        QTest::keyClicks(print->Lengths(), "2-1 2-1 1-1 3-2");
        QCOMPARE(print->Status()->text(), LoadText(Text::DivRightLength));
        QVERIFY(print->PreviewSets().empty());
        const auto button = [&](Text text) {
            for (QPushButton* b : print->findChildren<QPushButton*>())
                if (b->text() == LoadText(text))
                    return b;
            return static_cast<QPushButton*>(nullptr);
        };
        // PDFに保存 with such lengths asks for no file; it says why at once. (A file dialog
        // opened by mistake is closed, so the test fails rather than waits.)
        QTimer::singleShot(3000, [] {
            if (QWidget* modal = QApplication::activeModalWidget())
                modal->close();
        });
        QTest::mouseClick(button(Text::PrintSavePdf), Qt::LeftButton);
        QCOMPARE(w.LastSaid(), LoadText(Text::PrintNotSaved).arg(LoadText(Text::DivRightLength)));
        QTest::mouseClick(button(Text::PrintPrint), Qt::LeftButton); // nor a print dialog
        QCOMPARE(w.LastSaid(), LoadText(Text::PrintNotPrinted).arg(LoadText(Text::DivRightLength)));
        print->Lengths()->setText("2-1 2-1 1-1 3-1");
        print->Sets()->setValue(2);
        QCOMPARE(print->PreviewSets().size(), std::size_t(2));
        QCOMPARE(print->PreviewSets().back().seed, std::uint16_t(4243));
        // A page turned is said, and the turning buttons and the preview carry the page.
        QTest::mouseClick(button(Text::PrintNext), Qt::LeftButton);
        QVERIFY2(w.LastSaid().startsWith("2 / "), qPrintable(w.LastSaid()));
        QCOMPARE(button(Text::PrintPrevious)->accessibleDescription(), w.LastSaid());
        const QList<QWidget*> parts = print->findChildren<QWidget*>();
        const auto preview = std::find_if(parts.begin(), parts.end(), [](QWidget* part) {
            return part->accessibleName() == LoadText(Text::PrintPreviewName);
        });
        QVERIFY(preview != parts.end());
        QCOMPARE((*preview)->focusPolicy(), Qt::TabFocus); // reached by Tab
        QCOMPARE((*preview)->accessibleDescription(), w.LastSaid());
        QString error;
        const QString pdf = m_dir.filePath("print.pdf");
        QVERIFY2(print->SaveTo(pdf, &error), qPrintable(error));
        QVERIFY(QFile(pdf).size() > 1000);
        QCOMPARE(print->Status()->text(), LoadText(Text::Saved).arg(pdf));
        // The preview paints without fault.
        const QImage shot = print->grab().toImage();
        QVERIFY(!shot.isNull());
    }

    // The プリント page offers the practice sheet of the record beside the drill's sheets, with
    // the same preview and PDF.
    void printPageOffersThePracticeSheet() {
        Write({Make("a", 2, "x", {{7, "x", 8, "誤"}, {35, "-", 4, "誤"}})});
        RecordWindow w(m_path);
        PrintPage* print = w.Print();
        print->Kind()->setCurrentIndex(1);
        QVERIFY(!print->Seed()->isEnabled());
        QCOMPARE(print->PreviewSets().size(), std::size_t(1));
        // Practice mode's set: the fact missed is posed among the twenty.
        const auto& rows = print->PreviewSets().front().rows;
        QVERIFY(std::find(rows.begin(), rows.end(), PosedRow{7, "x", 8, 56}) != rows.end());
        QString error;
        const QString pdf = m_dir.filePath("practice.pdf");
        QVERIFY2(print->SaveTo(pdf, &error), qPrintable(error));
        QProcess text;
        text.start("pdftotext", {"-f", "1", "-l", "1", pdf, "-"});
        QVERIFY(text.waitForFinished());
        QVERIFY(QString::fromUtf8(text.readAllStandardOutput()).contains("練習プリント"));
        // The divisions: none answered yet, so the first ones taught enter.
        print->Operation()->setCurrentIndex(print->Operation()->findData(4));
        QCOMPARE(print->PreviewSets().size(), std::size_t(1));
        for (const PosedRow& row : print->PreviewSets().front().rows)
            QCOMPARE(row.op, QString("/"));
    }

    // The week's report on the プリント page: this week's of the learner shown, with the goal
    // set on the page, saved as the command writes it.
    void printPageOffersTheWeeksReport() {
        Write({Make("a", 0.1, "x", {{7, "x", 8, "誤"}}, 700),
               Make("b", 0.05, "x", {{7, "x", 8, "正"}}, 500)});
        RecordWindow w(m_path);
        w.SetNow(kNow);
        w.Refresh(true);
        PrintPage* print = w.Print();
        // The sheets' operation follows the record's filter: one operation shown, not two.
        w.OperationFilter()->setCurrentIndex(w.OperationFilter()->findData("/"));
        QCOMPARE(print->Operation()->currentData().toInt(), 4);
        w.OperationFilter()->setCurrentIndex(0); // すべて: the sheets keep theirs
        QCOMPARE(print->Operation()->currentData().toInt(), 4);
        print->Kind()->setCurrentIndex(2);
        QVERIFY(print->Goal()->isEnabled() && !print->Seed()->isEnabled() &&
                !print->Operation()->isEnabled());
        print->Goal()->setValue(20);
        const std::optional<WeekReport>& report = print->PreviewRequest().report;
        QVERIFY(report);
        QCOMPARE(report->learner, QString("hana"));
        QCOMPARE(report->monday, MondayOf(kNow.toOffsetFromUtc(9 * 3600).date()));
        QCOMPARE(report->Sets(), 2);
        QCOMPARE(report->goalMinutes, 20);
        QCOMPARE(SheetFileName(print->PreviewRequest()),
                 "今週の記録-hana-" + report->monday.toString(Qt::ISODate) + ".pdf");
        QString error;
        const QString pdf = m_dir.filePath("week.pdf");
        QVERIFY2(print->SaveTo(pdf, &error), qPrintable(error));
        QProcess text;
        text.start("pdftotext", {pdf, "-"});
        QVERIFY(text.waitForFinished());
        const QString page = QString::fromUtf8(text.readAllStandardOutput());
        QVERIFY2(page.contains("今週の記録") && page.contains("hanaさん") &&
                     page.contains("目標 20分") && page.contains("かけ算（×）"),
                 qPrintable(page));
    }

    // よく間違える問題 says which attempts it counts, and, with nothing missed there, that there
    // is nothing to practise rather than asking to practise an empty list.
    void practicePageSaysWhenNothingWasMissed() {
        Write({Make("a", 2, "x", {{3, "x", 4, "正"}})});
        RecordWindow w(m_path);
        ShowPageOf(w, w.Practice());
        QTRY_COMPARE(w.Practice()->accessibleDescription(),
                     QString("すべての計算、全部の期間。この中に間違えた問題はありません。"));
        Write({Make("b", 1, "x", {{7, "x", 8, "誤"}})});
        QTRY_COMPARE_WITH_TIMEOUT(w.Practice()->model()->rowCount(), 1, 2500);
        QCOMPARE(w.Practice()->accessibleDescription(),
                 QString("すべての計算、全部の期間。") + LoadText(Text::PracticeExplanation));
    }

    // The practice sheet's preview follows the record: a fact missed since is on it, shown
    // while the page is looked at, and made again when it is shown next.
    void practicePreviewFollowsTheRecord() {
        Write({Make("a", 3, "x", {{7, "x", 8, "誤"}})});
        RecordWindow w(m_path);
        w.show();
        PrintPage* print = w.Print();
        w.Tabs()->setCurrentWidget(print);
        print->Kind()->setCurrentIndex(1);
        const PosedRow missed{9, "x", 9, 81};
        const auto posed = [&] {
            const auto& sets = print->PreviewSets();
            return !sets.empty() && std::find(sets.front().rows.begin(), sets.front().rows.end(),
                                              missed) != sets.front().rows.end();
        };
        QVERIFY(!posed());
        Write({Make("b", 2, "x", {{9, "x", 9, "誤"}}), Make("c", 1, "x", {{9, "x", 9, "誤"}})});
        QTRY_VERIFY_WITH_TIMEOUT(posed(), 2500);
        // Not shown: made again only when it is.
        w.Tabs()->setCurrentIndex(0);
        Write({Make("d", 0.5, "x", {{6, "x", 6, "誤"}})});
        QTRY_COMPARE_WITH_TIMEOUT(w.Attempts()->model()->rowCount(), 4, 2500);
        const auto& before = print->PreviewSets().front().rows;
        QVERIFY(std::find(before.begin(), before.end(), PosedRow{6, "x", 6, 36}) == before.end());
        w.Tabs()->setCurrentWidget(print);
        const auto& after = print->PreviewSets().front().rows;
        QVERIFY(std::find(after.begin(), after.end(), PosedRow{6, "x", 6, 36}) != after.end());
    }

    // The drill writes while the window is open: it shows within two seconds, also when the
    // record did not exist when the window opened.
    void followsTheRecord() {
        RecordWindow w(m_path);
        QVERIFY(!w.ShowsRecord());
        Write({Make("a", 1, "+", {})});
        QTRY_VERIFY_WITH_TIMEOUT(w.ShowsRecord(), 2500);
        QCOMPARE(w.Attempts()->model()->rowCount(), 1);
        Write({Make("b", 0.5, "x", {{3, "x", 4, "誤"}})});
        QTRY_COMPARE_WITH_TIMEOUT(w.Attempts()->model()->rowCount(), 2, 2500);
        QCOMPARE(Cell(w.Attempts(), 0, 2), QString("x"));
        ShowPageOf(w, w.Practice()); // counted when it is looked at
        QCOMPARE(Cell(w.Practice(), 0, 0), QString("3 x 4"));
    }

    // An attempt selected while the drill writes more: the window reads the record again
    // under it, and the same attempt (by its uid, not its row) stays selected with its
    // problems shown. Under the sanitizers this is where a stale pointer would show.
    // A record of the schema before the tallies of attempts, read as it is (whole, as a record
    // was then), shows what the same record upgraded shows.
    void olderRecordChartedAsAnUpgradedOne() {
        std::vector<Attempt> all;
        for (int i = 0; i < 400; ++i) // over 200 days: a point a week
            all.push_back(Make(QStringLiteral("o%1").arg(i), 200.0 - i * 0.5, i % 2 ? "x" : "+",
                               std::vector<RowSpec>(std::size_t(i % 7), {1, "+", 1, "誤"}),
                               60 + i % 9));
        Write(all);
        const QString old = m_dir.filePath("before-the-attempt-tallies.sqlite3");
        QVERIFY(QFile::copy(m_path, old));
        QVERIFY(ExecOn(old, WithoutAttemptTallies() + QStringList{"PRAGMA user_version=7"}));
        const auto drawn = [](RecordWindow& w) {
            QStringList lines{w.Chart()->accessibleDescription()};
            for (QAbstractSeries* series : w.Chart()->chart()->series()) {
                QString line = series->name() + ":";
                for (const QPointF& p : qobject_cast<QXYSeries*>(series)->points())
                    line += QStringLiteral(" %1,%2").arg(p.x(), 0, 'f', 0).arg(p.y(), 0, 'f', 4);
                lines << line;
            }
            w.ShownList().ReadAll();
            for (const AttemptSummary* a : w.Shown())
                lines << a->Uid();
            return lines;
        };
        RecordWindow upgraded(m_path), older(old);
        for (RecordWindow* w : {&upgraded, &older}) {
            w->SetNow(kNow);
            w->Refresh(true);
        }
        QVERIFY(older.ShownList().Complete());     // read whole
        QVERIFY(!upgraded.ShownList().Complete()); // a page at a time
        QCOMPARE(drawn(older), drawn(upgraded));
        QCOMPARE(RecordStore::SchemaVersionAt(old), 7); // read, not upgraded
        // Upgraded by the drill's next write, it is read a page at a time from then on.
        older.show();
        QVERIFY(QTest::qWaitForWindowExposed(&older));
        {
            RecordStore store(old);
            QVERIFY(store.Write({Make("new", 0.1, "+", {})}, nullptr));
        }
        QTRY_COMPARE_WITH_TIMEOUT(older.Shown().front()->Uid(), QString("new"), 2500);
        QVERIFY(!older.ShownList().Complete());
    }

    // More attempts within a week than the list's first page: the trend from the earlier
    // attempts to the later ones is of all of them, as counting them all says it.
    void trendWithinAWeekOfALongList() {
        std::vector<Attempt> all;
        for (int i = 0; i < 400; ++i) // over four days, getting better and faster
            all.push_back(Make(QStringLiteral("w%1").arg(i), 4.0 - i * 0.01, "+",
                               std::vector<RowSpec>(std::size_t(i / 40), {1, "+", 1, "誤"}),
                               120 - i / 5));
        Write(all);
        RecordWindow w(m_path);
        w.SetNow(kNow);
        w.Refresh(true);
        const QString said = w.Chart()->accessibleDescription();
        w.ShownList().ReadAll();
        QCOMPARE(w.Shown().size(), std::size_t{400});
        QCOMPARE(said, DescribeProgress(w.Shown(), DescribeScope(QString(), Period::All)));
    }

    // A long record is read a page at a time as the table is scrolled to its end, newest
    // first by the instant (times written in UTC among those at +09:00, and written out of
    // order); a grading followed goes on top of the rows read, the selection kept.
    void longListReadAsScrolled() {
        std::vector<Attempt> all;
        for (int i = 0; i < 1000; ++i) {
            Attempt a = Make(QStringLiteral("n%1").arg(i, 4, 10, QChar('0')), 20.0 - i * 0.01,
                             i % 2 ? "x" : "+", {});
            if (i % 3 == 0) // the same instant, as a PC in UTC writes it
                a.gradedAt =
                    QDateTime::fromString(a.gradedAt, Qt::ISODate).toUTC().toString(Qt::ISODate);
            all.push_back(a);
        }
        std::mt19937 shuffle(7);
        std::vector<Attempt> written = all;
        std::shuffle(written.begin(), written.end(), shuffle);
        Write(written);
        RecordWindow w(m_path);
        w.SetNow(kNow);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        w.Tabs()->setCurrentIndex(1);
        QTableView* table = w.Attempts();
        QVERIFY(table->model()->rowCount() < 1000); // not all at once
        table->setFocus();
        const auto readToTheEnd = [&](int rows) {
            for (int tries = 0; tries < 50 && table->model()->rowCount() < rows; ++tries) {
                QTest::keyClick(table, Qt::Key_End, Qt::ControlModifier);
                QCoreApplication::processEvents();
            }
            QCOMPARE(table->model()->rowCount(), rows);
        };
        readToTheEnd(1000);
        QCOMPARE(int(w.Shown().size()), 1000);
        for (int i = 0; i < 1000; ++i)
            QCOMPARE(w.Shown()[std::size_t(i)]->Uid(), all[std::size_t(999 - i)].uid);
        // One operation's, read as far.
        w.OperationFilter()->setCurrentIndex(w.OperationFilter()->findData("x"));
        readToTheEnd(500);
        for (int i = 0; i < 500; ++i)
            QCOMPARE(w.Shown()[std::size_t(i)]->Uid(), all[std::size_t(999 - 2 * i)].uid);
        // A row far down kept selected as a grading comes in on top.
        table->selectRow(420);
        const QString selected = w.Shown()[420]->Uid();
        Write({Make("newest", 0.001, "x", {})});
        QTRY_COMPARE_WITH_TIMEOUT(table->model()->rowCount(), 501, 2500);
        QCOMPARE(w.Shown().front()->Uid(), QString("newest"));
        QCOMPARE(table->currentIndex().row(), 421);
        QCOMPARE(w.Shown()[421]->Uid(), selected);
    }

    void selectionSurvivesTheRecordGrowing() {
        Write({Make("old", 3, "+", {{7, "+", 5, "誤"}}), Make("mid", 2, "x", {})});
        RecordWindow w(m_path);
        w.SetNow(kNow);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        w.Tabs()->setCurrentIndex(1);
        w.Attempts()->setFocus();
        QTest::keyClick(w.Attempts(), Qt::Key_Down);
        QTest::keyClick(w.Attempts(), Qt::Key_Down);
        QCOMPARE(w.Attempts()->currentIndex().row(), 1);
        QCOMPARE(Cell(w.Problems(), 0, 1), QString("7 + 5"));
        for (int n = 0; n < 3; ++n) {
            Write({Make(QStringLiteral("new%1").arg(n), 1.0 - n * 0.1, "-", {})});
            QTRY_COMPARE_WITH_TIMEOUT(w.Attempts()->model()->rowCount(), 3 + n, 2500);
            QCOMPARE(w.Attempts()->currentIndex().row(), 2 + n);
            QCOMPARE(Cell(w.Problems(), 0, 1), QString("7 + 5"));
            QVERIFY(w.PrintThisAttempt()->isEnabled());
        }
        // A filter that hides it, then one that shows it again: nothing is selected then.
        w.OperationFilter()->setCurrentIndex(w.OperationFilter()->findData("-"));
        QCOMPARE(w.Problems()->model()->rowCount(), 0);
        Write({Make("last", 0.1, "-", {})});
        QTRY_COMPARE_WITH_TIMEOUT(w.Attempts()->model()->rowCount(), 4, 2500);
        QCOMPARE(w.Problems()->model()->rowCount(), 0);
    }
};

QTEST_MAIN(TestRecordWindow)
#include "tst_record_window.moc"
