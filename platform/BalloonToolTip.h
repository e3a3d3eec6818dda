#pragma once
// Balloon tips for the controls of one page or dialog: a tip comes up after the show delay
// when the pointer rests on a control with a tip, stays while the pointer is on that control
// or on the tip, and closes on a move elsewhere, a mouse button, the wheel or a key.

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>

class QLabel;
class QTimer;
class QWidget;

namespace platform {

class BalloonToolTip : public QObject {
    Q_OBJECT
public:
    // Behaviour bits.
    enum : int {
        CloseForgetsControl = 0x01, FollowPointer = 0x02, KeepInsideControl = 0x04,
        KeepOnTip = 0x08, NoAutoClose = 0x10,
    };

    explicit BalloonToolTip(QObject* parent = nullptr);
    ~BalloonToolTip() override;

    // Creates the tip window for owner (style 1: balloon).
    void createTipWindow(QWidget* owner, int style = 1);
    bool isCreated() const { return m_owner != nullptr; }
    void setTipBehaviour(int behaviour) { m_behaviour = behaviour; }
    int tipBehaviour() const { return m_behaviour; }
    // Registers a tip for the whole control. "\n" breaks a line, "<b>"/"</b>" make bold text;
    // everything else is shown as it stands.
    void addControlTip(QWidget* control, const QString& text);

    QString tipText(const QWidget* control) const { return m_tips.value(control); }
    // The tip showing now (nullptr when none), and its rich text.
    QWidget* shownFor() const { return m_shownFor; }
    QLabel* tipWindow() const { return m_window; }

    // The rich text that shows a tip text.
    static QString toRichText(const QString& tipText);

    static constexpr int kShowDelayMs = 500;
    static constexpr int kAutoCloseMs = 5000;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void show(QWidget* control);
    void hide();

    QPointer<QWidget> m_owner;
    QLabel* m_window = nullptr;
    QTimer* m_showTimer = nullptr;
    QTimer* m_closeTimer = nullptr;
    int m_behaviour = 0;
    QHash<const QWidget*, QString> m_tips;
    QPointer<QWidget> m_pending;
    QPointer<QWidget> m_shownFor;
};

}  // namespace platform
