#pragma once

// The masks of the payee screens' document (CPF or CNPJ) and phone fields,
// applied while typing and to values the screens fill in themselves.
#include "utils/documents/input_formatters.h"

#include <QString>

namespace qv {

// (DD) NNNNN-NNNN for 11 digits, (DD) NNNN-NNNN for 10, partial forms below.
QString applyPaymentPhoneMask(const QString &text);
// NNN.NNN.NNN-NN as far as the digits (at most 11) reach.
QString applyPaymentCpfMask(const QString &text);
// The CPF mask for up to 11 digits, the CNPJ mask as soon as there is a
// twelfth character or a letter.
QString applyPaymentDocumentMask(const QString &text);
// XX.XXX.XXX/XXXX-XX (letters allowed, in capitals).
QString applyPaymentCnpjMask(const QString &text);

// One formatter for all of those fields: it filters the typed text (0-9 and
// A-Z when letters are allowed, else digits), keeps the first maxLength
// characters and applies the mask; the caret always ends up at the end.
class PaymentMaskFormatter {
public:
    using Mask = QString (*)(const QString &);

    PaymentMaskFormatter(Mask mask, int maxLength, bool lettersAllowed)
        : m_mask(mask), m_maxLength(maxLength), m_lettersAllowed(lettersAllowed) {}

    TextEditingValue formatEditUpdate(const TextEditingValue &oldValue, const TextEditingValue &newValue) const;

    int maxLength() const { return m_maxLength; }
    bool lettersAllowed() const { return m_lettersAllowed; }

    // The instances of the payee screens.
    static const PaymentMaskFormatter &documentField();   // CPF or CNPJ: 14, letters
    static const PaymentMaskFormatter &cpfField();        // new payee's CPF: 11 digits, document mask
    static const PaymentMaskFormatter &phoneField();      // 11 digits
    static const PaymentMaskFormatter &pixCpfKeyField();  // 11 digits, CPF mask
    static const PaymentMaskFormatter &pixCnpjKeyField(); // 14, letters, CNPJ mask

private:
    Mask m_mask;
    int m_maxLength;
    bool m_lettersAllowed;
};

}  // namespace qv
