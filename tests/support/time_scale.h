#pragma once

#include <QByteArray>

#include <chrono>

namespace qv::test {

// How many times longer than written the tests' condition waits may last:
// QV_TEST_TIME_SCALE, read once per program (a positive number, "3" triples
// every limit; unset or anything else is 1). A loaded machine lengthens every
// wait at once; a condition that holds early still ends its wait early.
double timeScale();
// The scale a value of QV_TEST_TIME_SCALE stands for.
double timeScaleFrom(const QByteArray &value);

// A wait's limit, scaled.
std::chrono::milliseconds scaled(std::chrono::milliseconds limit);
int scaledMs(int limitMs);

}  // namespace qv::test
