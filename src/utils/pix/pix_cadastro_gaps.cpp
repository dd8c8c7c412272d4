/*
 * Checks a payee record for an address, a holder photo and a document, then weighs each absence
 * against the policy's rule for that item. The presence tests look only at the record and gapOf
 * only at the rule, so either side can change alone. Without a record all three tests fail, yet
 * the default policy still reports no gap, because it accepts each absence silently.
 */
#include "utils/pix/pix_cadastro_gaps.h"

#include "core/utils/json_values.h"
#include "domain/entities/record_fields.h"

#include <QJsonArray>

namespace qv {
namespace {

struct ItemGap {
    bool bloqueia = false;
    bool aviso = false;
};

// At most one flag is set. A mandatory item blocks whatever avisar says; avisar counts only once
// the absence is accepted.
ItemGap gapOf(bool present, const PixCadastroFieldPolicy &rule) {
    if (present) {
        return {};
    }
    if (!rule.aceitarSem) {
        return {.bloqueia = true, .aviso = false};
    }
    return {.bloqueia = false, .aviso = rule.avisar};
}

qint64 wholeNumberFromText(const QJsonValue &value) {
    bool ok = false;
    // Text that is not a whole number counts as 0, so a malformed count cannot prove that a
    // document exists.
    const qint64 n = jsonText(value, {.trim = true}).toLongLong(&ok);
    return ok ? n : 0;
}

}  // namespace

PixCadastroGaps PixCadastroGaps::evaluate(const PixCadastroPolicy &policy, const std::optional<QJsonObject> &record) {
    const ItemGap endereco = gapOf(enderecoPresente(record), policy.endereco);
    const ItemGap foto = gapOf(fotoPresente(record), policy.foto);
    const ItemGap documento = gapOf(documentoPresente(record), policy.documento);
    return PixCadastroGaps{
        .enderecoBloqueia = endereco.bloqueia,
        .fotoBloqueia = foto.bloqueia,
        .documentoBloqueia = documento.bloqueia,
        .enderecoAviso = endereco.aviso,
        .fotoAviso = foto.aviso,
        .documentoAviso = documento.aviso,
    };
}

bool PixCadastroGaps::documentoPresente(const std::optional<QJsonObject> &record) {
    if (!record) {
        return false;
    }
    if (wholeNumberFromText(jsonFirstOf(*record, {"documentos_count", "documentosCount"})) > 0) {
        return true;
    }
    // A missing, zero or unreadable count does not settle the matter: a non-empty list still
    // proves a document.
    const QJsonValue documentos = record->value(QLatin1String("documentos"));
    return documentos.isArray() && !documentos.toArray().isEmpty();
}

bool PixCadastroGaps::fotoPresente(const std::optional<QJsonObject> &record) {
    if (!record) {
        return false;
    }
    if (record_fields::anyTrue(*record, {"tem_foto", "temFoto"})) {
        return true;
    }
    return !record_fields::text(*record, {"foto_url", "fotoUrl"}).isEmpty() ||
           !record_fields::text(*record, {"foto_path", "fotoPath"}).isEmpty();
}

bool PixCadastroGaps::enderecoPresente(const std::optional<QJsonObject> &record) {
    if (!record) {
        return false;
    }
    const QJsonValue value = record->value(QLatin1String("endereco"));
    if (!value.isObject()) {
        return false;
    }
    const QJsonObject endereco = value.toObject();
    if (!record_fields::text(endereco, {"cidade", "city"}).isEmpty() ||
        !record_fields::text(endereco, {"logradouro", "rua", "street"}).isEmpty()) {
        return true;
    }
    // The postal code is the last resort, used when city and street are both blank: "01310-100"
    // leaves 01310100, 8 digits, and passes, while "01310" does not.
    QString digits;
    for (const QChar c : jsonText(endereco.value(QLatin1String("cep")))) {
        if (c >= u'0' && c <= u'9') {
            digits.append(c);
        }
    }
    return digits.size() == 8;
}

}  // namespace qv
