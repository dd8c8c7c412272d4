#pragma once

#include "core/state/scope_lifetime.h"
#include "domain/entities/organizacao_unidade.h"

namespace qv {

// What the unit switch needs of the operation window: whether an operation is
// under way (lines or a draft), and to reset it. Nothing of one unit may be
// sent to another, so before a switch the user is asked to finish or discard
// the operation, and on discarding the window keeps its drafts aside for the
// unit they belong to.
//
// The operation window puts its controller in the state container under this
// type (AppScope::overrideInstance<OperacaoEmCurso>); without one, nothing is
// under way.
class OperacaoEmCurso {
public:
    static constexpr ScopeLifetime kScopeLifetime = ScopeLifetime::login;

    virtual ~OperacaoEmCurso() = default;

    // The window holds lines or a draft.
    virtual bool emAndamento() const = 0;
    // Empties the window; its drafts are kept for `unidade`, the unit being
    // left, and offered again only there.
    virtual void descartarGuardandoRascunhos(const OrganizacaoUnidade &unidade) = 0;
};

}  // namespace qv
