/*
 * Joins the purchase's payee prompts to the real dialogs. The one implementation of
 * PurchasePayeeForms turns a request into dialog arguments, gives each dialog a newly built
 * SalesLocalDataSource and hands the dialog's own task back, so the caller awaits the dialog
 * itself. It keeps no state between calls, and createDefault makes no use of the scope it
 * receives.
 */
#include "presentation/features/payments/widgets/purchase_payee_forms.h"

#include "infrastructure/sales/sales_local_data_source.h"
#include "presentation/features/payments/widgets/conta_form_dialog.h"
#include "presentation/features/payments/widgets/pix_form_dialog.h"
#include "presentation/features/payments/widgets/purchase_pix_quick_create_flow.h"
#include "presentation/widgets/dialog/quarv_feedback.h"

namespace qv {

namespace {

// The payee forms of the application. The quick creation of a payee from the
// purchase is not in this version yet: it says so and gives nothing.
class ApplicationPayeeForms final : public PurchasePayeeForms {
public:
    QCoro::Task<std::optional<QJsonObject>> openPixKeyForm(QWidget *context, PixKeyFormRequest request) override {
        PixFormDialog::Args args;
        args.documentoCadastro = request.cpfCnpj;
        args.telefoneCadastro = request.phone;
        // Only a positive id counts as a payee; with 0, the request's default, usuarioPagamentoId
        // stays unset.
        if (request.payeeId > 0) {
            args.usuarioPagamentoId = request.payeeId;
        }
        args.dataSource = SalesLocalDataSource();
        args.editando = request.editing;
        // The current key and type go along only when editing. An empty type means unknown and
        // stays unset, so the form can tell it from a real type.
        if (request.editing) {
            args.chaveAtual = request.currentKey;
            if (!request.currentType.isEmpty()) {
                args.tipoChaveAtual = request.currentType;
            }
        }
        return showPixFormDialog(context, std::move(args));
    }

    QCoro::Task<std::optional<QJsonObject>> openContaForm(QWidget *context) override {
        return showContaFormDialog(context, SalesLocalDataSource());
    }

    QCoro::Task<std::optional<QJsonObject>> quickCreatePayee(QWidget *context) override {
        return showPurchasePixQuickCreateFlow(context, SalesLocalDataSource());
    }
};

}  // namespace

std::shared_ptr<PurchasePayeeForms> PurchasePayeeForms::createDefault(AppScope &) {
    return std::make_shared<ApplicationPayeeForms>();
}

}  // namespace qv
