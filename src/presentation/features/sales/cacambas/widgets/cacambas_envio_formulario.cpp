/*
 * Gives forms that save from inside their dialog a common sending state and a common ending. While
 * a request runs, a ring shows on the save button, and the cancel button and the route's leave
 * filter hold the dialog open. A stored form closes with true, which abrirFormularioCacambas,
 * waiting on the route, returns to its caller.
 */
#include "presentation/features/sales/cacambas/widgets/cacambas_envio_formulario.h"

#include "core/async/spawn.h"
#include "presentation/features/sales/cacambas/controller/cacambas_controller.h"
#include "presentation/widgets/dialog/quarv_dialog_primary_button.h"
#include "presentation/widgets/dialog/quarv_dialog_route.h"
#include "presentation/widgets/dialog/quarv_dialog_secondary_button.h"
#include "presentation/widgets/dialog/quarv_form_dialog.h"
#include "presentation/widgets/paint/quarv_progress_ring.h"

#include <QColor>

#include <utility>

namespace qv {

namespace {

constexpr int kAnelEnvioCacambas = 20;

}  // namespace

QuarvProgressRing *criarAnelEnvioCacambas(QuarvDialogPrimaryButton *salvar) {
    auto *anel = new QuarvProgressRing(kAnelEnvioCacambas, QColor(Qt::white), salvar);
    anel->setStrokeWidth(2);
    anel->setVisible(false);
    return anel;
}

void mostrarAnelEnvioCacambas(QuarvProgressRing *anel, QuarvDialogPrimaryButton *salvar, bool enviando) {
    // Placed again on each call, since the button's size may have changed: on a 120 × 40 button
    // the ring goes to (50, 10).
    anel->move((salvar->width() - kAnelEnvioCacambas) / 2, (salvar->height() - kAnelEnvioCacambas) / 2);
    anel->setVisible(enviando);
}

void configurarCancelarEnvioCacambas(QuarvDialogSecondaryButton *cancelar, const QString &rotulo, QWidget *dialog,
                                     bool enviando) {
    const QPointer<QWidget> self(dialog);
    // While sending, the button gets an empty callback, so this must be called again afterwards to
    // restore closing.
    cancelar->setConfig({.label = rotulo, .onPressed = enviando ? std::function<void()>() : std::function<void()>([self] {
                                              if (self) {
                                                  closeQuarvDialog(self);
                                              }
                                          })});
}

void segurarSaidaDuranteEnvioCacambas(QWidget *dialog, std::function<bool()> enviando) {
    if (QuarvDialogRoute *route = QuarvDialogRoute::enclosing(dialog)) {
        // The predicate is asked at each leave request, so it has to report the current state.
        route->setLeaveRequestFilter(dialog, [enviando = std::move(enviando)] { return !enviando(); });
    }
}

void concluirEnvioCacambas(QWidget *dialog, const QPointer<CacambasController> &controller, const QString &mensagem) {
    // Copied first because the reference may point to a member of the dialog being closed.
    const QPointer<CacambasController> held = controller;
    closeQuarvDialog(dialog, QVariant(true));
    if (held) {
        held->showMessage(mensagem);
        spawn(held->reloadAll());
    }
}

QCoro::Task<bool> abrirFormularioCacambas(QWidget *context, QWidget *dialog) {
    QuarvRouteOptions route;
    route.barrierDismissible = false;
    route.useRootNavigator = false;
    auto showing = showQuarvDialogRoute(context, liftDialogAboveKeyboard(dialog), route);
    const std::optional<QVariant> result = co_await std::move(showing);
    // A dialog closed without a value, as by the cancel button, counts as false.
    co_return quarvValueAs<bool>(result).value_or(false);
}

}  // namespace qv
