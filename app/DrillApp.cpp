// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/DrillApp.h"

#include "practice/RecordPractice.h"

#include "drill/DrillDlg.h"
#include "record/BackgroundRecorder.h"
#include "record/RecordSettings.h"
#include "record/ServerSender.h"
#include "resources/UnlockTexts.h"

#include <optional>

UnlockCode LoadUnlockCode(const ConfigFolders& folders, std::FILE* report) {
    const UnlockSetting setting = FindUnlockSetting(folders);
    if (setting.problem != UnlockProblem::None && setting.problem != UnlockProblem::NoFile)
        (void)std::fprintf(
            report, "kantan-keisan: %s\n",
            qUtf8Printable(LoadUnlockText(UnlockText::UnusableFile)
                               .arg(setting.path, DescribeUnlockProblem(setting.problem))));
    return setting.code;
}

bool CDrillApp::InitInstance() {
    SetDialogBkColor(QColor(0, 250, 0), QColor(0, 0, 255));
    const ConfigFolders folders = StandardConfigFolders();
    CDrillDlg dlg;
    dlg.SetUnlockCode(LoadUnlockCode(folders, stderr));
    const RecordSettings settings = LoadRecordSettings(folders);
    std::optional<RecordPractice> practice;
    if (m_practice) {
        // On a class record, the learner's memory is the server's, wherever they practised.
        std::optional<ServerAddress> server;
        if (settings.enabled && !settings.server.isEmpty())
            server = ParseServerUri(settings.server);
        practice.emplace(StandardRecordPath(), LearnerName(), server);
        dlg.SetPracticeSource(&*practice);
    }
    // Nothing of the record is opened before the first grading. The recorder's writes kick
    // the sender, so the sender is made first and goes last.
    // The window's thread hands each grading to the recorder's thread and returns.
    std::unique_ptr<ServerSender> sender;
    std::optional<BackgroundRecorder> recorder;
    if (settings.enabled) {
        const QString path = StandardRecordPath();
        sender = StartClassRecord(settings, path, stderr);
        std::function<void()> afterWrite;
        if (ServerSender* kick = sender.get())
            afterWrite = [kick] { kick->Kick(); };
        recorder.emplace(path, stderr, StandardWaitingPath(), std::move(afterWrite));
        dlg.SetAttemptSink(&*recorder);
    }
    dlg.DoModal(); // which button closed it does not matter
    dlg.SetAttemptSink(nullptr);
    recorder.reset(); // its last write kicks the sender's last round...
    sender.reset();   // ...which is given a few seconds at most
    return true;
}
