// SPDX-License-Identifier: GPL-3.0-or-later
#include "framework/Toolkit.h"

#include "resources/Texts.h"

#include <QEvent>
#include <QIcon>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace fw {

namespace {
QtMessageHandler g_previousHandler = nullptr;
const char* g_programName = "";

// The toolkit's only reaction to a display it cannot open is a fatal message and an abort,
// which looks like a crash. While it starts, a fatal message ends the program plainly.
void StartupHandler(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (type != QtFatalMsg) {
        if (g_previousHandler)
            g_previousHandler(type, context, message);
        return;
    }
    (void)std::fprintf(stderr, "%s: %s\n", g_programName,
                       qUtf8Printable(LoadText(Text::NoDisplay)));
    (void)std::fflush(stderr);
    std::_Exit(1);
}

// Sets the program's icon once the first window has been drawn.
class IconAfterFirstDrawing : public QObject {
public:
    IconAfterFirstDrawing(QApplication* application, QString icon)
        : QObject(application), icon_(std::move(icon)) {
        application->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && !armed_) {
            armed_ = true;
            // After the paint that is under way is on the screen.
            QTimer::singleShot(0, this, [this] {
                QApplication::setWindowIcon(QIcon(icon_));
                deleteLater();
            });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QString icon_;
    bool armed_ = false;
};

const char* BaseName(const char* path) {
    const char* slash = path ? std::strrchr(path, '/') : nullptr;
    return slash ? slash + 1 : (path ? path : "");
}
} // namespace

std::unique_ptr<QApplication> StartToolkit(int& argc, char** argv, const AppIdentity& identity) {
    g_programName = BaseName(argc > 0 ? argv[0] : nullptr);
    g_previousHandler = qInstallMessageHandler(&StartupHandler);
    auto application = std::make_unique<QApplication>(argc, argv);
    qInstallMessageHandler(g_previousHandler);
    QGuiApplication::setDesktopFileName(QString::fromLatin1(identity.desktopFileName));
    // The icon (256 x 256, decoded and sent to the X server whole) once the first window is
    // drawn: the window is drawn without waiting for it, and has it a moment later.
    new IconAfterFirstDrawing(application.get(), QString::fromLatin1(identity.iconResource));
    return application;
}

} // namespace fw
