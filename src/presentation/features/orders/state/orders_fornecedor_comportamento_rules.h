#pragma once

// What the supplier behaviour tab of the orders screen reads, counts and
// writes, as values: the status keys and cards, the counts of the cards, the
// row readers and number formats, the filter, the detail a row opens and the
// texts of a failed load. No widget: the tab, its table and its list read
// these.
//
// Rows are the service's behaviour objects after
// FornecedorComportamentoCalculator::refreshLista; their status is then one
// of "normal", "atencao", "risco", "insuficiente" and "sem_historico".

#include "domain/services/fornecedor_comportamento_calculator.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QtGlobal>
#include <QString>

#include <exception>

namespace qv {

struct OrdersFornecedorComportamentoTexts {
    static inline const QString kTitle = QStringLiteral("Comportamento");
    static inline const QString kCompactTitle = QStringLiteral("Comport.");
    static inline const QString kNotaDesktop =
        QStringLiteral("Comportamento por historico individual (nao usa prazo fixo).");
    static inline const QString kNotaCompacta = QStringLiteral("Historico individual (sem prazo fixo).");
    static inline const QString kAtualizar = QStringLiteral("Atualizar");
    static inline const QString kPesquisar = QStringLiteral("Pesquisar fornecedor");
    static inline const QString kBuscar = QStringLiteral("Buscar");
    static inline const QString kVazio = QStringLiteral("Nenhum fornecedor neste filtro.");
    static inline const QString kDicaAlca = QStringLiteral("Toque na alça abaixo para ver a lista de fornecedores.");
    static inline const QString kVerFornecedores = QStringLiteral("Ver fornecedores");
    // The handle's badge: "1 fornecedor", "2 fornecedores".
    static inline const QString kFornecedorSingular = QStringLiteral("fornecedor");
    static inline const QString kFornecedorPlural = QStringLiteral("fornecedores");
    static inline const QString kFornecedores = QStringLiteral("Fornecedores");
    static inline const QString kFechar = QStringLiteral("Fechar");
    static inline const QString kFornecedor = QStringLiteral("Fornecedor");
    static inline const QString kCliente = QStringLiteral("Cliente");
    static inline const QString kFalhaServidor = QStringLiteral(
        "Falha no servidor ao carregar comportamento. Tente Atualizar; se persistir, avise o suporte.");

    // The table's columns, left to right, and their share of the width.
    static inline const QString kColNome = QStringLiteral("Nome");
    static inline const QString kColStatus = QStringLiteral("Status");
    static inline const QString kColFreq = QStringLiteral("Freq.");
    static inline const QString kColDias = QStringLiteral("Dias");
    static inline const QString kColIndice = QStringLiteral("Indice");
    static inline const QString kColConf = QStringLiteral("Conf.");
    static inline const QString kColQtd = QStringLiteral("Qtd");

    // The metric tiles of a list card.
    static inline const QString kTileDias = QStringLiteral("Dias");
    static inline const QString kTileFreq = QStringLiteral("Freq");
    static inline const QString kTileIndice = QStringLiteral("Indice");
    static inline const QString kTileQtd = QStringLiteral("Qtd");
};

namespace fornecedor_comportamento {

// Status keys after the local refresh (compared lower-cased).
inline const QString kStatusNormal = QStringLiteral("normal");
inline const QString kStatusAtencao = QStringLiteral("atencao");
inline const QString kStatusRisco = QStringLiteral("risco");
inline const QString kStatusInsuficiente = QStringLiteral("insuficiente");
inline const QString kStatusSemHistorico = QStringLiteral("sem_historico");

// The status filter of the cards: one of the four filter keys below, or an
// empty text for every row.
enum class StatusCard { normal, atencao, risco, semHistorico, todos };

struct StatusCardInfo {
    StatusCard card;
    QString filter;  // empty for the all-rows card
    quint32 color;
    QString desktopLabel;
    QString compactLabel;
};

// The five cards in the order they are shown.
const QList<StatusCardInfo> &statusCards();
const StatusCardInfo &statusCardInfo(StatusCard card);
// The card that stands for a filter (the all-rows card for an unknown one).
StatusCard cardOfFilter(const QString &filter);

// What the cards count. The no-history card counts "insuficiente" and every
// other status (the calculator's "sem_historico" bucket); the all-rows card
// counts every row, so the first four always add up to it.
struct StatusCounts {
    int normal = 0;
    int atencao = 0;
    int risco = 0;
    int semHistorico = 0;
    int total = 0;

    int of(StatusCard card) const;
    bool operator==(const StatusCounts &other) const = default;
};
StatusCounts statusCountsOf(const FornecedorComportamentoResumo &resumo);

// Whether a lower-cased status belongs under a filter.
bool statusMatches(const QString &statusKey, const QString &filter);

// Readers. The first key, else (when it is absent or null) the second.
QJsonValue readValue(const QJsonObject &row, const QString &key, const QString &twin = {});
// The text of a value: a text as is, a number written out, a flag as
// "true"/"false", anything else empty.
QString textOf(const QJsonValue &value);
// An integer as it is, any other number truncated towards zero, a text
// holding a whole number; 0 otherwise.
qint64 intOf(const QJsonValue &value);

// Number formats: a number, or a text that reads as one with "." as decimal
// point, in the pt-BR "0.##" pattern (decimal comma, at most two decimals,
// no thousands separator); "-" for none and for a text that does not read.
QString fmtNum(const QJsonValue &value);
// The same with "d" after a shown number ("12,5d").
QString fmtDias(const QJsonValue &value);
// A count in the pt-BR pattern ("2.000").
QString fmtCount(qint64 value);

// One row as the views read it, its keys read and lower-cased once per load.
struct RowView {
    QString nome;
    QString nomeKey;    // lower-cased, for the search
    QString status;     // as received
    QString statusKey;  // lower-cased, for the filter and the status helpers
    QString freq;       // days format of the median, else the mean interval
    QString dias;       // days without trading as received, "-" when absent
    QString indice;     // decimal format
    QString confiabilidade;  // as received, empty when absent
    QString qtd;        // count format of the purchases analysed
    QString entidadeTipo;
    qint64 entidadeId = 0;
};
RowView rowViewOf(const QJsonObject &row);
QList<RowView> rowViewsOf(const QList<QJsonObject> &rows);

// The rows brought to today (FornecedorComportamentoCalculator::refreshLista),
// a long list in slices on the pool's threads, every slice as of one instant.
QList<QJsonObject> refreshedRows(const QList<QJsonObject> &rows);

// The rows that `lista` of the answer holds: its objects, in order; nothing
// when it is not a list.
QList<QJsonObject> listaOf(const QJsonObject &answer);

// The positions (in the rows' own order) of the rows under the filter whose
// name contains the query (trimmed and lower-cased; empty matches every name).
QList<int> filterRows(const QList<RowView> &rows, const QString &filter, const QString &query);

// What opening a row does.
struct DetailTarget {
    QString tipo;    // as written
    qint64 id = 0;

    // The detail and the evolution are asked only for a typed row with an id.
    bool fetches() const { return !tipo.isEmpty() && id > 0; }
    // Exactly "cliente" opens the client detail; any other spelling the panel.
    bool opensClient() const { return tipo == u"cliente" && id > 0; }
};
DetailTarget detailTargetOf(const QJsonObject &row);
// The objects of the evolution's "serie"; none when it is not a list.
QList<QJsonObject> serieOf(const QJsonObject &evolution);
// True only when "tendenciaReducao" is exactly true.
bool tendenciaReducaoOf(const QJsonObject &evolution);
// The text of the detail's "nome", else the row's, else the fallback (a blank
// name counts as none).
QString detailTitle(const QJsonObject &detail, const QJsonObject &row, const QString &fallback);

// The error text of a failed load: the fixed server text for a failure of the
// HTTP layer (connection, time-out, error status), the message of the
// service client's own failures, a readable text otherwise.
QString loadErrorText(const std::exception_ptr &error);

}  // namespace fornecedor_comportamento

}  // namespace qv
