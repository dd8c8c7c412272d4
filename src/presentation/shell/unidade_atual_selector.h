#pragma once

#include "domain/entities/organizacao_unidade.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;

namespace qv {

class OrganizacaoContextoController;

// The current unit of the organisation context (or the consolidated view) as
// a small pill. Switching units belongs to the organisation screens, which are
// not in this build: the selector only shows the unit and follows the context.
// onChanged is kept for the switch and is not called from here yet.
class UnidadeAtualSelector : public QWidget {
    Q_OBJECT
public:
    using OnChanged = std::function<void(const OrganizacaoContexto &contexto)>;

    explicit UnidadeAtualSelector(OnChanged onChanged = {}, QWidget *parent = nullptr);

    // The name shown, empty while no context is known (the selector is hidden then).
    QString shownName() const;

    // The name of the context's current unit; "Visão consolidada" in the consolidated view.
    static QString unitName(const OrganizacaoContexto &contexto);

private:
    void refresh();

    OnChanged m_onChanged;
    QPointer<OrganizacaoContextoController> m_controller;
    QLabel *m_name = nullptr;
};

}  // namespace qv
