#pragma once

// The new receipt reveal password asked for when the restricted receipt is
// about to seal its link and the stored password is weaker than the rule.
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class QWidget;

namespace qv {

struct OfflineRevealRenewalTexts {
    static inline const QString kTitle = QStringLiteral("Nova senha do cupom");
    static inline const QString kPrompt = QStringLiteral(
        "A senha do cupom deste computador é fraca para proteger o QR do cupom restrito. Defina uma nova antes de "
        "imprimir: os cupons já impressos continuam abrindo com a senha antiga.");
    static inline const QString kCurrentLabel = QStringLiteral("Senha offline atual");
    static inline const QString kNewLabel = QStringLiteral("Nova senha do cupom");
    static inline const QString kRepeatLabel = QStringLiteral("Confirmar senha do cupom");
    static inline const QString kHint = QStringLiteral("Pelo menos 10 caracteres, com letras e números.");
    static inline const QString kWithoutLink = QStringLiteral("Imprimir sem o QR");
    static inline const QString kSave = QStringLiteral("Salvar e imprimir");
    static inline const QString kSaveFailed = QStringLiteral("Nao foi possivel salvar a senha do cupom. Tente de novo.");
};

// Shows the dialog until a new reveal password is stored (through the
// restricted settings, the current offline password confirming the change)
// or the user prints without the link. Answers the stored password, trimmed,
// or none.
QCoro::Task<std::optional<QString>> askOfflineRevealPasswordRenewal(QWidget *context);

// The receipt's renewal step over that dialog (none once context is gone).
std::function<QCoro::Task<std::optional<QString>>()> offlineRevealPasswordRenewal(QWidget *context);

}  // namespace qv
