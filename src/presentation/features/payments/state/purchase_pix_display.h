#pragma once

// Display forms of a payee's PIX key, CPF and phone, the service words of the
// key-type labels, and the key rules of the purchase's PIX key forms. Pure
// text functions; an input they do not recognise comes back trimmed.
#include "presentation/features/payments/state/purchase_pix_info.h"

#include <QString>

#include <optional>

namespace qv {

// Whether the destination can produce a static PIX QR code: a type that has
// one, a key and a name.
bool canRenderPixQr(const PixInfo &info);
// Random keys and bank accounts have no QR code.
bool isPixKeyTypeWithoutQr(const QString &typeLabel);

// The amount a QR code carries: only outside restricted mode and above 0.
std::optional<double> pixQrAmount(bool restricted, double amount);

QString formatPixKeyForDisplay(const QString &key, const QString &typeLabel);
// Progressive CPF mask, for typing: DDD.DDD.DDD-DD as far as the text reaches.
// The text is taken as it comes (non-digits are not removed).
QString applyCpfMask(const QString &digits);
// The company-number display mask (letters kept).
QString applyCnpjMask(const QString &text);
QString formatPhoneForDisplay(const std::optional<QString> &phone);
// Exact labels only; any other text gives "telefone".
QString mapShellPixKeyTypeToApi(const QString &typeLabel);

// The key field of a key type.
enum class PixKeyboard { phone, numeric, text, email };
struct PixKeyConfig {
    QString (*mask)(const QString &) = nullptr;  // none for e-mail
    int maxLength = 0;                           // 0: no limit
    bool lettersAllowed = false;
    QString hint;
    PixKeyboard keyboard = PixKeyboard::email;
};
PixKeyConfig pixKeyConfig(const QString &typeLabel);
// The input-method hints of a key field's keyboard.
Qt::InputMethodHints pixKeyboardHints(PixKeyboard keyboard);

// The key in the form saved keys are looked up by. Document keys keep the
// company number's letters (normalizeCnpj), so that an alphanumeric CNPJ never
// matches another company's numeric one.
QString normalizePixKeyForType(const QString &key, const QString &typeLabel);
// The first broken rule of the type for the key, or none. A random key is the
// real key in its UUID form, never the type's label.
std::optional<QString> validatePixKey(const QString &key, const QString &typeLabel);

}  // namespace qv
