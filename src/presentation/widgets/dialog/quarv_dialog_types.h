#pragma once

#include "presentation/widgets/paint/quarv_icon.h"

#include <QColor>
#include <QList>
#include <QString>
#include <QVariant>

#include <optional>

namespace qv {

// The kind of a shared dialog; gives its default icon and accent colour.
enum class QuarvDialogType {
    info,
    success,
    confirm,
    warning,
    error,
    danger,
    price,
    payment,
    print,
    purchase,
    sale,
    balanceiro,
};

// Only decides whether a tap outside closes the dialog when the caller does not say.
enum class QuarvDialogPriority { normal, important, critical };

struct QuarvDialogTypeStyle {
    QuarvGlyph icon;
    QColor accent;
    int iconSize;  // in the regular header
};
QuarvDialogTypeStyle quarvDialogTypeStyle(QuarvDialogType type);

// One button of a shared dialog. An invalid value means "nothing".
struct QuarvDialogAction {
    QString label;
    QVariant value;
    bool primary = false;
    bool destructive = false;
};

// The single "Entendi" button used when a caller gives no actions.
QList<QuarvDialogAction> quarvDefaultDialogActions();

// Default icon of a question: delete-forever for deletions, log-out for leaving
// the application, the warning triangle for a destructive look, else nothing.
std::optional<QuarvIcon> quarvConfirmDialogIcon(const QString &labels, bool destructiveLook,
                                                const QString &message, const QString &title);
bool quarvLooksLikeDeletionDialog(const QString &labels, const QString &message, const QString &title);
bool quarvLooksLikeAppExitDialog(const QString &labels, const QString &message, const QString &title);
// The icon a dialog takes when its caller gives none (may be nothing: then the
// type's icon is drawn).
std::optional<QuarvIcon> quarvDefaultDialogIcon(QuarvDialogType type,
                                                const QList<QuarvDialogAction> &actions,
                                                const QString &message, const QString &title);

}  // namespace qv
