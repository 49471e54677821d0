// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The application object: one global instance, its title from string resource 57344 unless
// it is given a name; AfxWinMain runs InitInstance and the message loop.

#include <QColor>
#include <QString>

namespace fw {
struct AppIdentity;
}

class CWinApp {
public:
    explicit CWinApp(const char* appName = nullptr);
    virtual ~CWinApp();
    CWinApp(const CWinApp&) = delete;
    CWinApp& operator=(const CWinApp&) = delete;

    virtual bool InitInstance() { return true; }
    // The message loop. No main window is ever set, so it ends as soon as it starts.
    virtual int Run();

    const QString& GetAppName() const { return m_appName; }
    void SetDialogBkColor(QColor background, QColor text);

private:
    QString m_appName;
};

CWinApp* AfxGetApp();
QString AfxGetAppTitle();

// The program's entry: sets up the toolkit, starts the application object, and returns 0
// whatever happened there. Only a display that cannot be opened ends it otherwise (code 1).
int AfxWinMain(int argc, char** argv, const fw::AppIdentity& identity);
