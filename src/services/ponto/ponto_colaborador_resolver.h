#pragma once

// Which employee a punch belongs to. A clock names the employee by a CPF (with
// or without its mask or leading zeros), an enrolment number or only the
// registry's code; the registry lists employees as the service's maps
// ("codigo", "nome", "ativo", "cpf_ponto", "cpf_cnpj", "matricula_ponto").
// Both sides are reduced to one canonical reference (canonizarRefPonto).
// Pure functions.
#include "domain/entities/ponto_colaborador_opcao.h"
#include "domain/entities/ponto_registro.h"

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

namespace qv {

// The punch's canonical reference: its raw reference (PontoRegistro::refBruta)
// canonised; when that is empty and the punch has a code of 1 or more, the
// code's reference (refDoCodigoPonto). Else empty.
QString refRegistro(const QJsonObject &registro);
// The punch's employee code (PontoRegistro::codigoFuncionario).
std::optional<qint64> codigoFuncionarioRegistro(const QJsonObject &registro);
// The name a punch shows: its own "nome_funcionario" when not blank; else the
// registry's name for the first variant of its raw reference that has one.
std::optional<QString> resolverNomeRegistro(const QJsonObject &registro, const QHash<QString, QString> &nomesPorRef);

// A registry employee's reference: the first of "cpf_ponto", "cpf_cnpj",
// "matricula_ponto" with digits, canonised; else its code's reference when the
// code is 1 or more; else empty.
QString refFuncionarioCadastro(const QJsonObject &funcionario);
// "codigo" read as a whole number (a real such as 7.0 does not read).
std::optional<qint64> codigoFuncionarioCadastro(const QJsonObject &funcionario);
// "ativo" absent, null or true; a text (trimmed, any case) "true", "t", "1",
// "ativo" or "ativado". Every other text, "inativo" included, is inactive.
bool funcionarioAtivoPonto(const QJsonObject &funcionario);

// Every variant of each active employee's reference, and its code's
// reference, to the trimmed name; later employees overwrite.
QHash<QString, QString> montarMapaNomesFuncionarios(const QList<QJsonObject> &funcionarios);
// Code to reference of the active employees with a code and a reference.
QHash<qint64, QString> montarRefPorCodigo(const QList<QJsonObject> &funcionarios);
// Reference variant to code of the active employees: an employee's own
// "cpf_cnpj" wins over another who registered that number on the clock;
// otherwise the first employee in list order keeps a variant.
QHash<QString, qint64> montarCodigoPorRef(const QList<QJsonObject> &funcionarios);

// The employee choices of the time-clock screens: one per active registry
// employee with a code, then one per reference seen only on punches, sorted by
// name ignoring case.
QList<PontoColaboradorOpcao> montarOpcoesColaboradores(const QList<QJsonObject> &funcionarios,
                                                       const QHash<QString, QString> &nomesPorRef,
                                                       const QList<QJsonObject> &registros);
// The first choice whose selector key is the key; none for a blank key.
std::optional<PontoColaboradorOpcao> opcaoColaboradorPorChave(const QList<PontoColaboradorOpcao> &opcoes,
                                                              const std::optional<QString> &chave);

// Whether the punch is the employee's: by code when both have one of 1 or
// more; else by reference (an empty reference takes every punch).
bool registroPertenceColaborador(const QJsonObject &registro, const QString &ref,
                                 std::optional<qint64> codigoFuncionario = std::nullopt);
// Whether the punch belongs to the choice a selector key names; a key no
// choice has still reads as "ref:…", "cod:…" or a bare reference.
bool registroPertenceChaveSeletor(const QJsonObject &registro, const QString &chave,
                                  const QList<PontoColaboradorOpcao> &opcoes);

}  // namespace qv
