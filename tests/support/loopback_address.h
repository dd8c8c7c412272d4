#pragma once

#include <QHostAddress>
#include <QString>

namespace qv::test {

// The loopback block of this test process alone, as the prefix of its
// addresses: "127.x.y." (a /24 in 127.1.0.0 to 127.254.255.255, so never
// 127.0.0.x, which the real application, the fake services and other tools
// use). It follows from the process id, and the process holds it for its whole
// life by listening on the block's last address (.255); a block another running
// test program already holds is passed over. So a test that must listen on a
// port the product fixes (the DVR's RTSP 554, its discovery port 37777, a
// scale's TCP port) listens there on an address of its own block, a scan of the
// block finds only what this process put there, and test programs (two copies
// of one included) running side by side never meet. Cases of one program share
// the block.
QString ownLoopbackBlock();
// The block's network as the three octets a /24 scan is given: "127.x.y".
QString ownLoopbackNetwork();
// One address of the block, "127.x.y.<last>" (last: 1 to 254).
QString ownLoopbackIp(int last);
// The process's own address: the first of its block.
QHostAddress ownLoopbackAddress();
// The address of the block no test listens on (its .254): a connection to any
// of its ports is refused, with no race against a port another program takes.
QString ownRefusingIp();

}  // namespace qv::test
