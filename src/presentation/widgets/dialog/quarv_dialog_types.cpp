/*
 * Supplies the defaults of shared dialogs: the look of each type, the fallback button and an icon
 * chosen from the wording. quarvDefaultDialogIcon() gathers the primary labels and the destructive
 * look, then passes them to quarvConfirmDialogIcon(), which runs the two text tests. Both tests
 * search the same lower-cased string, so their patterns must be written in lower case.
 */
#include "presentation/widgets/dialog/quarv_dialog_types.h"

#include "core_ui/theme/app_colors.h"

#include <QRegularExpression>
#include <QStringList>

namespace qv {
namespace {

// The value is read as 0xAARRGGBB with its alpha kept, so the leading FF is needed for an opaque
// colour.
QColor argbQuarvDialog(quint32 value) {
    return QColor::fromRgba(value);
}

// The spaces keep the last word of one part from merging with the first of the next, which would
// hide both from a whole-word search.
QString lookText(const QString &labels, const QString &message, const QString &title) {
    return (title + QLatin1Char(' ') + labels + QLatin1Char(' ') + message).toLower();
}

}  // namespace

// ---- Types and looks ----

QuarvDialogTypeStyle quarvDialogTypeStyle(QuarvDialogType type) {
    const AppColors &colors = AppColors::current();
    switch (type) {
    case QuarvDialogType::info:
        return {QuarvGlyph::info, colors.primary, 56};
    case QuarvDialogType::success:
        return {QuarvGlyph::checkCircle, argbQuarvDialog(0xFF22C55E), 64};
    case QuarvDialogType::confirm:
        return {QuarvGlyph::help, colors.primary, 56};
    case QuarvDialogType::warning:
        return {QuarvGlyph::warning, argbQuarvDialog(0xFFDC2626), 56};
    case QuarvDialogType::error:
        return {QuarvGlyph::error, colors.error, 56};
    case QuarvDialogType::danger:
        return {QuarvGlyph::warning, colors.error, 56};
    case QuarvDialogType::price:
        return {QuarvGlyph::priceChange, argbQuarvDialog(0xFFDC2626), 56};
    case QuarvDialogType::payment:
        return {QuarvGlyph::checkCircle, argbQuarvDialog(0xFF22C55E), 64};
    case QuarvDialogType::print:
        return {QuarvGlyph::print, colors.primary, 56};
    case QuarvDialogType::purchase:
        return {QuarvGlyph::shoppingCart, argbQuarvDialog(0xFF388E3C), 64};
    case QuarvDialogType::sale:
        return {QuarvGlyph::pointOfSale, argbQuarvDialog(0xFFF57C00), 64};
    case QuarvDialogType::balanceiro:
        return {QuarvGlyph::scale, argbQuarvDialog(0xFF7C3AED), 64};
    }
    // Reached only by a value outside the enumeration. Having no default label lets compilers warn
    // when a new type lacks a case.
    return {QuarvGlyph::info, colors.primary, 56};
}

QList<QuarvDialogAction> quarvDefaultDialogActions() {
    return {QuarvDialogAction{.label = QStringLiteral("Entendi"), .value = {}, .primary = true, .destructive = false}};
}

bool quarvLooksLikeDeletionDialog(const QString &labels, const QString &message, const QString &title) {
    // \b and \w are ASCII here: accented letters count as word boundaries.
    static const QRegularExpression deletion(QStringLiteral(
        "\\b(excluir|excluirá|exclusão|exclusao|remover|remocao|remoção|apagar|deletar|delete)\\b"));
    // Only whole words count: "Excluir item?" matches, "excluirei" does not.
    return deletion.match(lookText(labels, message, title)).hasMatch();
}

bool quarvLooksLikeAppExitDialog(const QString &labels, const QString &message, const QString &title) {
    // These are plain substrings. "sair do aplicativo" needs its own entry because it does not
    // contain "sair do app".
    static const QStringList phrases = {
        QStringLiteral("fechar aplicativo"), QStringLiteral("fechar o aplicativo"),
        QStringLiteral("sair do aplicativo"), QStringLiteral("sair do app"),
        QStringLiteral("encerrar o aplicativo"),
    };
    const QString text = lookText(labels, message, title);
    for (const QString &phrase : phrases) {
        if (text.contains(phrase)) {
            return true;
        }
    }
    return false;
}

std::optional<QuarvIcon> quarvConfirmDialogIcon(const QString &labels, bool destructiveLook,
                                                const QString &message, const QString &title) {
    // Wording goes before the flag, and deletion before exit: a text that mentions both gets the
    // deletion icon, even without a destructive look.
    if (quarvLooksLikeDeletionDialog(labels, message, title)) {
        return QuarvIcon(QuarvGlyph::deleteForever);
    }
    if (quarvLooksLikeAppExitDialog(labels, message, title)) {
        return QuarvIcon(QuarvGlyph::logout);
    }
    if (destructiveLook) {
        return QuarvIcon(QuarvGlyph::warning);
    }
    return std::nullopt;
}

std::optional<QuarvIcon> quarvDefaultDialogIcon(QuarvDialogType type,
                                                const QList<QuarvDialogAction> &actions,
                                                const QString &message, const QString &title) {
    bool destructiveLook = type == QuarvDialogType::danger || type == QuarvDialogType::warning;
    QStringList primaryLabels;
    for (const QuarvDialogAction &a : actions) {
        // Labels and destructive flags of other buttons are ignored, so a secondary "Excluir" does
        // not by itself bring up the deletion icon.
        if (a.primary) {
            primaryLabels.append(a.label);
            destructiveLook = destructiveLook || a.destructive;
        }
    }
    return quarvConfirmDialogIcon(primaryLabels.join(QLatin1Char(' ')), destructiveLook, message, title);
}

}  // namespace qv
