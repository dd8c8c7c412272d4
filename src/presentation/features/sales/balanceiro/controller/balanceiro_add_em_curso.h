#pragma once

// The add of a weighing item sent to the service and not yet settled. It is
// written to the key-value preferences before the item goes out and removed
// once its ticket is printed or the service refused it, so an add whose
// answer never came (a lost connection, the application killed) is known at
// the next opening of its operation: the item the service stored then gets
// its ticket offered and its kept pictures queued under its id.
#include "core/storage/key_value_preferences.h"

#include <QJsonObject>
#include <QString>

#include <optional>

namespace qv {

struct BalanceiroAddEmCurso {
    QString tenant;  // the client code signed in when it was sent
    QString codigo;  // the operation, trimmed and upper case
    qint64 materialId = 0;
    QString materialNome;  // as the ticket names it
    double peso = 0;       // kg, as sent
    qint64 maiorIdAntes = 0;  // the highest item id of the operation when it was sent
    QString fotoPainel;
    QString fotoPlataforma;

    QJsonObject toJson() const;
    // None when the object is no kept add (no operation, material or weight).
    static std::optional<BalanceiroAddEmCurso> fromJson(const QJsonObject &object);

    bool operator==(const BalanceiroAddEmCurso &other) const = default;
};

// At most one kept add per tenant and operation, under one versioned key.
class BalanceiroAddsEmCurso {
public:
    static inline const QString kChave = QStringLiteral("balanceiro_adds_em_curso_v1");

    explicit BalanceiroAddsEmCurso(KeyValuePreferences &preferences) : m_preferences(&preferences) {}

    std::optional<BalanceiroAddEmCurso> daOperacao(const QString &tenant, const QString &codigo) const;
    // Replaces the operation's kept add, if any.
    void guardar(const BalanceiroAddEmCurso &add);
    void descartar(const QString &tenant, const QString &codigo);

private:
    KeyValuePreferences *m_preferences;
};

}  // namespace qv
