// SPDX-License-Identifier: GPL-3.0-or-later
// The dialog framework as the drill window uses it: template, keyboard, control kinds,
// data exchange, colours and message boxes.

#include "support/DrillFixture.h"

#include "framework/DialogInt.h"
#include "framework/DialogTemplate.h"
#include "framework/DialogUnits.h"
#include "framework/WinApp.h"
#include "resources/ControlIds.h"
#include "resources/Texts.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QGroupBox>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

using K = fw::ControlKind;

namespace {

// One control of the template as the tests expect it, with its rectangle in dialog units, not
// pixels. Controls without an id all carry the same id value, so their place in the list is what
// identifies them.
struct Expected {
    int id;
    K kind;
    QString caption;
    fw::DluRect rect;
};

// The template as the window's layout describes it, derived from its row and column tables.
std::vector<Expected> ExpectedControls() {
    // The order is part of the expectation: entry i is compared with control i of the template, it
    // numbers the controls without an id, and it gives the tab order.
    std::vector<Expected> e;
    e.push_back({1, K::DefaultPushButton, "終了", {290, 202, 24, 11}});
    // Row positions are tables because no formula fits them all: the left fields are 16 units
    // apart, but the right ones begin 19, 34, 50, 67. The "=" signs have their own heights, for
    // example 37 beside a field at 35.
    const int leftY[] = {19, 35, 51, 67, 83, 99, 115, 131, 147, 163};
    const int leftEq[] = {20, 37, 53, 69, 84, 100, 116, 131, 148, 165};
    const int rightY[] = {19, 34, 50, 67, 83, 99, 114, 130, 146, 163};
    const int rightEq[] = {19, 35, 51, 69, 84, 101, 116, 132, 147, 164};
    struct Col {
        int x, w, h;
    };
    // Indexed by column, then by half of the sheet: rows 1 to 10 use the first entry of a pair,
    // rows 11 to 20 the second. In the answer column the fields start at x 67 on the left and at
    // 170 on the right.
    const Col cols[6][2] = {{{8, 16, 11}, {111, 17, 11}},  {{26, 14, 11}, {130, 14, 11}},
                            {{42, 14, 11}, {146, 14, 11}}, {{59, 8, 9}, {162, 8, 9}},
                            {{67, 20, 12}, {170, 20, 12}}, {{88, 14, 11}, {191, 14, 11}}};
    // Column by column, not row by row: all twenty rows of one column come before the next column
    // begins. This is why Tab runs down the answers.
    for (int part = 0; part < 6; ++part) {
        for (int r = 1; r <= 20; ++r) {
            const int side = r <= 10 ? 0 : 1;
            // Row 11 is i = 0 in the right half and row 20 is i = 9, so both halves share the
            // ten-entry tables.
            const int i = (r - 1) % 10;
            const Col c = cols[part][side];
            int y = side == 0 ? leftY[i] : rightY[i];
            int id = 0;
            K kind = K::ProblemField;
            QString caption;
            switch (part) {
            case 0:
                // Row 1 stands outside the run: it has 264, rows 2 to 20 have 102 to 120.
                id = r == 1 ? 264 : 100 + r;
                break;
            case 1:
                id = 130 + r;
                break;
            case 2:
                id = 160 + r;
                break;
            case 3:
                // The sign is a plain label without an id, and its height comes from the "="
                // tables, replacing the y set above.
                id = fw::kNoId;
                kind = K::Label;
                caption = "=";
                y = side == 0 ? leftEq[i] : rightEq[i];
                break;
            case 4:
                // Row 1 has 191 and row 2 jumps to 193, because 192 belongs to the button "設定の変更".
                // Row 20 ends at 211.
                id = r == 1 ? 191 : 191 + r;
                kind = K::InputField;
                y -= 1;
                // Answer fields are 12 units high where the operand fields are 11, and sit one
                // unit higher: row 11 is at y 18, not 19.
                break;
            case 5:
                id = 221 + r;
                break;
            }
            e.push_back({id, kind, caption, {c.x, y, c.w, c.h}});
        }
    }
    // Continues the template order after the close button and the 6 x 20 sheet controls, so the
    // first entry here is control 122. The -1 entries have no id, and NameOf must recognise -1 as
    // fw::kNoId.
    const Expected rest[] = {
        {192, K::PushButton, "設定の変更", {214, 149, 46, 10}},
        {252, K::PushButton, "問題", {212, 10, 32, 11}},
        {253, K::PushButton, "解答", {8, 185, 32, 11}},
        {-1, K::Label, "20問中", {44, 187, 27, 8}},
        {254, K::DisplayField, "", {104, 186, 14, 12}},
        {-1, K::Label, "問正解", {122, 188, 29, 7}},
        {-1, K::Label, "今回", {265, 54, 19, 8}},
        {255, K::DisplayField, "", {285, 51, 20, 12}},
        {-1, K::Label, "秒", {306, 53, 12, 8}},
        {256, K::PushButton, "ｽﾀｰﾄ", {212, 40, 22, 11}},
        {258, K::PushButton, "END", {234, 40, 22, 11}},
        {259, K::DisplayField, "", {285, 65, 20, 12}},
        {-1, K::Label, "前回", {265, 67, 19, 8}},
        {-1, K::Label, "秒", {306, 67, 12, 8}},
        {260, K::PushButton, "記憶", {246, 10, 32, 11}},
        {261, K::PushButton, "再問題", {280, 10, 32, 11}},
        {262, K::DisplayField, "", {176, 186, 14, 12}},
        {-1, K::Label, "今回", {84, 188, 18, 8}},
        {-1, K::Label, "前回", {156, 188, 18, 8}},
        {-1, K::Label, "問正解", {194, 188, 29, 7}},
        {265, K::InputField, "", {258, 92, 9, 12}},
        {266, K::InputField, "", {281, 92, 9, 12}},
        {267, K::InputField, "", {258, 105, 9, 12}},
        {268, K::InputField, "", {281, 105, 9, 12}},
        {269, K::InputField, "", {258, 118, 9, 12}},
        {270, K::InputField, "", {281, 118, 9, 12}},
        {271, K::InputField, "", {258, 131, 9, 12}},
        {272, K::InputField, "", {281, 131, 9, 12}},
        {-1, K::Label, "+", {271, 95, 8, 8}},
        {-1, K::Label, "-", {271, 109, 8, 8}},
        {-1, K::Label, "x", {271, 120, 8, 8}},
        {-1, K::Label, "/", {272, 132, 8, 8}},
        {-1, K::Label, "有効桁3-2", {215, 93, 40, 8}},
        {-1, K::Label, "有効桁2-1", {215, 119, 40, 8}},
        {-1, K::Label, "有効桁3-2", {215, 106, 39, 8}},
        {-1, K::Label, "有効桁3-1", {215, 133, 40, 8}},
        {-1, K::GroupBox, "設定", {211, 75, 106, 101}},
        {274, K::DisplayField, "", {261, 149, 53, 12}},
        {-1, K::Label, "初期設定", {281, 82, 34, 8}},
        {-1, K::Label, "(2-1)", {295, 93, 19, 7}},
        {-1, K::Label, "(2-1)", {295, 106, 19, 7}},
        {-1, K::Label, "(1-1)", {295, 120, 19, 7}},
        {-1, K::Label, "(2-1)", {295, 132, 19, 7}},
        {257, K::PushButton, "初期設定", {214, 160, 46, 10}},
        {-1, K::GroupBox, "問題集", {4, 6, 204, 171}},
        {263, K::DisplayField, "", {104, 199, 14, 12}},
        {273, K::DisplayField, "", {176, 199, 14, 12}},
        {-1, K::Label, "問無解答", {121, 200, 38, 10}},
        {-1, K::Label, "問無解答", {194, 200, 38, 10}},
        {121, K::DisplayField, "", {246, 25, 67, 12}},
        {-1, K::Label, "状況", {223, 27, 19, 8}},
        {122, K::DisplayField, "", {213, 54, 44, 12}},
        {123, K::PushButton, "ｸﾘｱ-", {261, 40, 21, 10}},
        {275, K::PushButton, "ｸﾘｱ-", {8, 199, 32, 11}},
        {125, K::EntryField, "", {268, 185, 45, 12}},
        {-1, K::Label, "ENTRY", {240, 187, 24, 9}},
        {126, K::RadioButton, "+", {71, 1, 17, 6}},
        {127, K::RadioButton, "-", {91, 1, 16, 7}},
        {128, K::RadioButton, "x", {110, 1, 11, 7}},
        {129, K::RadioButton, "/", {131, 2, 11, 6}},
        {130, K::RadioButton, "ALL", {150, 2, 20, 6}},
        {-1, K::Label, "処理", {46, 1, 20, 8}},
    };
    e.insert(e.end(), std::begin(rest), std::end(rest));
    return e;
}

// The object name a control should have in the window: "ctl" and its id, or "static" and its
// position counted from 1. Inserting a control therefore renames each static after it, including
// names written out in a test.
QString NameOf(const Expected& e, int order) {
    return e.id == fw::kNoId ? QStringLiteral("static%1").arg(order)
                             : QStringLiteral("ctl%1").arg(e.id);
}

// Tells the kind of a live widget from its class and, for line edits, from read-only state and
// echo mode. ProblemField and DisplayField look the same by these signs, so they are told apart
// only in the template test.
bool KindMatches(QWidget* w, K kind) {
    // Null for anything but a line edit, so each edit case below tests it before using it.
    auto* edit = qobject_cast<QLineEdit*>(w);
    switch (kind) {
    case K::DefaultPushButton:
        // The checked cast comes first; only when it succeeds may the static_cast be used to ask
        // for the default state.
        return qobject_cast<QPushButton*>(w) && static_cast<QPushButton*>(w)->isDefault();
    case K::PushButton:
        return qobject_cast<QPushButton*>(w) && !static_cast<QPushButton*>(w)->isDefault();
    case K::ProblemField:
    case K::DisplayField:
        return edit && edit->isReadOnly();
    case K::InputField:
        return edit && !edit->isReadOnly() && edit->echoMode() == QLineEdit::Normal;
    case K::EntryField:
        return edit && !edit->isReadOnly() && edit->echoMode() == QLineEdit::Password;
    case K::Label:
        return qobject_cast<QLabel*>(w);
    case K::GroupBox:
        return qobject_cast<QGroupBox*>(w);
    case K::RadioButton:
        return qobject_cast<QRadioButton*>(w);
    }
    return false;
}

QString CaptionOf(QWidget* w) {
    // The common base class covers push buttons and radio buttons alike.
    if (auto* b = qobject_cast<QAbstractButton*>(w))
        return b->text();
    if (auto* l = qobject_cast<QLabel*>(w))
        return l->text();
    if (auto* g = qobject_cast<QGroupBox*>(w))
        return g->title();
    // A line edit has content but no caption. The null string returned for it equals the "" in the
    // expected list.
    return {};
}

// The tab stops in the order Tab visits them, from "終了": the template's edit fields and push
// buttons, then the operation row as one stop (on its selected button).
QStringList ExpectedTabOrder(int operationStop = ctl::kSelectAdd) {
    QStringList order;
    // Filtering keeps the template order, so this is also the order of the stops. The names are
    // built from ids, so each kind that IsTabStop accepts must have one.
    for (const Expected& e : ExpectedControls())
        if (fw::IsTabStop(e.kind))
            order << QStringLiteral("ctl%1").arg(e.id);
    // The whole operation row adds a single entry at the end. While nothing is selected that entry
    // is the + button, hence the default argument.
    order << QStringLiteral("ctl%1").arg(operationStop);
    return order;
}

} // namespace

// Tests the framework at two levels: the template as data, and the live window that a DrillFixture
// builds from it. The two are linked through ExpectedControls(), which both are compared with. The
// fixture collects message boxes as requests instead of opening them, so a test can provoke one
// and carry on; theRealMessageBox is the exception. Widgets are found by control id or object
// name, and most tests send real key or mouse events, since focus, default button and change
// handlers are what they are about.
class TestFramework : public QObject {
    Q_OBJECT
private slots:
    void templateMatchesTheLayout() {
        const fw::DialogTemplate* tpl = fw::FindDialogTemplate(ctl::kDrillTemplate);
        // Has to stop the test here, because the pointer is dereferenced from the next line on.
        QVERIFY(tpl);
        QCOMPARE(QString::fromUtf8(tpl->caption), QString("簡単計算学習ソフト"));
        QCOMPARE(QString::fromUtf8(tpl->fontFamily), QString("標準明朝"));
        QCOMPARE(tpl->fontPointSize, 18);
        const auto expected = ExpectedControls();
        // 1 close button + 120 sheet controls + 62 others = 183. Checking both sizes first keeps
        // the index in the loop valid for either list.
        QCOMPARE(tpl->controls.size(), std::size_t{183});
        QCOMPARE(expected.size(), std::size_t{183});
        for (std::size_t i = 0; i < expected.size(); ++i) {
            const auto& c = tpl->controls[i];
            const auto& e = expected[i];
            // The position counted from 1, the same number as in a "static" object name, so a
            // failure can be looked up in the window too.
            const QByteArray where = QByteArray::number(qulonglong(i + 1));
            QVERIFY2(c.id == e.id, where);
            QVERIFY2(c.kind == e.kind, where);
            QVERIFY2(QString::fromUtf8(c.caption) == e.caption, where);
            QVERIFY2(c.rect.x == e.rect.x && c.rect.y == e.rect.y && c.rect.width == e.rect.width &&
                         c.rect.height == e.rect.height,
                     where);
        }
    }

    void windowHasEveryControlInPlace() {
        DrillFixture f;
        QWidget* w = f.window();
        QCOMPARE(w->windowTitle(), QString("簡単計算学習ソフト"));
        // Base units come from the font the window really has, so the expected pixels follow
        // whatever face the machine provides.
        const fw::DialogBaseUnits units = fw::BaseUnitsOf(w->font());
        // With a unit of zero each mapped rectangle would collapse, and the size comparisons would
        // say nothing.
        QVERIFY(units.x > 0 && units.y > 0);
        QCOMPARE(w->size(), fw::MapDialogRect({0, 0, 320, 217}, units).size());
        const auto expected = ExpectedControls();
        for (std::size_t i = 0; i < expected.size(); ++i) {
            const Expected& e = expected[i];
            const QString name = NameOf(e, int(i + 1));
            auto* c = w->findChild<QWidget*>(name);
            QVERIFY2(c, qPrintable(name));
            QVERIFY2(c->isVisible(), qPrintable(name));
            QVERIFY2(KindMatches(c, e.kind), qPrintable(name));
            QCOMPARE(CaptionOf(c), e.caption);
            // Both sides go through MapDialogRect with the same units, so rounding can't cause a
            // difference.
            QCOMPARE(c->geometry(), fw::MapDialogRect(e.rect, units));
            // Required of fields without a caption as well, since a screen reader has nothing else
            // to announce for them.
            QVERIFY2(!c->accessibleName().isEmpty(), qPrintable(name));
        }
        // Controls earlier in the template lie on top: a click inside the frame "問題集" reaches
        // the row's field, not the frame.
        QWidget* answer = f.widget(ctl::Answer(5));
        // childAt() returns the topmost child at a point. Answer 5 covers x 67 to 87 and y 82 to
        // 94, well inside the frame at 4 to 208 by 6 to 177, so the two really compete.
        QCOMPARE(w->childAt(answer->geometry().center()), answer);
    }

    void japaneseTextsRenderWithAMinchoFace() {
        DrillFixture f;
        // QFontInfo describes the font actually in use, which can be a substitute for the "標準明朝"
        // asked for. Any Mincho face will do, under its Latin or its Japanese name.
        const QFontInfo info(f.window()->font());
        QVERIFY2(info.family().contains("Mincho", Qt::CaseInsensitive) ||
                     info.family().contains("明朝"),
                 qPrintable(info.family()));
        QVERIFY(QFontMetrics(f.window()->font()).inFont(QChar(u'簡')));
    }

    void tabVisitsTheTabStopsInTemplateOrder() {
        DrillFixture f;
        QCOMPARE(QApplication::focusWidget(), f.widget(ctl::kClose));
        QStringList visited;
        const QStringList expected = ExpectedTabOrder();
        for (int i = 0; i < expected.size(); ++i) {
            // The key goes to whichever widget has the focus at that moment, so each press
            // continues from where the last one landed.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            visited << QApplication::focusWidget()->objectName();
        }
        // The start, "ctl1", is never the result of the first press. The expected list is
        // therefore shifted by one and closes with "ctl1" after a full round.
        QStringList wanted = expected.mid(1);
        wanted << "ctl1"; // round to the start
        QCOMPARE(visited, wanted);
        // Row 20's answer is followed by row 1's mark; the operation row comes after ENTRY.
        QCOMPARE(visited.indexOf("ctl222"), visited.indexOf("ctl211") + 1);
        QCOMPARE(visited.indexOf("ctl126"), visited.indexOf("ctl125") + 1);
        // Shift+Tab goes back.
        f.widget(ctl::Answer(2))->setFocus(Qt::TabFocusReason);
        // Qt delivers Shift+Tab as the key Backtab with the Shift modifier, so the test has to
        // send both.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(QApplication::focusWidget(), f.widget(ctl::Answer(1)));
        f.widget(ctl::kClose)->setFocus(Qt::TabFocusReason);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        // Going back from the first stop wraps to the last, which is the + button while no
        // operation is selected.
        QCOMPARE(QApplication::focusWidget(), f.widget(ctl::kSelectAdd));
    }

    void operationRowIsOneStopOnItsSelectedButton() {
        DrillFixture f;
        // Selecting x moves the row's stop there: Tab from ENTRY lands on x instead of +, and the
        // next Tab leaves the row without visiting /.
        f.click(ctl::kSelectMul);
        f.widget(ctl::kEntry)->setFocus(Qt::TabFocusReason);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), f.widget(ctl::kSelectMul));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), f.widget(ctl::kClose));
    }

    void arrowsChooseWithinTheOperationRowAndWrap_data() {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("to");
        QTest::addColumn<int>("operation");
        // Right and Down step forward, Left and Up step back, and the two wrap rows join ALL to +.
        QTest::newRow("right") << ctl::kSelectAdd << int(Qt::Key_Right) << ctl::kSelectSub << 2;
        QTest::newRow("down") << ctl::kSelectSub << int(Qt::Key_Down) << ctl::kSelectMul << 3;
        QTest::newRow("left") << ctl::kSelectDiv << int(Qt::Key_Left) << ctl::kSelectMul << 3;
        QTest::newRow("up") << ctl::kSelectMul << int(Qt::Key_Up) << ctl::kSelectSub << 2;
        QTest::newRow("right wraps")
            << ctl::kSelectAll << int(Qt::Key_Right) << ctl::kSelectAdd << 1;
        QTest::newRow("left wraps") << ctl::kSelectAdd << int(Qt::Key_Left) << ctl::kSelectAll << 5;
    }

    void arrowsChooseWithinTheOperationRowAndWrap() {
        QFETCH(int, from);
        QFETCH(int, key);
        QFETCH(int, to);
        QFETCH(int, operation);
        DrillFixture f;
        f.click(from);
        // The click has just set the operation for the starting button. Resetting it means the
        // code checked below can only come from the arrow key.
        f.dlg().m_nOperation = 0;
        QTest::keyClick(f.widget(from), Qt::Key(key));
        QCOMPARE(QApplication::focusWidget(), f.widget(to));
        QVERIFY(static_cast<QRadioButton*>(f.widget(to))->isChecked());
        QVERIFY(!static_cast<QRadioButton*>(f.widget(from))->isChecked());
        QCOMPARE(int(f.dlg().m_nOperation), operation); // the handler ran for the new button
        // The row's one tab stop moved with the selection.
        f.widget(ctl::kEntry)->setFocus(Qt::TabFocusReason);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), f.widget(to));
    }

    void spaceSelectsTheFocusedOperation() {
        DrillFixture f;
        f.widget(ctl::kEntry)->setFocus(Qt::TabFocusReason);
        // Brings the focus to + without relying on a click, so that Space is what selects it.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        QCOMPARE(int(f.dlg().m_nOperation), 1);
        f.click(ctl::kProblem);
        // Without an operation this button answers with a message, so an empty list means the
        // choice made by Space was accepted.
        QVERIFY(f.takeMessages().isEmpty()); // a drill begun from the keyboard alone
        // The operand is 0 in a new window, so any other value shows that problems were generated.
        QVERIFY(f.dlg().m_nLeft[1] != 0);
    }

    void tabSelectsAnEditsText() {
        DrillFixture f;
        f.dlg().m_strAnswer[2] = "12";
        // Puts "12" on screen through the exchange, so the field has text for Tab to select on
        // arrival.
        f.dlg().UpdateData(false);
        f.widget(ctl::Answer(1))->setFocus(Qt::TabFocusReason);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(f.edit(ctl::Answer(2))->selectedText(), QString("12"));
    }

    void enterGoesIntoInputFields() {
        DrillFixture f;
        for (int id : {ctl::Answer(1), ctl::kAddLeftLength, ctl::kEntry}) {
            // Length fields start with a digit and hold little, so the field is emptied to make
            // the line break the entire text.
            f.edit(id)->clear();
            f.key(id, Qt::Key_Return);
            QVERIFY(f.window()->isVisible());
            QCOMPARE(f.edit(id)->text(), QString("\n"));
        }
    }

    void enterInAReadOnlyFieldPressesClose() {
        // The fixture is created inside the loop because a successful Return closes its window,
        // and the next field needs an open one.
        for (int id : {ctl::LeftOperand(1), ctl::kCorrectNow, ctl::Mark(20)}) {
            DrillFixture f;
            f.key(id, Qt::Key_Return);
            QVERIFY2(!f.window()->isVisible(), qPrintable(QString::number(id)));
            QVERIFY(f.takeMessages().isEmpty());
        }
    }

    void enterOnAPushButtonPressesThatButton() {
        DrillFixture f;
        f.key(ctl::kProblem, Qt::Key_Return);
        QVERIFY(f.window()->isVisible());
        // This message is the problem button's reply when no operation is chosen. Together with
        // the open window it shows that Return did not go to the default button.
        QCOMPARE(f.takeMessages(), QStringList{LoadText(Text::ChooseOperation)});
    }

    void escapeClosesAtOnce() {
        DrillFixture f;
        f.dlg().m_nCorrectNow = 0;
        // The text is the probe: the close button exchanges data first and would stop at "abc"
        // with a message. Escape must get past it without either.
        f.edit(ctl::kCorrectNow)->setText("abc"); // would refuse an exchange
        f.key(ctl::kClose, Qt::Key_Escape);
        QVERIFY(!f.window()->isVisible());
        QVERIFY(f.takeMessages().isEmpty());
    }

    void closeFromTheWindowMenuClosesAtOnce() {
        DrillFixture f;
        f.edit(ctl::kCorrectNow)->setText("abc"); // would refuse an exchange
        // close() returns true only if the window accepted the request, so a refusal would already
        // show here.
        QVERIFY(f.window()->close());
        QVERIFY(!f.window()->isVisible());
        QVERIFY(f.takeMessages().isEmpty());
    }

    // The close button, unlike Escape and the window menu, takes the fields over before it closes.
    // A refused number keeps the window open, and after correction the same button works.
    void closeStaysOpenWhenTheExchangeFails() {
        DrillFixture f;
        f.edit(ctl::kCorrectNow)->setText("abc");
        f.click(ctl::kClose);
        QVERIFY(f.window()->isVisible());
        QCOMPARE(f.takeMessages(), QStringList{LoadText(Text::EnterInteger)});
        f.edit(ctl::kCorrectNow)->setText("3");
        f.click(ctl::kClose);
        QVERIFY(!f.window()->isVisible());
        // The dialog object outlives its window, so the value taken over on closing can still be
        // read.
        QCOMPARE(f.dlg().m_nCorrectNow, 3);
    }

    void readOnlyFieldsRefuseTypingAndPasting() {
        DrillFixture f;
        QApplication::clipboard()->setText("77");
        for (int id : {ctl::LeftOperand(3), ctl::Operator(3), ctl::Mark(3), ctl::kSecondsNow,
                       ctl::kStatus}) {
            // Compared with the earlier text and not with an empty string, because the seconds
            // field shows "0" from the start.
            const QString before = f.text(id);
            f.type(id, "12ab");
            f.key(id, Qt::Key_V, Qt::ControlModifier);
            f.key(id, Qt::Key_Backspace);
            QCOMPARE(f.text(id), before);
        }
    }

    void inputFieldsLowerCaseTypedAndPastedLetters() {
        DrillFixture f;
        f.type(ctl::Answer(4), "aB");
        QCOMPARE(f.text(ctl::Answer(4)), QString("ab"));
        QApplication::clipboard()->setText("XY");
        f.key(ctl::Answer(4), Qt::Key_V, Qt::ControlModifier);
        // The paste lands behind the typed "ab", and only the new letters needed lowering.
        QCOMPARE(f.text(ctl::Answer(4)), QString("abxy"));
        f.edit(ctl::kSubLeftLength)->clear();
        f.type(ctl::kSubLeftLength, "Q");
        QCOMPARE(f.text(ctl::kSubLeftLength).right(1), QString("q"));
        f.type(ctl::kEntry, "Ab");
        QCOMPARE(f.text(ctl::kEntry), QString("Ab")); // ENTRY keeps its case
    }

    void inputFieldsTakeNoMoreThanTheyShow() {
        DrillFixture f;
        f.type(ctl::Answer(1), "1098");
        // Three digits plus two digits give at most 999 + 99 = 1098, so four characters must fit
        // whatever the font.
        QCOMPARE(f.text(ctl::Answer(1)), QString("1098")); // the longest expected answer
        f.type(ctl::Answer(1), "99999999999999999999");
        const QString full = f.text(ctl::Answer(1));
        // The limit is the width of the field and not a fixed count, so the exact length varies
        // with the font. Of the 24 characters typed, at least 4 and fewer than 20 may stay.
        QVERIFY(full.size() >= 4 && full.size() < 20);
        // Characters beyond the limit are refused; they don't push out the earlier ones.
        QVERIFY(full.startsWith("1098"));
        f.edit(ctl::kMulRightLength)->clear();
        f.type(ctl::kMulRightLength, "1");
        QCOMPARE(f.text(ctl::kMulRightLength), QString("1"));
        // A line break ends the shown line: it is taken, nothing after it is.
        f.key(ctl::kMulRightLength, Qt::Key_Return);
        f.type(ctl::kMulRightLength, "2");
        QCOMPARE(f.text(ctl::kMulRightLength), QString("1\n"));
    }

    void oneChangeNotificationPerChange() {
        DrillFixture f;
        int changes = 0;
        // textEdited reports changes made by the user and not those made by setText. Lower-casing
        // or cutting the input must not raise it a second time for the same key.
        QObject::connect(f.edit(ctl::Answer(1)), &QLineEdit::textEdited, [&] { ++changes; });
        f.type(ctl::Answer(1), "12");
        QCOMPARE(changes, 2);
        f.key(ctl::Answer(1), Qt::Key_Backspace);
        QCOMPARE(changes, 3);
        f.edit(ctl::Answer(1))->selectAll();
        // Removing the selected "1" and inserting the lowered "a" count as one change, from 3 to
        // 4.
        QTest::keyClicks(f.widget(ctl::Answer(1)), "A"); // replace the selection, lower-cased
        QCOMPARE(changes, 4);
        QCOMPARE(f.text(ctl::Answer(1)), QString("a"));
        QApplication::clipboard()->setText("34");
        f.key(ctl::Answer(1), Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(changes, 5);
    }

    void radioButtonsAreExclusive() {
        DrillFixture f;
        f.click(ctl::kSelectAdd);
        f.click(ctl::kSelectDiv);
        // Checking / must release + without a click on it, and the operation code ends as 4, that
        // of the later choice.
        QVERIFY(!static_cast<QRadioButton*>(f.widget(ctl::kSelectAdd))->isChecked());
        QVERIFY(static_cast<QRadioButton*>(f.widget(ctl::kSelectDiv))->isChecked());
        QCOMPARE(f.dlg().m_nOperation, 4);
        f.click(ctl::kSelectDiv); // again: still selected, handler runs again
        QVERIFY(static_cast<QRadioButton*>(f.widget(ctl::kSelectDiv))->isChecked());
        QCOMPARE(f.dlg().m_nOperation, 4);
    }

    void radioNotifiesOncePerSelection() {
        DrillFixture f;
        f.click(ctl::kSelectAll);
        QCOMPARE(f.dlg().m_nOperation, 5);
        // Assistive tools select without a click: that must count as the learner's choice.
        QAccessibleInterface* radio =
            QAccessible::queryAccessibleInterface(f.widget(ctl::kSelectSub));
        // Works the button through its accessibility interface, with no mouse or key event, so a
        // handler tied to clicks alone would miss it.
        radio->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
        QCOMPARE(f.dlg().m_nOperation, 2);
        // Lets pending events run before the member is reset, so a late notification can't pass
        // for the effect of the click below.
        QTest::qWait(1);
        f.dlg().m_nOperation = 0;
        f.click(ctl::kSelectSub); // already selected: a click still runs the handler
        QCOMPARE(f.dlg().m_nOperation, 2);
    }

    void integerExchange_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<int>("value");
        // Blanks and tabs are ignored at the ends but not inside: "1 2" and "- 5" are refused
        // below. The value column counts only where the text is accepted.
        QTest::newRow("blanks around") << " 12 " << true << 12;
        QTest::newRow("tabs around") << "\t7\t" << true << 7;
        QTest::newRow("minus") << "-5" << true << -5;
        QTest::newRow("plus") << "+12" << true << 12;
        QTest::newRow("zero") << "0" << true << 0;
        QTest::newRow("double zero") << "00" << true << 0;
        // The accepted range is that of a signed 16-bit integer; one step beyond either end is
        // refused rather than wrapped.
        QTest::newRow("lowest") << "-32768" << true << -32768;
        QTest::newRow("highest") << "32767" << true << 32767;
        // A sign before zero is refused, although "0" and "00" pass and "+12" does too.
        QTest::newRow("signed zero") << "+0" << false << 0;
        QTest::newRow("minus zero") << "-0" << false << 0;
        QTest::newRow("empty") << "" << false << 0;
        QTest::newRow("blank") << "   " << false << 0;
        QTest::newRow("letters") << "abc" << false << 0;
        QTest::newRow("too high") << "32768" << false << 0;
        QTest::newRow("too low") << "-32769" << false << 0;
        QTest::newRow("huge") << "99999999999999999999" << false << 0;
        QTest::newRow("inner blank") << "1 2" << false << 0;
        QTest::newRow("sign apart") << "- 5" << false << 0;
        QTest::newRow("trailing letter") << "12a" << false << 0;
        // A line break is not trimmed like a tab. This matters because Return puts one into an
        // input field.
        QTest::newRow("line break") << "12\n" << false << 0;
        // Full-width digits are digits to Unicode, but the parser takes only the ASCII ones.
        QTest::newRow("full-width") << "１２" << false << 0;
    }

    void integerExchange() {
        QFETCH(QString, text);
        QFETCH(bool, accepted);
        QFETCH(int, value);
        const auto parsed = fw::ParseDialogInt(text);
        QCOMPARE(parsed.has_value(), accepted);
        // The optional may be dereferenced only when it holds a value, so refused rows end with
        // the check above.
        if (accepted)
            QCOMPARE(int(*parsed), value);
    }

    void refusedIntegerStopsTheExchange() {
        DrillFixture f;
        CDrillDlg& d = f.dlg();
        d.m_nCorrectPrev = 4;
        f.edit(ctl::kStatus)->setText("visited before");
        f.edit(ctl::kSecondsPrev)->setText("abc");
        f.edit(ctl::kCorrectPrev)->setText("9"); // visited after the refused field
        // The exchange visits status, then previous seconds, then previous correct count, and
        // stops at the first refusal. What was read before it stays read, and what comes after
        // keeps its old value, here 4 and not 9.
        QVERIFY(!d.UpdateData(true));
        QCOMPARE(d.m_strStatus, QString("visited before"));
        QCOMPARE(d.m_nCorrectPrev, 4);
        // One request only: the exchange does not go on to report further fields.
        QCOMPARE(f.messages.requests.size(), std::size_t{1});
        QCOMPARE(f.messages.requests[0].text, QString("整数値を入力してください。"));
        QCOMPARE(f.messages.requests[0].icon, fw::MessageIcon::Exclamation);
        // The refused field gets the focus with its text selected, so the next key replaces the
        // bad entry.
        QCOMPARE(QApplication::focusWidget(), f.widget(ctl::kSecondsPrev));
        QCOMPARE(f.edit(ctl::kSecondsPrev)->selectedText(), QString("abc"));
    }

    void exchangeWritesOnlyChangedControls() {
        DrillFixture f;
        int writes = 0;
        QObject::connect(f.edit(ctl::kStatus), &QLineEdit::textChanged, [&] { ++writes; });
        f.dlg().UpdateData(false);
        // The status is already blank on both sides, so this exchange has nothing to write.
        QCOMPARE(writes, 0);
        f.dlg().m_strStatus = "x";
        f.dlg().UpdateData(false);
        f.dlg().UpdateData(false);
        // The first of the two calls writes "x"; the second finds it already there, which leaves
        // the count at 1.
        QCOMPARE(writes, 1);
    }

    void readOnlyFieldsShowTheirTextFromTheStart() {
        DrillFixture f;
        // The largest value the field can be given and a status of four repeated words are chosen
        // to strain the width of the fields.
        f.dlg().m_nSecondsNow = 32767;
        f.dlg().m_strStatus = "記憶済み記憶済み記憶済み記憶済み";
        f.dlg().UpdateData(false);
        for (int id : {ctl::kSecondsNow, ctl::kStatus}) {
            QCOMPARE(f.edit(id)->cursorPosition(), 0); // a line edit scrolls to its cursor
            // Arriving by Tab normally selects the text and moves the cursor to its end, which
            // would scroll the beginning out of view.
            f.edit(id)->setFocus(Qt::TabFocusReason);
            QCOMPARE(f.edit(id)->cursorPosition(), 0);
        }
        // Drawn from the first character: the field's left end has ink, not only blank.
        const QImage image = f.widget(ctl::kSecondsNow)->grab().toImage();
        // Samples the background in the middle near the top edge, as the colour that ink is
        // compared with.
        const QColor base = image.pixelColor(image.width() / 2, 2);
        bool inkNearLeft = false;
        // Searches the left third only, with a margin of 2 pixels so that the frame isn't taken
        // for ink. One differing pixel is enough.
        for (int x = 2; x < image.width() / 3; ++x)
            for (int y = 2; y < image.height() - 2; ++y)
                inkNearLeft |= image.pixelColor(x, y) != base;
        QVERIFY(inkNearLeft);
    }

    void exchangeRunsNoChangeHandler() {
        DrillFixture f;
        // An answer, a length and the entry each have a change handler with a visible effect. The
        // text must arrive on screen while the members those handlers would set stay as they were.
        f.dlg().m_strAnswer[1] = "5";
        f.dlg().m_strAddLeftEdit = "3";
        f.dlg().m_strEntry = "code";
        f.dlg().UpdateData(false);
        QCOMPARE(f.text(ctl::Answer(1)), QString("5"));
        QCOMPARE(f.dlg().m_nAnswer[1], 0);                         // no OnChangeAnswer
        QCOMPARE(f.dlg().m_strSettingsState, QString("初期設定")); // no OnChangeLength
        QCOMPARE(f.dlg().m_strAddLeftLen, QString("2"));
        QVERIFY(f.dlg().m_strUnlock.isEmpty()); // no OnChangeEntry
        QVERIFY(f.takeMessages().isEmpty());
    }

    void coloursFollowTheDialogRule() {
        DrillFixture f;
        const QColor green(0, 250, 0), blue(0, 0, 255);
        const QImage image = f.window()->grab().toImage();
        // Two pixels in from the bottom left corner, where no control lies.
        QCOMPARE(image.pixelColor(2, image.height() - 2), green);      // the surface
        // The label has no id, so it is found by position: 1 + 120 + 4 = 125. A control inserted
        // before it in the template changes this name.
        QWidget* label = f.window()->findChild<QWidget*>("static125"); // "20問中"
        QCOMPARE(label->palette().color(QPalette::WindowText), blue);
        // Push buttons take their text colour from ButtonText, radio buttons and labels from
        // WindowText, so the role differs while the colour is the same.
        QCOMPARE(f.widget(ctl::kProblem)->palette().color(QPalette::ButtonText), blue);
        QCOMPARE(f.widget(ctl::kSelectAll)->palette().color(QPalette::WindowText), blue);
        QWidget* answer = f.widget(ctl::Answer(1));
        const QPoint inside = answer->geometry().center();
        // The answer is still blank, so its centre shows pure background: an edit keeps the
        // application's base colour and not the green of the surface.
        QCOMPARE(image.pixelColor(inside), QApplication::palette().color(QPalette::Base));
        QVERIFY(image.pixelColor(inside) != green);
    }

    void messageBoxesAreCaptionedAndOwned() {
        DrillFixture f;
        // Pressing this button with no operation chosen is a short way to make the dialog raise a
        // message.
        f.click(ctl::kProblem);
        QCOMPARE(f.messages.requests.size(), std::size_t{1});
        const fw::MessageRequest& r = f.messages.requests[0];
        QCOMPARE(r.caption, QString("Windows アプリケーション SUMIRO"));
        QCOMPARE(r.caption, AfxGetAppTitle());
        QCOMPARE(r.owner, f.window());
        QCOMPARE(r.icon, fw::MessageIcon::None);
    }

    void theRealMessageBox() {
        DrillFixture f;
        // A null presenter makes the framework open its own QMessageBox, so from here on the
        // fixture records nothing.
        fw::SetMessagePresenter(nullptr);
        QString seenText, seenTitle;
        // -1 and Critical are values the box must not have. If the callback never filled them in,
        // the comparisons at the end would fail.
        int buttons = -1;
        QMessageBox::Icon icon = QMessageBox::Critical;
        QWidget* parent = nullptr;
        QColor textColour;
        QFont textFont;
        // Must be queued before the click: the click does not return while the modal box is open,
        // and the timer fires inside the box's own event loop.
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            QVERIFY(box);
            seenText = box->text();
            seenTitle = box->windowTitle();
            buttons = int(box->buttons().size());
            icon = box->icon();
            parent = box->parentWidget();
            // A message box can contain more than one label, so the one showing the message is
            // picked by its text.
            for (QLabel* l : box->findChildren<QLabel*>())
                if (l->text() == box->text()) {
                    textColour = l->palette().color(QPalette::WindowText);
                    textFont = l->font();
                }
            // Ends the modal loop and lets the click below return. Everything of interest was
            // copied out beforehand, because the box is gone by then.
            box->button(QMessageBox::Ok)->click();
        });
        f.click(ctl::kProblem);
        QCOMPARE(seenText, LoadText(Text::ChooseOperation));
        QCOMPARE(seenTitle, LoadText(Text::AppTitle));
        QCOMPARE(buttons, 1);
        QCOMPARE(icon, QMessageBox::NoIcon);
        QCOMPARE(parent, f.window());
        QCOMPARE(textColour, QColor(0, 0, 255));
        QCOMPARE(textFont, f.window()->font()); // the drill's face and size
    }
};

QTEST_MAIN(TestFramework)
#include "tst_framework.moc"
