/*
 * Builds a one-field form, shows it as a dialog and suspends until the dialog closes, then hands
 * the answer back as an optional string. The primary button and the Return key end it through the
 * same lambda with the field's text, while the removal button carries a fixed marker value
 * instead. The caller therefore has to compare the answer with that marker before treating it as a
 * code.
 */
#include "presentation/features/sales/widgets/balanceiro_codigo_vinculo_dialog.h"

#include "presentation/widgets/dialog/quarv_dialog_primary_button.h"
#include "presentation/widgets/dialog/quarv_dialog_route.h"
#include "presentation/widgets/dialog/quarv_dialog_secondary_button.h"
#include "presentation/widgets/dialog/quarv_form_dialog.h"
#include "presentation/widgets/dialog/show_form_dialog.h"
#include "presentation/widgets/paint/quarv_icon.h"

#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QVBoxLayout>

namespace qv {

QCoro::Task<std::optional<QString>> showBalanceiroCodigoVinculoDialog(QWidget *context,
                                                                      std::optional<QString> codigoAtual) {
    // This trimmed copy only decides whether removal is offered, so a code of blanks counts as no
    // link. The field below starts with the text as it was passed in.
    const QString atual = codigoAtual.value_or(QString()).trimmed();
    auto *content = new QWidget;
    auto *layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    auto *text = new QLabel(
        QStringLiteral("Insira o código gerado na tela do Balanceiro para vincular a pesagem a este pedido."), content);
    text->setWordWrap(true);
    layout->addWidget(text);
    auto *field = new QLineEdit(codigoAtual.value_or(QString()), content);
    field->setObjectName(QStringLiteral("balanceiroCodigoField"));
    field->setPlaceholderText(QStringLiteral("Ex: A1B2C3"));
    // A hint for on-screen keyboards, not a filter: "a1b2c3" typed on a hardware keyboard is
    // returned in lower case, so callers that need capitals convert it themselves.
    field->setInputMethodHints(Qt::ImhUppercaseOnly);
    field->addAction(QuarvIcon(QuarvGlyph::scale).toQIcon(18, QColor(0x61, 0x61, 0x61)), QLineEdit::LeadingPosition);
    layout->addWidget(field);

    QList<QuarvEndingButton> buttons;
    if (!atual.isEmpty()) {
        buttons.append(quarvEndingSecondary(QStringLiteral("Remover vínculo"), QVariant(kBalanceiroRemoverVinculo)));
    }
    // Reads the field when it is called, not when it is built, so the answer is the text at the
    // moment of confirming.
    const auto answer = [content, field] { closeQuarvDialog(content, QVariant(field->text().trimmed())); };
    buttons.append(quarvEndingCancel());
    QuarvEndingButton link{.kind = QuarvEndingButton::Kind::primary, .label = QStringLiteral("Vincular")};
    link.onPressed = [answer](QWidget *) { answer(); };
    buttons.append(link);
    QObject::connect(field, &QLineEdit::returnPressed, content, answer);
    // Runs once control is back in the event loop, after the dialog call below has been started;
    // with the field as context, the call is dropped if the field is destroyed first.
    QTimer::singleShot(0, field, [field] { field->setFocus(Qt::OtherFocusReason); });

    QuarvRouteOptions route;
    route.barrierDismissible = false;
    route.useRootNavigator = true;
    auto showing = showQuarvFormDialog(context,
                                       {.type = QuarvDialogType::balanceiro,
                                        .title = QStringLiteral("Vincular Código do Balanceiro"),
                                        .content = content,
                                        .icon = QuarvIcon(QuarvGlyph::scale),
                                        .maxWidth = 520},
                                       {.objectName = QStringLiteral("balanceiroCodigoVinculoDialog"),
                                        .buttons = buttons,
                                        .route = route});
    const std::optional<QVariant> result = co_await std::move(showing);
    co_return quarvValueAs<QString>(result);
}

}  // namespace qv
