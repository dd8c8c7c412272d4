#pragma once

// A digital term made speakable in Portuguese: whole numbers and money in
// words, document numbers digit by digit, symbols and abbreviations spelt out,
// and the three sections read to the client (data, materials, term text).
#include "domain/entities/termo_digital.h"

#include <QString>

namespace qv::termo_speech_text {

// A whole number in words; below 0 or above 999,999 its digits one by one.
QString numeroSimples(qint64 n);
// The digits of the text separated by blanks; the text trimmed when it has none.
QString digitosUmAUm(const QString &text);
// An amount ("12.50", "1.234,56") in words; "valor " and the text when unreadable.
QString valorMonetarioParaFala(const QString &text);
QString limparParaFala(const QString &text);

QString secaoDadosCliente(const TermoDigitalPayload &payload);
QString secaoMateriais(const TermoDigitalPayload &payload);
QString secaoTermo(const TermoDigitalPayload &payload);
QString tudoEmSequencia(const TermoDigitalPayload &payload);

}  // namespace qv::termo_speech_text
