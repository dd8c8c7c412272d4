#pragma once

// What one punch of the time-clock tab's list says: its texts, its badges in
// the order each layout shows them, its notes and the actions it offers.
// Colours and geometry are the row widget's; this is the punch's content only.
#include "domain/entities/desvio_batida.h"
#include "domain/entities/ponto_categoria_invalidacao.h"
#include "domain/entities/ponto_registro_metadados.h"
#include "domain/entities/tipo_batida_ponto.h"

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

namespace qv {

// The kind of a badge; the row widget colours it by kind.
enum class PontoBadgeTipo {
    invalidada,
    categoria,
    pendenteRh,
    confirmadaRh,
    manual,
    modo,
    duplicada,
    entrada,
    saidaIntervalo,
    voltaIntervalo,
    saida,
    extra,
    desvio,
};

struct PontoBadge {
    PontoBadgeTipo tipo = PontoBadgeTipo::modo;
    QString texto;
    QString tooltip;  // empty: none

    bool operator==(const PontoBadge &other) const = default;
};

enum class PontoRegistroAcao { historico, invalidar, confirmarRh, reativar };

struct PontoRegistroAcaoItem {
    PontoRegistroAcao acao = PontoRegistroAcao::historico;
    QString tooltip;

    bool operator==(const PontoRegistroAcaoItem &other) const = default;
};

// Texts of the punch list.
namespace PontoRegistroLinhaTexts {
inline const QString kRegistro = QStringLiteral("Registro");
inline const QString kSemValor = QStringLiteral("-");
inline const QString kSeparador = QStringLiteral(" \u00B7 ");
inline const QString kInvalidada = QStringLiteral("INVALIDADA");
inline const QString kBatidaInvalidada = QStringLiteral("Batida invalidada");
inline const QString kPendenteRh = QStringLiteral("PENDENTE RH");
inline const QString kConfirmadaRh = QStringLiteral("CONFIRMADA RH");
inline const QString kConfirmadoPor = QStringLiteral("Confirmado por ");
inline const QString kConfirmadoPeloRh = QStringLiteral("Confirmado pelo RH");
inline const QString kManual = QStringLiteral("Manual");
inline const QString kIncluidoManualmente = QStringLiteral("Registro incluido manualmente");
inline const QString kPor = QStringLiteral("por ");
inline const QString kMotivo = QStringLiteral("Motivo: ");
inline const QString kDuplicada = QStringLiteral("Duplicada");
inline const QString kDuplicadaTooltip = QStringLiteral("Registro repetido proximo da batida base (");
inline const QString kExtraTooltip =
    QStringLiteral("Batida alem da sequencia esperada (entrada/intervalo/saida). Nao e hora extra.");
inline const QString kInvalidadoPor = QStringLiteral("Invalidado por ");
inline const QString kAguardandoRh = QStringLiteral("Aguardando confirmacao do RH");
inline const QString kIncluidoPor = QStringLiteral("Incluido por ");
inline const QString kHistorico = QStringLiteral("Historico da batida");
inline const QString kInvalidarBatida = QStringLiteral("Invalidar batida");
inline const QString kInvalidarDuplicata = QStringLiteral("Invalidar duplicata");
inline const QString kConfirmarInvalidacao = QStringLiteral("Confirmar invalidacao");
inline const QString kReativarBatida = QStringLiteral("Reativar batida");
inline const QString kVazio = QStringLiteral("Nenhum registro no periodo selecionado.");
}  // namespace PontoRegistroLinhaTexts

// The formats of the punch list.
inline const QString kPontoFormatoDataHora = QStringLiteral("dd/MM/yyyy HH:mm");
inline const QString kPontoFormatoData = QStringLiteral("dd/MM/yyyy");
inline const QString kPontoFormatoHora = QStringLiteral("HH:mm");

// What the list knows besides the punch: the maps of the shown punches by id,
// the names by reference, whether the user manages HR, and how the list
// shows its punches (the employee-detail list of the wide tab, or the list of
// everybody that names each punch's employee).
struct PontoRegistroLinhaContexto {
    QHash<qint64, BatidaClassificada> classificacao;
    QHash<qint64, PontoRegistroMetadados> metadados;
    QHash<qint64, DesvioBatida> desvios;
    QHash<QString, QString> nomesPorRef;
    bool gestorRh = false;
    bool detalheColaborador = false;
    bool exibirIdentidadeColaborador = true;
};

struct PontoRegistroLinha {
    std::optional<qint64> id;

    // Title: the name, else the formatted reference, else "Registro".
    QString titulo;
    // The formatted reference ("-" without a reference); shown beside the
    // name only when the punch has a name.
    QString referenciaFmt;
    bool temNome = false;
    // "dd/MM/yyyy HH:mm"; unreadable: the raw "data_hora", else "-".
    QString dataHoraTexto;
    // The compact row's main text: title, reference (beside a name) and
    // date-time, joined by " · ".
    QString textoCompacto;
    // The card layout's large time and the date under it.
    QString horaTexto;
    QString dataTexto;

    bool invalidada = false;  // drawn faded
    bool duplicata = false;
    bool manual = false;

    // Compact row: the badges before the actions, then those after them.
    QList<PontoBadge> badgesAntesAcoes;
    QList<PontoBadge> badgesDepoisAcoes;
    // Card layout: every badge in its order.
    QList<PontoBadge> badgesCartao;

    // Card layout only: who invalidated, why, who confirmed or that HR has
    // yet to; empty when there is nothing to say.
    QString notaInvalidacao;
    // Both layouts: who entered the manual punch and why; empty otherwise.
    QString notaManual;

    // None without an id.
    QList<PontoRegistroAcaoItem> acoes;
    // What the history sheet names the punch by.
    QString textoBatida;
    // The category the invalidation dialog starts at.
    PontoCategoriaInvalidacao categoriaInicial = PontoCategoriaInvalidacao::batidaIncorreta;

    // As the list was told (copied from the context).
    bool detalheColaborador = false;
    bool exibirIdentidadeColaborador = true;

    bool operator==(const PontoRegistroLinha &other) const = default;
};

// The content of one punch of the list.
PontoRegistroLinha montarLinhaRegistro(const QJsonObject &registro, const PontoRegistroLinhaContexto &ctx);

// The card layout's time and date texts of a punch without a readable time:
// the raw text, or its part from position 11 on (time) and its first 10
// characters (date) when it is long enough.
QString pontoHoraTextoBruto(const QString &bruto);
QString pontoDataTextoBruto(const QString &bruto);

}  // namespace qv
