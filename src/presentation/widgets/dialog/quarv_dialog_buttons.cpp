/*
 * Builds the cancel and save pair of a form and gives plain QPushButtons inside a dialog a themed
 * look through a style sheet. Creating and updating the pair go through the same two config
 * helpers, so a state such as saving gives the same buttons either way. The theme function works
 * apart from the pair and takes its colours from the dialog button styles.
 */
#include "presentation/widgets/dialog/quarv_dialog_buttons.h"

#include <QFontMetrics>
#include <QPushButton>

namespace qv {
namespace {

const QColor kFormSaveAccent = QColor::fromRgba(0xFF3B82F6);

// While saving, the button gets an empty callback, so a press has no cancel to run.
QuarvDialogSecondaryButton::Config cancelConfig(std::function<void()> onCancel, bool saving) {
    return {.label = QStringLiteral("Cancelar"),
            .onPressed = saving ? std::function<void()>() : std::move(onCancel),
            .fullWidth = false};
}

// While saving, the label changes, no icon is set and the callback is empty, so a second press
// cannot start another save.
QuarvDialogPrimaryButton::Config saveConfig(std::function<void()> onSave,
                                            const QuarvFormCancelSaveOptions &options) {
    QuarvDialogPrimaryButton::Config c;
    c.label = options.saving ? QStringLiteral("Salvando...") : options.saveLabel;
    c.onPressed = options.saving ? std::function<void()>() : std::move(onSave);
    c.accent = options.accent.value_or(kFormSaveAccent);
    c.destructive = false;
    if (!options.saving) {
        c.icon = options.saveIcon.value_or(QuarvIcon(QuarvGlyph::save));
    }
    c.fullWidth = false;
    c.autofocus = false;
    return c;
}

}  // namespace

QList<QWidget *> quarvFormCancelSaveActions(std::function<void()> onCancel,
                                            std::function<void()> onSave,
                                            QuarvFormCancelSaveOptions options) {
    // Both buttons are made without a parent here, so the caller has to place them in a widget
    // that takes them over.
    auto *cancel = new QuarvDialogSecondaryButton(cancelConfig(std::move(onCancel), options.saving));
    auto *save = new QuarvDialogPrimaryButton(saveConfig(std::move(onSave), options));
    return {cancel, save};
}

void updateQuarvFormCancelSaveActions(const QList<QWidget *> &actions,
                                      std::function<void()> onCancel,
                                      std::function<void()> onSave,
                                      QuarvFormCancelSaveOptions options) {
    // Expects the list made by quarvFormCancelSaveActions(), with cancel first. A list of another
    // length is left alone, and so is a widget of another class.
    if (actions.size() != 2) {
        return;
    }
    if (auto *cancel = qobject_cast<QuarvDialogSecondaryButton *>(actions.at(0))) {
        cancel->setConfig(cancelConfig(std::move(onCancel), options.saving));
    }
    if (auto *save = qobject_cast<QuarvDialogPrimaryButton *>(actions.at(1))) {
        save->setConfig(saveConfig(std::move(onSave), options));
    }
}

}  // namespace qv

namespace qv {

QWidget *withQuarvActionTheme(QWidget *dialog) {
    if (!dialog) {
        return dialog;
    }
    const AppColors &colors = AppColors::current();
    const QuarvButtonStyle filled = QuarvDialogButtonStyles::primary(kFormSaveAccent, colors);
    const QuarvButtonStyle outlined = QuarvDialogButtonStyles::secondary();
    // Writes the alpha out as well, which QColor::name() leaves out by default.
    auto rgba = [](const QColor &c) {
        return QStringLiteral("rgba(%1,%2,%3,%4)").arg(c.red()).arg(c.green()).arg(c.blue()).arg(c.alpha());
    };
    // The order of the rules matters: :default and :flat weigh the same, so the later flat rule
    // wins and an enabled flat default button stays transparent.
    const QString sheet =
        QStringLiteral(
            "QPushButton { background: transparent; color: %1; border: 1px solid %2; border-radius: 16px;"
            " padding: 10px 14px; min-height: 20px; font-size: 14px; font-weight: normal; }"
            "QPushButton:disabled { color: %3; border-color: %4; }"
            "QPushButton:default { background: %5; color: %6; border: none; font-weight: bold; }"
            "QPushButton:default:disabled { background: %7; color: %8; }"
            "QPushButton:flat { background: transparent; color: %9; border: none; }")
            .arg(rgba(outlined.foreground), rgba(outlined.border), rgba(outlined.disabledForeground),
                 rgba(outlined.disabledBorder), rgba(filled.background), rgba(filled.foreground),
                 rgba(filled.disabledBackground), rgba(filled.disabledForeground),
                 rgba(colors.onSurfaceVariant));
    // Appended, so the dialog's own rules stay in force and these win where both weigh the same.
    dialog->setStyleSheet(dialog->styleSheet() + sheet);
    // The default button is drawn bold, but its size is worked out from the
    // plain face of the sheet: a default button already chosen gets the
    // difference as its minimum width, so its label is not cut at both ends.
    for (QPushButton *button : dialog->findChildren<QPushButton *>()) {
        if (!button->isDefault()) {
            continue;
        }
        // Polishing applies the sheet to the button, so that the font and size hint read below
        // already follow it.
        button->ensurePolished();
        QFont bold = button->font();
        bold.setBold(true);
        const int boldExtra = QFontMetrics(bold).horizontalAdvance(button->text()) -
                              QFontMetrics(button->font()).horizontalAdvance(button->text());
        // With a size hint of 88 and a label 60 wide in plain and 66 in bold, the minimum becomes
        // 88 + 6 + 8 = 102.
        button->setMinimumWidth(button->sizeHint().width() + qMax(0, boldExtra) + 8);
    }
    return dialog;
}

}  // namespace qv
