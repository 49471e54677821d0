// SPDX-License-Identifier: GPL-3.0-or-later
// The window at twice the pixel density: laid out in the same dialog units, drawn with twice
// the pixels, nothing clipped away.

#include "support/DrillFixture.h"

#include "framework/DialogUnits.h"
#include "resources/ControlIds.h"

#include <QTest>

class TestHiDpi : public QObject {
    Q_OBJECT
private slots:
    void scalesAsAWhole() {
        QCOMPARE(qgetenv("QT_SCALE_FACTOR"), QByteArray("2"));
        DrillFixture f;
        QCOMPARE(f.window()->devicePixelRatio(), 2.0);
        const fw::DialogBaseUnits units = fw::BaseUnitsOf(f.window()->font());
        QCOMPARE(f.window()->size(), fw::MapDialogRect({0, 0, 320, 217}, units).size());
        const QImage image = f.window()->grab().toImage();
        QCOMPARE(image.size(), f.window()->size() * 2);
        // The surface is green and an answer field white, at their doubled places.
        QCOMPARE(image.pixelColor(4, image.height() - 4), QColor(0, 250, 0));
        const QPoint answer = f.widget(ctl::Answer(1))->geometry().center() * 2;
        QVERIFY(image.pixelColor(answer) != QColor(0, 250, 0));
        // Capacity is measured in the same units: four digits still fit an answer.
        f.type(ctl::Answer(1), "10989");
        QCOMPARE(f.text(ctl::Answer(1)), QString("1098"));
    }
};

QTEST_MAIN(TestHiDpi)
#include "tst_hidpi.moc"
