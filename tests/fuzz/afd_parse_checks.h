#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>

namespace qv::fuzz {

// What every record read from a time-record file must hold, whatever the
// bytes: the CPF keys 11 digits and equal, "data_hora" in its 19-character
// form, "nsr" the value of its line's first nine digits, "raw_payload" one of
// the file's trimmed lines, records in file order. Empty when all hold, else
// what failed.
QString afdFuzzFalha(const QByteArray &bytes, const QList<QJsonObject> &registros);

// Parses the bytes and checks the records; aborts with the reason on a failed
// check, so the fuzzer and the corpus replay both stop on it.
void afdFuzzExecutar(const QByteArray &bytes);

}  // namespace qv::fuzz
