/*
 * Builds the console's display lines from the service's JSON replies, reads its numbering fields,
 * and follows one queued emission from payload to final message. For an emission,
 * fiscalMockPayload gives the body to queue, fiscalRequisicaoId picks the id out of the reply,
 * fiscalRequisicaoStatus and fiscalRequisicaoFinal judge each poll, and fiscalFilaOutcome sums up
 * the first and last replies. Replies are optional throughout, an empty one standing for no
 * answer. Nothing is kept between calls.
 */
#include "presentation/features/fiscal/state/fiscal_microservico_rules.h"

#include "core/utils/json_values.h"

#include <QJsonArray>

namespace qv {

using namespace Qt::StringLiterals;
using MsRuleTexts = FiscalMicroservicoTexts;

QString fiscalTextOrNull(const QJsonValue &value) {
    return jsonIsPresent(value) ? jsonTextForm(value) : u"null"_s;
}

QString fiscalHealthText(const std::optional<QJsonObject> &health) {
    // Only a missing reply gives this text. An empty object still yields a full line: "ok=null
    // sefaz=null mock=null tpAmb=2 port=null".
    if (!health) {
        return MsRuleTexts::kNoHealth;
    }
    const QJsonValue tpAmb = health->value("sefaz_tp_amb"_L1);
    return u"ok="_s + fiscalTextOrNull(health->value("ok"_L1)) + u" sefaz="_s +
           fiscalTextOrNull(health->value("sefaz"_L1)) + u" mock="_s + fiscalTextOrNull(health->value("mock"_L1)) +
           u" tpAmb="_s + (jsonIsPresent(tpAmb) ? jsonTextForm(tpAmb) : u"2"_s) + u" port="_s +
           fiscalTextOrNull(health->value("port"_L1));
}

namespace {

// toInt reports failure through ok for blank text, for "12a" and for numbers beyond the range of
// int, so the callers can put their own default in place of all three.
std::optional<int> fiscalWholeNumber(const QString &text) {
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    return ok ? std::optional<int>(value) : std::nullopt;
}

// toObject gives an empty object when the key is missing or holds something else, so a chained
// lookup ends in an undefined value and needs no check in between.
QJsonObject fiscalObjectAt(const std::optional<QJsonObject> &reply, QLatin1StringView key) {
    return reply ? reply->value(key).toObject() : QJsonObject();
}

}  // namespace

// The default replaces only text that does not read: " 5 " gives 5 and "" gives 1, but a typed 0
// stays 0.
int fiscalSerieFromField(const QString &text) { return fiscalWholeNumber(text).value_or(1); }

int fiscalUltimoNumeroFromField(const QString &text) { return fiscalWholeNumber(text).value_or(0); }

QString fiscalNumeracaoRow(const QJsonObject &row) {
    return u"Serie "_s + fiscalTextOrNull(row.value("serie"_L1)) + u" · ultimo "_s +
           fiscalTextOrNull(row.value("ultimo_numero"_L1)) + u" · amb "_s + fiscalTextOrNull(row.value("ambiente"_L1));
}

QString fiscalCertificadoTitle(const QJsonObject &row) {
    return u"Cert #"_s + fiscalTextOrNull(row.value("id"_L1)) + u" · "_s + jsonTextForm(row.value("subject_cn"_L1));
}

QString fiscalCertificadoSubtitle(const QJsonObject &row) {
    const QJsonValue cnpj = row.value("cnpj"_L1);
    return u"ativo="_s + fiscalTextOrNull(row.value("ativo"_L1)) + u" cnpj="_s +
           (jsonIsPresent(cnpj) ? jsonTextForm(cnpj) : MsRuleTexts::kDash);
}

QString fiscalRequisicaoTitle(const QJsonObject &row) {
    return u"#"_s + fiscalTextOrNull(row.value("id"_L1)) + u' ' + fiscalTextOrNull(row.value("status"_L1));
}

QString fiscalRequisicaoSubtitle(const QJsonObject &row) {
    const QJsonValue documento = row.value("documento_id"_L1);
    return u"doc="_s + (jsonIsPresent(documento) ? jsonTextForm(documento) : MsRuleTexts::kDash) + u" · "_s +
           jsonTextForm(row.value("erro"_L1));
}

QJsonObject fiscalMockPayload(int serie) {
    // The amounts agree with each other: 10 units at 1.5 make the 15.0 of "v_prod". Change them
    // together.
    const QJsonObject item{{"c_prod", "TESTE"}, {"descricao", "Item mock Fase 2"}, {"ncm", "72044900"},
                           {"cfop", "5102"},    {"u_com", "KG"},                   {"q_com", 10},
                           {"v_un_com", 1.5},   {"v_prod", 15.0}};
    return {{"ambiente", 2}, {"serie", serie}, {"itens", QJsonArray{item}}};
}

std::optional<qint64> fiscalRequisicaoId(const std::optional<QJsonObject> &reply) {
    const QJsonValue id = fiscalObjectAt(reply, "requisicao"_L1).value("id"_L1);
    return jsonIsPresent(id) ? jsonIdFromText(id) : std::nullopt;
}

std::optional<QString> fiscalRequisicaoStatus(const std::optional<QJsonObject> &poll) {
    // The object check keeps two cases apart: a poll without a request gives none, while a request
    // without a status gives the word "null". fiscalFilaOutcome falls back to the enqueue's status
    // only in the first case.
    if (!poll || !poll->value("requisicao"_L1).isObject()) {
        return std::nullopt;
    }
    return fiscalTextOrNull(poll->value("requisicao"_L1).toObject().value("status"_L1));
}

// The match is exact and case-sensitive; other texts, "null" included, count as not final.
bool fiscalRequisicaoFinal(const QString &status) { return status == u"concluido"_s || status == u"erro"_s; }

FiscalFilaOutcome fiscalFilaOutcome(const std::optional<QJsonObject> &enqueue,
                                    const std::optional<QJsonObject> &lastPoll) {
    // The id comes from the enqueue reply alone, so a poll cannot make up for a missing one. With
    // id 7 and status "pendente" in that reply and no poll, the message is "Requisicao 7 →
    // pendente" and no error; a last poll saying "erro" replaces the status and sets the error.
    const std::optional<qint64> id = fiscalRequisicaoId(enqueue);
    if (!id) {
        return {MsRuleTexts::kEnqueueFailed, true};
    }
    // The last poll's status; when no poll was answered, the one the queue
    // gave when it took the request.
    const QString status = fiscalRequisicaoStatus(lastPoll).value_or(
        fiscalTextOrNull(fiscalObjectAt(enqueue, "requisicao"_L1).value("status"_L1)));
    QString message = u"Requisicao "_s + QString::number(*id) + u" → "_s + status;
    // The key is under "documento", which sits beside "requisicao" in the poll. Without a poll or
    // a document the lookup runs on an empty object, and the extra line is added only for
    // non-empty text.
    const QString chave = jsonTextForm(fiscalObjectAt(lastPoll, "documento"_L1).value("chave_acesso"_L1));
    if (!chave.isEmpty()) {
        message += u"\nChave: "_s + chave;
    }
    return {message, status == u"erro"_s};
}

}  // namespace qv
