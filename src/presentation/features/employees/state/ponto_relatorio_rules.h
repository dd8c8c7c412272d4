#pragma once

#include "domain/entities/ponto_colaborador_opcao.h"
#include "domain/entities/ponto_escala_config.h"
#include "domain/entities/ponto_jornada_config.h"
#include "domain/entities/ponto_periodo_range.h"
#include "domain/entities/ponto_relatorio.h"

#include <QDate>
#include <QJsonObject>
#include <QList>
#include <QSet>
#include <QString>

#include <optional>

namespace qv {

// The texts of the time report and its employee picker.
namespace PontoRelatorioTexts {
inline const QString kTituloPreview = QStringLiteral("Relatorio de Ponto");
inline const QString kFormatoPeriodo = QStringLiteral("dd/MM/yyyy");
inline const QString kSemBatidasAtivas = QStringLiteral("Nenhuma batida ativa no periodo para gerar relatorio.");
inline const QString kFalhaPrefixo = QStringLiteral("Falha ao gerar relatorio: ");
inline const QString kPeriodoCortado = QStringLiteral(
    "Periodo com muitos registros: a lista, os totais e o relatorio podem estar incompletos. Escolha um periodo "
    "menor.");
inline const QString kContinuar = QStringLiteral("Continuar");
inline const QString kCancelar = QStringLiteral("Cancelar");
inline const QString kTituloSeletor = QStringLiteral("Colaboradores no relatorio");
inline const QString kExplicacaoSeletor =
    QStringLiteral("Selecione quem incluir. Cada colaborador ficara em secao separada no PDF A4.");
inline const QString kMarcarTodos = QStringLiteral("Marcar todos");
inline const QString kDesmarcarTodos = QStringLiteral("Desmarcar todos");
inline const QString kGerarPdf = QStringLiteral("Gerar PDF");
}  // namespace PontoRelatorioTexts

// The employees the report can be made for: the options with at least one
// active punch among the loaded ones, in the options' order.
QList<PontoColaboradorOpcao> colaboradoresComRegistrosAtivos(const QList<QJsonObject> &registros,
                                                             const QList<PontoColaboradorOpcao> &opcoes);

// A picker row's title: the name, or the formatted reference when the name is
// blank. Its subtitle is the option's rotuloDropdown.
QString tituloOpcaoRelatorioPonto(const PontoColaboradorOpcao &opcao);

// The picker's selection, by selector key.
bool todasOpcoesSelecionadas(const QList<PontoColaboradorOpcao> &opcoes, const QSet<QString> &selecao);
// "Marcar todos" / "Desmarcar todos": empty when every option is selected,
// else every option's key.
QSet<QString> alternarTodasOpcoes(const QList<PontoColaboradorOpcao> &opcoes, const QSet<QString> &selecao);
// The selected options in the options' order.
QList<PontoColaboradorOpcao> opcoesSelecionadasRelatorio(const QList<PontoColaboradorOpcao> &opcoes,
                                                         const QSet<QString> &selecao);

// The schedule an employee's section is computed with: the stored one when
// it has days, else the default week of the journey for the employee's code
// (0 without one).
PontoEscalaConfig escalaRelatorioPonto(const PontoColaboradorOpcao &colaborador,
                                       const std::optional<PontoEscalaConfig> &guardada,
                                       const PontoJornadaConfig &jornada);

// One employee's section over the period, from that employee's active punches
// among the loaded ones; the days after `hoje` count as still to come.
PontoRelatorioColaboradorSecao secaoRelatorioPonto(const PontoColaboradorOpcao &colaborador,
                                                   const PontoPeriodoRange &periodo,
                                                   const std::optional<PontoEscalaConfig> &guardada,
                                                   const PontoJornadaConfig &jornada,
                                                   const QList<QJsonObject> &registros,
                                                   const QList<PontoColaboradorOpcao> &opcoes, const QDate &hoje);

}  // namespace qv
