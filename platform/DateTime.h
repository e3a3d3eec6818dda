#pragma once
// Date fields: a date-time value with a status, and the date control with a drop-down
// calendar that stands in place of a placeholder edit (ControlSet::replace).

#include <functional>

#include <QDateTime>
#include <QDateTimeEdit>

namespace platform {

// A date-time value with the framework's status: 0 valid, 1 invalid, 2 null. The zero value
// is day 0 of the OLE calendar, 1899-12-30 00:00, status valid.
struct DateTimeValue {
    enum Status { Valid = 0, Invalid = 1, Null = 2 };
    QDateTime when = QDateTime(QDate(1899, 12, 30), QTime(0, 0));
    Status status = Valid;
    bool operator==(const DateTimeValue&) const = default;
};

// The clock that date controls start from; tests fix "now" through it.
QDateTime currentDateTime();
void setClock(std::function<QDateTime()> clock);  // nullptr: the system clock

class DateTimeCtrl : public QDateTimeEdit {
    Q_OBJECT
public:
    // Shows the date and time of its construction until a date is set.
    explicit DateTimeCtrl(QWidget* parent = nullptr);

    void setValue(const DateTimeValue& v);
    DateTimeValue value() const;
};

}  // namespace platform
