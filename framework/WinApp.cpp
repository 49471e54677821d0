// SPDX-License-Identifier: GPL-3.0-or-later
#include "framework/WinApp.h"

#include "framework/Colours.h"
#include "framework/Toolkit.h"
#include "resources/Texts.h"

#include <QApplication>
#include <QStyleFactory>
#include <QTimer>

namespace {
CWinApp* g_app = nullptr;
}

CWinApp::CWinApp(const char* appName)
    : m_appName(appName ? QString::fromUtf8(appName) : LoadStringResource(kAppTitleStringId)) {
    g_app = this;
}

CWinApp::~CWinApp() {
    if (g_app == this)
        g_app = nullptr;
}

void CWinApp::SetDialogBkColor(QColor background, QColor text) {
    fw::SetDialogColours({background, text});
}

int CWinApp::Run() {
    QTimer::singleShot(0, qApp, &QCoreApplication::quit);
    QCoreApplication::exec();
    return 0;
}

CWinApp* AfxGetApp() {
    return g_app;
}

QString AfxGetAppTitle() {
    return g_app ? g_app->GetAppName() : LoadStringResource(kAppTitleStringId);
}

int AfxWinMain(int argc, char** argv, const fw::AppIdentity& identity) {
    // The command line is not the program's: only the program name goes to the toolkit.
    static int toolkitArgc = 1;
    static char* toolkitArgv[] = {argc > 0 ? argv[0] : nullptr, nullptr};
    const auto application = fw::StartToolkit(toolkitArgc, toolkitArgv, identity);
    // Fusion draws with the palette, so the dialog colours look the same on every desktop.
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    if (CWinApp* app = AfxGetApp()) {
        app->InitInstance();
        app->Run();
    }
    return 0;
}
