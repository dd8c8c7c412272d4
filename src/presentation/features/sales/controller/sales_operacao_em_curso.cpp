#include "presentation/features/sales/controller/sales_operacao_em_curso.h"

#include "core/state/app_scope.h"
#include "presentation/features/sales/controller/sales_draft_operations.h"

namespace qv {

bool SalesOperacaoEmCurso::emAndamento() const { return SalesDraftOperations::emAndamento(m_controller.data()); }

void SalesOperacaoEmCurso::descartarGuardandoRascunhos(const OrganizacaoUnidade &) {
    // The drafts carry the client code of the unit they were written in, so
    // keeping them for their owner keeps them for that unit.
    SalesDraftOperations::descartarGuardandoRascunhos(m_controller.data());
}

void SalesOperacaoEmCurso::registrar(Controller &controller) {
    AppScope &root = AppScope::root();
    if (OperacaoEmCurso *existing = root.find<OperacaoEmCurso>()) {
        if (auto *sales = dynamic_cast<SalesOperacaoEmCurso *>(existing)) {
            sales->m_controller = &controller;
        }
        return;
    }
    root.overrideInstance<OperacaoEmCurso>(std::make_shared<SalesOperacaoEmCurso>(&controller));
}

}  // namespace qv
