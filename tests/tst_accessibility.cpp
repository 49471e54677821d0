// What assistive tools see: every control reachable, named and of the right role, the
// message boxes' texts, and the marks and counts after grading.

#include "support/DrillFixture.h"

#include "framework/DialogTemplate.h"
#include "resources/ControlIds.h"
#include "resources/Texts.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

namespace {

QAccessible::Role RoleOf(fw::ControlKind kind) {
    using K = fw::ControlKind;
    switch (kind) {
    case K::DefaultPushButton:
    case K::PushButton:
        return QAccessible::Button;
    case K::RadioButton:
        return QAccessible::RadioButton;
    case K::Label:
        return QAccessible::StaticText;
    case K::GroupBox:
        return QAccessible::Grouping;
    case K::ProblemField:
    case K::DisplayField:
    case K::InputField:
    case K::EntryField:
        return QAccessible::EditableText;
    }
    return QAccessible::NoRole;
}

QString Value(QWidget* w) {
    return QAccessible::queryAccessibleInterface(w)->text(QAccessible::Value);
}

} // namespace

class TestAccessibility : public QObject {
    Q_OBJECT
private slots:
    void everyControlIsReachableNamedAndOfItsRole() {
        DrillFixture f;
        QAccessibleInterface* window = QAccessible::queryAccessibleInterface(f.window());
        QVERIFY(window);
        QCOMPARE(window->text(QAccessible::Name), QString("簡単計算学習ソフト"));
        const fw::DialogTemplate* tpl = fw::FindDialogTemplate(ctl::kDrillTemplate);
        QCOMPARE(window->childCount(), int(tpl->controls.size()));
        int order = 0;
        QSet<QString> names;
        for (const fw::ControlSpec& spec : tpl->controls) {
            ++order;
            const QString objectName = spec.id == fw::kNoId ? QStringLiteral("static%1").arg(order)
                                                            : QStringLiteral("ctl%1").arg(spec.id);
            QWidget* w = f.window()->findChild<QWidget*>(objectName);
            QVERIFY2(w, qPrintable(objectName));
            QAccessibleInterface* a = QAccessible::queryAccessibleInterface(w);
            QVERIFY2(a && a->isValid(), qPrintable(objectName));
            QCOMPARE(a->parent()->object(), f.window()); // reachable from the window
            QVERIFY2(!a->text(QAccessible::Name).isEmpty(), qPrintable(objectName));
            QCOMPARE(a->role(), RoleOf(spec.kind));
            const bool readOnly = spec.kind == fw::ControlKind::ProblemField ||
                                  spec.kind == fw::ControlKind::DisplayField;
            if (fw::IsEditKind(spec.kind))
                QCOMPARE(bool(a->state().readOnly), readOnly);
            if (spec.id != fw::kNoId && spec.kind != fw::ControlKind::Label &&
                fw::IsEditKind(spec.kind))
                names.insert(a->text(QAccessible::Name));
        }
        // Fields are told apart by their names: each unlabelled field has its own.
        QCOMPARE(names.size(), 20 * 5 + 8 + 10);
        QCOMPARE(QAccessible::queryAccessibleInterface(f.widget(ctl::Answer(12)))
                     ->text(QAccessible::Name),
                 QString("12問目の答え"));
    }

    void marksAndCountsAreExposedAfterGrading() {
        DrillFixture f;
        f.generate(ctl::kSelectAdd, 5);
        f.type(ctl::Answer(1), QString::number(f.dlg().m_nExpected[1]));
        f.type(ctl::Answer(2), "1");
        f.click(ctl::kGrade);
        QCOMPARE(Value(f.widget(ctl::Mark(1))), QString("正"));
        QCOMPARE(Value(f.widget(ctl::Mark(2))), QString("誤"));
        QCOMPARE(Value(f.widget(ctl::Mark(3))), QString("無"));
        QCOMPARE(Value(f.widget(ctl::kCorrectNow)), QString("1"));
        QCOMPARE(Value(f.widget(ctl::kBlankNow)), QString("18"));
        // Secrets stay secret: the ENTRY field does not read out its text.
        f.type(ctl::kEntry, "abc");
        QVERIFY(!Value(f.widget(ctl::kEntry)).contains("abc"));
    }

    void messageBoxTextIsExposed() {
        DrillFixture f;
        fw::SetMessagePresenter(nullptr);
        QStringList texts;
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            QVERIFY(box);
            QAccessibleInterface* a = QAccessible::queryAccessibleInterface(box);
            for (int i = 0; i < a->childCount(); ++i)
                texts << a->child(i)->text(QAccessible::Name)
                      << a->child(i)->text(QAccessible::Value);
            texts << a->text(QAccessible::Name);
            box->button(QMessageBox::Ok)->click();
        });
        f.click(ctl::kGrade);
        QVERIFY2(texts.contains(LoadText(Text::NoProblems)), qPrintable(texts.join('|')));
        QVERIFY(texts.contains(LoadText(Text::AppTitle)));
    }
};

QTEST_MAIN(TestAccessibility)
#include "tst_accessibility.moc"
