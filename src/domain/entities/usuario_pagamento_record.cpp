/*
 * Answers questions about a payee by looking up keys in its JSON object at each call, with no
 * cache or shared state. Plain fields pass through text and are then trimmed, lower-cased or
 * replaced by an alias; nested entries pass through jsonObjects or objectOrObjects. id, hasPhoto
 * and documentosCount consult several sources in a fixed order and stop at the first that answers.
 */
#include "domain/entities/usuario_pagamento_record.h"

#include "core/utils/json_values.h"

#include <QJsonArray>

namespace qv {
namespace {

// Wraps a single object in a list, so callers loop the same way over both forms of a main entry.
QList<QJsonObject> objectOrObjects(const QJsonValue &value) {
    if (value.isObject()) {
        return {value.toObject()};
    }
    return jsonObjects(value);
}

}  // namespace

qint64 UsuarioPagamentoRecord::lenientId(const QJsonValue &value) {
    if (value.isDouble()) {
        return jsonInteger(value).value_or(0);
    }
    if (value.isString()) {
        bool ok = false;
        // The whole trimmed text must be an integer that fits: " 42 " gives 42, while "42a", "4.2"
        // and an overflowing number give 0.
        const qint64 parsed = value.toString().trimmed().toLongLong(&ok);
        return ok ? parsed : 0;
    }
    return 0;
}

qint64 UsuarioPagamentoRecord::id(const QJsonObject &payee) {
    const qint64 own = lenientId(payee.value(kId));
    if (own > 0) {
        return own;
    }
    // PIX entries come before accounts, and owners of 0 or less are passed over. With no own id, a
    // PIX owner of 0 and an account owner of 7, the result is 7.
    for (const QString &key : {kPixPrincipal, kContaPrincipal}) {
        for (const QJsonObject &entry : objectOrObjects(payee.value(key))) {
            const qint64 owner = lenientId(entry.value(kUsuarioId));
            if (owner > 0) {
                return owner;
            }
        }
    }
    // With no owner found the original value goes back, so the result can be negative as well as
    // 0; test for greater than 0, not for equality with 0.
    return own;
}

QString UsuarioPagamentoRecord::text(const QJsonObject &object, const QString &key) {
    return jsonTextForm(object.value(key));
}

QString UsuarioPagamentoRecord::nomeCompleto(const QJsonObject &payee) {
    if (jsonIsPresent(payee.value(kNomeCompleto))) {
        return text(payee, kNomeCompleto);
    }
    return text(payee, kNome);
}

QString UsuarioPagamentoRecord::documento(const QJsonObject &payee) {
    const QString value = text(payee, kCpfCnpj).trimmed();
    // The upper-case copy serves just the comparison, so "nao_informado" also counts as a marker
    // while a real value is returned in its own case.
    const QString upper = value.toUpper();
    if (upper == QStringLiteral("NAO_INFORMADO") || upper == QString::fromUtf8("NÃO INFORMADO")) {
        return {};
    }
    return value;
}

QString UsuarioPagamentoRecord::telefone(const QJsonObject &payee) { return text(payee, kTelefone).trimmed(); }

std::optional<QJsonObject> UsuarioPagamentoRecord::endereco(const QJsonObject &payee) {
    const QJsonValue value = payee.value(kEndereco);
    if (!value.isObject()) {
        return std::nullopt;
    }
    return value.toObject();
}

QString UsuarioPagamentoRecord::enderecoEstado(const QJsonObject &address) {
    // The key's presence decides, not its content: an `estado` that is null or empty gives empty
    // text and `uf` is not read.
    if (address.contains(kEstado)) {
        return text(address, kEstado);
    }
    return text(address, QStringLiteral("uf"));
}

bool UsuarioPagamentoRecord::hasEndereco(const QJsonObject &payee) {
    const std::optional<QJsonObject> address = endereco(payee);
    if (!address) {
        return false;
    }
    // One non-blank key is enough. An address with nothing but a `cep`, `bairro` or `numero` does
    // not count.
    for (const char *key : {"logradouro", "rua", "street", "cidade", "city"}) {
        if (!text(*address, QLatin1String(key)).trimmed().isEmpty()) {
            return true;
        }
    }
    return false;
}

QList<QJsonObject> UsuarioPagamentoRecord::pixKeys(const QJsonObject &payee) { return jsonObjects(payee.value(kPix)); }

QList<QJsonObject> UsuarioPagamentoRecord::contas(const QJsonObject &payee) {
    return jsonObjects(payee.value(kContas));
}

QList<QJsonObject> UsuarioPagamentoRecord::pixPrincipal(const QJsonObject &payee) {
    return objectOrObjects(payee.value(kPixPrincipal));
}

QList<QJsonObject> UsuarioPagamentoRecord::contaPrincipal(const QJsonObject &payee) {
    return objectOrObjects(payee.value(kContaPrincipal));
}

bool UsuarioPagamentoRecord::isPrincipal(const QJsonObject &entry) { return jsonIsTrue(entry.value(kPrincipal)); }

QString UsuarioPagamentoRecord::tipoChavePix(const QJsonObject &pixEntry) {
    return text(pixEntry, kTipoChavePix).trimmed().toLower();
}

// Relies on tipoChavePix having trimmed and lower-cased the type, so " CPF " matches too.
bool UsuarioPagamentoRecord::isDocumentKey(const QJsonObject &pixEntry) {
    const QString type = tipoChavePix(pixEntry);
    return type == QStringLiteral("cpf") || type == QStringLiteral("cnpj");
}

QString UsuarioPagamentoRecord::primeiraChavePix(const QJsonObject &payee) {
    // "k1, k2" gives "k1"; a text without a comma is returned whole, and an empty one stays empty.
    return text(payee, kChavesPix).section(QLatin1Char(','), 0, 0).trimmed();
}

bool UsuarioPagamentoRecord::temFoto(const QJsonObject &payee) {
    return jsonIsTrue(payee.value(kTemFoto)) || jsonIsTrue(payee.value(QStringLiteral("temFoto")));
}

QString UsuarioPagamentoRecord::fotoUrl(const QJsonObject &payee) {
    const QString url = text(payee, kFotoUrl).trimmed();
    // Trimming comes before the test, so a `foto_url` of spaces gives way to the alias.
    return url.isEmpty() ? text(payee, QStringLiteral("fotoUrl")).trimmed() : url;
}

bool UsuarioPagamentoRecord::hasPhoto(const QJsonObject &payee) {
    if (temFoto(payee) || !fotoUrl(payee).isEmpty()) {
        return true;
    }
    // The path keys count here but are not read by fotoUrl, so a true result does not promise a
    // non-empty URL.
    return !text(payee, QStringLiteral("foto_path")).trimmed().isEmpty() ||
           !text(payee, QStringLiteral("fotoPath")).trimmed().isEmpty();
}

QList<QJsonObject> UsuarioPagamentoRecord::documentos(const QJsonObject &payee) {
    return jsonObjects(payee.value(kDocumentos));
}

int UsuarioPagamentoRecord::documentosCount(const QJsonObject &payee) {
    // A count sent by the service wins, even 0, and is not compared with the list; the list is
    // counted when neither key yields an integer.
    for (const QString &key : {kDocumentosCount, QStringLiteral("documentosCount")}) {
        const std::optional<qint64> count = jsonInteger(payee.value(key));
        if (count) {
            return static_cast<int>(*count);
        }
    }
    return static_cast<int>(documentos(payee).size());
}

QString UsuarioPagamentoRecord::documentoNome(const QJsonObject &document) {
    const QString name = text(document, QStringLiteral("nome_original"));
    // Blankness is judged on a trimmed copy, but a usable name is returned with its spaces intact.
    return name.trimmed().isEmpty() ? QStringLiteral("documento") : name;
}

QString UsuarioPagamentoRecord::documentoContentType(const QJsonObject &document) {
    return text(document, QStringLiteral("content_type")).trimmed().toLower();
}

}  // namespace qv
