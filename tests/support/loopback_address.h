#pragma once

#include <QCoreApplication>
#include <QHostAddress>

namespace qv::test {

// A loopback address of this test process alone: 127.x.y.z from the process
// id, in 127.1.0.0 to 127.254.255.255 (so never 127.0.0.1, which the real
// application and other tools use). A test that must listen on a fixed port
// listens there, and test programs (or cases of one program) running side by
// side never meet on it.
inline QHostAddress ownLoopbackAddress() {
    const quint32 pid = static_cast<quint32>(QCoreApplication::applicationPid());
    constexpr quint32 kFirst = (127u << 24) | (1u << 16);
    constexpr quint32 kSpan = (254u - 1u + 1u) << 16;
    return QHostAddress(kFirst + pid % kSpan);
}

}  // namespace qv::test
