// SPDX-License-Identifier: GPL-3.0-or-later
#include "record_read/ShownTexts.h"

#include "resources/Texts.h"

#include <QDateTime>

// Turns recorded values into text for people: a time that does not parse as ISO is shown just as
// it was recorded, and an operator other than +, - or x gets the word for division.
QString When(const QString& iso) {
    const QDateTime at = QDateTime::fromString(iso, Qt::ISODate);
    return at.isValid() ? at.toString(QStringLiteral("yyyy-MM-dd HH:mm")) : iso;
}

QString SpokenWord(const QString& op) {
    return LoadText(op == QLatin1String("+")   ? Text::SpokenAdd
                    : op == QLatin1String("-") ? Text::SpokenSub
                    : op == QLatin1String("x") ? Text::SpokenMul
                                               : Text::SpokenDiv);
}

QString AnswerSeconds(const std::optional<int>& ms) {
    if (!ms)
        return {};
    // Adding 50 before the division rounds half up: 4249 ms gives 42 tenths, "4.2", and 4250 ms
    // gives 43, "4.3".
    const int tenths = (*ms + 50) / 100;
    return QStringLiteral("%1.%2").arg(tenths / 10).arg(tenths % 10);
}
