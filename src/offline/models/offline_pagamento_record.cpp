/*
 * Reads payee data from three JSON shapes into one record and writes one of those shapes back. The
 * two readers of service rows accept positive ids only, drop a row whose formatted name is empty,
 * and settle on a single payment kind, filling the payment fields of that kind alone. The third
 * reader and the writer form a pair for stored data: there negative ids and empty names pass, and
 * payment fields are kept whatever the kind is. The text helpers bring missing, null and blank
 * values to one form, so the readers need to test for empty text only.
 */
#include "offline/models/offline_pagamento_record.h"

#include "core/utils/json_values.h"
#include "utils/pix/payment_beneficiary_rules.h"

namespace qv {

namespace {

std::optional<qint64> recordIdOf(const QJsonValue &value) { return jsonIdFromText(value); }

// A missing or null name reaches the formatter as no value, not as the text form of null. The two
// readers of service rows then drop the record if the formatted name comes back empty.
QString recordNameOf(const QJsonValue &value) {
    if (value.isUndefined() || value.isNull()) {
        return PaymentBeneficiaryRules::formatNameDisplay(std::nullopt);
    }
    return PaymentBeneficiaryRules::formatNameDisplay(jsonTextForm(value));
}

// Missing, null and blank values all end as the empty text. Placeholders stay in; cleanText is the
// one that removes them.
QString recordTrimmedText(const QJsonValue &value) {
    if (value.isUndefined() || value.isNull()) {
        return QString();
    }
    return jsonTextForm(value).trimmed();
}

// The label of the service's key type word; none for a word that names no type.
std::optional<QString> pixLabelFromApi(const QJsonValue &value) {
    const QString w = recordTrimmedText(value).toLower();
    if (w.isEmpty()) {
        return std::nullopt;
    }
    if (w == u"celular" || w == u"telefone" || w == u"phone") {
        return QStringLiteral("Celular");
    }
    if (w == u"cpf") {
        return QStringLiteral("CPF");
    }
    if (w == u"cnpj") {
        return QStringLiteral("CNPJ");
    }
    if (w == u"aleatoria" || w == u"chave aleatoria") {
        return QStringLiteral("Chave aleatoria");
    }
    if (w == u"conta" || w == u"conta bancaria") {
        return QStringLiteral("Conta bancaria");
    }
    // A substring test, so "email" and "e-mail" both match without an entry each.
    if (w.contains(u"mail")) {
        return QStringLiteral("E-mail");
    }
    return std::nullopt;
}

// Keeps "no value" as nullopt instead of an optional that holds an empty text.
std::optional<QString> recordNonEmpty(const QString &text) {
    return text.isEmpty() ? std::nullopt : std::optional<QString>(text);
}

}  // namespace

OfflinePaymentKind parseOfflinePaymentKind(const std::optional<QString> &text) {
    const QString t = text.value_or(QString()).trimmed().toLower();
    if (t == u"pix") {
        return OfflinePaymentKind::pix;
    }
    if (t == u"conta") {
        return OfflinePaymentKind::conta;
    }
    return OfflinePaymentKind::none;
}

QString offlinePaymentKindText(OfflinePaymentKind kind) {
    switch (kind) {
    case OfflinePaymentKind::pix:
        return QStringLiteral("pix");
    case OfflinePaymentKind::conta:
        return QStringLiteral("conta");
    case OfflinePaymentKind::none:
        break;
    }
    return QString();
}

// The kind alone is not enough: a record marked pix with a missing or blank key has nothing to pay
// to, and displaySubtitle then ends at its closing text.
bool OfflinePagamentoRecord::hasPix() const {
    return paymentKind == OfflinePaymentKind::pix && !chavePix.value_or(QString()).trimmed().isEmpty();
}

// One of the two numbers is enough, the same test by which fromApiMap accepts an account.
bool OfflinePagamentoRecord::hasConta() const {
    return paymentKind == OfflinePaymentKind::conta &&
           (!agencia.value_or(QString()).trimmed().isEmpty() || !conta.value_or(QString()).trimmed().isEmpty());
}

// Type "CPF" with key "123" gives "CPF: 123", and just "123" without a type. Branch "12" and
// account "345" without a bank name give "Ag 12 · Cc 345".
QString OfflinePagamentoRecord::displaySubtitle() const {
    if (hasPix()) {
        const QString type = tipoChavePix.value_or(QString()).trimmed();
        const QString key = chavePix.value_or(QString()).trimmed();
        return type.isEmpty() ? key : type + QStringLiteral(": ") + key;
    }
    if (hasConta()) {
        const QString bank = bancoNome.value_or(QString()).trimmed();
        const QString rest = QStringLiteral("Ag ") + agencia.value_or(QString()).trimmed() + QStringLiteral(" · Cc ") +
                             conta.value_or(QString()).trimmed();
        return bank.isEmpty() ? rest : bank + QStringLiteral(" · ") + rest;
    }
    return QStringLiteral("Sem PIX ou conta");
}

std::optional<QString> OfflinePagamentoRecord::cleanText(const QJsonValue &value) {
    if (value.isUndefined() || value.isNull()) {
        return std::nullopt;
    }
    const QString t = jsonTextForm(value).trimmed();
    // Upper case serves the comparison only: "nao_informado" is dropped, while a text that is kept
    // goes back in its own letter case.
    const QString upper = t.toUpper();
    if (t.isEmpty() || upper == u"NAO_INFORMADO" || upper == u"NÃO INFORMADO") {
        return std::nullopt;
    }
    return t;
}

// Goes the opposite way of pixLabelFromApi: "CPF" becomes "cpf", "E-mail" becomes "email" and
// "Chave aleatoria" becomes "aleatoria". A missing label falls to the last return.
QString OfflinePagamentoRecord::mapPixTypeToApi(const std::optional<QString> &label) {
    const QString t = label.value_or(QString()).trimmed().toLower();
    if (t == u"cpf" || t == u"cnpj" || t == u"celular") {
        return t;
    }
    if (t == u"e-mail" || t == u"email") {
        return QStringLiteral("email");
    }
    if (t == u"chave aleatoria") {
        return QStringLiteral("aleatoria");
    }
    return QStringLiteral("celular");
}

std::optional<OfflinePagamentoRecord> OfflinePagamentoRecord::fromApiMap(const QJsonObject &row) {
    const auto id = recordIdOf(row.value(QLatin1String("id")));
    // Negative ids belong to records made on this computer, so a service row with one, with zero
    // or with no readable id is refused.
    if (!id || *id <= 0) {
        return std::nullopt;
    }
    OfflinePagamentoRecord r;
    r.id = *id;
    r.nomeCompleto = recordNameOf(row.value(QLatin1String("nome_completo")));
    if (r.nomeCompleto.isEmpty()) {
        return std::nullopt;
    }
    r.cpfCnpj = cleanText(row.value(QLatin1String("cpf_cnpj")));
    r.telefone = cleanText(row.value(QLatin1String("telefone")));
    const QJsonValue pix = row.value(QLatin1String("pix_principal"));
    const QJsonValue conta = row.value(QLatin1String("conta_principal"));
    // PIX is tried first: a row with both a key and an account becomes pix, and its account fields
    // stay unset. A pix_principal with a blank key counts as absent, and the account is looked at
    // next.
    if (pix.isObject() && !recordTrimmedText(pix.toObject().value(QLatin1String("chave_pix"))).isEmpty()) {
        r.paymentKind = OfflinePaymentKind::pix;
        r.chavePix = recordTrimmedText(pix.toObject().value(QLatin1String("chave_pix")));
        r.tipoChavePix = pixLabelFromApi(pix.toObject().value(QLatin1String("tipo_chave_pix")));
        return r;
    }
    if (conta.isObject()) {
        const QJsonObject c = conta.toObject();
        const QString agencia = recordTrimmedText(c.value(QLatin1String("agencia")));
        const QString numero = recordTrimmedText(c.value(QLatin1String("conta")));
        if (!agencia.isEmpty() || !numero.isEmpty()) {
            r.paymentKind = OfflinePaymentKind::conta;
            // One of these two can be an empty text here rather than nullopt. toPayloadMap leaves
            // it out, so it reads back as nullopt and operator== then tells the two records apart.
            r.agencia = agencia;
            r.conta = numero;
            r.bancoNome = cleanText(c.value(QLatin1String("banco_nome")));
            r.bancoCodigo = cleanText(c.value(QLatin1String("banco_codigo")));
            r.tipoConta = cleanText(c.value(QLatin1String("tipo_conta")));
            return r;
        }
    }
    // A payee with neither PIX nor account is still a valid record, of kind none.
    return r;
}

std::optional<OfflinePagamentoRecord> OfflinePagamentoRecord::fromPagamentosDadosMap(const QJsonObject &row) {
    const auto id = recordIdOf(row.value(QLatin1String("id")));
    if (!id || *id <= 0) {
        return std::nullopt;
    }
    QJsonValue name;
    // The order is the priority. The first key that is present and not null gives the name, even
    // if its text is empty; with no such key, name stays null and recordNameOf deals with it.
    for (const char *key : {"nome_completo", "nome_fornecedor", "nome_pix", "beneficiario"}) {
        if (row.contains(QLatin1String(key)) && !row.value(QLatin1String(key)).isNull()) {
            name = row.value(QLatin1String(key));
            break;
        }
    }
    OfflinePagamentoRecord r;
    r.id = *id;
    r.nomeCompleto = recordNameOf(name);
    if (r.nomeCompleto.isEmpty()) {
        return std::nullopt;
    }
    r.cpfCnpj = cleanText(row.value(QLatin1String("cpf_cnpj")));
    r.telefone = cleanText(row.value(QLatin1String("telefone")));
    const QString type = recordTrimmedText(row.value(QLatin1String("tipo_pagamento"))).toLower();
    const QString key = recordTrimmedText(row.value(QLatin1String("chave_pix")));
    const QString agencia = recordTrimmedText(row.value(QLatin1String("agencia")));
    const QString conta = recordTrimmedText(row.value(QLatin1String("conta")));
    const QString banco = recordTrimmedText(row.value(QLatin1String("banco_codigo")));
    auto asConta = [&] {
        r.paymentKind = OfflinePaymentKind::conta;
        r.bancoNome = cleanText(row.value(QLatin1String("banco_nome")));
        r.tipoConta = cleanText(row.value(QLatin1String("tipo_conta")));
        r.bancoCodigo = recordNonEmpty(banco);
        r.agencia = agencia;
        r.conta = conta;
    };
    // An explicit "banco" settles the kind even when the numbers are blank; hasConta() then still
    // answers false.
    if (type == u"banco") {
        // Without an explicit type, an account needs all three bank fields. Bank "1", branch "12",
        // no account number and key "123" make a pix record; with the account number filled in,
        // the row becomes conta and the key is not kept. A row that lands here without a key stays
        // none.
        asConta();
    } else if (type == u"pix" || banco.isEmpty() || agencia.isEmpty() || conta.isEmpty()) {
        if (!key.isEmpty()) {
            r.paymentKind = OfflinePaymentKind::pix;
            r.chavePix = key;
            r.tipoChavePix = pixLabelFromApi(row.value(QLatin1String("tipo_chave_pix")));
        }
    } else {
        asConta();
    }
    return r;
}

std::optional<OfflinePagamentoRecord> OfflinePagamentoRecord::fromPayloadMap(const QJsonObject &map) {
    // Zero stands for a missing or unreadable id. Negative ids pass, since stored records may not
    // have reached the service yet.
    const qint64 id = recordIdOf(map.value(QLatin1String("id"))).value_or(0);
    if (id == 0) {
        return std::nullopt;
    }
    OfflinePagamentoRecord r;
    r.id = id;
    const QJsonValue kind = map.value(QLatin1String("payment_kind"));
    r.paymentKind = parseOfflinePaymentKind(kind.isString() ? std::optional(kind.toString()) : std::nullopt);
    r.nomeCompleto = recordNameOf(map.value(QLatin1String("nome_completo")));
    r.cpfCnpj = cleanText(map.value(QLatin1String("cpf_cnpj")));
    r.telefone = cleanText(map.value(QLatin1String("telefone")));
    r.chavePix = cleanText(map.value(QLatin1String("chave_pix")));
    // The stored value is already the display label, so it does not go through pixLabelFromApi.
    r.tipoChavePix = cleanText(map.value(QLatin1String("tipo_chave_pix")));
    r.bancoNome = cleanText(map.value(QLatin1String("banco_nome")));
    r.bancoCodigo = cleanText(map.value(QLatin1String("banco_codigo")));
    r.agencia = cleanText(map.value(QLatin1String("agencia")));
    r.conta = cleanText(map.value(QLatin1String("conta")));
    r.tipoConta = cleanText(map.value(QLatin1String("tipo_conta")));
    r.pendingSync = jsonIsTrue(map.value(QLatin1String("pending_sync")));
    return r;
}

QJsonObject OfflinePagamentoRecord::toPayloadMap() const {
    QJsonObject map;
    map.insert(QStringLiteral("id"), id);
    map.insert(QStringLiteral("nome_completo"), nomeCompleto);
    // Absent and empty fields leave no key in the map, and fromPayloadMap reads a missing key as
    // nullopt.
    auto put = [&](const char *key, const std::optional<QString> &value) {
        if (value && !value->isEmpty()) {
            map.insert(QLatin1String(key), *value);
        }
    };
    put("cpf_cnpj", cpfCnpj);
    put("telefone", telefone);
    map.insert(QStringLiteral("payment_kind"), offlinePaymentKindText(paymentKind));
    put("chave_pix", chavePix);
    put("tipo_chave_pix", tipoChavePix);
    put("banco_nome", bancoNome);
    put("banco_codigo", bancoCodigo);
    put("agencia", agencia);
    put("conta", conta);
    put("tipo_conta", tipoConta);
    // An id below 1 counts as waiting too: a record with id -5 and pendingSync false is written
    // with the flag and comes back with pendingSync true.
    if (waitsForUpload()) {
        map.insert(QStringLiteral("pending_sync"), true);
    }
    return map;
}

}  // namespace qv
