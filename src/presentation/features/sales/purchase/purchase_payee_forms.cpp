/*
 * Supplies the default payee forms for a purchase: each request shows the same notice and
 * completes with nothing.
 */
#include "presentation/features/sales/purchase/purchase_payee_forms.h"

#include "presentation/widgets/dialog/quarv_feedback.h"

namespace qv {

namespace {

class UnavailablePayeeForms final : public PurchasePayeeForms {
public:
    QCoro::Task<std::optional<QJsonObject>> openPixKeyForm(QWidget *context, PixKeyFormRequest) override {
        return unavailable(context);
    }
    QCoro::Task<std::optional<QJsonObject>> openContaForm(QWidget *context) override { return unavailable(context); }
    QCoro::Task<std::optional<QJsonObject>> quickCreatePayee(QWidget *context) override {
        return unavailable(context);
    }

private:
    // Contains no wait, so the notice appears during the call and the returned task is already
    // finished.
    static QCoro::Task<std::optional<QJsonObject>> unavailable(QWidget *context) {
        QuarvFeedback::showInfoSnack(context, kPayeeFormUnavailable);
        co_return std::nullopt;
    }
};

}  // namespace

// The scope is left unnamed because this default takes nothing from it.
std::shared_ptr<PurchasePayeeForms> PurchasePayeeForms::createDefault(AppScope &) {
    return std::make_shared<UnavailablePayeeForms>();
}

}  // namespace qv
