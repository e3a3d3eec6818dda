#pragma once
// Building a window's controls from a dialog template, finding them again by id, and data
// exchange between controls and members that never reaches a change handler.

#include <QHash>
#include <QString>
#include <QWidget>

#include "res/DialogTemplate.h"

class QButtonGroup;
class QComboBox;
class QLineEdit;
class QAbstractButton;

namespace platform {

// Name given to every control with an id, so tests and tools can find it: "ctl_1000".
QString controlName(int id);

class ControlSet {
public:
    // Creates the template's controls as children of parent, in template order, in the
    // template's font, and at its rectangles in that font's dialog units.
    void build(QWidget* parent, const res::DialogTemplate& tpl);

    QWidget* control(int id) const { return m_controls.value(id, nullptr); }
    template <class T> T* get(int id) const { return qobject_cast<T*>(control(id)); }

    // Puts w in the place of control id: same parent, geometry, place in the tab order,
    // enabled state and visibility; the old control is hidden.
    void replace(int id, QWidget* w);

    const res::DialogTemplate* tpl() const { return m_tpl; }

private:
    const res::DialogTemplate* m_tpl = nullptr;
    QHash<int, QWidget*> m_controls;
};

// Checks or unchecks a radio or check box without reaching its handlers; unchecking works
// inside an exclusive group too.
void setChecked(QAbstractButton* b, bool on);

// Writes text into an edit without reaching its handlers and without the edit's own input rules
// being bypassed in a way the user could not repeat: the text is taken as it stands (members are
// always what the control once held).
void setEditText(QLineEdit* e, const QString& text);

// Selects the first row whose text begins with text (case-insensitive); an empty text or no
// match selects no row. No handler runs.
void selectComboPrefix(QComboBox* c, const QString& text);

// One direction of data exchange. The helpers block the control's signals while they write.
class DataExchange {
public:
    DataExchange(const ControlSet& controls, bool saveAndValidate)
        : m_controls(controls), m_save(saveAndValidate) {}
    bool saving() const { return m_save; }

    void text(int id, QString& member);       // edit or static text
    void comboText(int id, QString& member);  // list text of a drop-down list
    void check(int id, int& member);          // check box / radio: 0 or 1

private:
    const ControlSet& m_controls;
    bool m_save;
};

// Colours of a field that is switched on and off: the window colour while enabled, a grey
// field with grey text while disabled.
void applySwitchableColours(QWidget* field);

// True for the characters that XML 1.0 does not allow in a document.
bool isXmlForbidden(QChar c);

}  // namespace platform
