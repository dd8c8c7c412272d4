#include "core/clock/local_time_zone.h"

#include <QtGlobal>

#include <ctime>

namespace qv {

void readLocalTimeZoneOnce() {
#if defined(Q_OS_LINUX)
    if (!qEnvironmentVariableIsSet("TZ")) {
        // Qt reads ":/etc/localtime" as the machine's own zone as well.
        qputenv("TZ", ":/etc/localtime");
        tzset();
    }
#endif
}

}  // namespace qv
