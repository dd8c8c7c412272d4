#pragma once

#include "domain/entities/organizacao_unidade.h"

#include <QPointer>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class QLabel;

namespace qv {

class OrganizacaoContextoController;
class QuarvProgressRing;

// The unit the user works in, as a chip in the drawers, and the move to
// another unit of the organisation or into the read-only consolidated view.
//
// A move asks the service for a new session for the chosen unit, through the
// organisation controller, which commits it (OrganizacaoContextoController::
// trocarUnidade): only a whole, valid answer is taken, and then the session
// scope is renewed (every service client and cache of the unit left goes), the
// token, the API key, the client code (kept in the consolidated view) and the
// context are stored together, every screen is told to reload and the host
// rebuilds itself, also when this selector went away meanwhile. A refused or
// broken answer changes nothing. An operation under way in the operation
// window is finished or discarded first (its drafts kept for its unit). The
// units themselves are read by the controller once per session.
class UnidadeAtualSelector : public QWidget {
    Q_OBJECT
public:
    using OnChanged = std::function<void(const OrganizacaoContexto &contexto)>;

    explicit UnidadeAtualSelector(OnChanged onChanged = {}, QWidget *parent = nullptr);
    ~UnidadeAtualSelector() override;

    // The chip's label, empty while no chip is shown.
    QString shownName() const;
    bool isLoading() const { return m_loading; }
    bool isSwitching() const { return m_switching; }
    bool showsChip() const;
    const std::optional<OrganizacaoContexto> &contexto() const { return m_contexto; }

    // Opens the menu of units (also started by the write-context guard).
    void openSelector();

    // The chip's label for a context: "Visão consolidada", "Filial — " and the
    // name for a branch, else the unit's name.
    static QString chipLabel(const OrganizacaoContexto &contexto);
    // "Matriz" or "Filial", the separator and the unit's name; the name alone
    // when it begins with that word already ("Filial Sumare").
    static QString unitLabel(const OrganizacaoUnidade &unidade, const QString &separator);

    static inline const QString kSelecionarUnidade = QStringLiteral("Selecionar unidade");
    static inline const QString kAlterarUnidade = QStringLiteral("Alterar unidade?");
    static inline const QString kOperacaoEmAndamento = QStringLiteral("Operação em andamento");
    static inline const QString kErroTitulo = QStringLiteral("Não foi possível trocar a unidade");

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QCoro::Task<> startUp();
    QCoro::Task<> runSelector();
    QCoro::Task<> switchTo(QString destino, bool consolidado, std::optional<qint64> tenantId);

    void setContexto(const OrganizacaoContexto &contexto);
    void render();
    bool canSeeChip() const;

    OnChanged m_onChanged;
    std::optional<OrganizacaoContexto> m_contexto;
    bool m_loading = true;
    bool m_switching = false;
    bool m_menuOpen = false;
    QPointer<OrganizacaoContextoController> m_controller;
    QWidget *m_loadingLine = nullptr;
    QWidget *m_chip = nullptr;
    QLabel *m_icon = nullptr;
    QLabel *m_name = nullptr;
    QLabel *m_arrow = nullptr;
    QuarvProgressRing *m_ring = nullptr;
};

// The notice of the read-only consolidated view, shown by the operation
// window's shell while the view is on.
class UnidadeConsolidadoBanner : public QWidget {
    Q_OBJECT
public:
    explicit UnidadeConsolidadoBanner(QWidget *parent = nullptr);

    static inline const QString kText = QStringLiteral(
        "Somente leitura — visão consolidada. Totais não são estoque compartilhado. Escolha uma unidade no seletor "
        "para operar.");
};

}  // namespace qv
