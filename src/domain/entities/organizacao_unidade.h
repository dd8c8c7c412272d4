#pragma once

#include "domain/permission_codes.h"

#include <QJsonObject>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace qv {

// One unit (tenant) of the organisation: the head office or a branch.
struct OrganizacaoUnidade {
    std::optional<qint64> tenantId;
    std::optional<QString> codigoCliente;
    QString tipoUnidade = QStringLiteral("MATRIZ");  // "MATRIZ", "FILIAL" or "CONSOLIDADO"
    QString nomeUnidade;

    bool isMatriz() const;
    bool isFilial() const;

    // Placeholder current unit of the consolidated view.
    static OrganizacaoUnidade consolidado();
    // Placeholder head office of a company without unit data.
    static OrganizacaoUnidade matrizPadrao();

    static OrganizacaoUnidade fromJson(const QJsonObject &json);
    QJsonObject toJson() const;

    bool operator==(const OrganizacaoUnidade &other) const = default;
};

// The organisation the user works in: its units, the current one and whether the
// read-only consolidated view is on. Replaced whole, never edited in place.
struct OrganizacaoContexto {
    std::optional<qint64> organizacaoId;
    std::optional<QString> organizacaoNome;
    OrganizacaoUnidade unidadeAtual = OrganizacaoUnidade::matrizPadrao();
    QList<OrganizacaoUnidade> unidades;
    bool modoConsolidado = false;
    bool podeConsolidado = false;
    QString papelEscopo = QStringLiteral("USUARIO_TENANT");

    // Whether there is anything to choose: two or more units, or the
    // consolidated view in use or allowed.
    bool mostraSeletor() const;

    // A company with a single head office.
    static OrganizacaoContexto emptyHome(std::optional<QString> codigoCliente,
                                         std::optional<qint64> tenantId);

    // Reads the context of a login answer, the units endpoint, a switch answer
    // or the stored copy.
    static OrganizacaoContexto fromJson(const QJsonObject &json);
    // The stored form; fromJson reads it back to an equal context.
    QJsonObject toJson() const;

    bool operator==(const OrganizacaoContexto &other) const = default;
};

// Visibility of the unit selector.
class OrgFiliaisAccess {
public:
    static constexpr QLatin1StringView kPermissaoTrocarUnidade = permission::kOrgTrocarUnidade;

    static bool shouldShowSelector(const std::optional<OrganizacaoContexto> &contexto);
    // hasPermission answers like the permission service: false before a
    // permission set is loaded, true for full access or a granted code.
    static bool canSeeUnidadeSelector(const OrganizacaoContexto &contexto,
                                      const std::function<bool(const QString &)> &hasPermission);
};

}  // namespace qv
