#include "presentation/features/sales/widgets/balanceiro_codigo_vinculo_dialog.h"

#include "presentation/widgets/dialog/quarv_dialog_primary_button.h"
#include "presentation/widgets/dialog/quarv_dialog_route.h"
#include "presentation/widgets/dialog/quarv_dialog_secondary_button.h"
#include "presentation/widgets/dialog/quarv_form_dialog.h"
#include "presentation/widgets/paint/quarv_icon.h"

#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QVBoxLayout>

namespace qv {

QCoro::Task<std::optional<QString>> showBalanceiroCodigoVinculoDialog(QWidget *context,
                                                                      std::optional<QString> codigoAtual) {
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
    field->setInputMethodHints(Qt::ImhUppercaseOnly);
    field->addAction(QuarvIcon(QuarvGlyph::scale).toQIcon(18, QColor(0x61, 0x61, 0x61)), QLineEdit::LeadingPosition);
    layout->addWidget(field);

    QList<QWidget *> actions;
    QuarvDialogSecondaryButton *remove = nullptr;
    if (!atual.isEmpty()) {
        remove = new QuarvDialogSecondaryButton({.label = QStringLiteral("Remover vínculo")});
        actions.append(remove);
    }
    auto *cancel = new QuarvDialogSecondaryButton({.label = QStringLiteral("Cancelar")});
    auto *link = new QuarvDialogPrimaryButton({.label = QStringLiteral("Vincular")});
    actions.append(cancel);
    actions.append(link);
    auto *dialog = new QuarvFormDialog({.type = QuarvDialogType::balanceiro,
                                        .title = QStringLiteral("Vincular Código do Balanceiro"),
                                        .content = content,
                                        .actions = actions,
                                        .icon = QuarvIcon(QuarvGlyph::scale),
                                        .maxWidth = 520});
    dialog->setObjectName(QStringLiteral("balanceiroCodigoVinculoDialog"));
    const auto answer = [dialog, field] { closeQuarvDialog(dialog, QVariant(field->text().trimmed())); };
    if (remove) {
        remove->setConfig({.label = QStringLiteral("Remover vínculo"),
                           .onPressed = [dialog] { closeQuarvDialog(dialog, QVariant(kBalanceiroRemoverVinculo)); }});
    }
    cancel->setConfig({.label = QStringLiteral("Cancelar"), .onPressed = [dialog] { closeQuarvDialog(dialog); }});
    link->setConfig({.label = QStringLiteral("Vincular"), .onPressed = answer});
    QObject::connect(field, &QLineEdit::returnPressed, dialog, answer);
    QTimer::singleShot(0, field, [field] { field->setFocus(Qt::OtherFocusReason); });

    QuarvRouteOptions route;
    route.barrierDismissible = false;
    route.useRootNavigator = true;
    auto showing = showQuarvDialogRoute(context, dialog, route);
    const std::optional<QVariant> result = co_await std::move(showing);
    co_return quarvValueAs<QString>(result);
}

}  // namespace qv
