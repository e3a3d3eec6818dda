/*
 * Pushes the wait cursor on construction and pops it once, in end() or else the destructor.
 */
#include "platform/WaitCursor.h"

#include <QCursor>
#include <QGuiApplication>

namespace platform {

WaitCursor::WaitCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }

WaitCursor::~WaitCursor() { end(); }

void WaitCursor::end()
{
    if (!m_on) return;
    m_on = false;
    QGuiApplication::restoreOverrideCursor();
}

}  // namespace platform
