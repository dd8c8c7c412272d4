/*
 * Builds a form with one colour field, shows it as a dialog and waits for its result. The field's
 * validator and the apply action use the same check, so the message shown and the decision to
 * close cannot disagree. The colour travels through the dialog's result as a QVariant holding a
 * quint32 and is unpacked after the wait; a result without one becomes an empty optional.
 */
#include "presentation/features/settings/theme/widgets/theme_custom_color_dialog.h"

#include "core_ui/theme/app_colors.h"
#include "presentation/features/settings/theme/state/theme_custom_color_rules.h"
#include "presentation/features/settings/theme/state/theme_customization_texts.h"
#include "presentation/widgets/dialog/quarv_dialog_buttons.h"
#include "presentation/widgets/dialog/quarv_dialog_route.h"
#include "presentation/widgets/dialog/quarv_form_dialog.h"
#include "presentation/widgets/dialog/show_form_dialog.h"
#include "presentation/widgets/form_text_field.h"
#include "presentation/widgets/paint/quarv_icon.h"

#include <QLineEdit>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

#include <memory>

namespace qv {

using ThemeText = ThemeCustomizationTexts;

QCoro::Task<std::optional<QRgb>> showThemeCustomColorDialog(QWidget *context, QRgb currentSeed) {
    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("themeCustomColorForm"));
    auto *layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *field = new FormTextField({.label = ThemeText::kColorLabel,
                                     .prefix = QStringLiteral("#"),
                                     .validator = [](const QString &text) -> std::optional<QString> {
                                         // Turns the check's result round for the field: an
                                         // accepted colour becomes no message, a refused one the
                                         // message to show.
                                         const ThemeCustomColorCheck check = checkThemeCustomColor(text);
                                         if (check.color) {
                                             return std::nullopt;
                                         }
                                         return check.error;
                                     },
                                     .inputHints = Qt::ImhUppercaseOnly},
                                    content);
    field->setObjectName(QStringLiteral("themeCustomColorField"));
    field->lineEdit()->setObjectName(QStringLiteral("themeCustomColorEdit"));
    field->setText(themeSeedHexText(currentSeed));
    layout->addWidget(field);

    // The buttons close the dialog through its content.
    const auto shown = std::make_shared<QPointer<QWidget>>();
    // Both actions share one guarded pointer to the content. QPointer turns null when the widget
    // is destroyed, so an action that arrives after that does nothing.
    const auto cancel = [shown] {
        if (*shown) {
            closeQuarvDialog(*shown);
        }
    };
    const auto apply = [shown, field] {
        if (!*shown || !field->validate()) {
            return;  // the message shows under the field and the dialog stays
        }
        // validate() ran this check on the field just before, so the colour is present and can be
        // dereferenced. Removing that test would make the dereference below undefined for refused
        // text.
        const ThemeCustomColorCheck check = checkThemeCustomColor(field->text());
        // The type stored here must match the one asked for after the wait. QRgb and quint32 are
        // both unsigned int, so the final cast loses nothing.
        closeQuarvDialog(*shown, QVariant::fromValue(*check.color));
    };
    *shown = content;
    // Enter in the field does the same as the apply button. With the content as context, the
    // connection ends when the form is destroyed.
    QObject::connect(field->lineEdit(), &QLineEdit::returnPressed, content, apply);
    // Delayed to the next turn of the event loop, because the form is not in its dialog yet and
    // focus belongs to a shown window. Selecting everything lets typing or pasting replace the
    // current seed at once. If the line edit is gone by then, the call is dropped.
    QTimer::singleShot(0, field->lineEdit(), [line = field->lineEdit()] {
        line->setFocus(Qt::OtherFocusReason);
        line->selectAll();
    });

    QuarvRouteOptions route;
    // A click beside the dialog must not throw away a half-typed colour.
    route.barrierDismissible = false;
    route.useRootNavigator = true;
    auto showing = showQuarvFormDialog(context,
                                       {.type = QuarvDialogType::info,
                                        .title = ThemeText::kColorTitle,
                                        .content = content,
                                        .maxWidth = 480,
                                        .maxHeightFactor = 0.38,
                                        .onClose = cancel,
                                        .showClose = true},
                                       {.objectName = QStringLiteral("themeCustomColorDialog"),
                                        .buttons = {quarvEndingCancel(),
                                                    quarvEndingSave([apply](QWidget *) { apply(); },
                                                                    {.accent = AppColors::current().primary,
                                                                     .saveIcon = QuarvIcon(QuarvGlyph::palette),
                                                                     .saveLabel = ThemeText::kColorApply})},
                                        .route = route});
    const std::optional<QVariant> result = co_await std::move(showing);
    const std::optional<quint32> value = quarvValueAs<quint32>(result);
    if (!value) {
        co_return std::nullopt;
    }
    co_return static_cast<QRgb>(*value);
}

}  // namespace qv
