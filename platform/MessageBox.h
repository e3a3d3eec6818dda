#pragma once
// The framework's message box: captioned with the application title, exclamation icon when
// the caller gives none. Tests answer it through the seam instead of a modal window.

#include <functional>

#include <QString>

class QWidget;

namespace platform {

// Button and icon flags, and answers, with the framework's values.
enum MessageBoxFlags : unsigned {
    MB_OK = 0x0, MB_YESNO = 0x4,
    MB_ICONERROR = 0x10, MB_ICONQUESTION = 0x20, MB_ICONEXCLAMATION = 0x30, MB_ICONINFORMATION = 0x40,
};
enum MessageBoxAnswer : int { IDOK = 1, IDCANCEL = 2, IDYES = 6, IDNO = 7 };

inline const QString kApplicationTitle = QStringLiteral("Ostrevin Parvane Lumarq");

struct MessageBoxCall {
    QString caption;
    QString text;
    unsigned buttons;  // MB_OK or MB_YESNO
    unsigned icon;     // MB_ICON* in force (never 0)
};

// Shows the box and returns the answer.
int messageBox(QWidget* parent, const QString& text, unsigned flags = MB_OK);

// Replaces the modal box; pass nullptr to restore it. The handler's return value is the answer.
void setMessageBoxHandler(std::function<int(const MessageBoxCall&)> handler);

}  // namespace platform
