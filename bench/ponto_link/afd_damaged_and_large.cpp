// Two files the punch import must never stall on, each with its bound:
// - a line of a megabyte of blanks (an employee line whose name field runs
//   on, and a punch line padded the same way): read or refused under 50 ms;
// - a file of 200,000 punches: read within 2 times a plain split of the
//   same bytes into trimmed lines, measured in the same run.
#include "afd_bench_cpf.h"

#include "services/ponto/evo_afd_parser.h"

#include <QElapsedTimer>
#include <QStringDecoder>
#include <QStringTokenizer>

#include <benchmark/benchmark.h>

#include <algorithm>

namespace {

// Measures the punch parser on two hard inputs built in memory: lines stretched by a megabyte of
// blanks, and a file of 200,000 punches. Each input is built on first use and kept in a function
// static, so later calls only hand out a copy of the byte array. The large file goes through both
// the parser and a plain line split, and the two times are read against each other. After the
// loops, the parser benchmarks check the record counts, so a fast but incomplete read is reported
// as an error.
constexpr int kAfdGrandePunches = 200000;
constexpr int kAfdGrandeEmployees = 500;

QByteArray afdLinhaDeBrancos() {
    static const QByteArray file = [] {
        const QString blanks(1024 * 1024, QLatin1Char(' '));
        QString text;
        // The blanks stand between visible characters, before the X, before the closing 1 and
        // before the 9 of the next line, so trimming the ends of a line does not shorten it. The
        // first line holds two runs of 1,048,576 blanks, the second holds one.
        text += QStringLiteral("0000000015") + QStringLiteral("2024-05-01T09:00:00-0300I52998224725 ") + blanks +
                QStringLiteral("X ") + blanks + QStringLiteral("1\r\n");
        text += QStringLiteral("00000000232024-05-10T08:01:00-030052998224725 A1B2") + blanks + QStringLiteral("9\r\n");
        return text.toLatin1();
    }();
    return file;
}

QByteArray afdArquivoGrande() {
    static const QByteArray file = [] {
        QStringList cpfs;
        for (int e = 0; e < kAfdGrandeEmployees; ++e) {
            cpfs.append(afdBenchCpf(e + 1));
        }
        QString text;
        // Exact, so the text never has to grow: a punch line is 9 + 25 + 12 + 4 characters and
        // CRLF, 52 in all, and an employee line with its name padded to 52 comes to 120.
        text.reserve(kAfdGrandePunches * 52 + kAfdGrandeEmployees * 120);
        const QString crlf = QStringLiteral("\r\n");
        int nsr = 0;
        for (int e = 0; e < kAfdGrandeEmployees; ++e) {
            // Every alignment of the CPF field in turn.
            const QString campo = e % 3 == 0   ? cpfs.at(e) + QLatin1Char(' ')
                                  : e % 3 == 1 ? QLatin1Char(' ') + cpfs.at(e)
                                               : QLatin1Char('0') + cpfs.at(e);
            text += QStringLiteral("%1").arg(++nsr, 9, 10, QLatin1Char('0')) + QStringLiteral("52024-05-01T09:00:00-0300I") +
                    campo + QStringLiteral("COLABORADOR %1").arg(e).leftJustified(52, QLatin1Char(' ')) +
                    QStringLiteral("000139053344705C3D4") + crlf;
        }
        // Numbering carries on from the employee lines, so punches run from 501 to 200,500. Punch
        // 8,659 belongs to employee 159, on day 1 + 1 = 2, at minute 259 after 07:00, which is
        // 11:19. The day stops at 25, since 199,999 / 8,000 is 24, and the modulo never wraps.
        for (int p = 0; p < kAfdGrandePunches; ++p) {
            const int e = p % kAfdGrandeEmployees;
            const QString campo = e % 3 == 0   ? cpfs.at(e) + QLatin1Char(' ')
                                  : e % 3 == 1 ? QLatin1Char(' ') + cpfs.at(e)
                                               : QLatin1Char('0') + cpfs.at(e);
            const int minute = p % 600;
            text += QStringLiteral("%1").arg(++nsr, 9, 10, QLatin1Char('0')) +
                    QStringLiteral("32024-05-%1T%2:%3:00-0300")
                        .arg(1 + p / 8000 % 28, 2, 10, QLatin1Char('0'))
                        .arg(7 + minute / 60, 2, 10, QLatin1Char('0'))
                        .arg(minute % 60, 2, 10, QLatin1Char('0')) +
                    campo + QStringLiteral("A1B2") + crlf;
        }
        return text.toLatin1();
    }();
    return file;
}

void BM_AfdMegabyteOfBlanks(benchmark::State &state) {
    const QByteArray file = afdLinhaDeBrancos();
    double slowest = 0;
    qsizetype records = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        const QList<qv::PontoMarcacao> result = qv::EvoAfdParser::lerMarcacoesBytes(file);
        // Keeps the slowest read, not the mean, because the 50 ms bound holds for each single one.
        slowest = std::max(slowest, static_cast<double>(timer.nsecsElapsed()) / 1e6);
        records = result.size();
        benchmark::DoNotOptimize(result);
    }
    // The employee line yields no record of its own, so exactly one is expected, from the punch
    // line.
    if (records != 1) {
        state.SkipWithError("the punch beside the blanks was not read");
        return;
    }
    state.counters["parse_ms"] = slowest;
    state.counters["parse_ms_max"] = 50;
}
BENCHMARK(BM_AfdMegabyteOfBlanks)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

// The yardstick: the same bytes decoded and split into trimmed lines, nothing read.
void BM_AfdPlainSplitIntoLines(benchmark::State &state) {
    const QByteArray file = afdArquivoGrande();
    qsizetype lines = 0;
    for (auto _ : state) {
        // Decodes with the parser's own function, so both sides of the comparison pay the same for
        // that step.
        const QString text = qv::EvoAfdParser::decodificar(file);
        QList<QStringView> split;
        for (const QStringView line : QStringTokenizer(text, u'\n')) {
            // Splitting at the line feed leaves a carriage return on each line, which trimming
            // removes. The empty piece after the last CRLF is dropped, which leaves 200,500 lines.
            const QStringView trimmed = line.trimmed();
            if (!trimmed.isEmpty()) {
                split.append(trimmed);
            }
        }
        QStringList copies;
        copies.reserve(split.size());
        for (const QStringView line : std::as_const(split)) {
            // The views point into text; copying them makes the yardstick pay for one string a
            // line as well.
            copies.append(line.toString());
        }
        lines = copies.size();
        benchmark::DoNotOptimize(copies);
    }
    state.counters["lines"] = static_cast<double>(lines);
}
BENCHMARK(BM_AfdPlainSplitIntoLines)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

void BM_AfdTwoHundredThousandPunches(benchmark::State &state) {
    const QByteArray file = afdArquivoGrande();
    qsizetype records = 0;
    qsizetype named = 0;
    for (auto _ : state) {
        // What the import runs on its worker thread for the downloaded file.
        const QList<qv::PontoMarcacao> result = qv::EvoAfdParser::lerMarcacoesBytes(file);
        records = result.size();
        // A punch line carries no name, so a named record shows that its CPF was matched to an
        // employee line. Requiring this of all 200,000 covers the three alignments.
        named = std::count_if(result.cbegin(), result.cend(),
                              [](const qv::PontoMarcacao &r) { return r.tem(qv::PontoMarcacao::Nome); });
        benchmark::DoNotOptimize(result);
    }
    if (records != kAfdGrandePunches || named != kAfdGrandePunches) {
        state.SkipWithError("the file's 200,000 named punches were not read");
        return;
    }
    state.counters["punches"] = kAfdGrandePunches;
    // The bound is a ratio between two benchmarks, so it is given as a label to read beside the
    // other's time, not as a counter.
    state.SetLabel("within 2x BM_AfdPlainSplitIntoLines");
}
BENCHMARK(BM_AfdTwoHundredThousandPunches)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

}  // namespace
