#pragma once

#include <QDateTime>

namespace qv::test {

// The moment of today at which the seeded yard places what it says happened
// at hour:minute of its working day. Nothing seeded lies ahead of the clock:
// before the day's end (18:00) the working day is drawn onto the part of
// today already gone, in the same order, so whatever the program writes next
// is the newest record of every list.
QDateTime seededMomentToday(int hour, int minute);

}  // namespace qv::test
