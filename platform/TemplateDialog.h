#pragma once
// A modal dialog built from its dialog template. OK (control 1) runs onOK, Cancel (control 2),
// Escape and the close box run onCancel; endDialog closes with a result.

#include <QDialog>

#include "platform/Controls.h"

namespace platform {

class TemplateDialog : public QDialog {
    Q_OBJECT
public:
    explicit TemplateDialog(int templateId, QWidget* parent = nullptr);

    // Builds the controls (first call only), runs onInitDialog, then the modal loop.
    // Returns the result given to endDialog: 1 for OK, 2 for Cancel.
    int doModal();
    // Builds the controls and shows the dialog without a modal loop (tests).
    void start();

    QWidget* control(int id) const { return m_controls.control(id); }
    template <class T> T* get(int id) const { return m_controls.get<T>(id); }
    ControlSet& controls() { return m_controls; }

    bool updateData(bool saveAndValidate = true);
    void endDialog(int result) { done(result); }

    void setSwitchableFields(const QSet<int>& ids);

    virtual void doDataExchange(DataExchange&) {}
    virtual bool onInitDialog();
    virtual void onOK();
    virtual void onCancel() { endDialog(2); }

protected:
    void reject() override { onCancel(); }
    void ensureCreated();

private:
    int m_templateId;
    bool m_created = false;
    ControlSet m_controls;
};

}  // namespace platform
