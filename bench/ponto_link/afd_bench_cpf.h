#pragma once

#include <QString>

// A valid CPF from a seed: nine digits spread over the range, then the two
// check digits, for the punch files the benchmarks build.
inline QString afdBenchCpf(int seed) {
    QString digits = QStringLiteral("%1").arg(100000000 + seed * 7919 % 800000000, 9, 10, QLatin1Char('0'));
    for (int round = 0; round < 2; ++round) {
        int sum = 0;
        const int weight = static_cast<int>(digits.size()) + 1;
        for (qsizetype i = 0; i < digits.size(); ++i) {
            sum += digits.at(i).digitValue() * (weight - static_cast<int>(i));
        }
        digits.append(QChar(u'0' + (sum * 10 % 11) % 10));
    }
    return digits;
}
