/*
 * Builds a read-only card from a payment lookup, naming who finished the payment and, when known,
 * who received it, and shows it in a payment dialog. The names are resolved first, because they
 * decide both the lines in the card and whether the dialog needs a message. The coroutine finishes
 * when the dialog's own task does and returns no answer.
 */
#include "presentation/features/caixa/widgets/caixa_already_paid_dialog.h"

#include "presentation/features/caixa/state/caixa_payment_notices.h"
#include "presentation/widgets/dialog/quarv_dialog.h"

#include <QFrame>
#include <QLabel>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace qv {

namespace {

QLabel *alreadyPaidLine(const QString &text, QWidget *parent, const QString &style = {}) {
    auto *label = new QLabel(text, parent);
    // The names come from the service: shown as written, never as markup.
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    if (!style.isEmpty()) {
        label->setStyleSheet(style);
    }
    return label;
}

}  // namespace

// The message and the lookup are taken by value, so the coroutine holds its own copies while it is
// suspended.
QCoro::Task<> showCaixaAlreadyPaidDialog(QWidget *context, std::optional<QString> fallbackMessage,
                                         QJsonObject lookup) {
    using Texts = CaixaAlreadyPaidTexts;
    // Trimmed so that a name made only of spaces counts as unknown. It must be resolved before the
    // beneficiary, whose lookup takes it as an input.
    const QString finisher = caixaResolveConfirmedByName(lookup).trimmed();
    const QString beneficiary = caixaResolveBeneficiaryName(lookup, finisher);

    auto *card = new QFrame;
    card->setObjectName(u"caixaAlreadyPaidCard"_s);
    card->setStyleSheet(u"QFrame#caixaAlreadyPaidCard { background: #F0FDF4; border: 1px solid #86EFAC; "
                        u"border-radius: 12px; }"_s);
    auto *column = new QVBoxLayout(card);
    column->addWidget(alreadyPaidLine(Texts::kFinishedBy, card));
    if (finisher.isEmpty()) {
        column->addWidget(alreadyPaidLine(Texts::kUnknownUser, card, u"color: #6B7280;"_s));
    } else {
        column->addWidget(alreadyPaidLine(finisher, card, u"font-weight: 700;"_s));
    }
    // Without a beneficiary the divider and both lines are left out, so the card ends at the
    // finisher.
    if (!beneficiary.isEmpty()) {
        auto *divider = new QFrame(card);
        divider->setFrameShape(QFrame::HLine);
        divider->setStyleSheet(u"color: #86EFAC;"_s);
        column->addWidget(divider);
        column->addWidget(alreadyPaidLine(Texts::kBeneficiary, card));
        column->addWidget(alreadyPaidLine(beneficiary, card, u"font-weight: 700;"_s));
    }

    QuarvDialogOptions options;
    options.priority = QuarvDialogPriority::normal;
    options.useRootNavigator = true;
    options.contextChip = caixaOrderChip(lookup);
    // The message stands in for a missing finisher; when the name is known, fallbackMessage is not
    // used. A fallback of only spaces trims to empty and gives kProcessed.
    if (finisher.isEmpty()) {
        const QString fallback = fallbackMessage.value_or(QString()).trimmed();
        options.message = fallback.isEmpty() ? Texts::kProcessed : fallback;
    }
    options.details = card;
    auto showing = showQuarvDialog(context, Texts::kTitle, QuarvDialogType::payment, std::move(options));
    co_await std::move(showing);
}

}  // namespace qv
