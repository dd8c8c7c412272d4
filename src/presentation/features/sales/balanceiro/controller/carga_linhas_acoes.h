#pragma once

// Adding, removing and packaging the material lines of the load draft, without
// widgets: each action checks what the operator entered, talks to the service
// and writes the result into the draft's state. The panels show what comes
// back and move the focus.
//
// Each action works on the line it started with (found again by its key after
// every wait), so a line removed or added meanwhile does not disturb it, and
// each one stops silently once the draft's controller (and with it the tab) is
// gone.
//
// A line whose answer was lost (no answer, a refusal, an answer without id) is
// not tried again on its own: the draft group is read again, and a line the
// service stored under the new key joins the list, so it is neither missing on
// screen nor stored a second time by the operator's next attempt.
#include "presentation/features/sales/balanceiro/controller/carga_rascunho_controller.h"

#include <QJsonObject>
#include <QPointer>
#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

namespace qv {

// What an add came to.
struct CargaLinhaAdicao {
    // The line is in the list (from the answer, or found by the re-read).
    bool adicionada = false;
    // A text for the message bar.
    std::optional<QString> mensagem;
    // Whether the focus goes to the material field (after an add, or when no
    // material was chosen).
    bool focarMaterial = false;
};

// Adds the entered material as a new line of the draft ("Adicionar", Enter in
// "Quantidade"). On success the line-entry fields are cleared.
QCoro::Task<CargaLinhaAdicao> adicionarLinhaCarga(QPointer<CargaRascunhoController> rascunho);

// Removes the line with that key, on the service first when it was stored
// there; the text to show when that did not happen. Nothing while the load is
// being registered.
QCoro::Task<std::optional<QString>> removerLinhaCarga(QPointer<CargaRascunhoController> rascunho, QString key);

// Stores a packaging record {"embalagem_item_id", "embalagem_nome",
// "embalagem_qtd"} on the line with that key; the text to show when the
// service refused it (the line keeps its packaging).
QCoro::Task<std::optional<QString>> gravarEmbalagemLinha(QPointer<CargaRascunhoController> rascunho, QString key,
                                                         QJsonObject registro);

// Clears the line-entry fields (texts, chosen material, suggestion list).
void limparCamposItem(EntradaSaidaCargaState &state);

}  // namespace qv
