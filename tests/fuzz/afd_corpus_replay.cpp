// Runs every file of the given folders (or the given files) through the same
// checks as the fuzzer, with the ordinary compiler: the saved corpus stays
// covered where clang's fuzzer is not built.
#include "afd_parse_checks.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdio>

int main(int argc, char **argv) {
    int lidos = 0;
    for (int i = 1; i < argc; ++i) {
        const QFileInfo alvo(QString::fromLocal8Bit(argv[i]));
        QStringList arquivos;
        if (alvo.isDir()) {
            for (const QFileInfo &f : QDir(alvo.filePath()).entryInfoList(QDir::Files, QDir::Name)) {
                arquivos.append(f.filePath());
            }
        } else {
            arquivos.append(alvo.filePath());
        }
        for (const QString &caminho : arquivos) {
            QFile arquivo(caminho);
            if (!arquivo.open(QIODevice::ReadOnly)) {
                std::fprintf(stderr, "cannot read %s\n", qPrintable(caminho));
                return 2;
            }
            std::fprintf(stderr, "%s\n", qPrintable(caminho));
            qv::fuzz::afdFuzzExecutar(arquivo.readAll());
            ++lidos;
        }
    }
    if (lidos == 0) {
        std::fprintf(stderr, "no corpus file given\n");
        return 2;
    }
    std::fprintf(stderr, "%d file(s) replayed, every check held\n", lidos);
    return 0;
}
