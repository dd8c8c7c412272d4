#include "presentation/widgets/dialog/show_form_dialog.h"

#include <QPointer>
#include <QPushButton>

namespace qv {
namespace {

std::function<void()> endingPress(QWidget *button, const QuarvEndingButton &description) {
    if (description.disabled) {
        return {};
    }
    const QPointer<QWidget> held(button);
    if (description.onPressed) {
        return [held, press = description.onPressed] {
            if (!held) {
                return;
            }
            QWidget *dialog = held->window();
            for (QWidget *up = held->parentWidget(); up; up = up->parentWidget()) {
                if (qobject_cast<QuarvFormDialog *>(up)) {
                    dialog = up;
                    break;
                }
            }
            press(dialog);
        };
    }
    return [held, value = description.value] {
        if (held) {
            closeQuarvDialog(held, value);
        }
    };
}

}  // namespace

QuarvEndingButton quarvEndingCancel(std::optional<QVariant> value) {
    return quarvEndingSecondary(QStringLiteral("Cancelar"), std::move(value));
}

QuarvEndingButton quarvEndingSave(std::function<void(QWidget *dialog)> onPressed,
                                  const QuarvFormCancelSaveOptions &options) {
    return {.kind = QuarvEndingButton::Kind::primary,
            .label = options.saving ? QStringLiteral("Salvando...") : options.saveLabel,
            .onPressed = std::move(onPressed),
            .disabled = options.saving,
            .accent = options.accent.value_or(QColor::fromRgba(0xFF3B82F6)),
            .icon = options.saving ? QuarvIcon() : options.saveIcon.value_or(QuarvIcon(QuarvGlyph::save))};
}

void updateQuarvEndingButton(QWidget *button, const QuarvEndingButton &description) {
    if (auto *primary = qobject_cast<QuarvDialogPrimaryButton *>(button)) {
        primary->setConfig({.label = description.label,
                            .onPressed = endingPress(button, description),
                            .accent = description.accent,
                            .destructive = description.destructive,
                            .icon = description.icon,
                            .fullWidth = description.fullWidth,
                            .autofocus = description.autofocus});
    } else if (auto *secondary = qobject_cast<QuarvDialogSecondaryButton *>(button)) {
        secondary->setConfig({.label = description.label,
                              .onPressed = endingPress(button, description),
                              .fullWidth = description.fullWidth});
    }
}

QList<QWidget *> quarvEndingButtons(const QList<QuarvEndingButton> &buttons) {
    QList<QWidget *> made;
    made.reserve(buttons.size());
    for (const QuarvEndingButton &description : buttons) {
        QWidget *button = nullptr;
        if (description.kind == QuarvEndingButton::Kind::primary) {
            button = new QuarvDialogPrimaryButton({});
        } else {
            button = new QuarvDialogSecondaryButton({});
        }
        if (!description.objectName.isEmpty()) {
            button->setObjectName(description.objectName);
        }
        updateQuarvEndingButton(button, description);
        if (description.isDefault) {
            static_cast<QPushButton *>(button)->setDefault(true);
        }
        made.append(button);
    }
    return made;
}

QuarvFormDialog *makeQuarvFormDialog(QuarvFormDialog::Config config, const QuarvFormEnding &ending) {
    QList<QWidget *> buttons = config.actions;
    if (!ending.buttons.isEmpty()) {
        buttons = quarvEndingButtons(ending.buttons);
        config.actions = buttons;
    }
    auto *dialog = new QuarvFormDialog(std::move(config));
    if (!ending.objectName.isEmpty()) {
        dialog->setObjectName(ending.objectName);
    }
    if (ending.prepare) {
        ending.prepare(dialog, buttons);
    }
    return dialog;
}

QCoro::Task<std::optional<QVariant>> showQuarvFormDialog(QWidget *context, QuarvFormDialog::Config config,
                                                         QuarvFormEnding ending) {
    QWidget *content = config.content;
    QuarvFormDialog *dialog = makeQuarvFormDialog(std::move(config), ending);
    auto showing = showQuarvDialogRoute(context, dialog, ending.route);
    if (ending.leaveFilter) {
        if (QuarvDialogRoute *route = QuarvDialogRoute::enclosing(dialog)) {
            route->setLeaveRequestFilter(content ? static_cast<QObject *>(content) : dialog,
                                         std::move(ending.leaveFilter));
        }
    }
    co_return co_await std::move(showing);
}

}  // namespace qv
