#pragma once

// The working state of the purchase's PIX key form: how the payee is paid (a
// PIX key of a type or a bank account), the fields as typed, their errors,
// and the checks against the payee's registered document. The dialog draws
// it and asks the service for duplicates; everything here is synchronous.
#include "presentation/features/payments/state/purchase_pix_info.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace qv {

struct PixKeyFormTexts {
    static inline const QString kTituloCompacto = QStringLiteral("PIX da compra");
    static inline const QString kTituloCompleto = QStringLiteral("Dados PIX");
    static inline const QString kUsarNaCompra = QStringLiteral("Usar na compra");
    static inline const QString kConfirmar = QStringLiteral("Confirmar");
    static inline const QString kSemDocumento =
        QStringLiteral("Cadastro sem CPF/CNPJ: chaves por documento indisponíveis.");
    static inline const QString kJaCadastradaTitulo = QStringLiteral("PIX já cadastrado");
    static inline const QString kSemQrCode = QStringLiteral("Essa opcao nao gera QR Code PIX.");
    static inline const QString kPreenchidaAuto =
        QStringLiteral("Chave preenchida automaticamente com o documento do cadastro.");
    static inline const QString kPreenchidaDoCadastro = QStringLiteral("Preenchida do cadastro");
    static inline const QString kBuscarSalvo = QStringLiteral("Buscar beneficiario salvo");
    static inline const QString kJaCadastradaRecusada =
        QStringLiteral("Esta chave PIX já está cadastrada. Use os dados salvos ou informe outra chave.");
};

class PixKeyForm {
public:
    PixKeyForm(const PixInfo &opening, bool compact);

    // Fields, as shown.
    QString name, key, contact, document, bank, agency, account;
    QString type;
    QString accountType;   // "Corrente" or "Poupanca"
    QString documentKind;  // "CPF" or "CNPJ"

    struct Errors {
        QString name, key, document, bank, agency, account, contact;
        bool any() const;
    } errors;

    bool compact() const { return m_compact; }
    QString title() const;
    QString confirmLabel() const;

    // Key types the document field allows now.
    QStringList offeredTypes() const;
    // Applied before each drawing: a PIX type that is no longer offered
    // becomes "Celular" with an empty key.
    void settleType();
    bool showsNoDocumentNote() const;

    void choosePix();
    void chooseBankAccount();
    void chooseKeyType(const QString &type);
    void chooseDocumentKind(const QString &kind);
    // Fills the key from the document (CPF, CNPJ) or the contact (Celular).
    void fillKeyFromRegistration();

    // Takes a record chosen among the saved payment data; the registered
    // document stays the opening one.
    void takeSaved(const PixInfo &saved);

    // Bank suggestions: the names the service knows and those shown under
    // the bank field for its current text.
    QStringList allBanks;
    QStringList shownBanks;
    void setBanks(QStringList banks);
    void filterBanks(const QString &text);
    // A suggestion picked: it becomes the bank and the list goes away until
    // the bank field is edited again.
    void chooseBank(const QString &name);

    // Runs every check, setting the fields' errors; true when all pass.
    bool validate();
    // Whether the confirmed key must be looked up among the saved data.
    bool needsDuplicateLookup() const;
    QString lookupKey() const;
    // A saved record found under the key belongs to another payee.
    bool isOtherPayee(const PixInfo &found) const;

    PixInfo confirmedRecord() const;

    const PixInfo &opening() const { return m_opening; }
    QString registeredDigits() const { return m_registeredDigits; }
    bool registeredIsCpf() const { return m_registeredIsCpf; }
    bool registeredIsValidCnpj() const { return m_registeredIsValidCnpj; }

private:
    PixInfo m_opening;
    // Where the bank field's name came from, with its bank code: the opening
    // record, or a saved record taken in.
    std::optional<QString> m_bankSourceName;
    std::optional<QString> m_bankSourceCode;
    bool m_keepsOpeningPayee = true;
    bool m_compact;
    QString m_registeredDigits;
    QString m_registeredCnpj;
    bool m_registeredIsCpf = false;
    bool m_registeredIsValidCnpj = false;
};

bool isPixFormKeyType(const QString &type);  // Celular, CPF, CNPJ, E-mail, Chave aleatoria

// At most 20 names, in list order: all of them for a blank text, else those
// containing it without regard to case.
QStringList filterPixFormBanks(const QStringList &banks, const QString &text);

}  // namespace qv
