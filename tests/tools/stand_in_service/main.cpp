// The seeded yard of the tests served on 127.0.0.1, for a person to start the
// built program against it under a virtual display:
//   qv_stand_in_service 5080 &
//   QV_API_BASE_URL=http://127.0.0.1:5080 bin/quarvex
// Logs every request it answers on standard output.
#include "fake_service.h"
#include "seeded_yard.h"

#include <QCoreApplication>
#include <QHostAddress>
#include <QTextStream>

// The support library's test isolation has nothing to restart here.
namespace qv::test {
void restartApplicationState() {}
}  // namespace qv::test

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    bool ok = false;
    const quint16 port = arguments.size() > 1 ? arguments.at(1).toUShort(&ok) : 0;
    QTextStream out(stdout);
    if (!ok || port == 0) {
        QTextStream(stderr) << "usage: qv_stand_in_service PORT\n";
        return 2;
    }
    qv::test::FakeService service;
    qv::test::SeededYard::seed(service);
    QObject::connect(&service, &qv::test::FakeService::requestReceived, &service, [&] {
        const qv::test::RecordedRequest &last = service.requests().last();
        out << last.method << ' ' << last.path << Qt::endl;
    });
    if (service.listen(QHostAddress(QHostAddress::LocalHost), port) == 0) {
        QTextStream(stderr) << "cannot listen on 127.0.0.1:" << port << '\n';
        return 1;
    }
    out << "the seeded yard at http://127.0.0.1:" << port << " (login " << qv::test::SeededYard::kLogin << " / "
        << qv::test::SeededYard::kPassword << ")" << Qt::endl;
    return app.exec();
}
