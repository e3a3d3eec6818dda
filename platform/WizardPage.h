#pragma once
// A wizard page built from its dialog template, and the Next/Back protocol between the page
// and its sheet.

#include <functional>

#include <QSet>
#include <QString>
#include <QWidget>

#include "platform/Controls.h"

namespace platform {

class WizardSheet;

// Wizard-button codes: Back, Next, Finish; a button not named is disabled, Finish replaces Next.
enum WizardButtons : int { PSWIZB_BACK = 1, PSWIZB_NEXT = 2, PSWIZB_FINISH = 4 };

// What a Next or Back handler asks of the sheet.
class WizardStep {
public:
    enum Kind { Default, Stay, GoTo };
    static WizardStep defaultStep() { return WizardStep(Default, -1); }
    static WizardStep stay() { return WizardStep(Stay, -1); }
    static WizardStep goTo(int index) { return WizardStep(GoTo, index); }
    Kind kind() const { return m_kind; }
    int target() const { return m_target; }
    bool operator==(const WizardStep& o) const { return m_kind == o.m_kind && m_target == o.m_target; }

private:
    WizardStep(Kind k, int t) : m_kind(k), m_target(t) {}
    Kind m_kind;
    int m_target;
};

class WizardPage : public QWidget {
    Q_OBJECT
public:
    // headerTitle empty with hideHeader: an exterior page that shows the sheet's watermark.
    WizardPage(int templateId, const QString& headerTitle, bool hideHeader = false);

    int templateId() const { return m_templateId; }
    const QString& headerTitle() const { return m_headerTitle; }
    bool hidesHeader() const { return m_hideHeader; }

    // Creates the controls on first use and runs onInitDialog; later calls do nothing.
    void ensureCreated();
    bool isCreated() const { return m_created; }

    QWidget* control(int id) const { return m_controls.control(id); }
    template <class T> T* get(int id) const { return m_controls.get<T>(id); }
    ControlSet& controls() { return m_controls; }

    // Data exchange: true = controls into members, false = members into controls.
    bool updateData(bool saveAndValidate = true);

    WizardSheet* sheet() const { return m_sheet; }
    void setSheet(WizardSheet* s) { m_sheet = s; }

    // The sheet's wizard buttons (last call wins).
    void setWizardButtons(int flags);

    // Edits and date fields that show their enabled state by colour (disabled: grey field,
    // grey text); every page is white.
    void setSwitchableFields(const QSet<int>& ids);
    // Texts black whatever the palette says (sheet, finish and license-size pages).
    void setBlackText();

    // Runs handler whenever radio id becomes the selected one, by mouse, keyboard or an
    // assistive tool alike; data exchange never reaches it.
    void onRadioSelected(int id, std::function<void()> handler);

    virtual void doDataExchange(DataExchange&) {}
    // The base writes the members into the controls.
    virtual bool onInitDialog();
    // The base writes the members into the controls on every activation but the first.
    virtual bool onSetActive();
    // The base reads the controls into the members.
    virtual bool onKillActive();
    virtual WizardStep onWizardNext() { return WizardStep::defaultStep(); }
    virtual WizardStep onWizardBack() { return WizardStep::defaultStep(); }
    // True lets Finish close the sheet.
    virtual bool onWizardFinish() { return true; }

private:
    void applyColours();

    int m_templateId;
    QString m_headerTitle;
    bool m_hideHeader;
    bool m_created = false;
    bool m_activatedOnce = false;
    WizardSheet* m_sheet = nullptr;
    ControlSet m_controls;
    QSet<int> m_switchable;
    bool m_blackText = false;

    friend class WizardSheet;
};

}  // namespace platform
