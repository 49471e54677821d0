// SPDX-License-Identifier: GPL-3.0-or-later
// What assistive tools see: every control reachable, named and of the right role, the
// message boxes' texts, and the marks and counts after grading.

#include "support/DrillFixture.h"

#include "framework/DialogTemplate.h"
#include "framework/FieldAccessible.h"
#include "resources/ControlIds.h"
#include "resources/Texts.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QMap>
#include <QMessageBox>
#include <QSet>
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

QAccessibleInterface* Accessible(QWidget* w) {
    return QAccessible::queryAccessibleInterface(w);
}

// Every text that accessibility events carried out of the program, by sender.
struct SentText {
    QObject* object;
    QString text;
};
std::vector<SentText> g_sent;

void RecordEvent(QAccessibleEvent* event) {
    switch (event->type()) {
    case QAccessible::TextInserted:
        g_sent.push_back(
            {event->object(), static_cast<QAccessibleTextInsertEvent*>(event)->textInserted()});
        break;
    case QAccessible::TextRemoved:
        g_sent.push_back(
            {event->object(), static_cast<QAccessibleTextRemoveEvent*>(event)->textRemoved()});
        break;
    case QAccessible::TextUpdated: {
        auto* e = static_cast<QAccessibleTextUpdateEvent*>(event);
        g_sent.push_back({event->object(), e->textRemoved() + e->textInserted()});
        break;
    }
    case QAccessible::ValueChanged:
        g_sent.push_back({event->object(),
                          static_cast<QAccessibleValueChangeEvent*>(event)->value().toString()});
        break;
    default:
        break;
    }
}

// How an assistive tool changes a field's text.
enum class Write { SetValue, Insert, Replace, Delete };

void WriteAs(Write how, QWidget* field, const QString& text) {
    QAccessibleInterface* a = Accessible(field);
    QAccessibleEditableTextInterface* e = a->editableTextInterface();
    QVERIFY(e);
    const int length = a->textInterface()->characterCount();
    switch (how) {
    case Write::SetValue:
        a->setText(QAccessible::Value, text);
        break;
    case Write::Insert:
        e->insertText(length, text);
        break;
    case Write::Replace:
        e->replaceText(0, length, text);
        break;
    case Write::Delete:
        e->deleteText(0, length);
        break;
    }
}

} // namespace

class TestAccessibility : public QObject {
    Q_OBJECT
private slots:
    // The operation buttons are named in words for a screen reader; their captions stay.
    void operationButtonsInWords() {
        DrillFixture f;
        const std::pair<int, const char*> buttons[] = {{ctl::kSelectAdd, "たし算"},
                                                       {ctl::kSelectSub, "ひき算"},
                                                       {ctl::kSelectMul, "かけ算"},
                                                       {ctl::kSelectDiv, "わり算"},
                                                       {ctl::kSelectAll, "まぜた計算"}};
        const QStringList captions{"+", "-", "x", "/", "ALL"};
        int i = 0;
        for (const auto& [control, name] : buttons) {
            QAccessibleInterface* button = QAccessible::queryAccessibleInterface(f.widget(control));
            QCOMPARE(button->text(QAccessible::Name), QString(name));
            QCOMPARE(f.text(control), captions[i++]);
        }
    }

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

    void assistiveToolsWriteLikeTyping_data() {
        QTest::addColumn<int>("how");
        QTest::newRow("set value") << int(Write::SetValue);
        QTest::newRow("insert") << int(Write::Insert);
        QTest::newRow("replace") << int(Write::Replace);
    }

    void assistiveToolsWriteLikeTyping() {
        QFETCH(int, how);
        const auto write = Write(how);
        DrillFixture f;
        f.generate(ctl::kSelectAdd, 5);
        const QString right = QString::number(f.dlg().m_nExpected[1]);
        WriteAs(write, f.widget(ctl::Answer(1)), right);
        QCOMPARE(f.text(ctl::Answer(1)), right);
        QCOMPARE(QString::number(f.dlg().m_nAnswer[1]), right); // converted, as if typed
        f.click(ctl::kGrade);
        QCOMPARE(f.text(ctl::Mark(1)), QString("正"));
        // The rules of typing hold: letters lower-cased, no more than the field shows.
        WriteAs(Write::Replace, f.widget(ctl::Answer(2)), "AB");
        QCOMPARE(f.text(ctl::Answer(2)), QString("ab"));
        WriteAs(Write::Replace, f.widget(ctl::Answer(2)), "123456789012");
        QCOMPARE(f.text(ctl::Answer(2)), QString("ab"));
        // A length field: one change, one notification (its refusal message once).
        f.takeMessages();
        WriteAs(Write::Delete, f.widget(ctl::kAddLeftLength), {});
        QCOMPARE(f.takeMessages(), QStringList{LoadText(Text::NotValidLength)});
        WriteAs(write, f.widget(ctl::kAddLeftLength), "4");
        QCOMPARE(f.takeMessages(), QStringList{LoadText(Text::NotValidLength)});
        QVERIFY(f.dlg().m_strSettingsState.isEmpty());
        // ENTRY: the copy compared with the unlock code follows.
        WriteAs(write, f.widget(ctl::kEntry), "Key");
        QVERIFY(f.dlg().m_strUnlock.endsWith("Key"));
        WriteAs(Write::Delete, f.widget(ctl::kEntry), {});
        QVERIFY(f.dlg().m_strUnlock.isEmpty());
    }

    void readOnlyFieldsOfferNoEditing() {
        DrillFixture f;
        f.generate(ctl::kSelectAdd, 5);
        const QString closeBefore = f.text(ctl::LeftOperand(1));
        for (int id : {ctl::LeftOperand(1), ctl::Operator(4), ctl::RightOperand(20), ctl::Mark(3),
                       ctl::kCorrectNow, ctl::kSecondsNow, ctl::kStatus, ctl::kTimerState,
                       ctl::kSettingsState}) {
            QAccessibleInterface* a = Accessible(f.widget(id));
            const QByteArray where = QByteArray::number(id);
            QVERIFY2(!a->editableTextInterface(), where);
            QVERIFY2(a->state().readOnly && !a->state().editable, where);
            const QString before = f.text(id);
            a->setText(QAccessible::Value, "スタート");
            QCOMPARE(f.text(id), before);
        }
        QCOMPARE(f.text(ctl::LeftOperand(1)), closeBefore);
        f.click(ctl::kClose); // the exchange still reads every integer field
        QVERIFY(f.takeMessages().isEmpty());
        QVERIFY(!f.window()->isVisible());
    }

    // A screen reader reads a field as the line at its caret, split at attribute runs: the
    // whole text, wherever the caret is and however focus left the selection.
    void lineAtTheCaretIsTheWholeText_data() {
        QTest::addColumn<int>("control");
        QTest::addColumn<QString>("text");
        QTest::newRow("settings state") << ctl::kSettingsState << QString("初期設定");
        QTest::newRow("length") << int(ctl::kAddLeftLength) << QString("2");
        QTest::newRow("answer") << ctl::Answer(2) << QString("125");
    }

    void lineAtTheCaretIsTheWholeText() {
        QFETCH(int, control);
        QFETCH(QString, text);
        DrillFixture f;
        f.generate(ctl::kSelectAdd, 5);
        if (control == ctl::Answer(2))
            f.type(control, text);
        f.dlg().GotoDlgCtrl(control); // as Tab: the text selected
        QAccessibleTextInterface* t = Accessible(f.widget(control))->textInterface();
        for (int offset : {0, 1, int(text.size()) - 1, int(text.size())}) {
            int start = -1, end = -1;
            QCOMPARE(t->textAtOffset(offset, QAccessible::LineBoundary, &start, &end), text);
            QCOMPARE(start, 0);
            QCOMPARE(end, int(text.size()));
            // Readers split the line at attribute runs: one run, over all of it.
            QVERIFY(t->attributes(offset, &start, &end).isEmpty());
            QCOMPARE(start, 0);
            QCOMPARE(end, int(text.size()));
        }
        int start = -1, end = -1;
        QCOMPARE(t->textAtOffset(t->cursorPosition(), QAccessible::LineBoundary, &start, &end),
                 text);
    }

    // Each answer says its problem in words; once graded, its mark too; a new or re-posed set
    // says its own problems.
    void answersSayTheirProblems() {
        DrillFixture f;
        QVERIFY(Accessible(f.widget(ctl::Answer(1)))->text(QAccessible::Description).isEmpty());
        f.generate(ctl::kSelectAll, 4242);
        const QMap<QString, QString> words{
            {"+", "たす"}, {"-", "ひく"}, {"x", "かける"}, {"/", "わる"}};
        const auto problem = [&](int r) {
            return f.text(ctl::LeftOperand(r)) + " " + words.value(f.text(ctl::Operator(r))) + " " +
                   f.text(ctl::RightOperand(r));
        };
        const auto description = [&](int id) {
            return Accessible(f.widget(id))->text(QAccessible::Description);
        };
        QSet<QString> operators;
        for (int r = 1; r <= ctl::kRowCount; ++r) {
            QVERIFY(words.contains(f.text(ctl::Operator(r))));
            operators << f.text(ctl::Operator(r));
            QCOMPARE(description(ctl::Answer(r)), problem(r));
            QCOMPARE(description(ctl::Operator(r)), words.value(f.text(ctl::Operator(r))));
        }
        QVERIFY(operators.size() > 1); // "ALL" mixes them
        f.click(ctl::kStore);
        f.type(ctl::Answer(1), "1");
        f.click(ctl::kGrade);
        for (int r = 1; r <= ctl::kRowCount; ++r)
            QCOMPARE(description(ctl::Answer(r)), problem(r) + "、" + f.text(ctl::Mark(r)));
        f.clock.SetWall(77);
        f.click(ctl::kRepose);
        for (int r = 1; r <= ctl::kRowCount; ++r)
            QCOMPARE(description(ctl::Answer(r)), problem(r));
    }

    // The outcome of a command is said at once; a refused command says only its message.
    void outcomesAreAnnounced() {
        DrillFixture f;
        f.generate(ctl::kSelectAdd, 9);
        QAccessibleInterface* announcer = nullptr;
        f.click(ctl::kTimerStart);
        QCOMPARE(f.dlg().LastAnnouncement(),
                 "タイマー スタート。1問目の答え " +
                     Accessible(f.widget(ctl::Answer(1)))->text(QAccessible::Description));
        for (QObject* child : f.window()->children())
            if (auto* w = qobject_cast<QWidget*>(child);
                w && Accessible(w)->role() == QAccessible::Notification)
                announcer = Accessible(w);
        QVERIFY(announcer);
        QVERIFY(!announcer->state().invisible);
        QCOMPARE(announcer->text(QAccessible::Name), f.dlg().LastAnnouncement());
        f.click(ctl::kGrade); // refused while the timer runs
        QCOMPARE(f.takeMessages(), QStringList{LoadText(Text::TimerRunning)});
        QVERIFY(f.dlg().LastAnnouncement().startsWith("タイマー スタート"));
        f.clock.Advance(12);
        f.click(ctl::kTimerEnd);
        QCOMPARE(f.dlg().LastAnnouncement(), "タイマー 終了、" + f.text(ctl::kSecondsNow) + "秒");
        const QString answer = QString::number(f.text(ctl::LeftOperand(1)).toInt() +
                                               f.text(ctl::RightOperand(1)).toInt());
        f.type(ctl::Answer(1), answer);
        f.type(ctl::Answer(2), "99999");
        f.click(ctl::kGrade);
        QCOMPARE(f.dlg().LastAnnouncement(), QString("1問正解、1問誤り、18問無解答"));
        f.click(ctl::kStore);
        QCOMPARE(f.dlg().LastAnnouncement(), LoadText(Text::Stored));
        f.click(ctl::kRepose); // the same set again, and where the focus went
        QCOMPARE(f.dlg().LastAnnouncement(),
                 "同じ問題をもう一度。1問目の答え " +
                     Accessible(f.widget(ctl::Answer(1)))->text(QAccessible::Description));
    }

    void lookAlikeControlsAreTold() {
        DrillFixture f;
        const auto description = [&](int id) {
            return Accessible(f.widget(id))->text(QAccessible::Description);
        };
        QVERIFY(!description(ctl::kTimerClear).isEmpty());
        QVERIFY(description(ctl::kTimerClear) != description(ctl::kCountsClear));
        QCOMPARE(description(ctl::kAddLeftLength), QString("有効桁3-2、初期設定 2-1"));
        QCOMPARE(description(ctl::kMulRightLength), QString("有効桁2-1、初期設定 1-1"));
        QCOMPARE(description(ctl::kDivLeftLength), QString("有効桁3-1、初期設定 2-1"));
    }

    void editableFieldsAreEditableOnly() {
        DrillFixture f;
        for (int id : {ctl::Answer(1), ctl::kDivRightLength, ctl::kEntry}) {
            QAccessibleInterface* a = Accessible(f.widget(id));
            QVERIFY(a->editableTextInterface());
            QVERIFY(a->state().editable && !a->state().readOnly);
        }
        QVERIFY(Accessible(f.widget(ctl::kEntry))->state().passwordEdit);
    }

    void maskedFieldSendsNoTypedCharacter() {
        DrillFixture f;
        f.type(ctl::kEntry, "Se7");
        QWidget* entry = f.widget(ctl::kEntry);
        QWidget* answer = f.widget(ctl::Answer(1));
        // The events a line edit raises as its text changes, handed to the installed handler
        // as Qt does (it raises them only while a screen reader listens, which it never does
        // on the offscreen platform; the end-to-end test under Orca listens for real).
        const QAccessible::UpdateHandler installed = QAccessible::installUpdateHandler(nullptr);
        QAccessible::installUpdateHandler(installed);
        QVERIFY(installed);
        const auto deliver = [installed](QAccessibleEvent* e) { installed(e); };
        g_sent.clear();
        const fw::AccessibilityReceiver before = fw::SetAccessibilityReceiver(&RecordEvent);
        for (QWidget* w : {entry, answer}) {
            QAccessibleTextInsertEvent inserted(w, 1, "e7");
            deliver(&inserted);
            QAccessibleTextRemoveEvent removed(w, 2, "7");
            deliver(&removed);
            QAccessibleTextUpdateEvent updated(w, 0, "Se", "q");
            deliver(&updated);
            QAccessibleValueChangeEvent value(w, "q");
            deliver(&value);
        }
        fw::SetAccessibilityReceiver(before);
        QStringList fromEntry, fromAnswer;
        for (const SentText& sent : g_sent)
            (sent.object == entry ? fromEntry : fromAnswer) << sent.text;
        // Each change still goes out, so a tool knows a character came or went; never which.
        QCOMPARE(fromEntry, (QStringList{"**", "*", "***", "***"}));
        QCOMPARE(fromAnswer, (QStringList{"e7", "7", "Seq", "q"}));
        // What a tool reads of the field itself.
        QAccessibleInterface* a = Accessible(entry);
        QCOMPARE(a->textInterface()->text(0, -1), QString("***"));
        QCOMPARE(a->text(QAccessible::Value), QString("***"));
        int start = 0, end = 0;
        QCOMPARE(a->textInterface()->textAtOffset(0, QAccessible::LineBoundary, &start, &end),
                 QString("***"));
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
