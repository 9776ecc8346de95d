#pragma once
// A travel date as the date pickers and Qt's calendar hold it, and back.

#include <QDate>

#include "util/TravelDate.h"

namespace lunvex {

// The travel date of a picker's date (a valid QDate).
TravelDate TravelDateOf(const QDate& date);
// The picker's date of a travel date.
QDate QDateOf(TravelDate date);

}  // namespace lunvex
