// The collection wizard's materials step: adding, editing and removing lines
// (sent at once for a collection on the service, kept in the wizard for a
// local one), the items sheet and the confirmation flash.
#include "presentation/features/coletas/view/coletas_wizard_screen.h"

#include "core/async/guarded.h"
#include "core/async/spawn.h"
#include "core/utils/json_values.h"
#include "infrastructure/coletas/coletas_remote_data_source.h"
#include "presentation/features/coletas/state/coletas_wizard_texts.h"
#include "presentation/features/coletas/view/coletas_step_materiais.h"
#include "presentation/features/coletas/widgets/coletas_item_form.h"
#include "presentation/widgets/dialog/quarv_bottom_sheet.h"
#include "presentation/widgets/dialog/quarv_dialog_route.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVariantAnimation>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace qv {
namespace {

ColetasItemDados dadosDaLinha(const ColetasItemLinha &linha) {
    ColetasItemDados dados;
    dados.descricao = linha.descricao;
    dados.materialId = linha.materialId;
    dados.materialNome = linha.materialNome;
    dados.modo = linha.modo;
    dados.pesoEstimadoKg = linha.pesoEstimadoKg;
    return dados;
}

// What the items sheet closed with: edit or go to the photos.
const QString kSheetEditar = u"editar"_s;
const QString kSheetFotos = u"fotos"_s;

}  // namespace

void ColetasWizardScreen::limparFormItem() {
    m_stepMateriais->form()->limpar();
    m_editIndex.reset();
    render();
}

QCoro::Task<> ColetasWizardScreen::confirmarItemForm() {
    if (m_salvando) {
        co_return;
    }
    const QPointer<ColetasWizardScreen> self(this);
    ColetasItemForm *form = m_stepMateriais->form();
    const ColetasItemFormResultado lido =
        coletasLinhaDoForm(m_materiais, form->loteMisto(), form->material(), form->quantidade(), form->descricao());
    if (!lido.linha) {
        if (lido.mensagem) {
            mensagem(*lido.mensagem);
        }
        co_return;
    }
    ColetasItemLinha linha = *lido.linha;
    setSalvando(true);
    const bool adicionar = !m_editIndex || *m_editIndex < 0 || *m_editIndex >= m_itens.size();
    try {
        if (adicionar) {
            if (m_coletaId) {
                auto adding = m_api->addItem(*m_coletaId, dadosDaLinha(linha));
                const std::optional<QJsonObject> salvo = co_await guarded(this, std::move(adding));
                if (!salvo) {
                    co_return;
                }
                linha.itemId = jsonIdFromText(salvo->value(u"id"_s));
            }
        } else {
            linha.itemId = m_itens.at(*m_editIndex).itemId;
            if (m_coletaId && linha.itemId) {
                auto patching = m_api->patchItem(*m_coletaId, *linha.itemId, dadosDaLinha(linha));
                const std::optional<QJsonObject> salvo = co_await guarded(this, std::move(patching));
                if (!salvo) {
                    co_return;
                }
                if (const std::optional<qint64> id = jsonIdFromText(salvo->value(u"id"_s))) {
                    linha.itemId = id;
                }
            }
        }
    } catch (...) {
        if (self) {
            setSalvando(false);
            mensagem(ColetasRemoteDataSource::userMessageFromError(std::current_exception()));
        }
        co_return;
    }
    if (adicionar) {
        m_itens.append(linha);
    } else if (m_editIndex && *m_editIndex < m_itens.size()) {
        m_itens[*m_editIndex] = linha;
    }
    m_stepMateriais->form()->limpar();
    m_editIndex.reset();
    setSalvando(false);
    playItemFlash(linha, !adicionar);
}

void ColetasWizardScreen::carregarEdicao(int indice) {
    if (indice < 0 || indice >= m_itens.size()) {
        return;
    }
    m_editIndex = indice;
    m_stepMateriais->form()->carregar(m_itens.at(indice));
    render();
}

QCoro::Task<> ColetasWizardScreen::removerItem(int indice) {
    if (indice < 0 || indice >= m_itens.size()) {
        co_return;
    }
    const QPointer<ColetasWizardScreen> self(this);
    const ColetasItemLinha linha = m_itens.at(indice);
    if (m_coletaId && linha.itemId) {
        try {
            auto deleting = m_api->deleteItem(*m_coletaId, *linha.itemId);
            const bool deleted = co_await guarded(this, std::move(deleting));
            if (!deleted) {
                co_return;
            }
        } catch (...) {
            if (self) {
                mensagem(ColetasRemoteDataSource::userMessageFromError(std::current_exception()));
            }
            co_return;
        }
    }
    // The list may have changed meanwhile: remove the same line, wherever it is now.
    const qsizetype agora = indice < m_itens.size() && m_itens.at(indice) == linha ? indice : m_itens.indexOf(linha);
    if (agora < 0) {
        co_return;
    }
    m_itens.removeAt(agora);
    const bool eraEditada = m_editIndex && *m_editIndex == agora;
    m_editIndex = coletasEdicaoAposRemover(m_editIndex, static_cast<int>(agora));
    if (eraEditada) {
        m_stepMateriais->form()->limpar();
    }
    render();
}

void ColetasWizardScreen::playItemFlash(const ColetasItemLinha &linha, bool isEdit) {
    m_flashLinha = linha;
    m_flashIsEdit = isEdit;
    m_flashCtrl->stop();
    m_stepMateriais->setFlash(linha, isEdit);
    m_flashCtrl->start();
}

QCoro::Task<> ColetasWizardScreen::openItensSheet() {
    using T = ColetasWizardTexts;
    const QPointer<ColetasWizardScreen> self(this);
    auto *conteudo = new QWidget;
    conteudo->setObjectName(u"coletasItensSheet"_s);
    auto *layout = new QVBoxLayout(conteudo);
    auto *resumo = new QLabel(conteudo);
    layout->addWidget(resumo);
    auto *cabecalho = new QHBoxLayout;
    cabecalho->addWidget(new QLabel(T::kMaterial, conteudo), 1);
    cabecalho->addWidget(new QLabel(T::kQtd, conteudo));
    layout->addLayout(cabecalho);
    auto *scroll = new QScrollArea(conteudo);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    layout->addWidget(scroll, 1);
    auto *fotos = new QPushButton(T::kFotosEFinalizarCarga, conteudo);
    layout->addWidget(fotos);
    const QPointer<QWidget> sheet(conteudo);
    connect(fotos, &QPushButton::clicked, conteudo, [sheet] {
        if (sheet) {
            closeQuarvDialog(sheet, QVariant(kSheetFotos));
        }
    });

    // The cards, rebuilt after every removal.
    auto preencher = std::make_shared<std::function<void()>>();
    *preencher = [this, sheet, scroll, resumo, preencher] {
        if (!sheet) {
            return;
        }
        const double total = coletasTotalPeso(m_itens);
        resumo->setText(u"Coleta "_s + (m_codigoOperacao && !m_codigoOperacao->isEmpty() ? *m_codigoOperacao : u"—"_s) +
                        u" · Cliente "_s + (m_clienteNome.isEmpty() ? u"—"_s : m_clienteNome) + u" · Peso "_s +
                        (total == 0 ? u"—"_s : coletasFmtPesoResumo(total) + u" KG"_s) + u" · "_s +
                        ColetasWizardTexts::kItens + QString::number(m_itens.size()));
        auto *lista = new QWidget;
        auto *cards = new QVBoxLayout(lista);
        if (m_itens.isEmpty()) {
            auto *vazio = new QLabel(ColetasWizardTexts::kNenhumItem, lista);
            vazio->setAlignment(Qt::AlignCenter);
            cards->addWidget(vazio);
        }
        for (int i = 0; i < m_itens.size(); ++i) {
            const ColetasItemLinha &linha = m_itens.at(i);
            auto *card = new QFrame(lista);
            card->setObjectName(u"coletasItemCard"_s);
            card->setFrameShape(QFrame::StyledPanel);
            auto *row = new QHBoxLayout(card);
            QString detalhe;
            if (linha.loteMisto()) {
                detalhe = linha.descricao.value_or(QString());
            } else {
                detalhe = linha.pesoEstimadoKg ? coletasFmtPeso(linha.pesoEstimadoKg) + u" KG"_s
                                               : ColetasWizardTexts::kSemPeso;
            }
            auto *texto = new QLabel(u"<b>"_s + linha.materialNome.toUpper().toHtmlEscaped() + u"</b>"_s +
                                         (detalhe.isEmpty() ? QString() : u"<br>"_s + detalhe.toHtmlEscaped()),
                                     card);
            row->addWidget(texto, 1);
            row->addWidget(new QLabel(u"Qtd: "_s +
                                          (linha.pesoEstimadoKg ? coletasFmtPeso(linha.pesoEstimadoKg) + u" kg"_s
                                                                : u"—"_s),
                                      card));
            auto *editar = new QToolButton(card);
            editar->setText(u"✎"_s);
            editar->setToolTip(ColetasWizardTexts::kEditar);
            auto *excluir = new QToolButton(card);
            excluir->setText(u"🗑"_s);
            excluir->setToolTip(ColetasWizardTexts::kExcluir);
            row->addWidget(editar);
            row->addWidget(excluir);
            connect(editar, &QToolButton::clicked, card, [sheet, i] {
                if (sheet) {
                    closeQuarvDialog(sheet, QVariant(kSheetEditar + u":"_s + QString::number(i)));
                }
            });
            connect(excluir, &QToolButton::clicked, card, [this, sheet, i, preencher] {
                auto removendo = [](QPointer<ColetasWizardScreen> self, QPointer<QWidget> sheet, int i,
                                    std::shared_ptr<std::function<void()>> preencher) -> QCoro::Task<> {
                    if (!self) {
                        co_return;
                    }
                    auto removing = self->removerItem(i);
                    co_await std::move(removing);
                    if (!self || !sheet) {
                        co_return;
                    }
                    if (self->itens().isEmpty()) {
                        closeQuarvDialog(sheet);
                        co_return;
                    }
                    (*preencher)();
                };
                spawn(removendo(QPointer<ColetasWizardScreen>(this), sheet, i, preencher));
            });
            cards->addWidget(card);
        }
        cards->addStretch(1);
        scroll->setWidget(lista);
    };
    (*preencher)();

    auto showing = showQuarvBottomSheet(this, conteudo, 0.92, 0.45);
    const std::optional<QVariant> fechada = co_await std::move(showing);
    *preencher = nullptr;  // the cards' builder held itself
    if (!self || !fechada) {
        co_return;
    }
    const QString acao = fechada->toString();
    if (acao == kSheetFotos) {
        irPara(kColetasPassoFotos);
    } else if (acao.startsWith(kSheetEditar + u":"_s)) {
        carregarEdicao(acao.mid(kSheetEditar.size() + 1).toInt());
    }
}

}  // namespace qv
