#pragma once
// One text setting of the current user: a default, a cache of the last text read or given,
// and writing only when the text changed. Failures are never reported: an unreadable value
// gives the default, an unwritable one stays as it was.

#include <QString>

class CRegistryString {
public:
    // The only root there is: the current user's store.
    enum Root { HKEY_CURRENT_USER };

    CRegistryString() = default;
    CRegistryString(const QString& keyPath, const QString& defaultText, bool force = false,
                    Root root = HKEY_CURRENT_USER);
    CRegistryString& operator=(const CRegistryString&) = default;
    CRegistryString(const CRegistryString&) = default;

    QString Read();
    QString Get();
    CRegistryString& Assign(const QString& text);
    void Write();

    const QString& subKey() const { return m_strSubKey; }
    const QString& valueName() const { return m_strValueName; }
    bool loaded() const { return m_bLoaded; }

private:
    Root m_hRoot = HKEY_CURRENT_USER;
    QString m_strValueName;
    QString m_strSubKey;
    QString m_strValue;
    QString m_strDefault;
    bool m_bLoaded = false;
    bool m_bForce = false;
};

// The key under which every setting of the program lies.
inline const QString kLumarqKey = QStringLiteral("Software\\Ostrevin\\Lumarq\\");
