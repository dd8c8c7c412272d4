/*
 * Holds the state of the form that says how a purchase's payee is paid, from the opening record to
 * the confirmed one. The constructor fills the public fields and takes a snapshot of the
 * registered document that later edits never change. The choose methods, takeSaved and settleType
 * keep type, key and document consistent while the user edits. The offered types follow the
 * document as typed, whereas validate compares a document key with the registered snapshot.
 * confirmedRecord checks nothing itself, so validate should have passed before it is used.
 */
#include "presentation/features/sales/purchase/finalize/state/purchase_pix_key_form.h"

#include "core/utils/number_text.h"
#include "presentation/features/payments/state/purchase_pix_display.h"
#include "utils/documents/cnpj_utils.h"
#include "utils/pix/payment_beneficiary_rules.h"

namespace qv {

namespace {

bool documentIsCpf(const QString &text) { return PaymentBeneficiaryRules::isCpfDocument(text); }

// The prefix stops before the letter that may carry a cedilla, so "Poupança" and "poupanca" both
// give "Poupanca". Anything else, a missing value included, becomes "Corrente".
QString accountTypeOf(const std::optional<QString> &stored) {
    return stored.value_or(QString()).trimmed().toLower().startsWith(u"poupan") ? QStringLiteral("Poupanca")
                                                                                 : QStringLiteral("Corrente");
}

// An absent stored name never matches, not even a blank field, so no bank code is kept without a
// name it belongs to.
bool sameBankName(const QString &a, const std::optional<QString> &b) {
    return b && a.trimmed().compare(b->trimmed(), Qt::CaseInsensitive) == 0;
}

constexpr int kShownBanksMax = 20;

}  // namespace

bool isPixFormKeyType(const QString &type) {
    return type == pix_type_label::celular || type == pix_type_label::cpf || type == pix_type_label::cnpj ||
           type == pix_type_label::email || type == pix_type_label::aleatoria;
}

bool PixKeyForm::Errors::any() const {
    return !name.isEmpty() || !key.isEmpty() || !document.isEmpty() || !bank.isEmpty() || !agency.isEmpty() ||
           !account.isEmpty() || !contact.isEmpty();
}

PixKeyForm::PixKeyForm(const PixInfo &opening, bool compact) : m_opening(opening), m_compact(compact) {
    name = opening.name;
    contact = opening.phone.value_or(QString());
    document = opening.cpfCnpj.value_or(QString());
    bank = opening.bankName.value_or(QString());
    agency = opening.agency.value_or(QString());
    account = opening.account.value_or(QString());
    accountType = accountTypeOf(opening.accountType);
    m_bankSourceName = opening.bankName;
    m_bankSourceCode = opening.bankCode;
    // The kind is told by the document's characters, not its mask: a masked
    // CPF is as long as a bare CNPJ, and a CNPJ may carry letters.
    documentKind = normalizeCnpj(opening.cpfCnpj.value_or(QString())).size() <= 11 ? QStringLiteral("CPF")
                                                                                   : QStringLiteral("CNPJ");

    // This snapshot is what validate compares document keys with. Editing the document field or
    // taking a saved record does not touch it.
    const QString stored = opening.cpfCnpj.value_or(QString());
    m_registeredDigits = digitsOnly(stored);
    m_registeredCnpj = normalizeCnpj(stored);
    m_registeredIsCpf = documentIsCpf(stored);
    m_registeredIsValidCnpj = isValidCnpj(stored);

    // A document key is rebuilt from the registered document instead of the stored key text, so it
    // opens masked and equal to what validate will require.
    if (opening.type == pix_type_label::cpf && m_registeredIsCpf) {
        key = applyCpfMask(m_registeredDigits);
    } else if (opening.type == pix_type_label::cnpj && m_registeredIsValidCnpj) {
        key = formatCnpjMask(m_registeredCnpj);
    } else {
        key = opening.key;
    }

    type = opening.type;
    // The registered document overrules a stored document type: a CPF payee stored with a CNPJ
    // type opens as CPF, and the reverse. When neither document is usable, both types open as
    // "Celular".
    if (m_registeredIsCpf && type == pix_type_label::cnpj) type = pix_type_label::cpf;
    if (m_registeredIsValidCnpj && type == pix_type_label::cpf) type = pix_type_label::cnpj;
    if (type == pix_type_label::cpf && !m_registeredIsCpf) {
        type = m_registeredIsValidCnpj ? pix_type_label::cnpj : pix_type_label::celular;
    }
    if (type == pix_type_label::cnpj && !m_registeredIsValidCnpj) {
        type = m_registeredIsCpf ? pix_type_label::cpf : pix_type_label::celular;
    }
    // A random key opens with the real key only; the label is no key.
    if (type == pix_type_label::aleatoria && key.trimmed() == pix_type_label::aleatoria) key.clear();
    // A label with no key field of its own ("PIX e conta bancária", "Sem
    // chave definida") starts as an empty "Celular" key: its text is no key.
    if (!isPixFormKeyType(type) && type != pix_type_label::conta) {
        type = pix_type_label::celular;
        key.clear();
    }
}

QString PixKeyForm::title() const { return m_compact ? PixKeyFormTexts::kTituloCompacto : PixKeyFormTexts::kTituloCompleto; }

QString PixKeyForm::confirmLabel() const {
    return m_compact ? PixKeyFormTexts::kUsarNaCompra : PixKeyFormTexts::kConfirmar;
}

// Reads the document field as it stands now, so the list can change with each edit. Mobile, e-mail
// and random do not depend on a document.
QStringList PixKeyForm::offeredTypes() const {
    QStringList out{pix_type_label::celular};
    if (documentIsCpf(document)) out << pix_type_label::cpf;
    if (isValidCnpj(document)) out << pix_type_label::cnpj;
    out << pix_type_label::email << pix_type_label::aleatoria;
    return out;
}

// A bank account is not among the offered types, so without the early return it would be turned
// into "Celular" here. Erasing the document while a CPF key is selected does lead there, with the
// key emptied.
void PixKeyForm::settleType() {
    if (type == pix_type_label::conta) return;
    if (!offeredTypes().contains(type)) {
        type = pix_type_label::celular;
        key.clear();
    }
}

bool PixKeyForm::showsNoDocumentNote() const {
    return type != pix_type_label::conta && !documentIsCpf(document) && !isValidCnpj(document);
}

// Only a move away from the bank account resets the fields. When a PIX type is already selected,
// its key is kept and just the key error goes.
void PixKeyForm::choosePix() {
    if (type == pix_type_label::conta) {
        type = pix_type_label::celular;
        key.clear();
        bank.clear();
        agency.clear();
        account.clear();
        accountType = QStringLiteral("Corrente");
    }
    errors.key.clear();
}

// Bank, agency and account keep their text here; it is choosePix that empties them on the way
// back.
void PixKeyForm::chooseBankAccount() {
    type = pix_type_label::conta;
    key.clear();
    errors.key.clear();
}

void PixKeyForm::chooseKeyType(const QString &chosen) {
    type = chosen;
    errors.key.clear();
    if (type == pix_type_label::cpf || type == pix_type_label::cnpj || type == pix_type_label::celular) {
        fillKeyFromRegistration();
    } else {
        key.clear();
    }
}

// Leaves the key untouched when no source fits, so callers can run it without losing a key already
// there. A contact serves only with 10 or 11 digits: "(11) 98765-4321" has 11 and is used, while a
// number with a country code, at 13, is not.
void PixKeyForm::fillKeyFromRegistration() {
    if (type == pix_type_label::cpf && documentIsCpf(document)) {
        key = applyCpfMask(digitsOnly(document));
    } else if (type == pix_type_label::cnpj && isValidCnpj(document)) {
        key = formatCnpjMask(normalizeCnpj(document));
    } else if (type == pix_type_label::celular) {
        const QString digits = digitsOnly(contact);
        if (digits.size() == 10 || digits.size() == 11) key = applyPhoneMask(digits);
    }
}

// Switching to CPF drops letters and cuts the number to its first 11 digits, so switching back to
// CNPJ does not restore the earlier company number.
void PixKeyForm::chooseDocumentKind(const QString &kind) {
    documentKind = kind;
    // A company number keeps its letters; a person's number is digits only.
    document = kind == u"CNPJ" ? formatCnpjMask(document) : applyCpfMask(digitsOnly(document).left(11));
    errors.document.clear();
}

// Replaces the visible fields with the saved record. The account type is the exception: a blank
// saved one leaves the current choice. The bank source moves along with the name, so the saved
// bank code can be confirmed later.
void PixKeyForm::takeSaved(const PixInfo &saved) {
    type = saved.type;
    name = saved.name;
    key = type == pix_type_label::conta ? QString() : saved.key;
    // A random key comes in as the real key only; the label is no key.
    if (type == pix_type_label::aleatoria && key.trimmed() == pix_type_label::aleatoria) key.clear();
    contact = saved.phone.value_or(QString());
    document = saved.cpfCnpj.value_or(QString());
    bank = saved.bankName.value_or(QString());
    agency = saved.agency.value_or(QString());
    account = saved.account.value_or(QString());
    if (!saved.accountType.value_or(QString()).trimmed().isEmpty()) accountType = accountTypeOf(saved.accountType);
    documentKind = normalizeCnpj(document).size() <= 11 ? QStringLiteral("CPF") : QStringLiteral("CNPJ");
    m_bankSourceName = saved.bankName;
    m_bankSourceCode = saved.bankCode;
    // From here on the form no longer stands for the opening payee, so confirmedRecord must not
    // attach that payee's id to these details.
    m_keepsOpeningPayee = false;
    filterBanks(bank);
    errors = Errors{};
    // Has to come after the document and contact are set, because the fill reads both.
    if (type == pix_type_label::cpf || type == pix_type_label::cnpj || type == pix_type_label::celular) {
        fillKeyFromRegistration();
    }
}

QStringList filterPixFormBanks(const QStringList &banks, const QString &text) {
    const QString q = text.trimmed().toLower();
    QStringList out;
    for (const QString &bank : banks) {
        if (out.size() >= kShownBanksMax) break;
        if (q.isEmpty() || bank.toLower().contains(q)) out.append(bank);
    }
    return out;
}

// Filters at once by the current bank text, so suggestions are right even when the names arrive
// after the field was filled.
void PixKeyForm::setBanks(QStringList banks) {
    allBanks = std::move(banks);
    filterBanks(bank);
}

void PixKeyForm::filterBanks(const QString &text) { shownBanks = filterPixFormBanks(allBanks, text); }

// The bank source is left alone, so picking a bank other than the one the record came with makes
// confirmedRecord leave out the old code.
void PixKeyForm::chooseBank(const QString &chosen) {
    bank = chosen;
    shownBanks.clear();
    errors.bank.clear();
}

// Starts from empty errors and runs through all the checks instead of stopping at the first, so
// every faulty field is marked in one go. Each field holds one message, and a later check
// overwrites an earlier one.
bool PixKeyForm::validate() {
    errors = Errors{};
    const bool bankAccount = type == pix_type_label::conta;
    // A random key is the one type that can be confirmed without a name.
    if (type != pix_type_label::aleatoria && name.trimmed().isEmpty()) errors.name = QStringLiteral("Informe o nome");

    if (bankAccount) {
        // The document is optional for a bank account: empty passes, but a partial one does not.
        // The CPF branch looks at length alone, so "123" is refused and any 11 digits are
        // accepted.
        if (documentKind == u"CNPJ") {
            const QString cnpj = normalizeCnpj(document);
            if (!cnpj.isEmpty() && !isValidCnpj(cnpj)) errors.document = QStringLiteral("CNPJ deve ter 14 caracteres válidos");
        } else {
            const QString cpf = digitsOnly(document);
            if (!cpf.isEmpty() && cpf.size() != 11) errors.document = QStringLiteral("CPF deve ter 11 digitos");
        }
        if (bank.trimmed().isEmpty()) errors.bank = QStringLiteral("Informe o banco");
        if (digitsOnly(agency).isEmpty()) errors.agency = QStringLiteral("Informe a agencia");
        // Punctuation is ignored when counting, so "1-2" has two digits and passes, while "7" is
        // refused.
        if (digitsOnly(account).size() < 2) errors.account = QStringLiteral("Informe a conta");
    } else {
        const QString trimmed = key.trimmed();
        if (const std::optional<QString> message = validatePixKey(trimmed, type)) errors.key = *message;
        // These comparisons come after the format check, so their message replaces the format one.
        // A payee registered with neither a CPF nor a valid CNPJ skips them, and then only
        // validatePixKey applies.
        if (type == pix_type_label::cpf) {
            if (m_registeredIsValidCnpj) {
                errors.key = QStringLiteral("Cadastro com CNPJ não aceita chave PIX por CPF");
            } else if (m_registeredIsCpf && m_registeredDigits != digitsOnly(trimmed)) {
                errors.key = QStringLiteral("O CPF da chave PIX deve ser igual ao CPF do cadastro");
            }
        } else if (type == pix_type_label::cnpj) {
            if (m_registeredIsCpf) {
                errors.key = QStringLiteral("Cadastro de pessoa física não aceita chave PIX por CNPJ");
            } else if (m_registeredIsValidCnpj && m_registeredCnpj != normalizeCnpj(trimmed)) {
                // Compared with the letters, so that another company's key is refused.
                errors.key = QStringLiteral("O CNPJ da chave PIX deve ser igual ao CNPJ do cadastro");
            }
        }
    }
    // The contact is required for every way of paying, random keys and bank accounts included.
    if (contact.trimmed().isEmpty()) errors.contact = QStringLiteral("Contato obrigatorio para PIX e conta bancaria");
    return !errors.any();
}

bool PixKeyForm::needsDuplicateLookup() const {
    return type == pix_type_label::celular || type == pix_type_label::cpf || type == pix_type_label::cnpj ||
           type == pix_type_label::email || type == pix_type_label::aleatoria;
}

QString PixKeyForm::lookupKey() const { return normalizePixKeyForType(key, type); }

// An opening record without an id of at least 1 cannot be matched, so any record found counts as
// another payee. With opening id 5, a found record is the same payee only if its id is 5; one
// without an id counts as another.
bool PixKeyForm::isOtherPayee(const PixInfo &found) const {
    const qint64 mine = m_opening.payeeId.value_or(0);
    return mine < 1 || found.payeeId != m_opening.payeeId;
}

// A key is returned trimmed but with its mask, since normalising is left to lookupKey. For a bank
// account the key field carries the type's label instead, and only then are document, bank details
// and payee id filled in.
PixInfo PixKeyForm::confirmedRecord() const {
    PixInfo out;
    out.name = name.trimmed();
    out.type = type;
    out.key = type == pix_type_label::conta ? pix_type_label::conta : key.trimmed();
    out.phone = contact.trimmed();
    if (type == pix_type_label::conta) {
        out.cpfCnpj = documentKind == u"CNPJ" ? normalizeCnpj(document) : digitsOnly(document);
        const QString b = bank.trimmed();
        // A blank bank or account stays unset instead of becoming an empty text.
        if (!b.isEmpty()) out.bankName = b;
        out.agency = agency.trimmed();
        const QString a = account.trimmed();
        if (!a.isEmpty()) out.account = a;
        out.accountType = accountType;
        // The bank code belongs to the bank's name: it is kept while the
        // name is the one it came with. Changing the account of a registered
        // payee keeps the payee, so that the order still names it.
        if (sameBankName(bank, m_bankSourceName)) out.bankCode = m_bankSourceCode;
        if (m_keepsOpeningPayee && m_opening.isBankAccount()) out.payeeId = m_opening.payeeId;
    }
    return out;
}

}  // namespace qv
