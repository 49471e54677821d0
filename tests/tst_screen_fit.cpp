// SPDX-License-Identifier: GPL-3.0-or-later
// The window on a screen whose free area is smaller than the window at its template size:
// the largest font that lets the whole window with its frame fit, never below a legible size,
// and the same layout in dialog units. Run once per small virtual screen.

#include "support/DrillFixture.h"

#include "framework/DialogTemplate.h"
#include "framework/DialogUnits.h"
#include "resources/ControlIds.h"

#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionButton>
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

    // Every caption whole at the size the window shrank to: the ink of a label's text within
    // its control, a radio button's mark and text within its own.
    void everyCaptionWhole() {
        DrillFixture f;
        QStringList clipped;
        for (QWidget* w : f.window()->findChildren<QWidget*>()) {
            const QFontMetrics font(w->font());
            // Where the ink ends, not the advance: a full-width ")" is mostly air on its right.
            struct {
                const QFontMetrics& m;
                int horizontalAdvance(const QString& t) const {
                    return m.boundingRect(t).right() + 1;
                }
            } metrics{font};
            int needed = 0, room = 0;
            QString text;
            if (auto* label = qobject_cast<QLabel*>(w)) {
                text = label->text();
                needed = metrics.horizontalAdvance(text);
                room = label->contentsRect().width();
            } else if (auto* radio = qobject_cast<QRadioButton*>(w)) {
                text = radio->text();
                QStyleOptionButton option;
                option.initFrom(radio);
                option.text = text;
                const QRect contents =
                    radio->style()->subElementRect(QStyle::SE_RadioButtonContents, &option, radio);
                needed = metrics.horizontalAdvance(text);
                room = contents.width();
            } else if (auto* button = qobject_cast<QPushButton*>(w)) {
                text = button->text();
                needed = metrics.horizontalAdvance(text);
                room = button->contentsRect().width();
            }
            if (!text.isEmpty() && needed > room)
                clipped << QStringLiteral("\"%1\" %2 > %3 px").arg(text).arg(needed).arg(room);
        }
        QVERIFY2(clipped.isEmpty(),
                 qPrintable(QStringLiteral("at %1 px: ").arg(f.window()->font().pixelSize()) +
                            clipped.join(", ")));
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
