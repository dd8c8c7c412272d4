/*
 * Builds the read-only view of one sale and lets the user pick an action on it.
 * showRecuperadoVendaDetalheDialog turns the permitted actions into buttons, puts the column from
 * buildRecuperadoVendaDetalheCorpo into a QuarvDialog and suspends until the route ends. The
 * choice travels as an int: from the enum into the button's value, out of the route as a QVariant,
 * and back to the enum. Nothing here changes the sale, so carrying out the chosen action is left
 * to the caller.
 */
#include "presentation/features/produtos_recuperados/widgets/recuperado_venda_detalhe_dialog.h"

#include "core_ui/theme/app_colors.h"
#include "presentation/widgets/dialog/quarv_dialog.h"

#include <QFrame>
#include <QLabel>
#include <QVBoxLayout>

namespace qv {

namespace {

using DetalheTexts = RecuperadosHistoricoTexts;

constexpr int kCorpoLargura = 520;
constexpr qreal kDialogoLargura = 580;

// Plain text is forced because QLabel otherwise guesses the format, and a name holding HTML tags
// would be rendered instead of shown as written. Wrapping lets a long text grow downwards rather
// than ask for more width.
QLabel *detalheLinha(const QString &texto, QWidget *parent, const QString &objectName = {}) {
    auto *label = new QLabel(texto, parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    if (!objectName.isEmpty()) {
        label->setObjectName(objectName);
    }
    return label;
}

QString detalheRotuloAcao(RecuperadoVendaDetalheAcao acao) {
    switch (acao) {
    case RecuperadoVendaDetalheAcao::cancelar:
        return DetalheTexts::kCancelarOperacao;
    case RecuperadoVendaDetalheAcao::imprimir:
        return DetalheTexts::kImprimirCupom;
    case RecuperadoVendaDetalheAcao::visualizar:
        return DetalheTexts::kVisualizarCupom;
    // Leaves the switch for the return below, which also labels a value outside the enum. With no
    // default case, a compiler can warn when a new action has no label.
    case RecuperadoVendaDetalheAcao::fechar:
        break;
    }
    return DetalheTexts::kFechar;
}

}  // namespace

QWidget *buildRecuperadoVendaDetalheCorpo(const RecuperadoVenda &venda, const RecuperadoCurrencyFormat &moeda,
                                          QWidget *parent) {
    const AppColors &colors = AppColors::current();
    auto *corpo = new QWidget(parent);
    corpo->setObjectName(QStringLiteral("recuperadoVendaDetalhe"));
    corpo->setMinimumWidth(kCorpoLargura);
    auto *column = new QVBoxLayout(corpo);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);

    column->addWidget(detalheLinha(DetalheTexts::kCliente + venda.nomeCliente, corpo));
    column->addWidget(detalheLinha(DetalheTexts::kData + recuperadosFormatarData(venda.criadoEm), corpo));
    column->addWidget(detalheLinha(DetalheTexts::kTotal + moeda(venda.total), corpo));
    // A missing login and an empty one are treated alike: no user line, rather than a label with
    // nothing after it.
    const QString login = venda.usuarioLogin.value_or(QString());
    if (!login.isEmpty()) {
        column->addWidget(detalheLinha(DetalheTexts::kUsuario + login, corpo));
    }
    if (venda.cancelada) {
        QLabel *aviso = detalheLinha(DetalheTexts::kOperacaoCancelada, corpo, QStringLiteral("vendaCanceladaAviso"));
        aviso->setStyleSheet(QStringLiteral("color: %1; font-weight: 600;").arg(colors.error.name()));
        column->addWidget(aviso);
    }

    auto *divisor = new QFrame(corpo);
    divisor->setFrameShape(QFrame::HLine);
    divisor->setFrameShadow(QFrame::Plain);
    // A plain HLine is drawn in the frame's foreground colour, so the style sheet sets color and
    // not a background.
    divisor->setStyleSheet(QStringLiteral("color: %1;").arg(colors.outlineVariant.name()));
    column->addWidget(divisor);

    QLabel *itens = detalheLinha(DetalheTexts::kItens, corpo);
    QFont bold = itens->font();
    bold.setBold(true);
    itens->setFont(bold);
    column->addWidget(itens);
    column->addWidget(detalheLinha(formatRecuperadoVendaItensResumo(venda.itens), corpo, QStringLiteral("vendaItensResumo")));

    for (const RecuperadoVendaItem &item : venda.itens) {
        auto *bloco = new QWidget(corpo);
        bloco->setObjectName(QStringLiteral("vendaItem"));
        auto *itemColumn = new QVBoxLayout(bloco);
        // These 6 pixels add to the column's spacing of 6, so items stand 12 apart while the lines
        // within one stay 2 apart.
        itemColumn->setContentsMargins(0, 6, 0, 0);
        itemColumn->setSpacing(2);
        QLabel *resumo = detalheLinha(formatRecuperadoVendaItemResumo(item), bloco);
        QFont semi = resumo->font();
        semi.setWeight(QFont::DemiBold);
        resumo->setFont(semi);
        itemColumn->addWidget(resumo);
        const QString origem = item.materialOrigemNome.value_or(QString());
        // Only the test is trimmed: a name made of spaces gives no line, any other is shown with
        // its spaces as they came.
        if (!origem.trimmed().isEmpty()) {
            itemColumn->addWidget(detalheLinha(DetalheTexts::kMaterialOrigem + origem, bloco));
        }
        QLabel *precos = detalheLinha(DetalheTexts::kPrecoUnitario + moeda(item.precoUnitario) + DetalheTexts::kTotalItem +
                                   moeda(item.valorTotal),
                               bloco);
        precos->setStyleSheet(QStringLiteral("color: %1;").arg(colors.onSurfaceVariant.name()));
        itemColumn->addWidget(precos);
        column->addWidget(bloco);
    }
    return corpo;
}

// The sale and the options are taken by value so that the coroutine's frame owns them, whatever
// the caller does with its own while the dialog is open.
QCoro::Task<std::optional<RecuperadoVendaDetalheAcao>> showRecuperadoVendaDetalheDialog(
    QWidget *context, RecuperadoVenda venda, RecuperadoVendaDetalheOpcoes opcoes) {
    QList<QuarvDialogAction> actions;
    for (RecuperadoVendaDetalheAcao acao :
         recuperadosDetalheAcoes(venda.cancelada, opcoes.canCancelar, opcoes.canImprimir)) {
        actions.append({.label = detalheRotuloAcao(acao),
                        .value = static_cast<int>(acao),
                        .primary = false,
                        .destructive = acao == RecuperadoVendaDetalheAcao::cancelar});
    }
    // The button handler is written before the dialog exists, so it captures this shared holder,
    // which is filled right after construction. The QPointer inside turns null when the dialog is
    // destroyed, and a late press then does nothing.
    auto self = std::make_shared<QPointer<QWidget>>();
    auto *dialog = new QuarvDialog({.type = QuarvDialogType::info,
                                    .title = DetalheTexts::kVendaPrefixo + QString::number(venda.id),
                                    .details = buildRecuperadoVendaDetalheCorpo(venda, opcoes.moeda),
                                    .actions = actions,
                                    .icon = QuarvIcon(QuarvGlyph::receiptLong),
                                    .onAction =
                                        [self](const QuarvDialogAction &action) {
                                            if (*self) {
                                                closeQuarvDialog(*self, action.value);
                                            }
                                        },
                                    .maxWidth = kDialogoLargura});
    *self = dialog;
    QuarvRouteOptions route;
    route.barrierDismissible = true;
    auto showing = showQuarvDialogRoute(context, dialog, route);
    const std::optional<QVariant> value = co_await std::move(showing);
    // No result and an invalid one both end as nullopt. The validity test matters because toInt()
    // on an invalid QVariant gives 0, which the cast would turn into whichever action has that
    // value.
    if (!value || !value->isValid()) {
        co_return std::nullopt;
    }
    co_return static_cast<RecuperadoVendaDetalheAcao>(value->toInt());
}

}  // namespace qv
