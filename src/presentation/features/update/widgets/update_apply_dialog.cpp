/*
 * Asks whether a downloaded update should be installed now, showing its details in a selectable
 * label above two buttons that carry the boolean result.
 */
#include "presentation/features/update/widgets/update_apply_dialog.h"

#include "presentation/widgets/dialog/quarv_dialog.h"

#include <QLabel>

namespace qv {

QuarvIcon updateDialogIcon() { return QuarvGlyph::systemUpdate; }

QCoro::Task<bool> showApplyPendingUpdateDialog(QWidget *context, QString details) {
    auto *text = new QLabel(details);
    // Plain text keeps the label from detecting rich text, so angle brackets in the details appear
    // as written and are not read as markup.
    text->setTextFormat(Qt::PlainText);
    text->setObjectName(QStringLiteral("updateApplyDetails"));
    text->setWordWrap(true);
    text->setTextInteractionFlags(Qt::TextSelectableByMouse);

    QuarvDialogOptions options;
    options.priority = QuarvDialogPriority::important;
    options.barrierDismissible = false;
    options.icon = updateDialogIcon();
    options.details = text;
    options.detailsMaxHeight = 320;
    options.actions = QList<QuarvDialogAction>{
        {.label = QStringLiteral("DEPOIS"), .value = QVariant(false)},
        {.label = QStringLiteral("ATUALIZAR"), .value = QVariant(true), .primary = true},
    };
    auto dialog = showQuarvDialogAs<bool>(context, kApplyPendingUpdateTitle, QuarvDialogType::info,
                                          std::move(options));
    const std::optional<bool> answer = co_await std::move(dialog);
    // Only an explicit true starts the update; a dialog that ends without an answer gives false,
    // as "DEPOIS" does.
    co_return answer.value_or(false);
}

}  // namespace qv
