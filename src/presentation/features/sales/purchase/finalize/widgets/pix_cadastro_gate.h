#pragma once
// The check of the payees' "Conta/PIX" registrations before a purchase paid
// to them is finalized: what each registration lacks under the tenant's
// policy, whether that blocks or only warns, and a way to complete the
// address in the payee management screen before submitting.

#include "utils/pix/pix_cadastro_gaps.h"

#include <QJsonObject>
#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class QWidget;

namespace qv {

inline const QString kPixGateKeyBeneficiario = QStringLiteral("beneficiario");
inline const QString kPixGateKeyTrouxe = QStringLiteral("trouxe");
inline const QString kPixGateRoleBeneficiario = QStringLiteral("Beneficiário (recebedor PIX/conta)");
inline const QString kPixGateRoleTrouxe = QStringLiteral("Quem trouxe o material");
inline const QString kPixGateContinuar = QStringLiteral("continuar");
inline const QString kPixGateCancelar = QStringLiteral("cancelar");
inline const QString kPixGateEditPrefix = QStringLiteral("edit:");

struct PixCadastroGateParty {
    QString key;
    QString roleLabel;
    qint64 id = 0;
    QString nome;
    PixCadastroGaps gaps;
};

enum class PixCadastroGateOutcome { proceed, returnToFinalize, cancelled };

// What the gate talks to; the defaults are the service, the standard dialogs
// and the payee management screen. Tests replace single entries.
struct PixCadastroGateHooks {
    // None when the policy could not be read.
    std::function<QCoro::Task<std::optional<QJsonObject>>()> readPolicy;
    // None when the record could not be read (it then lacks everything).
    std::function<QCoro::Task<std::optional<QJsonObject>>(qint64 id)> readPayee;
    // "continuar", "cancelar", "edit:<key>" or none.
    std::function<QCoro::Task<std::optional<QString>>(QWidget *context, QList<PixCadastroGateParty> parties,
                                                      bool blocking, bool laterPass)>
        showGaps;
    // Opens the payee's edit form and completes when it closes.
    std::function<QCoro::Task<>(QWidget *context, qint64 id)> editPayee;
    // Asked when the registrations could not be checked; true to go on.
    std::function<QCoro::Task<bool>(QWidget *context, QString message)> confirmUnchecked;
};

inline constexpr int kPixGateMaxPasses = 6;
inline const QString kPixGateUncheckedMessage = QStringLiteral(
    "Não foi possível verificar o cadastro Conta/PIX (política de cadastro indisponível). "
    "Deseja finalizar a compra mesmo assim?");
// When the check broke after the policy was known.
inline const QString kPixGateCheckFailedMessage = QStringLiteral(
    "Não foi possível verificar o cadastro Conta/PIX. Deseja finalizar a compra mesmo assim?");

// One party: none without an id above 0. The name is the record's
// "nome_completo", else "nome", else the hint, else "Cadastro #<id>".
PixCadastroGateParty pixGateParty(const QString &key, const QString &roleLabel, qint64 id,
                                  const std::optional<QString> &nomeHint, const PixCadastroPolicy &policy,
                                  const std::optional<QJsonObject> &record);

// The dialog's texts.
QString pixGateDialogTitle(bool blocking, bool laterPass);
QString pixGateOpeningText(bool blocking, int partyCount);

// The gate. Every id is optional (only above 0 counts); the names are hints.
// The context is where dialogs appear; when it goes away the gate cancels.
QCoro::Task<PixCadastroGateOutcome> ensurePurchasePixCadastrosOk(QWidget *context, std::optional<qint64> payeeId,
                                                                 std::optional<QString> payeeName,
                                                                 std::optional<qint64> broughtById,
                                                                 std::optional<QString> broughtByName,
                                                                 PixCadastroGateHooks hooks = {});

// The standard gaps dialog.
QCoro::Task<std::optional<QString>> showPixCadastroMultiPartyGapsDialog(QWidget *context,
                                                                        QList<PixCadastroGateParty> parties,
                                                                        bool blocking, bool laterPass);

}  // namespace qv
