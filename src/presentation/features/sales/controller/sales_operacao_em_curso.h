#pragma once

#include "core/state/notifier.h"
#include "presentation/features/org/state/operacao_em_curso.h"
#include "presentation/features/sales/state/sales_state.h"

#include <QPointer>

namespace qv {

// The operation window's answer to the unit switch: an operation is under way
// while the controller holds lines or the signed-in owner has a draft; on
// discarding, the pending draft writes are done, the drafts kept for the unit
// being left and the controller emptied.
//
// The entry lives for the login; the controller of each session attaches
// itself (registrar) and is forgotten when its session ends.
class SalesOperacaoEmCurso final : public OperacaoEmCurso {
public:
    using Controller = Notifier<SalesState>;

    explicit SalesOperacaoEmCurso(Controller *controller = nullptr) : m_controller(controller) {}

    bool emAndamento() const override;
    void descartarGuardandoRascunhos(const OrganizacaoUnidade &unidade) override;

    // Puts the entry in the state container for this controller, or attaches
    // the controller to the one that is there.
    static void registrar(Controller &controller);

private:
    QPointer<Controller> m_controller;
};

}  // namespace qv
