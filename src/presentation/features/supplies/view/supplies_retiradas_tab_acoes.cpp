// The withdrawals history's actions on one withdrawal: its details, its
// edit and its deletion, and the compact layout's list sheet.
#include "presentation/features/supplies/view/supplies_retiradas_tab.h"

#include "core/async/spawn.h"
#include "core/state/app_scope.h"
#include "core_ui/theme/theme_controller.h"
#include "presentation/features/supplies/controller/supplies_controller.h"
#include "presentation/features/supplies/state/supplies_providers.h"
#include "presentation/features/supplies/widgets/supplies_compact_card.h"
#include "presentation/features/supplies/widgets/supplies_retirada_detalhes_dialog.h"
#include "presentation/features/supplies/widgets/supplies_retirada_edit_dialog.h"
#include "presentation/widgets/dialog/confirm_action_dialog.h"
#include "presentation/widgets/dialog/quarv_feedback.h"
#include "presentation/widgets/draggable_list_sheet.h"

#include <QLabel>
#include <QPointer>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace qv {

namespace {

constexpr std::chrono::milliseconds kAvisoAcoesRetirada{4000};

}  // namespace

void SuppliesRetiradasTab::pedirDetalhes(const SuppliesRetiradasModel *model, int row) {
    // A row outside 0 to rowCount() - 1 is dropped, so the -1 of an invalid index or a row from a
    // longer, older list never reaches linha().
    if (row < 0 || row >= model->rowCount()) {
        return;
    }
    spawn(showRetiradaDetalhes(model->linha(row)));
}

// Takes the row by value: the copy lives in the coroutine frame, so the choice made later still
// refers to this withdrawal even if the model was reloaded while the dialog was open.
QCoro::Task<> SuppliesRetiradasTab::showRetiradaDetalhes(RetiradaLinha linha) {
    const QPointer<SuppliesRetiradasTab> self(this);
    const QColor cor =
        MonochromeVisualBuildContext::current().monoStatusColor(QColor::fromRgba(corTipoRetirada(linha.tipo)));
    // Whether the tab is busy is read once, as the dialog opens. excluirRetirada() checks the
    // flags again by itself, because they can change while the dialog is up.
    auto showing = showSuppliesRetiradaDetalhes(this, linha, cor, !m_loading && !m_deleting);
    const RetiradaDetalhesEscolha escolha = co_await std::move(showing);
    if (!self) {
        co_return;
    }
    if (escolha == RetiradaDetalhesEscolha::editar) {
        spawn(editarRetirada(linha.registro()));
    } else if (escolha == RetiradaDetalhesEscolha::excluir) {
        spawn(excluirRetirada(linha.registro()));
    }
}

QCoro::Task<> SuppliesRetiradasTab::editarRetirada(QJsonObject retirada) {
    const std::optional<EdicaoRetirada> edicao = edicaoDeRetirada(retirada);
    // A record that gives no editable data ends here without a message, before anything is
    // fetched.
    if (!edicao) {
        co_return;
    }
    const QPointer<SuppliesRetiradasTab> self(this);
    // The choices, one read after the other; a failed read leaves its list
    // empty and the form opens all the same.
    QList<QJsonObject> itens;
    QList<QJsonObject> variacoes;
    QList<QJsonObject> funcionarios;
    // One try spans the three reads, so an exception also skips the reads after it: if
    // fetchItems() throws, all three lists stay empty.
    try {
        itens = itensEdicaoRetirada(co_await suppliesControllerProvider(AppScope::root()).fetchItems());
        if (edicao->itemId) {
            variacoes = co_await suppliesControllerProvider(AppScope::root()).fetchVariations(*edicao->itemId);
        }
        funcionarios = co_await suppliesDataSourceProvider(AppScope::root()).fetchEmployees(200);
    } catch (...) {
    }
    if (!self) {
        co_return;
    }
    auto editing = showSuppliesRetiradaEditDialog(this, *edicao, itens, variacoes, funcionarios);
    // Three outcomes: no value shows the failure message, false leaves without a message, and true
    // reports success and reloads the list.
    const std::optional<bool> saved = co_await std::move(editing);
    if (!self) {
        co_return;
    }
    if (!saved) {
        QuarvFeedback::showErrorSnack(this, RetiradasTexts::falhaAtualizar, kAvisoAcoesRetirada);
        co_return;
    }
    if (!*saved) {
        co_return;
    }
    QuarvFeedback::showSuccessSnack(this, RetiradasTexts::atualizada, kAvisoAcoesRetirada);
    co_await load();
}

QCoro::Task<> SuppliesRetiradasTab::excluirRetirada(QJsonObject retirada) {
    if (m_deleting || m_loading) {
        co_return;
    }
    // Only an id above zero goes on, so a missing, unreadable, zero or negative id ends before the
    // question is asked.
    const std::optional<qint64> id = idDeRetirada(retirada.value(QLatin1String("id")));
    if (!id || *id <= 0) {
        co_return;
    }
    const QPointer<SuppliesRetiradasTab> self(this);
    auto asking = showConfirmActionDialog(this, RetiradasTexts::excluirRetirada, RetiradasTexts::excluirMensagem,
                                          RetiradasTexts::excluir,
                                          {.cancelLabel = RetiradasTexts::cancelar, .destructive = true});
    const bool confirmed = co_await std::move(asking);
    // A deletion or load started while the question was open wins.
    if (!self || !confirmed || m_deleting || m_loading) {
        co_return;
    }
    // Set before the request is sent, so a second call returns at the first check. It stays true
    // through the reload below as well.
    m_deleting = true;
    mostrarEstado();
    std::exception_ptr error;
    try {
        const bool deleted = co_await suppliesControllerProvider(AppScope::root()).deleteStockMovement(*id);
        if (!self) {
            co_return;
        }
        if (deleted) {
            QuarvFeedback::showSuccessSnack(this, RetiradasTexts::excluida, kAvisoAcoesRetirada);
            co_await load();
        } else {
            QuarvFeedback::showErrorSnack(this, RetiradasTexts::falhaExcluir, kAvisoAcoesRetirada);
        }
    } catch (...) {
        // The exception is kept rather than left to escape, so that the flag is cleared and the
        // view redrawn first; it is thrown again at the end. A failure of load() takes the same
        // path.
        error = std::current_exception();
    }
    if (!self) {
        co_return;
    }
    m_deleting = false;
    mostrarEstado();
    if (error) {
        std::rethrow_exception(error);
    }
}

QCoro::Task<> SuppliesRetiradasTab::abrirPainelLista() {
    // The sheet lists the withdrawals of this moment; later loads show when it
    // is opened again.
    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("suppliesRetiradasPainel"));
    auto *layout = new QVBoxLayout(content);
    layout->setContentsMargins(12, 0, 12, 0);
    auto *pages = new QStackedWidget(content);
    // A separate model owned by the sheet's content: it lives as long as the sheet and keeps its
    // rows when m_model is reloaded.
    auto *model = new SuppliesRetiradasModel(content);
    model->setLinhas(m_model->linhas(), m_model->filtradas());
    auto *lista = new SuppliesCompactCardList(pages);
    lista->setObjectName(QStringLiteral("suppliesRetiradasPainelLista"));
    lista->setModel(model);
    // While a load runs the empty page stays blank, since it is not yet known that there are no
    // withdrawals.
    auto *vazio = new QLabel(m_loading ? QString() : RetiradasTexts::nenhuma, pages);
    vazio->setAlignment(Qt::AlignCenter);
    pages->addWidget(vazio);
    pages->addWidget(lista);
    // The cast gives both branches a common type, as the list and the label are unrelated pointer
    // types to the conditional operator.
    pages->setCurrentWidget(model->rowCount() > 0 ? static_cast<QWidget *>(lista) : vazio);
    layout->addWidget(pages, 1);
    const QPointer<SuppliesRetiradasTab> self(this);
    // The row counts within the sheet's own model, so that model is passed on; the same number in
    // m_model could be another withdrawal after a reload.
    connect(lista, &SuppliesCompactCardList::detailsRequested, this, [self, model](int row) {
        if (self) {
            self->pedirDetalhes(model, row);
        }
    });
    co_await showDraggableListSheet(this, content,
                                    {.title = RetiradasTexts::historico, .openExtent = 0.92, .minExtent = 0.45});
}

}  // namespace qv
