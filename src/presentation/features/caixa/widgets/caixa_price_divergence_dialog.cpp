/*
 * Warns the cashier that an order's prices differ from the price table in force, without changing
 * the order or asking for a decision. The lookup answer is reduced to a list of divergent items,
 * and each card sets the current price above the order's price. The cards, the table name and the
 * order chip are then gathered into the dialog options, so the whole content exists before the
 * dialog opens. The coroutine finishes once the dialog has been closed.
 */
#include "presentation/features/caixa/widgets/caixa_price_divergence_dialog.h"

#include "presentation/features/caixa/state/caixa_payment_notices.h"
#include "presentation/widgets/dialog/quarv_dialog.h"
#include "utils/receipts/coupon_shared.h"

#include <QFrame>
#include <QLabel>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace qv {

namespace {

const QColor kDivergenceRed(0xDC, 0x26, 0x26);

QFrame *divergenceCard(QWidget *parent) {
    auto *card = new QFrame(parent);
    card->setObjectName(u"caixaDivergenceCard"_s);
    // The rule is bound to the object name because QLabel derives from QFrame: a plain QFrame rule
    // would also draw the border around each label inside the card.
    card->setStyleSheet(u"QFrame#caixaDivergenceCard { background: #FEF2F2; border: 1px solid #FCA5A5; "
                        u"border-radius: 10px; }"_s);
    return card;
}

}  // namespace

QString CaixaPriceDivergenceTexts::message(const QString &tableName) {
    // The name is joined by concatenation, so a table name holding something like %1 stays as it
    // is.
    return u"Há materiais com preço diferente do vigente da tabela \""_s + tableName +
           u"\". O pagamento usa o valor do pedido (fotografia). Confira em Ver materiais antes de pagar."_s;
}

QCoro::Task<> showCaixaPriceDivergenceDialog(QWidget *context, QJsonObject lookup) {
    using Texts = CaixaPriceDivergenceTexts;
    const QList<CaixaDivergentItem> items = caixaDivergentItems(lookup);

    auto *details = new QWidget;
    details->setObjectName(u"caixaDivergenceDetails"_s);
    auto *column = new QVBoxLayout(details);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    // The divergence can be known without a list of items; one card then points to the materials
    // view instead of leaving the details blank.
    if (items.isEmpty()) {
        QFrame *card = divergenceCard(details);
        auto *inner = new QVBoxLayout(card);
        auto *label = new QLabel(Texts::kOnlyOrderFlag, card);
        label->setTextFormat(Qt::PlainText);
        label->setAlignment(Qt::AlignCenter);
        label->setWordWrap(true);
        inner->addWidget(label);
        column->addWidget(card);
    }
    // At most kCardsShown cards are built: 11 items give 8 cards here, and the line below the
    // cards says that 3 more exist. With exactly 8 items that line is left out.
    for (qsizetype i = 0; i < items.size() && i < Texts::kCardsShown; ++i) {
        const CaixaDivergentItem &item = items.at(i);
        QFrame *card = divergenceCard(details);
        auto *inner = new QVBoxLayout(card);
        // The material's name as the service sent it, never markup.
        auto *name = new QLabel(item.material, card);
        name->setObjectName(u"caixaDivergenceMaterial"_s);
        name->setTextFormat(Qt::PlainText);
        name->setStyleSheet(u"font-weight: 700;"_s);
        inner->addWidget(name);
        auto *current = new QLabel(u"Vigente: "_s + formatCouponCurrency(item.currentPrice), card);
        current->setTextFormat(Qt::PlainText);
        inner->addWidget(current);
        auto *ordered = new QLabel(u"No pedido: "_s + formatCouponCurrency(item.orderPrice), card);
        ordered->setTextFormat(Qt::PlainText);
        ordered->setStyleSheet(u"font-weight: 700; color: %1;"_s.arg(kDivergenceRed.name()));
        inner->addWidget(ordered);
        column->addWidget(card);
    }
    if (items.size() > Texts::kCardsShown) {
        auto *more = new QLabel(u"… e mais "_s + QString::number(items.size() - Texts::kCardsShown) + u" item(ns)"_s,
                                details);
        more->setTextFormat(Qt::PlainText);
        more->setAlignment(Qt::AlignCenter);
        column->addWidget(more);
    }

    QuarvDialogOptions options;
    options.priority = QuarvDialogPriority::important;
    options.useRootNavigator = true;
    options.message = Texts::message(caixaPriceTableName(lookup));
    options.contextChip = caixaOrderChip(lookup);
    options.details = details;
    options.detailsMaxHeight = 280;
    auto showing = showQuarvDialog(context, Texts::kTitle, QuarvDialogType::price, std::move(options));
    co_await std::move(showing);
}

}  // namespace qv
