/*
 * Reduces text to the characters that count and then inserts CPF, CNPJ or phone punctuation
 * according to how many are left, so half-typed input gets a partial mask. The formatter works on
 * an edit in a fixed order: filter, cut to the maximum length, mask. Since the filter drops the
 * punctuation of an earlier pass, text that is already masked can be fed back in. The shared field
 * instances differ only in mask, length and whether letters are kept.
 */
#include "utils/pix/payment_mask_formatter.h"

#include "utils/documents/cnpj_utils.h"

namespace qv {
namespace {

// A negative max means no limit, because the size never equals it. With 11, reading stops at the
// eleventh digit and later ones are dropped.
QString maskDigits(const QString &text, int max) {
    QString out;
    for (const QChar c : text) {
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
            out.append(c);
            if (out.size() == max) {
                break;
            }
        }
    }
    return out;
}

}  // namespace

QString applyPaymentPhoneMask(const QString &text) {
    const QString d = maskDigits(text, 11);
    const qsizetype n = d.size();
    if (n == 0) {
        return {};
    }
    if (n <= 2) {
        return QLatin1Char('(') + d;
    }
    const QString area = QLatin1Char('(') + d.left(2) + QStringLiteral(") ");
    if (n <= 7) {
        return area + d.mid(2);
    }
    // The hyphen moves when the eleventh digit arrives: 1198765432 gives (11) 9876-5432, while
    // 11987654321 gives (11) 98765-4321.
    const int head = n == 11 ? 5 : 4;
    return area + d.mid(2, head) + QLatin1Char('-') + d.mid(2 + head);
}

QString applyPaymentCpfMask(const QString &text) {
    const QString d = maskDigits(text, 11);
    const qsizetype n = d.size();
    if (n <= 3) {
        return d;
    }
    if (n <= 6) {
        return d.left(3) + QLatin1Char('.') + d.mid(3);
    }
    if (n <= 9) {
        return d.left(3) + QLatin1Char('.') + d.mid(3, 3) + QLatin1Char('.') + d.mid(6);
    }
    return d.left(3) + QLatin1Char('.') + d.mid(3, 3) + QLatin1Char('.') + d.mid(6, 3) + QLatin1Char('-') + d.mid(9);
}

QString applyPaymentDocumentMask(const QString &text) {
    const QString s = normalizeCnpj(text);
    bool allDigits = true;
    for (const QChar c : s) {
        if (!(c >= QLatin1Char('0') && c <= QLatin1Char('9'))) {
            allDigits = false;
            break;
        }
    }
    if (s.size() <= 11 && allDigits) {
        return applyPaymentCpfMask(s);
    }
    return applyPaymentCnpjMask(s);
}

QString applyPaymentCnpjMask(const QString &text) { return formatCnpjMask(text); }

TextEditingValue PaymentMaskFormatter::formatEditUpdate(const TextEditingValue &,
                                                        const TextEditingValue &newValue) const {
    QString filtered = m_lettersAllowed ? normalizeCnpj(newValue.text) : maskDigits(newValue.text, -1);
    // Cutting before masking makes the limit count digits and letters, not punctuation: 11 digits
    // may still become the 14 characters of a full CPF mask.
    if (filtered.size() > m_maxLength) {
        filtered.truncate(m_maxLength);
    }
    return TextEditingValue::collapsedAtEnd(m_mask(filtered));
}

const PaymentMaskFormatter &PaymentMaskFormatter::documentField() {
    static const PaymentMaskFormatter f(&applyPaymentDocumentMask, 14, true);
    return f;
}

const PaymentMaskFormatter &PaymentMaskFormatter::cpfField() {
    // Letters are filtered out and at most 11 digits remain, so the document mask stays in its CPF
    // form here.
    static const PaymentMaskFormatter f(&applyPaymentDocumentMask, 11, false);
    return f;
}

const PaymentMaskFormatter &PaymentMaskFormatter::phoneField() {
    static const PaymentMaskFormatter f(&applyPaymentPhoneMask, 11, false);
    return f;
}

const PaymentMaskFormatter &PaymentMaskFormatter::pixCpfKeyField() {
    static const PaymentMaskFormatter f(&applyPaymentCpfMask, 11, false);
    return f;
}

const PaymentMaskFormatter &PaymentMaskFormatter::pixCnpjKeyField() {
    static const PaymentMaskFormatter f(&applyPaymentCnpjMask, 14, true);
    return f;
}

}  // namespace qv
