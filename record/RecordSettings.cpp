// SPDX-License-Identifier: GPL-3.0-or-later
#include "record/RecordSettings.h"

#include "config/IniFile.h"

namespace {
// Starts from the defaults, recording on and no server, and replaces them only with values found
// in the record.ini that decides. A missing or unreadable file therefore leaves recording on.
constexpr qint64 kRecordIniMaxBytes = qint64{64} * 1024;

// Any other text counts as true, even an empty or misspelt one; case does not matter, so OFF
// works.
bool IsFalse(const std::string& value) {
    QString v = QString::fromStdString(value).toLower();
    return v == QLatin1String("false") || v == QLatin1String("0") || v == QLatin1String("no") ||
           v == QLatin1String("off");
}
} // namespace

RecordSettings LoadRecordSettings(const ConfigFolders& folders) {
    RecordSettings settings;
    settings.path = DecidingConfigFile(folders, QStringLiteral("record.ini"));
    if (settings.path.isEmpty())
        return settings;
    // path is already set, so after a failed read it still names the file.
    const ConfigFileText text = ReadConfigFile(settings.path, kRecordIniMaxBytes);
    if (text.error != ConfigReadError::None)
        return settings;
    const std::string_view content(text.content.constData(), text.content.size());
    if (const IniValue enabled = FindIniValue(content, "record", "enabled"); enabled.value)
        settings.enabled = !IsFalse(*enabled.value);
    if (const IniValue server = FindIniValue(content, "record", "server"); server.value)
        settings.server = QString::fromStdString(*server.value);
    return settings;
}
