// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/DrillApp.h"
#include "record/Attempt.h"
#include "record/LearnerText.h"
#include "resources/Identity.h"
#include "resources/Texts.h"
#include "tools/CommandLine.h"

#include <cstdio>
#include <cstring>
#include <sys/stat.h>

// The one application object, constructed before main and destroyed after it. Its
// constructor only takes the title; if even that fails, nothing could report it anyway.
CDrillApp theApp; // NOLINT(cert-err58-cpp)

int main(int argc, char** argv) {
    // The learner's record and what it writes beside it: for its owner only.
    ::umask(077);
    // The window takes the mode and the learner; the others answer without opening it.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--practice") == 0) {
            theApp.SetPractice(true);
            continue;
        }
        if (std::strcmp(argv[i], "--learner") == 0 && i + 1 < argc) {
            const QString name = QString::fromLocal8Bit(argv[++i]);
            if (!SetLearnerName(name))
                return Refuse("kantan-keisan",
                              LoadText(Text::DrillBadLearner).arg(EscapeUnsafeLearnerText(name)) +
                                  QLatin1Char('\n') + LoadText(Text::DrillUsage));
            continue;
        }
        if (IsHelpOption(argv[i])) {
            std::printf("%s\n", qUtf8Printable(LoadText(Text::DrillHelp)));
            return 0;
        }
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("kantan-keisan %s\n", KK_VERSION);
            return 0;
        }
        return Refuse("kantan-keisan",
                      LoadText(Text::BadOption).arg(QString::fromLocal8Bit(argv[i])) +
                          QLatin1Char('\n') + LoadText(Text::DrillUsage));
    }
    return AfxWinMain(argc, argv, kDrillIdentity);
}
