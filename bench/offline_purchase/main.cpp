// The offline purchase benchmark: the cases of this folder in one program,
// in a temporary home with a session, so the offline store is a real file.
#include "bench_artefacts.h"
#include "offline_purchase_bench.h"
#include "service_test_fixture.h"
#include "test_environment.h"

#include "core/state/app_scope.h"

#include <QApplication>

namespace qv::bench {
namespace {
QList<std::pair<QString, QByteArray>> &artefacts() {
    static QList<std::pair<QString, QByteArray>> files;
    return files;
}
}  // namespace

void keepOfflinePurchaseArtefact(const QString &name, const QByteArray &bytes) {
    for (auto &entry : artefacts()) {
        if (entry.first == name) {
            entry.second = bytes;
            return;
        }
    }
    artefacts().append({name, bytes});
}

QList<std::pair<QString, QByteArray>> offlinePurchaseArtefacts() { return artefacts(); }

}  // namespace qv::bench

namespace qv::test {
// The support library's fixtures restart the application state between test
// cases; the benchmark keeps one state for its whole run.
void restartApplicationState() {}
}  // namespace qv::test

int main(int argc, char **argv) {
    qv::bench::BenchArguments args = qv::bench::takeOutDirArgument(argc, argv);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(args.restCount, args.rest.data());
    qv::test::TempHome home;
    qv::test::saveTestSession(QStringLiteral("tok-bench"), QStringLiteral("1007"), QStringLiteral("key-bench"),
                              24 * 3600);
    benchmark::Initialize(&args.restCount, args.rest.data());
    if (benchmark::ReportUnrecognizedArguments(args.restCount, args.rest.data())) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    const int code =
        args.outDir.isEmpty() || qv::bench::writeArtefacts(args.outDir, qv::bench::offlinePurchaseArtefacts()) ? 0 : 2;
    // The stores (the offline database among them) close while Qt is still there.
    qv::AppScope::resetRoot();
    return code;
}
