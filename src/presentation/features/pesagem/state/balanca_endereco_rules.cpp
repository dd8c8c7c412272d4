/*
 * Judges a typed host and port by their characters alone: no name is resolved and no connection is
 * tried. A host passes when it reads either as a dotted address or as a network name, and both
 * public checks return the message to show or nothing when the text is accepted.
 */
#include "presentation/features/pesagem/state/balanca_endereco_rules.h"

#include <QStringList>

namespace qv {
namespace {

bool balancaSoDigitos(const QString &text) {
    // Without this test the loop would accept empty text, as it would find no character to refuse.
    if (text.isEmpty()) {
        return false;
    }
    for (const QChar c : text) {
        if (c < u'0' || c > u'9') {
            return false;
        }
    }
    return true;
}

bool balancaIpv4Valido(const QString &text) {
    const QStringList partes = text.split(u'.');
    if (partes.size() != 4) {
        return false;
    }
    for (const QString &parte : partes) {
        // At most three digits reach toInt below, so it cannot overflow. "0" passes, "05" does
        // not.
        if (!balancaSoDigitos(parte) || parte.size() > 3 || (parte.size() > 1 && parte.startsWith(u'0'))) {
            return false;
        }
        if (parte.toInt() > 255) {
            return false;
        }
    }
    return true;
}

bool balancaRotuloHostValido(const QString &rotulo) {
    if (rotulo.isEmpty() || rotulo.size() > 63 || rotulo.startsWith(u'-') || rotulo.endsWith(u'-')) {
        return false;
    }
    for (const QChar c : rotulo) {
        const bool letra = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
        const bool digito = c >= u'0' && c <= u'9';
        if (!letra && !digito && c != u'-') {
            return false;
        }
    }
    return true;
}

bool balancaNomeHostValido(const QString &text) {
    if (text.size() > 253) {
        return false;
    }
    // Empty text splits into one empty label and "balanca." ends in one, so both are refused, and
    // last() below has a label to read.
    const QStringList rotulos = text.split(u'.');
    for (const QString &rotulo : rotulos) {
        if (!balancaRotuloHostValido(rotulo)) {
            return false;
        }
    }
    // A name whose last label is a number is a mistyped address.
    return !balancaSoDigitos(rotulos.last());
}

}  // namespace

std::optional<QString> validarHostBalanca(const QString &text) {
    const QString host = text.trimmed();
    if (balancaIpv4Valido(host) || balancaNomeHostValido(host)) {
        return std::nullopt;
    }
    return kBalancaHostInvalido;
}

std::optional<QString> validarPortaBalanca(const QString &text) {
    const QString porta = text.trimmed();
    // Five digits are enough for 65535; "00080" still passes and reads as 80.
    if (!balancaSoDigitos(porta) || porta.size() > 5) {
        return kBalancaPortaInvalida;
    }
    const int valor = porta.toInt();
    if (valor < 1 || valor > 65535) {
        return kBalancaPortaInvalida;
    }
    return std::nullopt;
}

}  // namespace qv
