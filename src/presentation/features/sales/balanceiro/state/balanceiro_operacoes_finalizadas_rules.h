#pragma once

// The rules of the finished-operations tab of the scale house: reading dates
// and numbers of the service's operation records, the order and search of the
// finished list, what each row says and offers, the weighings of an operation
// as the list ticket prints them, and the texts of the locked operations.
// Pure functions; nothing here reads the service.

#include "domain/entities/material_item.h"
#include "utils/receipts/balanceiro_item_print.h"

#include <QDateTime>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>

#include <optional>

namespace qv::balanceiro_finalizadas {

// ----- readers -----

// A whole number: a number written whole as it is, anything else through its
// text read as a decimal whole number; 0 when that fails ("12.0" gives 0).
qint64 toInt(const QJsonValue &value);
// An ISO 8601 date or date-time (T or a blank between them, an optional
// fraction of a second and zone); none for none or text that does not parse.
// A time with a zone keeps that zone (it is shown without conversion).
std::optional<QDateTime> parseBalanceiroData(const QJsonValue &value);
// The same after trimming; blank gives none.
std::optional<QDateTime> parseBalanceiroDateTime(const QJsonValue &value);
// A code as compared and sent: trimmed, upper case.
QString normalizarCodigo(const QString &codigo);

// ----- the finished list -----

// Whether the record is a finished load (`_tipo_registro` "CARGA" in any case).
bool isOperacaoCarga(const QJsonObject &operacao);
// The sort time: the first present of finalizado_em, saida_em, created_at;
// the epoch when none is present or the one present does not parse.
QDateTime momentoOrdenacao(const QJsonObject &operacao);
// Newest first.
QList<QJsonObject> ordenarMaisRecentesPrimeiro(QList<QJsonObject> operacoes);
// The entries the search shows: all for a blank query; otherwise those whose
// code, material summary, plate, client or marking responsible (or a load
// line's material) holds the query, trimmed and upper case, blanks inside kept.
QList<QJsonObject> filtrarOperacoes(const QList<QJsonObject> &operacoes, const QString &busca);
// The list without the entries of that code (load entries included).
QList<QJsonObject> semOperacaoDeCodigo(const QList<QJsonObject> &operacoes, const QString &codigo);

// ----- rows -----

// The date text of an entry: the first present of finalizado_em, created_at,
// criado_em; empty when none.
QString textoData(const QJsonObject &operacao);
// "dd/MM HH:mm" when the date text parses, else the text as it is.
QString rotuloData(const QJsonObject &operacao);
// A load's status ("_carga_status", else "status"), upper case.
QString statusCarga(const QJsonObject &operacao);
// A load's direction, trimmed, upper case; "SAIDA" when absent.
QString sentidoCarga(const QJsonObject &operacao);
// Second line of a load row: date, code, client, marking responsible, " · ".
QString detalheLinhaCarga(const QJsonObject &operacao);
// Second line of a weighing row: "12.5 kg" or "3 item(ns)", then " • client",
// then " • date".
QString detalheLinhaPesagem(const QJsonObject &operacao);

enum class AcaoOperacao {
    detalhe,
    imprimirCupomCarga,
    pdfCarga,
    verTermoCarga,
    gerarTermoCarga,
    imprimir,
    copiar,
    cancelarCarga,
    excluir,
};

struct EntradaMenuOperacao {
    AcaoOperacao acao;
    QString label;
    bool destrutiva = false;
    bool habilitada = true;

    bool operator==(const EntradaMenuOperacao &) const = default;
};

// What the signed-in user may do on the rows.
struct DireitosMenuOperacao {
    bool pdfCarga = false;        // AccessControl::canFilteredQuantity
    bool termoCarga = false;      // AccessControl::isMasterOrGerente
};

// The row menu of an entry, in its order.
QList<EntradaMenuOperacao> menuOperacao(const QJsonObject &operacao, DireitosMenuOperacao direitos, bool busy);

// ----- deletion -----

// The question asked before deleting.
QString perguntaExclusao(const QString &codigo);
// The notice after a deletion, from the counts the service answered.
QString mensagemExclusao(const QString &codigo, const QJsonObject &resposta);

// ----- the list of weighings -----

// A catalogue material by its identifier (both trimmed); none for a blank id.
std::optional<MaterialItem> findMaterialById(const QList<MaterialItem> &materiais, const QJsonValue &id);
// The material's name, else its display label, else "Material".
QString nomeMaterialImpressaoBalanceiro(const MaterialItem &material);
// The printed name of an item: the catalogue's, else its own name unless a
// placeholder such as "Material 12", else "Material #<id>", else "Material".
QString nomeMaterialImpressaoFromItem(const QJsonObject &item, const QList<MaterialItem> &materiais);
// The operation's items as weighings, numbered by their place in "itens"
// (a value that is not an item keeps its number); none without an item list.
std::optional<QList<BalanceiroPesagemLinha>> pesagensParaImpressao(const QJsonObject &operacao,
                                                                    const QList<MaterialItem> &materiais);

// ----- locked operations -----

// Second line of a locked card: client, "N itens", "1.234,50 kg", " · ".
QString detalheLinhaTrancada(const QJsonObject &operacao);
// Whether the card offers "Reabrir": the service's own `pode_reabrir` true,
// or the user's right.
bool ofereceReabrir(const QJsonObject &operacao, bool podeReabrir);
// A confirmation code from 1000 to 9999, from the system's secure source.
QString sortearCodigoReabertura();

}  // namespace qv::balanceiro_finalizadas
