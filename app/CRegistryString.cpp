/*
 * Holds one text setting, found by a key path split into sub-key and value name. Construction
 * reads it once; Get then serves the cached text unless forced or not yet loaded, and Assign
 * passes changes on to the store.
 */
#include "app/CRegistryString.h"

#include "platform/Settings.h"

namespace {
QString trimmed(QString s, bool start, bool end)
{
    while (start && s.startsWith(u'\\')) s.remove(0, 1);
    while (end && s.endsWith(u'\\')) s.chop(1);
    return s;
}
}  // namespace

CRegistryString::CRegistryString(const QString& keyPath, const QString& defaultText, bool force, Root root)
    : m_hRoot(root), m_strDefault(defaultText), m_bForce(force)
{
    const QString path = trimmed(keyPath, true, false);
    // "\Software\A\B" gives sub-key "Software\A" and value name "B"; without an inner backslash
    // the sub-key is empty.
    const qsizetype last = path.lastIndexOf(u'\\');
    m_strSubKey = last < 0 ? QString() : trimmed(path.left(last), false, true);
    m_strValueName = trimmed(last < 0 ? path : path.mid(last), true, true);
    Read();
}

QString CRegistryString::Read()
{
    const std::optional<QString> v = platform::readSetting(m_strSubKey, m_strValueName);
    // The default is not cached, so an unloaded setting is looked up again by the next Get.
    if (!v) return m_strDefault;
    m_strValue = *v;
    m_bLoaded = true;
    return m_strValue;
}

QString CRegistryString::Get() { return m_bLoaded && !m_bForce ? m_strValue : Read(); }

CRegistryString& CRegistryString::Assign(const QString& text)
{
    if (text != m_strValue || m_bForce) {
        m_strValue = text;
        Write();
    }
    return *this;
}

void CRegistryString::Write()
{
    if (platform::writeSetting(m_strSubKey, m_strValueName, m_strValue)) m_bLoaded = true;
}
