/*
 * Supplies the current time through a replaceable clock and moves date-time values in and out of
 * the date control, which reads that clock once, when constructed.
 */
#include "platform/DateTime.h"

#include <QCalendarWidget>

namespace platform {

namespace {
std::function<QDateTime()>& clock()
{
    static std::function<QDateTime()> c;
    return c;
}
}  // namespace

QDateTime currentDateTime() { return clock() ? clock()() : QDateTime::currentDateTime(); }
void setClock(std::function<QDateTime()> c) { clock() = std::move(c); }

DateTimeCtrl::DateTimeCtrl(QWidget* parent) : QDateTimeEdit(parent)
{
    setCalendarPopup(true);
    setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    // Qt's own default minimum lies in 1752 and would hold back earlier dates.
    setMinimumDate(QDate(100, 1, 1));
    setDateTime(currentDateTime());
    setFocusPolicy(Qt::StrongFocus);
}

void DateTimeCtrl::setValue(const DateTimeValue& v)
{
    // Any other value leaves the shown date as it was.
    if (v.status == DateTimeValue::Valid && v.when.isValid()) setDateTime(v.when);
}

DateTimeValue DateTimeCtrl::value() const
{
    DateTimeValue v;
    v.when = dateTime();
    v.status = v.when.isValid() ? DateTimeValue::Valid : DateTimeValue::Invalid;
    return v;
}

}  // namespace platform
