/*
 * Packs text and flags into a MessageBoxCall, then lets the installed handler answer it or shows a
 * modal QMessageBox and translates the button pressed.
 */
#include "platform/MessageBox.h"

#include <QMessageBox>

namespace platform {

namespace {
std::function<int(const MessageBoxCall&)>& handler()
{
    static std::function<int(const MessageBoxCall&)> h;
    return h;
}
}  // namespace

void setMessageBoxHandler(std::function<int(const MessageBoxCall&)> h) { handler() = std::move(h); }

int messageBox(QWidget* parent, const QString& text, unsigned flags)
{
    MessageBoxCall call;
    call.caption = kApplicationTitle;
    call.text = text;
    // The low four bits pick the buttons and the next four the icon: 0x24 gives MB_YESNO and
    // MB_ICONQUESTION.
    call.buttons = flags & 0xF;
    call.icon = flags & 0xF0;
    // Filled in before the handler runs, so it sees the same icon as a user would.
    if (call.icon == 0) call.icon = MB_ICONEXCLAMATION;
    if (handler()) return handler()(call);

    QMessageBox box(parent);
    box.setWindowTitle(call.caption);
    box.setText(call.text);
    box.setTextFormat(Qt::PlainText);
    switch (call.icon) {
    case MB_ICONERROR: box.setIcon(QMessageBox::Critical); break;
    case MB_ICONQUESTION: box.setIcon(QMessageBox::Question); break;
    case MB_ICONINFORMATION: box.setIcon(QMessageBox::Information); break;
    default: box.setIcon(QMessageBox::Warning); break;
    }
    if (call.buttons == MB_YESNO) {
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        // Whatever is not Yes counts as IDNO.
        return box.exec() == QMessageBox::Yes ? IDYES : IDNO;
    }
    box.setStandardButtons(QMessageBox::Ok);
    box.exec();
    return IDOK;
}

}  // namespace platform
