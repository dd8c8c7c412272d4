#pragma once

#include "domain/entities/ponto_registro.h"

#include <QString>

#include <optional>

namespace qv {

// One employee the time-clock screens can be filtered by: a registry employee,
// or an employee known only from punches.
struct PontoColaboradorOpcao {
    QString ref;  // canonical reference (canonizarRefPonto)
    QString nome;
    std::optional<qint64> codigo;
    // The employee's pay periodicity as the registry writes it.
    std::optional<QString> periodicidade;

    // "cod:57" when the code is 1 or more, else "ref:" and the reference.
    QString chaveSeletor() const {
        if (codigo && *codigo >= 1) {
            return QStringLiteral("cod:") + QString::number(*codigo);
        }
        return QStringLiteral("ref:") + ref;
    }
    QString cpfFormatado() const { return formatarCpfPonto(ref); }
    // "Name · 000.000.007-35"; the formatted reference alone when the name is
    // blank or is that same text.
    QString rotuloDropdown() const {
        const QString formatado = cpfFormatado();
        const QString aparado = nome.trimmed();
        if (!aparado.isEmpty() && aparado != formatado) {
            return nome + QStringLiteral(" \u00B7 ") + formatado;
        }
        return formatado;
    }

    bool operator==(const PontoColaboradorOpcao &other) const = default;
};

}  // namespace qv
