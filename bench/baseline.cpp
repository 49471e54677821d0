// SPDX-License-Identifier: GPL-3.0-or-later
// The yardstick for start-up: a bare Qt dialog with the drill window's 183 widgets (same
// kinds, geometry and font) and nothing else: no handlers, no exchange, no colours.

#include "framework/DialogTemplate.h"
#include "framework/DialogUnits.h"
#include "resources/ControlIds.h"

#include <QApplication>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyleFactory>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    const fw::DialogTemplate& tpl = *fw::FindDialogTemplate(ctl::kDrillTemplate);
    QDialog dialog;
    dialog.setWindowTitle(QStringLiteral("baseline"));
    QFont font;
    font.setFamilies({QStringLiteral("IPAMincho")});
    font.setPixelSize(24);
    dialog.setFont(font);
    const fw::DialogBaseUnits units = fw::BaseUnitsOf(font);
    dialog.setFixedSize(fw::MapDialogRect(tpl.rect, units).size());
    for (const fw::ControlSpec& spec : tpl.controls) {
        const QString caption = QString::fromUtf8(spec.caption);
        QWidget* w = nullptr;
        switch (spec.kind) {
        case fw::ControlKind::DefaultPushButton:
        case fw::ControlKind::PushButton:
            w = new QPushButton(caption, &dialog);
            break;
        case fw::ControlKind::ProblemField:
        case fw::ControlKind::DisplayField:
        case fw::ControlKind::InputField:
        case fw::ControlKind::EntryField:
            w = new QLineEdit(&dialog);
            break;
        case fw::ControlKind::Label:
            w = new QLabel(caption, &dialog);
            break;
        case fw::ControlKind::GroupBox:
            w = new QGroupBox(caption, &dialog);
            break;
        case fw::ControlKind::RadioButton:
            w = new QRadioButton(caption, &dialog);
            break;
        }
        w->setGeometry(fw::MapDialogRect(spec.rect, units));
    }
    return dialog.exec();
}
