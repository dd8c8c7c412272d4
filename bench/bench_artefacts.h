#pragma once

// What the benchmarks that keep their artefacts share: the "--out DIR"
// argument and the writing of named files into that folder.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QList>
#include <QString>

#include <benchmark/benchmark.h>

#include <cstring>
#include <functional>
#include <utility>
#include <vector>

namespace qv::bench {

// "--out DIR" or "--out=DIR" taken out of the arguments; the rest is for the
// benchmark library (and the application object).
struct BenchArguments {
    QString outDir;
    std::vector<char *> rest;
    int restCount = 0;
};

inline BenchArguments takeOutDirArgument(int argc, char **argv) {
    BenchArguments args;
    for (int i = 0; i < argc; ++i) {
        if (std::strcmp(argv[i], "--out") == 0 && i + 1 < argc) {
            args.outDir = QString::fromLocal8Bit(argv[++i]);
        } else if (std::strncmp(argv[i], "--out=", 6) == 0) {
            args.outDir = QString::fromLocal8Bit(argv[i] + 6);
        } else {
            args.rest.push_back(argv[i]);
        }
    }
    args.restCount = static_cast<int>(args.rest.size());
    return args;
}

// Writes every non-empty artefact (file name, bytes) into the folder, made
// when missing. False when the folder or a file could not be written.
inline bool writeArtefacts(const QString &outDir, const QList<std::pair<QString, QByteArray>> &files) {
    QDir dir(outDir);
    if (!dir.mkpath(QStringLiteral("."))) {
        return false;
    }
    bool ok = true;
    for (const auto &[name, bytes] : files) {
        if (bytes.isEmpty()) {
            continue;
        }
        QFile file(dir.filePath(name));
        ok = file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size() && ok;
    }
    return ok;
}

// The main of a benchmark program that keeps its artefacts: "--out DIR" is
// ours, the rest goes to the application object and the benchmark library;
// after the run the files `artefacts` gives are written there. Exit 1 for an
// unknown argument, 2 when the files could not be written.
template <typename Application>
int runBenchmarksKeepingArtefacts(int argc, char **argv,
                                  const std::function<QList<std::pair<QString, QByteArray>>()> &artefacts) {
    BenchArguments args = takeOutDirArgument(argc, argv);
    Application app(args.restCount, args.rest.data());
    benchmark::Initialize(&args.restCount, args.rest.data());
    if (benchmark::ReportUnrecognizedArguments(args.restCount, args.rest.data())) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (args.outDir.isEmpty()) {
        return 0;
    }
    return writeArtefacts(args.outDir, artefacts()) ? 0 : 2;
}

}  // namespace qv::bench
