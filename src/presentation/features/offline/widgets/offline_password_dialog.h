#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

class QWidget;

namespace qv {

// What the entry's password dialog asks for.
enum class OfflinePasswordDialogMode {
    // The password of this computer (or the configured default while none is set).
    enter,
    // No password is set and no default is configured: a new one, typed twice.
    create,
};

struct OfflinePasswordDialogTexts {
    static inline const QString kTitle = QStringLiteral("Acessar offline");
    static inline const QString kPrompt = QStringLiteral("Digite a senha do modo offline para continuar.");
    static inline const QString kDefaultApplies =
        QStringLiteral("Enquanto nenhuma senha for definida neste computador, vale a senha padrão configurada.");
    static inline const QString kCreatePrompt =
        QStringLiteral("Nenhuma senha do modo offline foi definida neste computador. Crie uma agora: ela será "
                       "pedida nas próximas entradas.");
    static inline const QString kFieldLabel = QStringLiteral("Senha do modo offline");
    static inline const QString kNewFieldLabel = QStringLiteral("Nova senha do modo offline");
    static inline const QString kRepeatFieldLabel = QStringLiteral("Repita a nova senha");
    static inline const QString kDefaultHint =
        QStringLiteral("A senha padrão configurada vale até ser alterada.");
    static inline const QString kStoredHint = QStringLiteral("A senha definida neste computador.");
    static inline const QString kCreateHint = QStringLiteral("Pelo menos 4 caracteres.");
    static inline const QString kEmpty = QStringLiteral("Informe a senha do modo offline.");
    static inline const QString kMismatch = QStringLiteral("As senhas não coincidem.");
    static inline const QString kCancel = QStringLiteral("Cancelar");
    static inline const QString kEnter = QStringLiteral("Entrar");
};

// The modal password dialog of the offline entry (not closed by a click
// outside it). Completes with the text exactly as typed, or nothing when
// cancelled. In the create mode both fields must hold the same text of at
// least 4 characters (after trimming).
QCoro::Task<std::optional<QString>> showOfflinePasswordDialog(QWidget *context, OfflinePasswordDialogMode mode,
                                                              bool defaultConfigured);

}  // namespace qv
