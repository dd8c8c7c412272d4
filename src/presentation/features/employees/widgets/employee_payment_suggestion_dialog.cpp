#include "presentation/features/employees/widgets/employee_payment_suggestion_dialog.h"

#include "core/clock/clock.h"
#include "core_ui/theme/app_colors.h"
#include "presentation/features/employees/controller/employee_payment_suggestion_loader.h"
#include "presentation/widgets/dialog/quarv_dialog.h"
#include "presentation/widgets/dialog/quarv_feedback.h"
#include "presentation/widgets/layout_helpers.h"

#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

#include <chrono>

namespace qv {

using namespace Qt::StringLiterals;

namespace {

constexpr std::chrono::milliseconds kSugestaoSnack{4000};

void estilizar(QLabel *label, SuggestionLine::Estilo estilo) {
    QFont fonte = label->font();
    switch (estilo) {
    case SuggestionLine::Estilo::normal:
        return;
    case SuggestionLine::Estilo::negrito:
        fonte.setWeight(QFont::Bold);
        break;
    case SuggestionLine::Estilo::destaque:
        fonte.setWeight(QFont::Black);
        break;
    case SuggestionLine::Estilo::discreto: {
        fonte.setPointSizeF(fonte.pointSizeF() * 0.85);
        QPalette paleta = label->palette();
        paleta.setColor(QPalette::WindowText, AppColors::current().onSurfaceVariant);
        label->setPalette(paleta);
        break;
    }
    }
    label->setFont(fonte);
}

}  // namespace

QWidget *buildSugestaoPontoDetalhes(const EmployeePaymentSuggestion &sugestao) {
    auto *coluna = new QWidget;
    coluna->setObjectName(u"sugestaoPontoDetalhes"_s);
    auto *layout = new QVBoxLayout(coluna);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    for (const SuggestionLine &linha : linhasSugestaoPonto(sugestao)) {
        QLabel *label = plainTextLabel(linha.texto, coluna);
        label->setWordWrap(true);
        estilizar(label, linha.estilo);
        layout->addWidget(label);
    }
    layout->addStretch(1);
    return coluna;
}

QCoro::Task<bool> mostrarSugestaoPontoDialog(QWidget *context, EmployeePaymentSuggestion sugestao) {
    QuarvDialogOptions options;
    options.details = buildSugestaoPontoDetalhes(sugestao);
    options.barrierDismissible = true;
    options.actions = QList<QuarvDialogAction>{
        {.label = EmployeePaymentSuggestionTexts::kCancelar, .value = false},
        {.label = EmployeePaymentSuggestionTexts::kUsar, .value = true, .primary = true},
    };
    const std::optional<bool> escolha = co_await showQuarvDialogAs<bool>(
        context, EmployeePaymentSuggestionTexts::kTitulo, QuarvDialogType::info, std::move(options));
    co_return escolha.value_or(false);
}

QCoro::Task<> sugerirValorPeloPonto(QWidget *tab, SalesLocalDataSource client, EmployeePaymentSuggestionInput input,
                                    AbrirPagamentoSugerido abrirPagamento, std::function<void()> carregado) {
    const QPointer<QWidget> aberto(tab);
    if (input.codigo <= 0) {
        co_return;
    }
    if (!podeSugerirPeloPonto(input)) {
        QuarvFeedback::showInfoSnack(aberto, EmployeePaymentSuggestionTexts::kSemSalarioBase, kSugestaoSnack);
        co_return;
    }
    const QDateTime agora = Clock::current().now().toLocalTime();
    const QString nome = input.nome;
    const EmployeePaymentSuggestion sugestao =
        co_await carregarSugestaoPeloPonto(std::move(client), std::move(input), agora);
    if (!aberto) {
        co_return;
    }
    if (carregado) {
        carregado();
    }
    const bool usar = co_await mostrarSugestaoPontoDialog(aberto, sugestao);
    if (!usar || !aberto || !abrirPagamento) {
        co_return;
    }
    abrirPagamento(nome, sugestao.resultado.valorSugerido, QDateTime(agora.date(), QTime(0, 0)));
}

}  // namespace qv
