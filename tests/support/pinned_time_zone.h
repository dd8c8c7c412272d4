#pragma once

// A fixed local zone for tests where local days matter: Sao Paulo, three
// hours behind UTC all year since 2019. The zone in force before comes back
// when it goes.
#include <QByteArray>
#include <QtGlobal>

#include <ctime>

namespace qv::test {

class PinnedTimeZone {
public:
    explicit PinnedTimeZone(const char *zone = "America/Sao_Paulo")
        : m_hadZone(qEnvironmentVariableIsSet("TZ")), m_oldZone(qgetenv("TZ")) {
        qputenv("TZ", zone);
        tzset();
    }
    ~PinnedTimeZone() {
        if (m_hadZone) {
            qputenv("TZ", m_oldZone);
        } else {
            qunsetenv("TZ");
        }
        tzset();
    }
    PinnedTimeZone(const PinnedTimeZone &) = delete;
    PinnedTimeZone &operator=(const PinnedTimeZone &) = delete;

private:
    bool m_hadZone;
    QByteArray m_oldZone;
};

}  // namespace qv::test
