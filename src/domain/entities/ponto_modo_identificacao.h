#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

namespace qv {

// How an employee identified at the time clock, or that the punch was entered
// by hand.
enum class PontoModoIdentificacao { facial, senha, matricula, biometria, cartao, manual };

// Every mode, in the order the screens list them.
QList<PontoModoIdentificacao> pontoModosIdentificacao();
// "facial", "senha", "matricula", "biometria", "cartao", "manual".
QString pontoModoIdentificacaoCodigo(PontoModoIdentificacao modo);
// "Facial", "Senha", "Matricula", "Biometria", "Cartao", "Manual".
QString pontoModoIdentificacaoRotulo(PontoModoIdentificacao modo);

// A clock's identification code ("01", "B", "FACE", ...), trimmed and in any
// case; none for a blank or unknown code. The bare "3" is the time-record
// file's record type, not a mode: none ("03" is facial).
std::optional<PontoModoIdentificacao> pontoModoIdentificacaoFromRep(const QString &codigo);
// The punch's mode: manual for a punch entered by hand; else its
// "modo_identificacao", else its "tipo_registro", read as clock codes.
std::optional<PontoModoIdentificacao> pontoModoIdentificacaoFromRegistro(const QJsonObject &registro);

}  // namespace qv
