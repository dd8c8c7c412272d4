/*
 * Holds the price rules of a purchase line and the dialogs that go with them. The main rule is
 * that a purchase price may not exceed the material's sale price, and one comparison serves both
 * the blocking check, which opens a dialog, and the batch check, which returns text to show beside
 * a line. Two coroutines ask the operator about table prices: whether to update lines already
 * entered, and whether to go on with prices that differ from the table. Amounts in these messages
 * go through one formatter, so they read alike.
 */
#include "presentation/features/sales/purchase/widgets/purchase_line_pricing.h"

#include "core/async/spawn.h"
#include "presentation/features/sales/purchase/widgets/purchase_line_operations.h"
#include "presentation/features/sales/widgets/batch_insert_dialog.h"
#include "presentation/features/sales/widgets/sales_operation_prompts.h"
#include "presentation/widgets/dialog/quarv_dialog.h"

#include <QFont>
#include <QLabel>
#include <QVBoxLayout>

namespace qv {

namespace {

constexpr double kSaleCeilingTolerance = 0.0001;
constexpr int kDivergenceRowsShown = 10;
constexpr qreal kDivergenceDetailsMaxHeight = 280;

// Plain text is forced so that a material or table name containing markup characters is shown as
// written and not rendered.
QLabel *detailLabel(const QString &text, QWidget *parent, bool bold = false) {
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    if (bold) {
        QFont font = label->font();
        font.setBold(true);
        label->setFont(font);
    }
    return label;
}

}  // namespace

QString purchaseCurrencyText(double value) { return batchDefaultCurrencyFormat(value); }

// The single place that chooses which price serves as the ceiling; saving and batch insertion also
// store this value with the line.
double resolvePurchaseSaleReference(const MaterialItem &material) { return material.salePrice; }

// Answers only whether the ceiling is broken. Without a sale price there is no ceiling, and a
// purchase price of 0 or less passes too, so callers that need a positive price must test for it
// themselves.
bool purchasePriceWithinSaleReference(double saleReference, double purchaseUnitPrice) {
    if (!(saleReference > 0) || !(purchaseUnitPrice > 0)) {
        return true;
    }
    return purchaseUnitPrice <= saleReference + kSaleCeilingTolerance;
}

void showPurchasePriceConflictDialog(QWidget *context, const QString &material, double purchaseUnitPrice,
                                     double saleReference) {
    QuarvDialogOptions options;
    options.accentColor = kPurchaseAccent;
    options.barrierDismissible = false;
    options.message = QStringLiteral("Não é possível comprar ") + material +
                      QStringLiteral(" por um valor unitário maior que o valor de venda.\n\nCompra informada: ") +
                      purchaseCurrencyText(purchaseUnitPrice) + QStringLiteral("\nVenda atual: ") +
                      purchaseCurrencyText(saleReference) + QStringLiteral("\n\nAjuste o preço para continuar.");
    options.actions = QList<QuarvDialogAction>{{.label = QStringLiteral("Entendi"), .value = true, .primary = true}};
    // The dialog is started and not awaited, so the caller goes on at once and its refusal does
    // not depend on the button.
    spawn(showQuarvDialog(context, kPurchasePriceConflictTitle, QuarvDialogType::price, std::move(options)));
}

// Has a side effect: a refusal also opens the conflict dialog. Where the reason should appear in
// place, purchaseBatchLineRefusal applies the same ceiling and returns the text instead.
bool validatePurchaseLinePricing(QWidget *context, const MaterialItem &material, double purchaseUnitPrice) {
    const double sale = resolvePurchaseSaleReference(material);
    if (purchasePriceWithinSaleReference(sale, purchaseUnitPrice)) {
        return true;
    }
    showPurchasePriceConflictDialog(context, material.name, purchaseUnitPrice, sale);
    return false;
}

// An empty result means the price is accepted. The test for a positive price must come first,
// because the ceiling check lets 0 through.
std::optional<QString> purchaseBatchLineRefusal(const MaterialItem &material, double purchaseUnitPrice) {
    if (!(purchaseUnitPrice > 0)) {
        return kBatchInvalidPrice;
    }
    const double sale = resolvePurchaseSaleReference(material);
    if (purchasePriceWithinSaleReference(sale, purchaseUnitPrice)) {
        return std::nullopt;
    }
    return QStringLiteral("Não é possível comprar ") + material.name +
           QStringLiteral(" por um valor unitário maior que o valor de venda. Venda atual: ") +
           purchaseCurrencyText(sale);
}

// Gives true to update the prices, false to keep them, and an empty optional when the dialog
// brings no usable answer. Callers can thus tell a choice to keep from no choice at all.
QCoro::Task<std::optional<bool>> perguntarAtualizarPrecosCompraTabela(QWidget *context) {
    QuarvDialogOptions options;
    options.accentColor = kPurchaseAccent;
    options.barrierDismissible = false;
    options.priority = QuarvDialogPriority::important;
    options.message = QStringLiteral(
        "Deseja atualizar os preços dos itens já inseridos conforme a tabela vinculada a este fornecedor?\n\n"
        "As imagens capturadas do DVR não serão alteradas.");
    options.actions = QList<QuarvDialogAction>{
        {.label = QStringLiteral("Manter preços atuais"), .value = false},
        {.label = QStringLiteral("Atualizar preços"), .value = true, .primary = true},
    };
    const std::optional<QVariant> answer =
        co_await showQuarvDialog(context, kAtualizarPrecosTitle, QuarvDialogType::confirm, std::move(options));
    co_return quarvValueAs<bool>(answer);
}

// Lists at most ten items and sums up the rest in one closing row. Thirteen divergences give ten
// rows plus "- ... e mais 3 item(ns)", while exactly ten give no closing row.
QStringList purchaseDivergenceRows(const QList<PurchasePriceDivergence> &divergences) {
    QStringList rows;
    const qsizetype shown = std::min<qsizetype>(divergences.size(), kDivergenceRowsShown);
    for (qsizetype i = 0; i < shown; ++i) {
        const PurchasePriceDivergence &d = divergences.at(i);
        rows.append(QStringLiteral("- ") + d.material + QStringLiteral(": informado ") +
                    purchaseCurrencyText(d.informado) + QStringLiteral(" | tabela ") + purchaseCurrencyText(d.tabela));
    }
    if (divergences.size() > kDivergenceRowsShown) {
        rows.append(QStringLiteral("- ... e mais ") + QString::number(divergences.size() - kDivergenceRowsShown) +
                    QStringLiteral(" item(ns)"));
    }
    return rows;
}

// With no divergences it answers true without opening a dialog, so callers may await it
// unconditionally. The arguments are taken by value because they must last while the dialog is
// open.
QCoro::Task<bool> confirmPurchasePriceDivergence(QWidget *context, std::optional<QString> supplier,
                                                 QString tableName, QList<PurchasePriceDivergence> divergences) {
    if (divergences.isEmpty()) {
        co_return true;
    }
    const QString supplierName = supplier.value_or(QString()).trimmed();
    // The given table name is shown only when a supplier is also named; if either is blank, the
    // default table's name appears instead.
    const QString table = supplierName.isEmpty() || tableName.trimmed().isEmpty() ? tabelaPrecoPadrao()
                                                                                   : tableName.trimmed();

    // Created without a parent and passed on to the dialog through options.details.
    auto *details = new QWidget;
    details->setObjectName(QStringLiteral("purchaseDivergenceDetails"));
    auto *column = new QVBoxLayout(details);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    column->addWidget(detailLabel(QStringLiteral("Tabela aplicada: ") + table, details));
    // The heading counts all divergences, including those that the rows below only sum up.
    column->addWidget(detailLabel(
        QStringLiteral("Itens divergentes (") + QString::number(divergences.size()) + QStringLiteral("):"), details,
        true));
    for (const QString &row : purchaseDivergenceRows(divergences)) {
        QLabel *label = detailLabel(row, details);
        label->setObjectName(QStringLiteral("purchaseDivergenceRow"));
        column->addWidget(label);
    }

    QuarvDialogOptions options;
    options.accentColor = kPurchaseAccent;
    options.barrierDismissible = false;
    options.priority = QuarvDialogPriority::critical;
    options.message =
        QStringLiteral("Foram encontrados valores unitários diferentes da tabela configurada para este fornecedor.");
    options.contextChip =
        QStringLiteral("Fornecedor: ") + (supplierName.isEmpty() ? QStringLiteral("Não selecionado") : supplierName);
    options.details = details;
    options.detailsMaxHeight = kDivergenceDetailsMaxHeight;
    options.actions = QList<QuarvDialogAction>{
        {.label = QStringLiteral("Cancelar"), .value = false},
        {.label = QStringLiteral("Confirmar e continuar"), .value = true, .primary = true},
    };
    const std::optional<QVariant> answer =
        co_await showQuarvDialog(context, kPurchaseDivergenceTitle, QuarvDialogType::price, std::move(options));
    // No answer counts as a refusal here, unlike in the update question, so the purchase goes on
    // only after an explicit confirmation.
    co_return quarvValueAs<bool>(answer).value_or(false);
}

}  // namespace qv
