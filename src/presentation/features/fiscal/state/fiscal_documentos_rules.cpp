/*
 * Turns the fiscal service's JSON into the texts and decisions used for issued documents, without
 * touching a widget or the network. Rows and the detail title share one formatter, and absent
 * values in a row become a dash. Typed text is checked before an action, and the reply is then
 * reduced to a title, a text and a success flag. Downloaded bytes are checked by file kind.
 */
#include "presentation/features/fiscal/state/fiscal_documentos_rules.h"

#include "core/utils/json_values.h"

#include <QJsonArray>
#include <QXmlStreamReader>

namespace qv {

using namespace Qt::StringLiterals;
using DocsRuleTexts = FiscalDocumentosTexts;

FiscalStatusTone fiscalStatusTone(const QString &status) {
    if (status == u"autorizado"_s) {
        return FiscalStatusTone::authorized;
    }
    if (status == u"cancelado"_s) {
        return FiscalStatusTone::cancelled;
    }
    if (status == u"rejeitado"_s) {
        return FiscalStatusTone::rejected;
    }
    return FiscalStatusTone::neutral;
}

bool fiscalDocumentoOffersCorrections(const QString &status) { return status == u"autorizado"_s; }

QString fiscalTextOrDash(const QJsonValue &value) {
    return jsonIsPresent(value) ? jsonTextForm(value) : DocsRuleTexts::kDash;
}

FiscalDocumentoRow fiscalDocumentoRow(const QJsonObject &item) {
    FiscalDocumentoRow row;
    row.id = jsonIdFromText(item.value("id"_L1));
    row.title = u"NF "_s + fiscalTextOrDash(item.value("numero"_L1)) + u" · Série "_s +
                fiscalTextOrDash(item.value("serie"_L1));
    row.subtitle = u"Pedido "_s + fiscalTextOrDash(item.value("external_pedido_id"_L1)) + u'\n' +
                   fiscalTextOrDash(item.value("chave_acesso"_L1));
    row.status = fiscalTextOrDash(item.value("status"_L1));
    // The tone is taken from the text already filled in, so a missing status shows "—" and falls
    // to neutral.
    row.tone = fiscalStatusTone(row.status);
    row.mock = jsonIsTrue(item.value("mock"_L1));
    return row;
}

QList<FiscalDocumentoRow> fiscalDocumentoRows(const QList<QJsonObject> &items) {
    QList<FiscalDocumentoRow> rows;
    rows.reserve(items.size());
    for (const QJsonObject &item : items) {
        rows.append(fiscalDocumentoRow(item));
    }
    return rows;
}

// No reply gives no document and no events. A "documento" that is missing or is not an object
// likewise leaves the optional empty, while the events are still read.
FiscalDocumentoDetalhe fiscalDocumentoDetalhe(const std::optional<QJsonObject> &reply) {
    FiscalDocumentoDetalhe detalhe;
    if (!reply) {
        return detalhe;
    }
    const QJsonValue documento = reply->value("documento"_L1);
    if (documento.isObject()) {
        detalhe.documento = documento.toObject();
    }
    detalhe.eventos = jsonObjects(reply->value("eventos"_L1));
    return detalhe;
}

QString fiscalDocumentoTitulo(const std::optional<QJsonObject> &documento, qint64 id) {
    const QJsonValue numero = documento ? documento->value("numero"_L1) : QJsonValue();
    // A number of blanks counts as unknown. With id 7, a blank numero gives "NF-e #7", while
    // numero 12 without a serie gives "NF 12 · Série —". A present number implies that documento
    // holds a value, so the dereference below relies on this test.
    if (jsonIsPresent(numero) && !jsonTextForm(numero).trimmed().isEmpty()) {
        return fiscalDocumentoRow(*documento).title;
    }
    return DocsRuleTexts::kDetailTitle + QString::number(id);
}

std::optional<QString> fiscalDocumentoMotivo(const QJsonObject &documento) {
    const QJsonValue motivo = documento.value("x_motivo"_L1);
    if (!jsonIsPresent(motivo)) {
        return std::nullopt;
    }
    return DocsRuleTexts::kMotivo + jsonTextForm(motivo);
}

QString fiscalEventoTitle(const QJsonObject &evento) {
    return jsonTextForm(evento.value("tipo_evento"_L1)) + u" · "_s + jsonTextForm(evento.value("c_stat"_L1));
}

QString fiscalEventoSubtitle(const QJsonObject &evento) {
    return jsonTextForm(evento.value("x_motivo"_L1)) + u'\n' + jsonTextForm(evento.value("created_at"_L1));
}

std::optional<QString> fiscalTextoAcao(const QString &typed) {
    const QString trimmed = typed.trimmed();
    // Length is measured after trimming: 14 letters and 3 trailing spaces are 17 characters typed
    // but are refused as 14. Spaces inside the text do count.
    if (trimmed.size() < kFiscalTextoMinimo) {
        return std::nullopt;
    }
    return trimmed;
}

FiscalAcaoOutcome fiscalAcaoOutcome(FiscalAcao acao, const std::optional<QJsonObject> &reply) {
    const bool cce = acao == FiscalAcao::cce;
    if (!reply) {
        return {DocsRuleTexts::kFailed, DocsRuleTexts::kNoReply, false};
    }
    FiscalAcaoOutcome outcome;
    // Success depends on "ok" alone; the text is chosen separately below, so a refused action can
    // still show the service's reason.
    outcome.success = jsonIsTrue(reply->value("ok"_L1));
    outcome.title = outcome.success ? (cce ? DocsRuleTexts::kCceDone : DocsRuleTexts::kCancelDone) : DocsRuleTexts::kFailed;
    const QJsonValue resultado = reply->value("resultado"_L1);
    // A "resultado" that is not an object is treated as giving no reason, and the choice moves on
    // to "error" and then to the fallback.
    const QJsonValue motivo = resultado.isObject() ? resultado.toObject().value("x_motivo"_L1) : QJsonValue();
    const QJsonValue error = reply->value("error"_L1);
    if (jsonIsPresent(motivo)) {
        outcome.text = jsonTextForm(motivo);
    } else if (jsonIsPresent(error)) {
        outcome.text = jsonTextForm(error);
    } else {
        outcome.text = cce ? DocsRuleTexts::kCceFallback : DocsRuleTexts::kCancelFallback;
    }
    return outcome;
}

QString fiscalArquivoNome(FiscalArquivo kind, qint64 id) {
    return kind == FiscalArquivo::danfe ? u"danfe_"_s + QString::number(id) + u".pdf"_s
                                        : u"nfe_"_s + QString::number(id) + u".xml"_s;
}

QString fiscalArquivoTipoMime(FiscalArquivo kind) {
    return kind == FiscalArquivo::danfe ? u"application/pdf"_s : u"application/xml"_s;
}

namespace {

// One well-formed document read to its end; a root element is required, so
// a body of plain text or JSON never passes.
bool fiscalXmlWellFormed(const QByteArray &bytes) {
    QXmlStreamReader reader(bytes);
    bool sawRoot = false;
    // atEnd() also becomes true after a parse error, so malformed or truncated input ends the loop
    // and is then caught by hasError().
    while (!reader.atEnd()) {
        if (reader.readNext() == QXmlStreamReader::StartElement) {
            sawRoot = true;
        }
    }
    return !reader.hasError() && sawRoot;
}

}  // namespace

bool fiscalArquivoValido(FiscalArquivo kind, const std::optional<QByteArray> &bytes) {
    // Settles absence and emptiness first, since both checks below dereference the optional.
    if (!bytes || bytes->isEmpty()) {
        return false;
    }
    if (kind == FiscalArquivo::danfe) {
        return bytes->startsWith("%PDF-");
    }
    return fiscalXmlWellFormed(*bytes);
}

}  // namespace qv
