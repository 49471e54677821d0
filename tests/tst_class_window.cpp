// SPDX-License-Identifier: GPL-3.0-or-later
// The record window on the class record of a real server; run by e2e/class_record.sh, which
// starts the server, fills it, and gives the address in KK_TEST_SERVER (PGUSER: the role).

#include "record/ClassServer.h"
#include "record/RecordStore.h"
#include "record_app/RecordWindow.h"
#include "resources/Texts.h"

#include <QComboBox>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>

namespace {
ServerAddress Server() {
    const auto address = ParseServerUri(qEnvironmentVariable("KK_TEST_SERVER"));
    return address.value_or(ServerAddress{});
}
int Rows(RecordWindow& w) {
    return w.Attempts()->model()->rowCount();
}
} // namespace

class TestClassWindow : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        if (qEnvironmentVariableIsEmpty("KK_TEST_SERVER"))
            QSKIP("run by e2e/class_record.sh, which starts the server");
    }

    void teacherSeesTheClass() {
        if (qgetenv("PGUSER") != "sensei")
            QSKIP("for the teacher");
        QTemporaryDir dir;
        RecordWindow w(dir.filePath("none.sqlite3"), Server());
        QVERIFY(w.ShowsRecord());
        QComboBox* learners = w.LearnerFilter();
        QVERIFY(!learners->isHidden());
        QCOMPARE(learners->count(), 3);
        QCOMPARE(learners->itemText(0), LoadText(Text::FilterWholeClass));
        QCOMPARE(learners->itemText(1), QString("hana"));
        QCOMPARE(learners->itemText(2), QString("taro"));
        QCOMPARE(Rows(w), 5);
        learners->setCurrentIndex(2);
        emit learners->activated(2);
        QCOMPARE(Rows(w), 1);
        QCOMPARE(w.Attempts()->model()->index(0, 1).data().toString(), QString("taro"));
        QVERIFY(w.Practice()->model()->rowCount() > 0);
        // Its problems, from the server.
        w.Attempts()->selectRow(0);
        QCOMPARE(w.Problems()->model()->rowCount(), 20);
    }

    // A learner sees their own only; a new attempt sent from this PC shows within seconds.
    void learnerSeesTheirOwnAsTheyArrive() {
        if (qgetenv("PGUSER") != "hana")
            QSKIP("for a learner");
        QTemporaryDir dir;
        const QString local = dir.filePath("record.sqlite3");
        RecordWindow w(local, Server());
        QVERIFY(w.ShowsRecord());
        QCOMPARE(w.LearnerFilter()->count(), 1); // no "whole class" for one learner
        const int before = Rows(w);
        QVERIFY(before > 0);
        for (int r = 0; r < Rows(w); ++r)
            QCOMPARE(w.Attempts()->model()->index(r, 1).data().toString(), QString("hana"));
        Attempt a;
        a.uid = QUuid::createUuid().toString(QUuid::WithoutBraces);
        a.gradedAt = "2026-12-22T10:00:00+09:00";
        a.learner = "hana";
        a.operation = "x";
        a.lengths = "2-1 2-1 1-1 2-1";
        for (auto& row : a.rows)
            row = {3, "x", 4, 12, "12", "正"};
        a.correct = 20;
        {
            RecordStore store(local);
            QVERIFY(store.Write({a}, nullptr));
        }
        QString error;
        QVERIFY(OpenServer(Server(), "send", &error));
        QCOMPARE(SendPending(local, "send", &error), 1);
        CloseServer("send");
        QTRY_COMPARE_WITH_TIMEOUT(Rows(w), before + 1, 3000);
    }
};

QTEST_MAIN(TestClassWindow)
#include "tst_class_window.moc"
