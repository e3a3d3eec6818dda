#pragma once
// The wizard sheet: pages in one frame with the header (title and header bitmap) or, on an
// exterior page, the watermark; a separator; and the row Back, Next or Finish, Cancel.
// Our own pages compute their own Back targets, so this is a dialog, not QWizard.

#include <vector>

#include <QDialog>
#include <QColor>
#include <QPixmap>

class QFrame;
class QLabel;
class QPushButton;
class QStackedWidget;

namespace platform {

class WizardPage;

class WizardSheet : public QDialog {
    Q_OBJECT
public:
    explicit WizardSheet(QWidget* parent = nullptr);

    // Pages in index order.
    void addPage(WizardPage* page);
    int pageCount() const { return int(m_pages.size()); }
    WizardPage* page(int index) const;

    // Activates page index: the current page's deactivation runs first, then the new page's
    // activation. False when the index names no page or the current page refuses to be left.
    bool setActivePage(int index);
    int activeIndex() const { return m_active; }
    WizardPage* activePage() const { return page(m_active); }

    void setWizardButtons(int flags);
    int wizardButtons() const { return m_buttons; }

    QPushButton* backButton() const { return m_back; }
    QPushButton* nextButton() const { return m_next; }
    QPushButton* finishButton() const { return m_finish; }
    QPushButton* cancelButton() const { return m_cancel; }

    void setWatermark(const QPixmap& p);
    // Text colour of the sheet's own header and button row (the pages keep theirs); disabled
    // buttons keep the palette's disabled text.
    void setFrameTextColour(const QColor& c);
    // The page that start() and exec() show first.
    void setStartPage(int index) { m_startPage = index; }
    void setHeaderBitmap(const QPixmap& p);

    // The buttons' actions, as a click runs them (a disabled button does nothing).
    void pressNext();
    void pressBack();
    void pressFinish();
    void pressCancel();

    // Shows the first page and runs the modal loop.
    int exec() override;
    // Shows the first page without a modal loop (tests).
    void start();

protected:
    // Cancel, Escape and the close box all come here; the default closes the sheet.
    virtual void onCancel() { reject(); }
    void closeEvent(QCloseEvent* e) override;
    void reject() override;

private:
    void follow(const class WizardStep& step, int delta);
    void updateHeader();
    void layOutPageArea();
    void placeFocus(QWidget* hadFocus);

    std::vector<WizardPage*> m_pages;
    int m_active = -1;
    int m_startPage = 0;
    int m_buttons = 0;
    bool m_closingByCancel = false;
    QWidget* m_area = nullptr;
    QSize m_areaSize;  // invalid until worked out for the pages added
    QStackedWidget* m_stack = nullptr;
    QWidget* m_header = nullptr;
    QFrame* m_headerLine = nullptr;
    QLabel* m_headerTitle = nullptr;
    QLabel* m_headerBitmap = nullptr;
    QLabel* m_watermark = nullptr;
    QPushButton* m_back = nullptr;
    QPushButton* m_next = nullptr;
    QPushButton* m_finish = nullptr;
    QPushButton* m_cancel = nullptr;
};

}  // namespace platform
