#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <optional>

namespace qv {

// One row of the tenant's access profiles.
struct PerfilResumo {
    int id = 0;  // 0 when the service gave none or no number
    QString codigo;
    QString nome;
    std::optional<QString> descricao;
    bool isSistema = false;  // system profiles cannot be deleted
    int qtdPermissoes = 0;

    static PerfilResumo fromJson(const QJsonObject &json);

    bool operator==(const PerfilResumo &other) const = default;

protected:
    // The text form read as a decimal integer, else 0.
    static int intFromText(const QJsonValue &value);
    static void fill(PerfilResumo &target, const QJsonObject &json);
};

}  // namespace qv
