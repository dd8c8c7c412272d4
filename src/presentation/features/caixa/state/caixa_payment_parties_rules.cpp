/*
 * Turns payee records into payment options, writes a chosen option into the order's payment data,
 * and reads that data back for display, bank details and the PIX QR code. Options come from
 * collectPaymentOptionsFromUsuario(); the chosen one goes both to applyRecebedorLocal(), for the
 * map in memory, and to beneficiaryChange(), for the change to be saved. The readers rest on
 * partyField() and paymentInfoString(), which accept several spellings of a key and pass over
 * blank values. The functions keep no state: each takes its maps as arguments and returns a new
 * value.
 */
#include "presentation/features/caixa/state/caixa_payment_parties_rules.h"

#include "core/utils/json_values.h"
#include "utils/pix/pix_emv_payload.h"
#include "utils/pix/pix_txid.h"
#include "utils/receipts/coupon_payment_names.h"

#include <QJsonArray>
#include <QRegularExpression>
#include <QSet>

using namespace Qt::Literals::StringLiterals;

namespace qv {

namespace {

// The payment data's keys written for a chosen payee, with their camel-case twins.
struct PartiesTwinKey {
    QString snake;
    QString camel;  // empty when the key has none
};

// Both spellings are written together because readers try one and then the other; updating a
// single one would leave an old value under its twin.
void partiesWriteTwin(QJsonObject &map, const PartiesTwinKey &key, const QJsonValue &value) {
    map.insert(key.snake, value);
    if (!key.camel.isEmpty()) {
        map.insert(key.camel, value);
    }
}

// An unknown id is written as an explicit null, so it overwrites an earlier id instead of leaving
// it in the map.
QJsonValue partiesIdValue(const std::optional<qint64> &id) {
    return id ? QJsonValue(*id) : QJsonValue(QJsonValue::Null);
}

// "tem_foto", else "temFoto" when that is absent or null: none when both are.
std::optional<bool> partiesPhotoFlag(const QJsonObject &record) {
    QJsonValue flag = record.value(u"tem_foto"_s);
    if (!jsonIsPresent(flag)) {
        flag = record.value(u"temFoto"_s);
    }
    if (!jsonIsPresent(flag)) {
        return std::nullopt;
    }
    // A present value that is not true ends the search as false: "tem_foto" false with "temFoto"
    // true gives false.
    return jsonIsTrue(flag);
}

// The second value is returned unchecked, so the result can still be null or undefined and callers
// have to allow for that.
QJsonValue partiesFirstPresent(const QJsonObject &record, const QString &first, const QString &second) {
    const QJsonValue value = record.value(first);
    return jsonIsPresent(value) ? value : record.value(second);
}

// The text of the first key whose value is present and not null (a blank text
// counts and stops the search), trimmed; empty when none.
QString partiesFirstNotNull(const std::optional<QJsonObject> &info, const QStringList &keys) {
    if (!info) {
        return QString();
    }
    for (const QString &key : keys) {
        const QJsonValue value = info->value(key);
        if (jsonIsPresent(value)) {
            // This is where it differs from partyField(): with a blank first key and "Ana" under
            // the second, this returns an empty text and partyField() returns "Ana".
            return jsonTextForm(value).trimmed();
        }
    }
    return QString();
}

QString partiesJoinNonBlank(const QStringList &parts, const QString &separator) {
    QStringList kept;
    for (const QString &part : parts) {
        if (!part.trimmed().isEmpty()) {
            kept << part.trimmed();
        }
    }
    return kept.join(separator);
}

bool partiesNamesBankAccount(const QString &type) {
    const QString lower = type.toLower();
    // Both fragments are required: "Conta bancária" matches, while "conta" alone does not.
    // Stopping at "banc" accepts both "banco" and "bancária".
    return lower.contains(u"conta"_s) && lower.contains(u"banc"_s);
}

}  // namespace

// Takes the first key whose trimmed text is not empty, so the order of the keys is their priority.
// A null or blank value moves on to the next key.
QString CaixaPaymentPartiesRules::partyField(const QJsonObject &record, const QStringList &keys) {
    for (const QString &key : keys) {
        const QJsonValue value = record.value(key);
        if (!jsonIsPresent(value)) {
            continue;
        }
        const QString text = jsonTextForm(value).trimmed();
        if (!text.isEmpty()) {
            return text;
        }
    }
    return QString();
}

// Lets callers treat a single object and a list of objects alike. Elements that are not objects
// are skipped, and a scalar, null or missing value gives an empty list.
QList<QJsonObject> CaixaPaymentPartiesRules::nestedMaps(const QJsonValue &value) {
    QList<QJsonObject> out;
    if (value.isObject()) {
        out.append(value.toObject());
    } else if (value.isArray()) {
        for (const QJsonValue &element : value.toArray()) {
            if (element.isObject()) {
                out.append(element.toObject());
            }
        }
    }
    return out;
}

std::optional<qint64> CaixaPaymentPartiesRules::idOf(const QJsonValue &value) { return jsonIdFromText(value); }

// Builds a flat option from the payee's identity and one of its PIX entries. An entry without a
// key cannot be paid to, so it gives no option.
std::optional<QJsonObject> CaixaPaymentPartiesRules::rowFromUsuarioPix(const QJsonObject &payee, const QJsonObject &keyEntry) {
    const QString key = jsonTextForm(keyEntry.value(u"chave_pix"_s)).trimmed();
    if (key.isEmpty()) {
        return std::nullopt;
    }
    QJsonObject option;
    // "id" is the payee and "pix_id" the key entry. applyRecebedorLocal() and beneficiaryChange()
    // take the payee's id from "id", so the two must not be swapped.
    option.insert(u"id"_s, payee.value(u"id"_s));
    const std::optional<qint64> pixId = idOf(keyEntry.value(u"id"_s));
    option.insert(u"pix_id"_s, partiesIdValue(pixId));
    option.insert(u"nome_completo"_s, payee.value(u"nome_completo"_s));
    option.insert(u"cpf_cnpj"_s, payee.value(u"cpf_cnpj"_s));
    option.insert(u"telefone"_s, payee.value(u"telefone"_s));
    option.insert(u"chave_pix"_s, key);
    option.insert(u"tipo_chave_pix"_s, keyEntry.value(u"tipo_chave_pix"_s));
    option.insert(u"tipo_pagamento"_s, u"pix"_s);
    option.insert(u"tem_foto"_s, partiesFirstPresent(payee, u"tem_foto"_s, u"temFoto"_s));
    option.insert(u"foto_url"_s, partiesFirstPresent(payee, u"foto_url"_s, u"fotoUrl"_s));
    return option;
}

std::optional<QJsonObject> CaixaPaymentPartiesRules::rowFromUsuarioConta(const QJsonObject &payee, const QJsonObject &account) {
    const auto blank = [&account](const QString &key) { return jsonTextForm(account.value(key)).trimmed().isEmpty(); };
    // One of the three fields is enough to keep the account. A bank code or an account type with
    // none of them is not an option.
    if (blank(u"agencia"_s) && blank(u"conta"_s) && blank(u"banco_nome"_s)) {
        return std::nullopt;
    }
    QJsonObject option;
    option.insert(u"id"_s, payee.value(u"id"_s));
    option.insert(u"nome_completo"_s, payee.value(u"nome_completo"_s));
    option.insert(u"cpf_cnpj"_s, payee.value(u"cpf_cnpj"_s));
    option.insert(u"telefone"_s, payee.value(u"telefone"_s));
    for (const QString &key : {u"banco_nome"_s, u"banco_codigo"_s, u"agencia"_s, u"conta"_s, u"tipo_conta"_s}) {
        option.insert(key, account.value(key));
    }
    // isBankOption() compares against this exact word to choose between the bank and PIX branches
    // later on.
    option.insert(u"tipo_pagamento"_s, u"banco"_s);
    option.insert(u"tem_foto"_s, partiesFirstPresent(payee, u"tem_foto"_s, u"temFoto"_s));
    option.insert(u"foto_url"_s, partiesFirstPresent(payee, u"foto_url"_s, u"fotoUrl"_s));
    return option;
}

// PIX options come first, then accounts, each in the order of its source list. The principal entry
// is read after the full list, so it adds an option just when the list did not already hold it.
QList<QJsonObject> CaixaPaymentPartiesRules::collectPaymentOptionsFromUsuario(const QJsonObject &payee) {
    QList<QJsonObject> options;
    QSet<QString> seen;
    for (const QString &list : {u"pix"_s, u"pix_principal"_s}) {
        for (const QJsonObject &entry : nestedMaps(payee.value(list))) {
            const std::optional<QJsonObject> option = rowFromUsuarioPix(payee, entry);
            if (!option) {
                continue;
            }
            // The key is compared in lower case, so "ABC" and "abc" count as one option and the
            // first one met keeps its spelling. The prefix keeps PIX and account identities apart
            // in the shared set.
            const QString identity = u"pix:"_s + option->value(u"chave_pix"_s).toString().trimmed().toLower();
            if (!seen.contains(identity)) {
                seen.insert(identity);
                options.append(*option);
            }
        }
    }
    for (const QString &list : {u"contas"_s, u"conta_principal"_s}) {
        for (const QJsonObject &entry : nestedMaps(payee.value(list))) {
            const std::optional<QJsonObject> option = rowFromUsuarioConta(payee, entry);
            if (!option) {
                continue;
            }
            // The separator keeps different pairs distinct: agency 12 with account 3 gives "12|3",
            // and agency 1 with account 23 gives "1|23". Without it both would read "123".
            const QString identity = u"conta:"_s + jsonTextForm(option->value(u"agencia"_s)) + u"|"_s +
                                     jsonTextForm(option->value(u"conta"_s));
            if (!seen.contains(identity)) {
                seen.insert(identity);
                options.append(*option);
            }
        }
    }
    return options;
}

// Whatever is not "banco", a missing type included, is handled as PIX by the callers.
bool CaixaPaymentPartiesRules::isBankOption(const QJsonObject &option) {
    return jsonTextForm(option.value(u"tipo_pagamento"_s)).toLower() == u"banco"_s;
}

std::optional<QJsonObject> CaixaPaymentPartiesRules::optionForSavedKey(const QList<QJsonObject> &options, const QString &typedKey) {
    const QString typed = typedKey.trimmed().toLower();
    for (const QJsonObject &option : options) {
        if (partyField(option, {u"chave_pix"_s}).toLower() == typed) {
            return option;
        }
    }
    if (options.isEmpty()) {
        return std::nullopt;
    }
    // With no match the first option of the list stands in, whatever its type, so an empty result
    // means there were no options at all.
    return options.first();
}

// Looks for a bank option whose account and agency both match, ignoring case and outer spaces. PIX
// options are passed over and can never be returned.
std::optional<QJsonObject> CaixaPaymentPartiesRules::optionForSavedAccount(const QList<QJsonObject> &options, const QString &typedConta,
                                                        const QString &typedAgencia) {
    const QString conta = typedConta.trimmed().toLower();
    const QString agencia = typedAgencia.trimmed().toLower();
    std::optional<QJsonObject> last;
    for (const QJsonObject &option : options) {
        if (!isBankOption(option)) {
            continue;
        }
        if (partyField(option, {u"conta"_s}).toLower() == conta &&
            partyField(option, {u"agencia"_s}).toLower() == agencia) {
            return option;
        }
        // Remembers the latest bank option as the fallback, so with no match the last account is
        // returned, unlike optionForSavedKey(), which falls back to the first option.
        last = option;
    }
    return last;
}

QJsonObject CaixaPaymentPartiesRules::reducedPickerRow(const QJsonObject &row) {
    QJsonObject reduced;
    for (const QString &key : {u"id"_s, u"nome_completo"_s, u"cpf_cnpj"_s, u"telefone"_s}) {
        // Inserting an undefined value into a QJsonObject removes the key, so a field the row
        // lacks stays absent here instead of becoming null.
        reduced.insert(key, row.value(key));
    }
    return reduced;
}

// Starts from a copy of the current data, so keys unrelated to the payee survive. The fields
// cleared or set here must match the key list in restorePayeeKeys(), which undoes this change.
QJsonObject CaixaPaymentPartiesRules::applyRecebedorLocal(const std::optional<QJsonObject> &info, const QJsonObject &option) {
    QJsonObject next = info.value_or(QJsonObject());
    const bool bank = isBankOption(option);
    partiesWriteTwin(next, {u"pagamento_id"_s, u"pagamentoId"_s}, partiesIdValue(idOf(option.value(u"id"_s))));
    // The second key lets the same code read a map already in payment-data form, where the name
    // sits under "nome_pix" instead of "nome_completo".
    partiesWriteTwin(next, {u"nome_pix"_s, u"nomePix"_s}, partyField(option, {u"nome_completo"_s, u"nome_pix"_s}));
    partiesWriteTwin(next, {u"cpf_cnpj"_s, {}}, partyField(option, {u"cpf_cnpj"_s}));
    partiesWriteTwin(next, {u"contato_pix"_s, u"contatoPix"_s}, partyField(option, {u"telefone"_s, u"contato_pix"_s}));
    partiesWriteTwin(next, {u"tipo_pagamento"_s, u"tipoPagamento"_s}, bank ? u"banco"_s : u"pix"_s);
    // The side not chosen is blanked, not left alone. Going from PIX to a bank account empties the
    // PIX key here, and going the other way empties the bank fields below, so details of two
    // payment methods never mix.
    partiesWriteTwin(next, {u"chave_pix"_s, u"chavePix"_s}, bank ? QString() : partyField(option, {u"chave_pix"_s}));
    partiesWriteTwin(next, {u"tipo_chave_pix"_s, {}}, bank ? QString() : partyField(option, {u"tipo_chave_pix"_s}));
    for (const QString &key : {u"banco_nome"_s, u"banco_codigo"_s, u"agencia"_s, u"conta"_s, u"tipo_conta"_s}) {
        next.insert(key, bank ? partyField(option, {key}) : QString());
    }
    if (const std::optional<bool> photo = partiesPhotoFlag(option)) {
        partiesWriteTwin(next, {u"tem_foto"_s, u"temFoto"_s}, *photo);
    }
    const QString foto = partyField(option, {u"foto_url"_s, u"fotoUrl"_s});
    if (!foto.isEmpty()) {
        partiesWriteTwin(next, {u"foto_url"_s, u"fotoUrl"_s}, foto);
    }
    return next;
}

// Puts the payee's keys back to their state in previous and leaves the other keys of current as
// they are, so edits made to those in the meantime are kept.
std::optional<QJsonObject> CaixaPaymentPartiesRules::restorePayeeKeys(const std::optional<QJsonObject> &current,
                                                   const std::optional<QJsonObject> &previous) {
    // Holds each key applyRecebedorLocal() can write, in both spellings. A key added there and
    // forgotten here would keep the new payee's value after a restore.
    static const QStringList keys{
        u"pagamento_id"_s, u"pagamentoId"_s,    u"nome_pix"_s,     u"nomePix"_s,      u"cpf_cnpj"_s,
        u"contato_pix"_s,  u"contatoPix"_s,     u"tipo_pagamento"_s, u"tipoPagamento"_s, u"chave_pix"_s,
        u"chavePix"_s,     u"tipo_chave_pix"_s, u"banco_nome"_s,   u"banco_codigo"_s, u"agencia"_s,
        u"conta"_s,        u"tipo_conta"_s,     u"tem_foto"_s,     u"temFoto"_s,      u"foto_url"_s,
        u"fotoUrl"_s};
    QJsonObject next = current.value_or(QJsonObject());
    const QJsonObject before = previous.value_or(QJsonObject());
    for (const QString &key : keys) {
        if (before.contains(key)) {
            next.insert(key, before.value(key));
        } else {
            // A key that did not exist before is removed, not blanked, because some readers treat
            // a blank value as present.
            next.remove(key);
        }
    }
    // Keeps "no payment data" distinct from "an empty map": the result is empty just when there
    // was no map before and nothing else remains in it now.
    if (!previous && next.isEmpty()) {
        return std::nullopt;
    }
    return next;
}

// Records who brought the goods under the "responsavel_trouxe" keys and does not touch the payee's
// own keys, so both people can live in the same map.
QJsonObject CaixaPaymentPartiesRules::applyTrouxeLocal(const std::optional<QJsonObject> &info, const QJsonObject &record) {
    QJsonObject next = info.value_or(QJsonObject());
    const PartiesTwinKey idKey{u"responsavel_trouxe_pagamento_id"_s, u"responsavelTrouxePagamentoId"_s};
    const PartiesTwinKey photoKey{u"responsavel_trouxe_tem_foto"_s, u"responsavelTrouxeTemFoto"_s};
    const PartiesTwinKey urlKey{u"responsavel_trouxe_foto_url"_s, u"responsavelTrouxeFotoUrl"_s};
    partiesWriteTwin(next, idKey, partiesIdValue(idOf(QJsonValue(partyField(record, {u"id"_s})))));
    partiesWriteTwin(next, {u"responsavel_trouxe_nome"_s, u"responsavelTrouxeNome"_s},
              partyField(record, {u"nome_completo"_s, u"nome_pix"_s}));
    partiesWriteTwin(next, {u"responsavel_trouxe_cpf_cnpj"_s, u"responsavelTrouxeCpfCnpj"_s},
              partyField(record, {u"cpf_cnpj"_s}));
    partiesWriteTwin(next, {u"responsavel_trouxe_contato"_s, u"responsavelTrouxeContato"_s},
              partyField(record, {u"telefone"_s, u"contato_pix"_s}));
    // The photo keys belong to the person: a record that carries none clears
    // them, so the previous person's photo never shows under the new name.
    const std::optional<bool> photo = partiesPhotoFlag(record);
    partiesWriteTwin(next, photoKey, photo.value_or(false));
    const QString foto = partyField(record, {u"foto_url"_s, u"fotoUrl"_s});
    // The null overwrites an earlier address, and partiesView() reads it as no photo address.
    partiesWriteTwin(next, urlKey, foto.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(foto));
    return next;
}

// Uses the same fields and fallback keys as applyRecebedorLocal(). The two have to change
// together, or the map in memory and the saved change would describe different payees.
SalesLocalDataSource::OrderPaymentDataChange CaixaPaymentPartiesRules::beneficiaryChange(const QJsonObject &option) {
    SalesLocalDataSource::OrderPaymentDataChange change;
    const bool bank = isBankOption(option);
    change.pagamentoId = idOf(option.value(u"id"_s));
    change.pixName = partyField(option, {u"nome_completo"_s, u"nome_pix"_s});
    change.pixContact = partyField(option, {u"telefone"_s, u"contato_pix"_s});
    change.pixCpfCnpj = partyField(option, {u"cpf_cnpj"_s});
    change.paymentType = bank ? u"banco"_s : u"pix"_s;
    // Fills one group of fields and leaves the other at the defaults of the change structure,
    // whereas applyRecebedorLocal() writes blanks for the unused group.
    if (bank) {
        change.bankName = partyField(option, {u"banco_nome"_s});
        change.bankCode = partyField(option, {u"banco_codigo"_s});
        change.bankAgency = partyField(option, {u"agencia"_s});
        change.bankAccount = partyField(option, {u"conta"_s});
        change.bankAccountType = partyField(option, {u"tipo_conta"_s});
    } else {
        change.pixKey = partyField(option, {u"chave_pix"_s});
        change.pixKeyType = partyField(option, {u"tipo_chave_pix"_s});
    }
    return change;
}

SalesLocalDataSource::OrderPaymentDataChange CaixaPaymentPartiesRules::trouxeChange(std::optional<qint64> id) {
    SalesLocalDataSource::OrderPaymentDataChange change;
    // Ids start at 1, so a missing, zero or negative id is a request to clear. Id 5 gives the id
    // with the clear flag off; id 0 gives no id with the flag on.
    const bool clear = !id || *id < 1;
    change.responsavelTrouxePagamentoId = clear ? std::nullopt : id;
    change.clearResponsavelTrouxe = clear;
    return change;
}

QString CaixaPaymentPartiesRules::paymentInfoString(const std::optional<QJsonObject> &info, const QString &key,
                                 const QStringList &aliases) {
    if (!info) {
        return QString();
    }
    QStringList keys{key};
    keys << aliases;
    // The main key has priority over its aliases, but a blank value under it still lets an alias
    // answer.
    return partyField(*info, keys);
}

std::optional<qint64> CaixaPaymentPartiesRules::payeeId(const std::optional<QJsonObject> &info) {
    if (!info) {
        return std::nullopt;
    }
    // The id is not checked for being positive here; partiesView() and pixCadastroFoto() do that
    // before using it.
    return idOf(partiesFirstPresent(*info, u"pagamento_id"_s, u"pagamentoId"_s));
}

CaixaPartiesView CaixaPaymentPartiesRules::partiesView(const std::optional<QJsonObject> &info, const QString &clientName) {
    const QString client = clientName.trimmed();
    const QString payeeName = paymentInfoString(info, u"nome_pix"_s, {u"nomePix"_s, u"nome"_s});
    const QString payeeDocument = paymentInfoString(info, u"cpf_cnpj"_s, {u"cpfCnpj"_s, u"documento"_s});
    const QString payeeContact =
        paymentInfoString(info, u"contato_pix"_s, {u"contatoPix"_s, u"contato"_s, u"telefone"_s});
    const std::optional<qint64> payee = payeeId(info);
    // An empty object replaces missing data, so the lookups below need no check of their own.
    const QJsonObject data = info.value_or(QJsonObject());
    // A photo counts as present when either flag is true or an address exists, so an address alone
    // is enough even with a false flag.
    const bool payeePhoto = info && (jsonIsTrue(data.value(u"tem_foto"_s)) || jsonIsTrue(data.value(u"temFoto"_s)) ||
                                     !jsonTextForm(partiesFirstPresent(data, u"foto_url"_s, u"fotoUrl"_s)).trimmed().isEmpty());
    const QJsonValue payeeUrlValue = partiesFirstPresent(data, u"foto_url"_s, u"fotoUrl"_s);
    const std::optional<QString> payeeUrl =
        jsonIsPresent(payeeUrlValue) ? std::optional<QString>(jsonTextForm(payeeUrlValue)) : std::nullopt;

    // A blank name under the first key ends the search here, so a bringer's name that was blanked
    // is not revived from another spelling.
    QString trouxeName = partiesFirstNotNull(
        info, {u"responsavel_trouxe_nome"_s, u"responsavelTrouxeNome"_s, u"nome_quem_trouxe"_s});
    const QString trouxeDocument =
        partiesFirstNotNull(info, {u"responsavel_trouxe_cpf_cnpj"_s, u"responsavelTrouxeCpfCnpj"_s});
    const QString trouxeContact = partiesFirstNotNull(info, {u"responsavel_trouxe_contato"_s, u"responsavelTrouxeContato"_s});
    std::optional<qint64> trouxeId =
        idOf(partiesFirstPresent(data, u"responsavel_trouxe_pagamento_id"_s, u"responsavelTrouxePagamentoId"_s));
    const QJsonValue trouxeUrlValue = partiesFirstPresent(data, u"responsavel_trouxe_foto_url"_s, u"responsavelTrouxeFotoUrl"_s);
    bool trouxePhoto = jsonIsTrue(data.value(u"responsavel_trouxe_tem_foto"_s)) ||
                       jsonIsTrue(data.value(u"responsavelTrouxeTemFoto"_s)) ||
                       !jsonTextForm(trouxeUrlValue).trimmed().isEmpty();
    std::optional<QString> trouxeUrl =
        jsonIsPresent(trouxeUrlValue) ? std::optional<QString>(jsonTextForm(trouxeUrlValue)) : std::nullopt;

    // Nobody named as who brought: the payee brought it.
    if (trouxeName.isEmpty() && (!trouxeId || *trouxeId < 1) && payee && *payee >= 1) {
        // Requires no name, no valid id for the bringer and a payee id of at least 1. Payee 7
        // named "Ana" with no bringer stored gives bringer 7 named "Ana"; if a bringer's name is
        // stored without an id, nothing is replaced.
        trouxeId = payee;
        trouxePhoto = payeePhoto;
        trouxeUrl = payeeUrl;
        trouxeName = payeeName.isEmpty() ? client : payeeName;
    }

    CaixaPartiesView view;
    view.recebedor.name = payeeName.isEmpty() ? client : payeeName;
    view.recebedor.subtitle = partiesJoinNonBlank({payeeDocument, payeeContact}, u" · "_s);
    view.trouxe.name = trouxeName;
    view.trouxe.subtitle = partiesJoinNonBlank({trouxeDocument, trouxeContact}, u" · "_s);
    if (view.trouxe.subtitle.isEmpty() && view.trouxe.name == view.recebedor.name) {
        view.trouxe.subtitle = view.recebedor.subtitle;
    }
    // Avatar fields are filled just for an id of at least 1. The placeholder goes into the avatar
    // name alone, so the visible name can stay empty.
    if (trouxeId && *trouxeId >= 1) {
        view.trouxe.avatarId = trouxeId;
        view.trouxe.avatarName = trouxeName.isEmpty() ? u"Quem trouxe"_s : trouxeName;
        view.trouxe.temFoto = trouxePhoto;
        view.trouxe.fotoUrl = trouxeUrl;
    }
    if (payee && *payee >= 1) {
        view.recebedor.avatarId = payee;
        view.recebedor.avatarName = view.recebedor.name.isEmpty() ? u"Recebedor"_s : view.recebedor.name;
        view.recebedor.temFoto = payeePhoto;
        view.recebedor.fotoUrl = payeeUrl;
    }
    return view;
}

// Decides from the strongest evidence to the weakest: the stored payment type, then the key type,
// then which details are filled in.
bool CaixaPaymentPartiesRules::isBankOrderPayment(const std::optional<QJsonObject> &info) {
    if (!info) {
        return false;
    }
    const QString type = paymentInfoString(info, u"tipo_pagamento"_s, {u"tipoPagamento"_s}).toLower();
    // An explicit "pix" wins at once, even when bank fields are still filled in.
    if (type == u"pix"_s) {
        return false;
    }
    if (type.contains(u"banco"_s) || type.contains(u"conta"_s)) {
        return true;
    }
    if (partiesNamesBankAccount(paymentInfoString(info, u"tipo_chave_pix"_s, {u"tipoChavePix"_s}))) {
        return true;
    }
    const bool bankData = !paymentInfoString(info, u"banco_nome"_s, {u"bancoNome"_s}).isEmpty() ||
                          !paymentInfoString(info, u"banco_codigo"_s, {u"bancoCodigo"_s}).isEmpty() ||
                          !paymentInfoString(info, u"agencia"_s).isEmpty() ||
                          !paymentInfoString(info, u"conta"_s).isEmpty();
    // With no telling type, bank details count when there is no PIX key beside them: an agency
    // alone gives true, and an agency together with a key gives false.
    return bankData && paymentInfoString(info, u"chave_pix"_s, {u"chavePix"_s}).isEmpty();
}

// Missing data needs no check here: every lookup then returns an empty text and the result is
// false. A true result therefore guarantees that the data exists with a key and a name.
bool CaixaPaymentPartiesRules::canRenderPixQr(const std::optional<QJsonObject> &info) {
    if (isBankOrderPayment(info)) {
        return false;
    }
    if (paymentInfoString(info, u"chave_pix"_s, {u"chavePix"_s}).isEmpty() ||
        paymentInfoString(info, u"nome_pix"_s, {u"nomePix"_s}).isEmpty()) {
        return false;
    }
    // Still needed after the bank check above, because a stored type of "pix" makes
    // isBankOrderPayment() return before it looks at the key type.
    return !partiesNamesBankAccount(paymentInfoString(info, u"tipo_chave_pix"_s, {u"tipoChavePix"_s}));
}

bool CaixaPaymentPartiesRules::temDadosPagamentoFornecedor(const std::optional<QJsonObject> &info, bool isCompra) {
    if (!isCompra || !info) {
        return false;
    }
    if (isBankOrderPayment(info)) {
        return true;
    }
    // A key or a name alone is enough to say there is payment data, although drawing the QR code
    // needs both.
    return canRenderPixQr(info) || !paymentInfoString(info, u"chave_pix"_s, {u"chavePix"_s}).isEmpty() ||
           !paymentInfoString(info, u"nome_pix"_s, {u"nomePix"_s}).isEmpty();
}

// Reduces free text to one of a few fixed words by looking for fragments, so "E-mail" gives "mail"
// and "Telefone" gives "celular". The first match wins: a type naming both CPF and CNPJ gives
// "cpf".
QString CaixaPaymentPartiesRules::resolvePixKeyTypeForPayload(const QString &type, const QString &key, const QString &registeredDocument) {
    const QString stored = type.trimmed().toLower();
    if (stored.contains(u"cpf"_s)) {
        return u"cpf"_s;
    }
    if (stored.contains(u"cnpj"_s)) {
        return u"cnpj"_s;
    }
    if (stored.contains(u"mail"_s)) {
        return u"mail"_s;
    }
    if (stored.contains(u"cel"_s) || stored.contains(u"fone"_s) || stored.contains(u"tel"_s)) {
        return u"celular"_s;
    }
    if (stored.contains(u"aleat"_s)) {
        return u"aleatoria"_s;
    }
    // An untyped key: the receipts' rule, with the payee's document, so a
    // masked CPF is not taken for a phone nor any eleven digits for a CPF.
    const QString document = registeredDocument.trimmed();
    return resolvePixKeyKind(QString(), key,
                             document.isEmpty() ? std::nullopt : std::optional<QString>(document));
}

std::optional<QString> CaixaPaymentPartiesRules::buildPixQrPayload(const std::optional<QJsonObject> &info, double valorFinal,
                                                bool includeOrderTxid, const QString &orderNumber) {
    // Settles that the key and the name are not empty, so the steps below do not check them again.
    if (!canRenderPixQr(info)) {
        return std::nullopt;
    }
    const QString key = paymentInfoString(info, u"chave_pix"_s, {u"chavePix"_s});
    const QString name = paymentInfoString(info, u"nome_pix"_s, {u"nomePix"_s});
    const QString storedType = paymentInfoString(info, u"tipo_chave_pix"_s, {u"tipoChavePix"_s});
    const QString document = paymentInfoString(info, u"cpf_cnpj"_s, {u"cpfCnpj"_s, u"documento"_s});
    const QString keyType = resolvePixKeyTypeForPayload(storedType, key, document);
    // A total of zero or less is passed on as no amount, not as a zero amount.
    const std::optional<double> amount = valorFinal > 0 ? std::optional<double>(valorFinal) : std::nullopt;
    const std::optional<QString> txid = resolvePixEmvTxid(includeOrderTxid, orderNumber);
    const QString payload =
        buildPixEmvPayload(key, name, amount, keyType.isEmpty() ? std::nullopt : std::optional<QString>(keyType), txid,
                           document.isEmpty() ? std::nullopt : std::optional<QString>(document));
    // A blank payload is reported like data that cannot be drawn, so callers have a single empty
    // case to handle.
    if (payload.trimmed().isEmpty()) {
        return std::nullopt;
    }
    return payload;
}

std::optional<CaixaPaymentPartiesRules::PixPhoto> CaixaPaymentPartiesRules::pixCadastroFoto(const std::optional<QJsonObject> &info) {
    if (!info) {
        return std::nullopt;
    }
    const std::optional<qint64> id = payeeId(info);
    // The photo is tied to a registered payee through this id, so without a positive one there is
    // no result even if an address is stored.
    if (!id || *id <= 0) {
        return std::nullopt;
    }
    const QString url = jsonTextForm(partiesFirstPresent(*info, u"foto_url"_s, u"fotoUrl"_s));
    const bool photo =
        jsonIsTrue(info->value(u"tem_foto"_s)) || jsonIsTrue(info->value(u"temFoto"_s)) || !url.trimmed().isEmpty();
    if (!photo) {
        return std::nullopt;
    }
    const QString name = paymentInfoString(info, u"nome_pix"_s, {u"nomePix"_s});
    // When just the flag says there is a photo, the address is returned empty and the id is what
    // identifies it.
    return PixPhoto{.usuarioId = *id, .nome = name.isEmpty() ? u"PIX"_s : name, .fotoUrl = url};
}

// Pairs each label with its value in display order and drops the pairs without a value. Missing
// data leaves all values empty and so gives an empty list.
QStringList CaixaPaymentPartiesRules::bankDataLines(const std::optional<QJsonObject> &info) {
    const QList<std::pair<QString, QString>> lines{
        {u"Beneficiário: "_s, paymentInfoString(info, u"nome_pix"_s, {u"nomePix"_s})},
        {u"Banco: "_s, paymentInfoString(info, u"banco_nome"_s, {u"bancoNome"_s})},
        {u"Código do banco: "_s, paymentInfoString(info, u"banco_codigo"_s, {u"bancoCodigo"_s})},
        {u"Agência: "_s, paymentInfoString(info, u"agencia"_s)},
        {u"Conta: "_s, paymentInfoString(info, u"conta"_s)},
        {u"Tipo de conta: "_s, paymentInfoString(info, u"tipo_conta"_s, {u"tipoConta"_s})},
    };
    QStringList out;
    for (const auto &[label, value] : lines) {
        if (!value.isEmpty()) {
            out << label + value;
        }
    }
    return out;
}

}  // namespace qv
