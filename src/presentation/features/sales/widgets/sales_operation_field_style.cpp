/*
 * Builds the look of the operation fields from the current theme. The style sheet carries both the
 * normal and the error underline, so marking an error only flips a property and polishes the
 * editor again. Colours are read when the decoration is made, so a later theme change needs it
 * applied again.
 */
#include "presentation/features/sales/widgets/sales_operation_field_style.h"

#include "core_ui/theme/app_colors.h"

#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QVBoxLayout>
#include <QWidget>

namespace qv {

// The panel is returned without a parent; the caller has to place it. A null child gives an empty
// panel.
QWidget *painelCamposOperacao(QWidget *child, const QMargins &padding) {
    auto *panel = new QWidget;
    panel->setObjectName(QStringLiteral("painelCamposOperacao"));
    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(padding);
    layout->setSpacing(0);
    if (child) {
        layout->addWidget(child);
    }
    return panel;
}

OperacaoCampoDecoracao decoracaoCampoOperacao(const QWidget *, const QString &label) {
    const AppColors &colors = AppColors::current();
    const QString text = estiloTextoCampoOperacao(nullptr).name(QColor::HexArgb);
    // One arg call fills all the places, and %4 serves both error rules.
    const QString sheet =
        QStringLiteral("QLineEdit { background: transparent; color: %1; border: none; border-bottom: 1px solid %2; }"
                       "QLineEdit:focus { border-bottom: 2px solid %3; }"
                       "QLineEdit[error=\"true\"] { border-bottom: 1px solid %4; }"
                       "QLineEdit[error=\"true\"]:focus { border-bottom: 2px solid %4; }")
            .arg(text, colors.outline.name(QColor::HexArgb), colors.primary.name(QColor::HexArgb),
                 colors.error.name(QColor::HexArgb));
    return {label, colors.onSurfaceVariant, sheet};
}

QColor estiloTextoCampoOperacao(const QWidget *) { return AppColors::current().onSurface; }

void aplicarCampoOperacao(QLineEdit *editor, QLabel *label) {
    const OperacaoCampoDecoracao look = decoracaoCampoOperacao(editor, label ? label->text() : QString());
    if (editor) {
        editor->setStyleSheet(look.editorStyleSheet);
    }
    if (label) {
        label->setStyleSheet(QStringLiteral("color: %1;").arg(look.labelColor.name(QColor::HexArgb)));
    }
}

void marcarErroCampoOperacao(QWidget *editor, bool error) {
    // An unset property reads as false, so clearing an unmarked editor does nothing.
    if (!editor || editor->property("error").toBool() == error) {
        return;
    }
    editor->setProperty("error", error);
    // Style sheet rules that select on a property are matched while polishing; without this the
    // old underline would stay.
    editor->style()->unpolish(editor);
    editor->style()->polish(editor);
    editor->update();
}

}  // namespace qv
