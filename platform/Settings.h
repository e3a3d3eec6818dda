#pragma once
// The per-user settings store: text values addressed by sub-key path and value name. On Windows
// the sub-key is the registry key below HKEY_CURRENT_USER; elsewhere "Software\Org\App" is the
// file Org/App.conf in the user's configuration folder (XDG_CONFIG_HOME), deeper key parts
// becoming groups, value names keys.

#include <optional>

#include <QString>

namespace platform {

// The stored text, or nothing when the key or value cannot be read.
std::optional<QString> readSetting(const QString& subKey, const QString& valueName);

// Stores the text; false when the key cannot be created or the value not written.
bool writeSetting(const QString& subKey, const QString& valueName, const QString& value);

// The file that holds sub-key's values on this platform (for tests and the README).
QString settingsFile(const QString& subKey);

}  // namespace platform
