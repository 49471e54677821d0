// SPDX-License-Identifier: GPL-3.0-or-later
// The window on a screen whose free area is smaller than the window at its template size:
// the largest font that lets the whole window with its frame fit, never below a legible size,
// and the same layout in dialog units. Run once per small virtual screen.

#include "support/DrillFixture.h"

#include "framework/DialogTemplate.h"
#include "framework/DialogUnits.h"
#include "resources/ControlIds.h"

#include <QScreen>
#include <QTest>

namespace {

QSize WindowAt(int pixels, const QFont& like) {
    QFont font = like;
    font.setPixelSize(pixels);
    const fw::DialogTemplate* tpl = fw::FindDialogTemplate(ctl::kDrillTemplate);
    return fw::MapDialogRect(tpl->rect, fw::BaseUnitsOf(font)).size().grownBy(fw::kTypicalFrame);
}

bool Fits(QSize window, QSize room) {
    return window.width() <= room.width() && window.height() <= room.height();
}

} // namespace

class TestScreenFit : public QObject {
    Q_OBJECT
private slots:
    void largestLegibleFontThatFits() {
        const QSize room = QGuiApplication::primaryScreen()->availableGeometry().size();
        QVERIFY2(room.height() < 705 + 37, "this test wants a screen too small for the template");
        DrillFixture f;
        const QFont font = f.window()->font();
        const int pixels = font.pixelSize();
        QVERIFY(pixels >= fw::kSmallestFontPixels);
        QVERIFY(pixels < 24);
        const QString where =
            QStringLiteral("%1 px on %2 x %3").arg(pixels).arg(room.width()).arg(room.height());
        if (Fits(f.window()->size().grownBy(fw::kTypicalFrame), room)) {
            QVERIFY2(!Fits(WindowAt(pixels + 1, font), room), qPrintable(where)); // the largest
        } else {
            // Nothing legible fits: the smallest size at which the fields still hold what
            // they must (the layoutKeepsItsShape case), a step or two above the floor.
            QVERIFY2(!Fits(WindowAt(fw::kSmallestFontPixels, font), room), qPrintable(where));
            QVERIFY2(pixels <= fw::kSmallestFontPixels + 2, qPrintable(where));
        }
    }

    void layoutKeepsItsShape() {
        DrillFixture f;
        const fw::DialogBaseUnits units = fw::BaseUnitsOf(f.window()->font());
        const fw::DialogTemplate* tpl = fw::FindDialogTemplate(ctl::kDrillTemplate);
        QCOMPARE(f.window()->size(), fw::MapDialogRect(tpl->rect, units).size());
        for (const fw::ControlSpec& spec : tpl->controls)
            if (spec.id != fw::kNoId)
                QCOMPARE(f.widget(spec.id)->geometry(), fw::MapDialogRect(spec.rect, units));
        // The longest expected answer still fits its field.
        f.type(ctl::Answer(1), "1098");
        QCOMPARE(f.text(ctl::Answer(1)), QString("1098"));
        f.edit(ctl::kAddLeftLength)->clear();
        f.type(ctl::kAddLeftLength, "3");
        QCOMPARE(f.text(ctl::kAddLeftLength), QString("3"));
        f.type(ctl::kEntry, "Code#789"); // the longest unlock code
        QCOMPARE(f.text(ctl::kEntry), QString("Code#789"));
    }
};

QTEST_MAIN(TestScreenFit)
#include "tst_screen_fit.moc"
