#include "loopback_address.h"

#include <arpa/inet.h>
#include <cerrno>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace qv::test {

namespace {

// 127.1.0.0/24 to 127.254.255.0/24.
constexpr quint32 kBlocks = 254u * 256u;
// Blocks tried after the process id's own one when that one is taken.
constexpr quint32 kStride = 7919u;
constexpr int kTries = 64;
// The port of the listener that holds a block (on its .255, which no scan of
// hosts 1 to 254 reaches).
constexpr quint16 kHoldPort = 27999;

quint32 blockNetwork(quint32 index) { return (127u << 24) | ((1u + index / 256u) << 16) | ((index % 256u) << 8); }

// Listens on the block's .255 for the rest of the process (the socket is never
// closed, and children do not inherit it). False with errno set when it cannot.
bool holdBlock(quint32 index) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        return false;
    }
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(kHoldPort);
    address.sin_addr.s_addr = htonl(blockNetwork(index) | 255u);
    if (::bind(fd, reinterpret_cast<const sockaddr *>(&address), sizeof(address)) == 0 && ::listen(fd, 1) == 0) {
        return true;
    }
    const int error = errno;
    ::close(fd);
    errno = error;
    return false;
}

QString blockPrefix(quint32 index) {
    const quint32 network = blockNetwork(index);
    return QStringLiteral("127.%1.%2.").arg((network >> 16) & 0xFFu).arg((network >> 8) & 0xFFu);
}

quint32 chooseBlock() {
    const quint32 first = static_cast<quint32>(::getpid()) % kBlocks;
    for (int attempt = 0; attempt < kTries; ++attempt) {
        const quint32 index = (first + static_cast<quint32>(attempt) * kStride) % kBlocks;
        if (holdBlock(index)) {
            return index;
        }
        if (errno != EADDRINUSE) {
            break;  // no listener can be opened at all: the process id's block, unheld
        }
    }
    return first;
}

}  // namespace

QString ownLoopbackBlock() {
    static const QString block = blockPrefix(chooseBlock());
    return block;
}

QString ownLoopbackNetwork() { return ownLoopbackBlock().chopped(1); }

QString ownLoopbackIp(int last) { return ownLoopbackBlock() + QString::number(last); }

QHostAddress ownLoopbackAddress() { return QHostAddress(ownLoopbackIp(1)); }

QString ownRefusingIp() { return ownLoopbackIp(254); }

}  // namespace qv::test
