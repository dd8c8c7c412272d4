#include "presentation/features/sales/balanceiro/view/balanceiro_operacoes_finalizadas_tab.h"

namespace qv {

struct BalanceiroOperacoesFinalizadasTab::Impl {
    explicit Impl(BalanceiroSection &s) : section(s) {}
    BalanceiroSection &section;
    QList<QJsonObject> finalizadas;
    QList<QJsonObject> trancadas;
    bool carregando = false;
    QString machineId;
};

BalanceiroOperacoesFinalizadasTab::BalanceiroOperacoesFinalizadasTab(BalanceiroSection &section, QWidget *parent)
    : QWidget(parent), d(std::make_unique<Impl>(section)) {}

BalanceiroOperacoesFinalizadasTab::~BalanceiroOperacoesFinalizadasTab() = default;

QCoro::Task<> BalanceiroOperacoesFinalizadasTab::carregarOperacoesFinalizadas() { co_return; }

QCoro::Task<> BalanceiroOperacoesFinalizadasTab::carregarOperacoesTrancadas() { co_return; }

void BalanceiroOperacoesFinalizadasTab::recarregar() {}

QCoro::Task<bool> BalanceiroOperacoesFinalizadasTab::excluirOperacaoPorCodigo(QString codigo, bool skipConfirmation) {
    Q_UNUSED(codigo);
    Q_UNUSED(skipConfirmation);
    co_return false;
}

void BalanceiroOperacoesFinalizadasTab::removerOperacaoLocal(const QString &codigo) { Q_UNUSED(codigo); }

QCoro::Task<> BalanceiroOperacoesFinalizadasTab::imprimirListaPesagensOperacaoPorCodigo(QString codigo) {
    Q_UNUSED(codigo);
    co_return;
}

QCoro::Task<> BalanceiroOperacoesFinalizadasTab::finalizarPesagemTrancadaDaLista(QJsonObject operacao) {
    Q_UNUSED(operacao);
    co_return;
}

QCoro::Task<> BalanceiroOperacoesFinalizadasTab::solicitarReabrirPesagem(QJsonObject operacao) {
    Q_UNUSED(operacao);
    co_return;
}

QList<QJsonObject> BalanceiroOperacoesFinalizadasTab::operacoesFinalizadas() const { return d->finalizadas; }

QList<QJsonObject> BalanceiroOperacoesFinalizadasTab::operacoesTrancadas() const { return d->trancadas; }

bool BalanceiroOperacoesFinalizadasTab::carregando() const { return d->carregando; }

QString BalanceiroOperacoesFinalizadasTab::machineId() const { return d->machineId; }

}  // namespace qv
