#pragma once

#include "domain/entities/ponto_colaborador_opcao.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QTime>

#include <optional>

namespace qv {

// The texts of the manual punch dialog.
namespace PontoManualTexts {
inline const QString kTitulo = QStringLiteral("Incluir ponto manual");
inline const QString kExplicacao = QStringLiteral(
    "Use quando o colaborador esqueceu de registrar no REP. A batida ficara marcada como manual e registrara quem "
    "incluiu.");
inline const QString kColaborador = QStringLiteral("Colaborador *");
inline const QString kNenhumColaborador = QStringLiteral("Nenhum colaborador cadastrado.");
inline const QString kDataPrefixo = QStringLiteral("Data: ");
inline const QString kHorarioPrefixo = QStringLiteral("Horario: ");
inline const QString kBatidaPrefixo = QStringLiteral("Batida: ");
inline const QString kMotivo = QStringLiteral("Motivo (opcional)");
inline const QString kMotivoDica = QStringLiteral("Ex.: esqueceu de bater na chegada");
inline const QString kCancelar = QStringLiteral("Cancelar");
inline const QString kSalvar = QStringLiteral("Salvar");
inline const QString kSalvando = QStringLiteral("Salvando...");
inline const QString kSelecioneColaborador = QStringLiteral("Selecione o colaborador.");
inline const QString kFalhaRegistrar = QStringLiteral("Falha ao registrar ponto manual.");
}  // namespace PontoManualTexts

// The choices the employee list offers: those with an employee code, in the
// given order.
QList<PontoColaboradorOpcao> opcoesPontoManual(const QList<PontoColaboradorOpcao> &opcoes);

// The days the date picker offers: from 365 days before today to tomorrow.
struct PontoManualLimitesData {
    QDate primeiro;
    QDate ultimo;
};
PontoManualLimitesData limitesDataPontoManual(QDate hoje);

// A picked day keeps the hour and minute, with the seconds at 0; a picked
// time keeps the day, with the seconds at 0.
QDateTime pontoManualComData(const QDateTime &atual, QDate dia);
QDateTime pontoManualComHora(const QDateTime &atual, QTime hora);

// Whether "Salvar" can be pressed.
bool podeSalvarPontoManual(const std::optional<qint64> &codigo, bool salvando);

}  // namespace qv
