#pragma once

// What the dumpster screen's forms that send from inside their dialog share:
// the ring over "Salvar" while a request runs, "Cancelar" that closes only
// while nothing is on its way, Escape held back while sending, the close with
// the success message and the reload, and the route the forms open in.
#include <QPointer>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>

class QWidget;

namespace qv {

class CacambasController;
class QuarvDialogPrimaryButton;
class QuarvDialogSecondaryButton;
class QuarvProgressRing;

// The ring inside `salvar`, hidden until a request runs.
QuarvProgressRing *criarAnelEnvioCacambas(QuarvDialogPrimaryButton *salvar);

// Centres the ring on its button and shows it while `enviando`.
void mostrarAnelEnvioCacambas(QuarvProgressRing *anel, QuarvDialogPrimaryButton *salvar, bool enviando);

// "Cancelar" closes `dialog`, except while a request runs.
void configurarCancelarEnvioCacambas(QuarvDialogSecondaryButton *cancelar, const QString &rotulo, QWidget *dialog,
                                     bool enviando);

// Escape and a tap outside leave `dialog` only while `enviando` says false.
// Call from the dialog's showEvent, once its route encloses it.
void segurarSaidaDuranteEnvioCacambas(QWidget *dialog, std::function<bool()> enviando);

// A stored form: closes `dialog` with true, reports `mensagem` and reloads the
// screen's lists.
void concluirEnvioCacambas(QWidget *dialog, const QPointer<CacambasController> &controller, const QString &mensagem);

// Shows a form dialog over `context` (a tap outside does not close it; lifted
// above the on-screen keyboard); completes true once the form was stored.
QCoro::Task<bool> abrirFormularioCacambas(QWidget *context, QWidget *dialog);

}  // namespace qv
