#pragma once

// The settings pages opened from outside the settings section (a notice of
// the scale house, the HR time-clock tab): they follow the rule of the
// drawer's "Configurações" entry, so a user without it reaches none of them.
#include <QString>
#include <QVariant>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace qv {

struct SettingsPageAccessTexts {
    static inline const QString kSemPermissao =
        QStringLiteral("Você não tem permissão para acessar as Configurações.");
};

// Whether the session's user may open the settings (the operation window's
// rule for its settings section).
bool settingsAllowedForSession();

// Pushes the page `make` builds over the screen of `from` when the settings
// are allowed; otherwise says so over `from` and builds nothing. Completes as
// Router::pushPageFrom (nothing when refused).
QCoro::Task<std::optional<QVariant>> pushSettingsPageFrom(QWidget *from, std::function<QWidget *()> make);

}  // namespace qv
