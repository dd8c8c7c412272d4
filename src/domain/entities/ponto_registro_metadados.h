#pragma once

#include "domain/entities/ponto_modo_identificacao.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace qv {

// What the HR tab shows beside a punch: how the employee identified, and
// whether the punch repeats the one before it.
struct PontoRegistroMetadados {
    std::optional<PontoModoIdentificacao> modoIdentificacao;
    bool duplicata = false;
    // The earlier punch this one repeats; none when not a duplicate.
    std::optional<QDateTime> duplicataBase;

    // "HH:mm" of the base; none without one.
    std::optional<QString> duplicataBaseFmt() const {
        if (!duplicataBase) {
            return std::nullopt;
        }
        return duplicataBase->toString(QStringLiteral("HH:mm"));
    }

    bool operator==(const PontoRegistroMetadados &other) const = default;
};

}  // namespace qv
