/*
 * Decides which PIX keys can be added to a payee and checks a typed key before it is sent. The
 * constructor reads the document and the payee's JSON once into two document flags and two sets,
 * and the const methods answer from that snapshot, so a payee that changes needs a new object. A
 * caller takes the types and the prefilled text from it, runs check, sends the result of
 * keyToSend, and builds the purchase's new destination with pixInfoAfterNewKey.
 */
#include "presentation/features/sales/purchase/finalize/state/purchase_payee_new_pix_key.h"

#include "core/utils/number_text.h"
#include "presentation/features/payments/state/purchase_pix_display.h"
#include "utils/documents/cnpj_utils.h"
#include "utils/pix/payment_beneficiary_rules.h"
#include "utils/pix/pix_emv_payload.h"

#include <QJsonArray>

namespace qv {

namespace {

}  // namespace

QString payeeNewPixKeyWarning(const QString &payeeName) {
    return QStringLiteral("Atenção: ao adicionar uma nova chave PIX, confirme com o cliente/fornecedor se a chave "
                          "pertence a \"") +
           payeeName + QStringLiteral("\".\n\nCaso não seja o mesmo nome, use o botão \"Buscar\" para encontrar o "
                                      "cadastro correto.");
}

// Without a payee, or when its "pix" value is not an array, both sets stay empty, so no key counts
// as a duplicate and no document type as taken. Entries without key text are skipped.
PayeeNewPixKeyRules::PayeeNewPixKeyRules(const std::optional<QString> &cpfCnpj, const std::optional<QJsonObject> &payee) {
    m_document = normalizeCpfOrCnpj(cpfCnpj.value_or(QString()));
    m_isCpf = PaymentBeneficiaryRules::isCpfDocument(cpfCnpj);
    m_isValidCnpj = isValidCnpj(cpfCnpj.value_or(QString()));
    if (!payee) return;
    const QJsonArray keys = payee->value(QStringLiteral("pix")).toArray();
    for (const QJsonValue &value : keys) {
        if (!value.isObject()) continue;
        const QJsonObject entry = value.toObject();
        const QString key = pixMapText(entry, QStringLiteral("chave_pix"));
        if (key.isEmpty()) continue;
        const QString word = pixMapText(entry, QStringLiteral("tipo_chave_pix")).toLower();
        // Keys compare in their directory form, however they were typed or stored.
        m_existingKeys.insert(pixKeyDirectoryForm(key, word).toLower());
        if (word == u"cpf" || word == u"cnpj") m_documentKeyTypes.insert(word);
    }
}

// A document type is offered only when the payee has that document and no key of that type yet. A
// payee with a CPF and a stored CPF key is left with mobile, e-mail and random.
QStringList PayeeNewPixKeyRules::offeredTypes() const {
    QStringList out{pix_type_label::celular};
    if (m_isCpf && !hasCpfKey()) out << pix_type_label::cpf;
    if (m_isValidCnpj && !hasCnpjKey()) out << pix_type_label::cnpj;
    out << pix_type_label::email << pix_type_label::aleatoria;
    return out;
}

// Prefers a document key while one is still free. The conditions match those in offeredTypes, so
// the result is always one of the offered types; change both together.
QString PayeeNewPixKeyRules::defaultType() const {
    if (m_isValidCnpj && !hasCnpjKey()) return pix_type_label::cnpj;
    if (m_isCpf && !hasCpfKey()) return pix_type_label::cpf;
    return pix_type_label::celular;
}

QString PayeeNewPixKeyRules::keyFieldFor(const QString &type) const {
    if (type == pix_type_label::cpf && m_isCpf) return applyCpfMask(m_document);
    if (type == pix_type_label::cnpj && m_isValidCnpj) return formatCnpjMask(m_document);
    return QString();
}

// The order decides which message the user sees: format first, then whether the payee has such a
// document, whether the key equals it, whether the key is already stored, and last whether the
// type is taken. That last test is reached only when the stored document key differs in directory
// form from the typed one.
std::optional<QString> PayeeNewPixKeyRules::check(const QString &keyText, const QString &type) const {
    const QString text = keyText.trimmed();
    if (type != pix_type_label::conta) {
        if (std::optional<QString> message = validatePixKey(text, type)) return message;
    }
    if (type == pix_type_label::cpf && !m_isCpf) return QStringLiteral("Cadastro sem CPF para usar chave por CPF");
    if (type == pix_type_label::cnpj && !m_isValidCnpj) return QStringLiteral("Cadastro sem CNPJ para usar chave por CNPJ");
    // Document keys are compared in their stored form, letters included.
    if (type == pix_type_label::cpf && m_document != digitsOnly(text)) {
        return QStringLiteral("A chave deve ser o documento do cadastro");
    }
    if (type == pix_type_label::cnpj && m_document != normalizeCnpj(text)) {
        return QStringLiteral("A chave deve ser o documento do cadastro");
    }
    if (m_existingKeys.contains(pixKeyDirectoryForm(text, type).toLower())) {
        return QStringLiteral("Esta chave PIX ja esta cadastrada neste cadastro. Digite uma chave diferente.");
    }
    if ((type == pix_type_label::cpf && hasCpfKey()) || (type == pix_type_label::cnpj && hasCnpjKey())) {
        return QStringLiteral("Este cadastro ja possui chave PIX por ") + type +
               QStringLiteral(". Escolha outro tipo ou use Trocar.");
    }
    return std::nullopt;
}

QString PayeeNewPixKeyRules::keyToSend(const QString &keyText, const QString &type) const {
    return normalizePixKeyForType(keyText, type);
}

// Bank details are deliberately not carried over, since the purchase is now paid to a key; those
// fields keep their defaults. A mobile key of exactly 11 characters gets the phone mask, while one
// of another length, such as one starting with "+55", stays as it is.
PixInfo pixInfoAfterNewKey(const PixInfo &payee, const QString &key, const QString &type) {
    PixInfo out;
    out.payeeId = payee.payeeId;
    out.name = payee.name;
    out.phone = payee.phone;
    out.cpfCnpj = payee.cpfCnpj;
    out.type = type;
    out.key = (type == pix_type_label::celular && key.size() == 11) ? applyPhoneMask(key) : key;
    return out;
}

}  // namespace qv
