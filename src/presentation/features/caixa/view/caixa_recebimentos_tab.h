#pragma once

#include "domain/entities/cash_receivable.h"
#include "presentation/features/caixa/state/caixa_recebimentos_tab_state.h"

#include <QDate>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

class QAbstractItemView;

namespace qv {

class AppScope;
struct CaixaPaymentLookup;

// What the cash desk screen hands its receivables tab.
struct CaixaRecebimentosTabInputs {
    bool sessionOpen = false;
    bool caixaActive = true;
    // The route's receivable to open once the list has loaded: its id, else
    // its code, checked against the tenant of the PIX code it came from.
    std::optional<qint64> paymentId;
    std::optional<QString> authCode;
    std::optional<qint64> pixTenant;
    // The screen's full reload.
    std::function<QCoro::Task<>()> reload;
    // The route's code has been handed over.
    std::function<void()> onConsumed;
};

// The "Recebimentos" tab of the cash desk: the tenant's receivables of sales
// by status, client or sale number and dates, the count and total still to
// receive, overdue marks, "Detalhes" and "Receber" per row. Loads never
// overlap: one asked for while another runs runs once after it. A failed
// load keeps the rows and figures shown before.
class CaixaRecebimentosTab : public QWidget {
    Q_OBJECT
public:
    // Below this width the rows show as cards.
    static constexpr int kTableMinWidth = 980;

    explicit CaixaRecebimentosTab(AppScope &scope, CaixaRecebimentosTabInputs inputs, QWidget *parent = nullptr);
    ~CaixaRecebimentosTab() override;

    // New inputs from the screen; a changed route code re-arms its opening.
    void setInputs(CaixaRecebimentosTabInputs inputs);
    // The tab bar settled on this tab: back to "Pendentes e parciais" and reload.
    QCoro::Task<> enterRecebimentosTab();
    // Reloads the list; a reload asked for while one runs runs once after it.
    QCoro::Task<> loadItems();

    // Shows a load's answers: the rows of the filter, the figures of "todas".
    void applyItems(const QList<CashReceivable> &items, const QList<CashReceivable> &todas);

    const CaixaRecebimentosTabState &state() const;
    bool isBusy() const;
    // The view the rows show in now (the table or the cards).
    QAbstractItemView *rowsView() const;

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Private;
    std::unique_ptr<Private> d;

    void buildFilters(QWidget *parent);
    void render();
    void setBusy(bool busy);
    void snack(const QString &text);
    void selectFilter(const QString &key);
    void onRowAction(int row, bool receive);
    QCoro::Task<> runLoad();
    QCoro::Task<> handleInitialOpen();
    QCoro::Task<> receive(CashReceivable row);
    QCoro::Task<> receiveByPaymentId(qint64 id);
    QCoro::Task<> receiveByAuthCode(QString code);
    QCoro::Task<> openReceiveDialog(CaixaPaymentLookup lookup);
    QCoro::Task<> openDetalhes(CashReceivable row);
    QCoro::Task<> pickDate(bool isStart);
};

}  // namespace qv
