#pragma once

// The searchable list of payees of the payment confirmation: to choose who
// receives the payment (with the key or account that receives it) or who
// brought the material. The search goes to the service 450 ms after the last
// key; meanwhile the rows already received are filtered as the cashier types.
#include "infrastructure/sales/sales_local_data_source.h"
#include "presentation/features/caixa/state/caixa_payee_picker_state.h"

#include <QJsonObject>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;

namespace qv {

class QuarvProgressRing;
class SearchDebouncer;

class CaixaPayeePicker : public QWidget {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kDebounce{450};

    CaixaPayeePicker(SalesLocalDataSource dataSource, bool requirePaymentOption, QWidget *parent = nullptr);
    ~CaixaPayeePicker() override;

    const CaixaPayeePickerState &state() const { return m_state; }
    QLineEdit *searchField() const { return m_search; }
    QListWidget *list() const { return m_list; }
    std::shared_ptr<std::optional<QJsonObject>> result() const { return m_result; }

    QCoro::Task<> runSearch(QString query);
    QCoro::Task<> selectUsuario(QJsonObject row);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void render();
    void onTyped(const QString &text);

    SalesLocalDataSource m_dataSource;
    bool m_requirePaymentOption = false;
    CaixaPayeePickerState m_state;
    std::shared_ptr<std::optional<QJsonObject>> m_result;
    bool m_firstSearchScheduled = false;
    bool m_selecting = false;
    bool m_closed = false;

    SearchDebouncer *m_debouncer = nullptr;
    QLineEdit *m_search = nullptr;
    QLabel *m_count = nullptr;
    QuarvProgressRing *m_progress = nullptr;
    QLabel *m_empty = nullptr;
    QWidget *m_failure = nullptr;
    QListWidget *m_list = nullptr;
};

// Shows the picker and completes with the chosen row reduced to "id",
// "nome_completo", "cpf_cnpj" and "telefone", or, with requirePaymentOption,
// with a payment option of the chosen payee; none when it was closed.
QCoro::Task<std::optional<QJsonObject>> showUsuarioPagamentoPicker(QWidget *context, SalesLocalDataSource dataSource,
                                                                   bool requirePaymentOption, QString title);

}  // namespace qv
