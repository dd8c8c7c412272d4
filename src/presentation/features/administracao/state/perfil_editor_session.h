#pragma once

#include "domain/entities/perfil_resumo.h"
#include "infrastructure/auth/perfis_data_source.h"
#include "utils/access/permission_catalog.h"

#include <QSet>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <optional>
#include <variant>

namespace qv {

// One opening of the profile editor: the profile being edited (none for a new
// one), the texts of its three fields, the working set of permission codes,
// the title and whether it is read-only. Dropped when the editor closes, saved
// or not.
class PerfilEditorSession {
public:
    // What a valid save sends: an update when id is set, else a creation.
    struct SaveRequest {
        std::optional<int> id;
        QString codigo;
        QString nome;
        QString descricao;
        QStringList permissoes;

        bool operator==(const SaveRequest &other) const = default;
    };
    // A refusal text, or the request to send.
    using Prepared = std::variant<QString, SaveRequest>;

    // The working set starts as the profile's codes made consistent.
    static PerfilEditorSession open(std::optional<PerfilResumo> perfil, const QStringList &permissoes = {});

    // The field-collection drivers' profile, fixed by the system.
    static bool isColetasCode(const QString &codigo);

    std::optional<PerfilResumo> perfil;
    QString codigo;
    QString nome;
    QString descricao;
    QSet<QString> permissoes;
    QString title;
    bool readOnly = false;

    bool isNew() const { return !perfil.has_value(); }
    bool isSistema() const { return perfil && perfil->isSistema; }

    // Switch one code or a whole card (nothing when read-only), keeping the
    // cash-desk and store couplings.
    void toggle(const QString &code, bool on);
    void toggleGroup(const PermissionScreenGroup &group, bool on);

    // The card's codes held by the working set.
    int markedIn(const PermissionScreenGroup &group) const;
    // The working set in catalogue order, codes unknown to the catalogue last.
    QStringList permissionList() const;

    // Checks the fields in the order the user is told about them.
    // refuseReservedCode: a new profile may not take the system's code.
    Prepared prepareSave(bool refuseReservedCode);

    // Sends a prepared save; false on any failure (a refused confirmation too).
    static QCoro::Task<bool> send(PerfisDataSource dataSource, SaveRequest request);

    static inline const QString kColetasCode = QStringLiteral("coletas");
    static inline const QString kReadOnlyRefused =
        QStringLiteral("O perfil Coletas é de sistema e não pode ser modificado.");
    static inline const QString kNameRequired = QStringLiteral("Informe o nome do perfil.");
    static inline const QString kCodeRequired = QStringLiteral("Informe o código do perfil.");
    static inline const QString kReservedCode =
        QStringLiteral("O código \"coletas\" é reservado ao perfil de sistema.");
    static inline const QString kSaveFailed = QStringLiteral("Falha ao salvar perfil.");
    // How long the editor's messages stay on screen.
    static constexpr std::chrono::seconds kMessageDuration{4};
};

}  // namespace qv
