#include "presentation/features/caixa/view/caixa_recebimentos_tab.h"

#include <QAbstractItemView>

namespace qv {

struct CaixaRecebimentosTab::Private {
    CaixaRecebimentosTabInputs inputs;
    CaixaRecebimentosTabState state;
    CaixaRecebimentosDatePicker datePicker;
};

CaixaRecebimentosTab::CaixaRecebimentosTab(AppScope &, CaixaRecebimentosTabInputs inputs, QWidget *parent)
    : QWidget(parent), d(std::make_unique<Private>()) {
    d->inputs = std::move(inputs);
}

CaixaRecebimentosTab::~CaixaRecebimentosTab() = default;

void CaixaRecebimentosTab::setInputs(CaixaRecebimentosTabInputs inputs) { d->inputs = std::move(inputs); }
QCoro::Task<> CaixaRecebimentosTab::enterRecebimentosTab() { co_return; }
QCoro::Task<> CaixaRecebimentosTab::loadItems() { co_return; }
void CaixaRecebimentosTab::setDatePicker(CaixaRecebimentosDatePicker picker) { d->datePicker = std::move(picker); }
void CaixaRecebimentosTab::applyItems(const QList<CashReceivable> &items, const QList<CashReceivable> &) {
    d->state.items = items;
}
const CaixaRecebimentosTabState &CaixaRecebimentosTab::state() const { return d->state; }
bool CaixaRecebimentosTab::isBusy() const { return false; }
QAbstractItemView *CaixaRecebimentosTab::rowsView() const { return nullptr; }
void CaixaRecebimentosTab::resizeEvent(QResizeEvent *event) { QWidget::resizeEvent(event); }
bool CaixaRecebimentosTab::eventFilter(QObject *watched, QEvent *event) { return QWidget::eventFilter(watched, event); }

}  // namespace qv
