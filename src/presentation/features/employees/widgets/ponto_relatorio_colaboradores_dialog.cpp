/*
 * Lets the user tick which employees go into the time report and hands the choice back to an
 * awaiting caller. The ticks live in a set of employee keys, not in the list items: a toggle
 * changes the set, then render() redraws the marks, the all/none button and the confirm button
 * from it. List rows must stay in the order of the options, since rows are matched to options by
 * index. Confirming closes the dialog with the chosen keys, and the awaiting function turns them
 * back into employees from the options it was given.
 */
#include "presentation/features/employees/widgets/ponto_relatorio_colaboradores_dialog.h"

#include "core_ui/theme/app_colors.h"
#include "presentation/features/employees/state/ponto_relatorio_rules.h"
#include "presentation/widgets/dialog/quarv_dialog_action_bar.h"
#include "presentation/widgets/dialog/quarv_dialog_primary_button.h"
#include "presentation/widgets/dialog/quarv_dialog_route.h"
#include "presentation/widgets/dialog/quarv_dialog_secondary_button.h"
#include "presentation/widgets/layout_helpers.h"
#include "presentation/widgets/paint/quarv_icon.h"

#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace qv {

using namespace Qt::StringLiterals;

namespace {

// The order matters: the constructor and render() fetch these buttons back by position, cancel at
// 0 and confirm at 1. They start with a label only, because their handlers need the dialog, which
// is still being constructed when this runs.
QList<QWidget *> relatorioSeletorAcoes() {
    return {new QuarvDialogSecondaryButton({.label = PontoRelatorioTexts::kCancelar}),
            new QuarvDialogPrimaryButton({.label = PontoRelatorioTexts::kGerarPdf})};
}

}  // namespace

PontoRelatorioColaboradoresDialog::PontoRelatorioColaboradoresDialog(QList<PontoColaboradorOpcao> opcoes,
                                                                     QWidget *parent)
    : QuarvFormDialog({.type = QuarvDialogType::info,
                       .title = PontoRelatorioTexts::kTituloSeletor,
                       .content = new QWidget,
                       .actions = relatorioSeletorAcoes(),
                       .maxWidth = 480,
                       .maxHeightFactor = 0.7},
                      parent),
      m_opcoes(std::move(opcoes)) {
    setObjectName(u"pontoRelatorioColaboradoresDialog"_s);
    // Keys go into a set, so two options with the same key would share one tick and toggle
    // together.
    for (const PontoColaboradorOpcao &opcao : std::as_const(m_opcoes)) {
        m_selecao.insert(opcao.chaveSeletor());
    }
    // Must come before render(), which writes to the button and the list created here.
    buildBody();
    // value(0) gives null when there is no such button, and the cast passes null on, so the step
    // is skipped instead of failing.
    if (auto *cancelar = qobject_cast<QuarvDialogSecondaryButton *>(actionBar()->buttons().value(0))) {
        cancelar->setConfig({.label = PontoRelatorioTexts::kCancelar, .onPressed = [this] { closeQuarvDialog(this); }});
    }
    render();
}

void PontoRelatorioColaboradoresDialog::buildBody() {
    QWidget *corpo = content();
    auto *coluna = new QVBoxLayout(corpo);
    coluna->setContentsMargins(0, 0, 0, 0);
    coluna->setSpacing(8);
    QLabel *explicacao = plainTextLabel(PontoRelatorioTexts::kExplicacaoSeletor, corpo);
    explicacao->setWordWrap(true);
    coluna->addWidget(explicacao);

    m_todos = new QToolButton(corpo);
    m_todos->setObjectName(u"pontoRelatorioTodos"_s);
    m_todos->setAutoRaise(true);
    connect(m_todos, &QToolButton::clicked, this, [this] { alternarTodos(); });
    coluna->addWidget(m_todos, 0, Qt::AlignRight);

    m_lista = new QListWidget(corpo);
    m_lista->setObjectName(u"pontoRelatorioColaboradores"_s);
    // Turns off row selection but not the notion of a current row, which the Space key relies on.
    m_lista->setSelectionMode(QAbstractItemView::NoSelection);
    // Each item text is a title, a line break and the dropdown label, so one measured row height
    // can serve the whole list.
    m_lista->setUniformItemSizes(true);
    for (const PontoColaboradorOpcao &opcao : std::as_const(m_opcoes)) {
        // Naming the list as parent appends the item, so row i is option i; alternarLinha() and
        // render() count on that.
        auto *item = new QListWidgetItem(tituloOpcaoRelatorioPonto(opcao) + u'\n' + opcao.rotuloDropdown(), m_lista);
        // Toggled by the dialog on a click anywhere in the row, not by the
        // indicator alone.
        item->setFlags(Qt::ItemIsEnabled);
    }
    connect(m_lista, &QListWidget::clicked, this, [this](const QModelIndex &index) { alternarLinha(index.row()); });
    m_lista->installEventFilter(this);
    coluna->addWidget(m_lista, 1);
}

// Space is taken only when there is a current row; currentRow() is -1 without one, and the key
// then goes on to the base class. Returning true ends the event, so the list does not handle the
// same key press again.
bool PontoRelatorioColaboradoresDialog::eventFilter(QObject *watched, QEvent *event) {
    if (watched == m_lista && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent *>(event)->key() == Qt::Key_Space && m_lista->currentRow() >= 0) {
        alternarLinha(m_lista->currentRow());
        return true;
    }
    return QuarvFormDialog::eventFilter(watched, event);
}

// Out-of-range rows are ignored. remove() returns false when the key was not in the set, which is
// the case for inserting it: with A and B ticked, toggling A leaves B, and toggling it again gives
// A and B.
void PontoRelatorioColaboradoresDialog::alternarLinha(int linha) {
    if (linha < 0 || linha >= m_opcoes.size()) {
        return;
    }
    const QString chave = m_opcoes.at(linha).chaveSeletor();
    if (!m_selecao.remove(chave)) {
        m_selecao.insert(chave);
    }
    render();
}

void PontoRelatorioColaboradoresDialog::alternarTodos() {
    m_selecao = alternarTodasOpcoes(m_opcoes, m_selecao);
    render();
}

void PontoRelatorioColaboradoresDialog::render() {
    m_todos->setText(todasOpcoesSelecionadas(m_opcoes, m_selecao) ? PontoRelatorioTexts::kDesmarcarTodos
                                                                   : PontoRelatorioTexts::kMarcarTodos);
    for (int i = 0; i < m_lista->count(); ++i) {
        // Setting a check state is what makes the box appear, even though the items do not carry
        // the user-checkable flag.
        m_lista->item(i)->setCheckState(m_selecao.contains(m_opcoes.at(i).chaveSeletor()) ? Qt::Checked
                                                                                            : Qt::Unchecked);
    }
    // Stays empty while nothing is ticked, so the confirm button gets no handler and no report can
    // start without an employee.
    std::function<void()> gerar;
    if (!m_selecao.isEmpty()) {
        // Reads the options and the selection when the button is pressed, not when the handler is
        // made.
        gerar = [this] {
            QStringList chaves;
            for (const PontoColaboradorOpcao &opcao : opcoesSelecionadasRelatorio(m_opcoes, m_selecao)) {
                chaves.append(opcao.chaveSeletor());
            }
            closeQuarvDialog(this, QVariant(chaves));
        };
    }
    if (auto *primario = qobject_cast<QuarvDialogPrimaryButton *>(actionBar()->buttons().value(1))) {
        primario->setConfig({.label = PontoRelatorioTexts::kGerarPdf,
                             .onPressed = gerar,
                             .accent = AppColors::current().primary,
                             .icon = QuarvIcon(QuarvGlyph::pictureAsPdf)});
    }
}

QCoro::Task<std::optional<QList<PontoColaboradorOpcao>>> mostrarDialogoColaboradoresRelatorioPonto(
    QWidget *context, QList<PontoColaboradorOpcao> opcoes) {
    if (opcoes.isEmpty()) {
        co_return std::nullopt;
    }
    // The options are copied into the dialog, not moved, because they are needed again after it
    // closes.
    auto *dialog = new PontoRelatorioColaboradoresDialog(opcoes);
    const std::optional<QVariant> result =
        co_await showQuarvDialogRoute(context, dialog, {.barrierDismissible = true, .useRootNavigator = true});
    const std::optional<QStringList> chaves = quarvValueAs<QStringList>(result);
    if (!chaves) {
        co_return std::nullopt;
    }
    // Only keys come back, so they are matched against the given options: from A, B and C with B
    // unticked, A and C remain.
    const QSet<QString> escolhidas(chaves->cbegin(), chaves->cend());
    co_return opcoesSelecionadasRelatorio(opcoes, escolhidas);
}

}  // namespace qv
