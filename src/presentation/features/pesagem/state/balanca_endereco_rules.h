#pragma once

#include <QString>

#include <optional>

namespace qv {

inline const QString kBalancaHostInvalido =
    QStringLiteral("Informe um IPv4 válido (ex.: 192.168.0.50) ou o nome da balança na rede.");
inline const QString kBalancaPortaInvalida = QStringLiteral("Informe uma porta de 1 a 65535.");

// The address of a network scale as typed in its registration. The host is
// an IPv4 address in dotted decimal (four parts of 0 to 255, no leading zeros,
// which some resolvers read as octal) or a host name (letters, digits and
// hyphens in dot-separated labels of up to 63 characters, not starting or
// ending with a hyphen, 253 characters in all, the last label not only
// digits); the port is a whole number from 1 to 65535. Both are trimmed
// first. Each answers none when accepted, else the field's message.
std::optional<QString> validarHostBalanca(const QString &text);
std::optional<QString> validarPortaBalanca(const QString &text);

}  // namespace qv
