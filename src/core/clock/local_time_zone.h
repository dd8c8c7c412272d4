#pragma once

#include <QtGlobal>

#include <ctime>

namespace qv {

// Has the C library read the machine's time zone once for the whole run.
// Without TZ in the environment it looks at /etc/localtime again (a file
// status call) on every conversion of a local date-time, two for each
// QDateTime built in local time: most of the time of reading a page of orders
// went there. With TZ naming that same file the zone is read once; a change
// of the machine's zone shows at the next start. A TZ already set is kept.
// Call it first thing in main(), before any thread starts. Inline, for the
// start program uses it before the rest of the program is loaded.
inline void readLocalTimeZoneOnce() {
#if defined(Q_OS_LINUX)
    if (!qEnvironmentVariableIsSet("TZ")) {
        // Qt reads ":/etc/localtime" as the machine's own zone as well.
        qputenv("TZ", ":/etc/localtime");
        tzset();
    }
#endif
}

}  // namespace qv
