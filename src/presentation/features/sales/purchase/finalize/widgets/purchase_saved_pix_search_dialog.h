#pragma once

// "Buscar chave PIX" / "Buscar conta bancaria": the operator finds a payee's
// saved PIX key or bank account among the tenant's saved payment data and
// takes it into the PIX key form. The service is asked on opening, on Enter,
// on "Buscar" and after a registration; typing only filters the rows held.
#include "presentation/features/sales/purchase/finalize/state/purchase_pix_lookups.h"
#include "presentation/features/sales/purchase/finalize/state/purchase_saved_pix_search.h"
#include "presentation/features/payments/state/purchase_pix_info.h"

#include <QJsonObject>
#include <QList>
#include <QPair>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

class QLineEdit;
class QPushButton;
class QScrollArea;
class QStackedWidget;

namespace qv {

class SalesController;

inline const QString kSavedPixSearchEmpty = QStringLiteral("Nenhum registro encontrado.");
inline const QString kSavedPixSearchLoading = QStringLiteral("Buscando dados salvos...");
inline const QString kSavedPixSearchFailed =
    QStringLiteral("Não foi possível buscar os dados salvos agora. Verifique a conexão e tente novamente.");
inline const QString kSavedPixSearchRetry = QStringLiteral("Tentar novamente");
inline const QString kSavedPixSearchButton = QStringLiteral("Buscar");
inline const QString kSavedPixSearchManage = QStringLiteral("Gerenciar PIX/contas");
inline const QString kSavedPixSearchClose = QStringLiteral("Fechar");

// Opens the payee management screen ("Usuários de Pagamento") as a full page,
// with no start option, and completes when it closes, with the payee it closed
// with (none when it simply closed). An entry of the state container; tests
// put a scripted one.
class PurchasePaymentManagementPage {
public:
    virtual ~PurchasePaymentManagementPage() = default;
    virtual QCoro::Task<std::optional<QJsonObject>> open(QWidget *context);
};

// The dialog's body: the search row, the optional "Cadastrar conta" and the
// list area (progress, rows, the empty text with its register button, or the
// failure with "Tentar novamente" and no register button).
class SavedPixSearchPanel : public QWidget {
    Q_OBJECT
public:
    enum class Phase { loading, listed, empty, failed };

    SavedPixSearchPanel(QPointer<SalesController> controller, SavedPixSearchMode mode,
                        std::shared_ptr<std::optional<PixInfo>> result, QWidget *parent = nullptr);
    ~SavedPixSearchPanel() override;

    SavedPixSearchMode mode() const { return m_mode; }
    Phase phase() const;
    // The rows the list shows now, in order.
    QList<SavedPixRow> shownRows() const;
    QString query() const { return m_query; }

    QLineEdit *searchField() const { return m_field; }
    QPushButton *searchButton() const { return m_searchButton; }
    // "Cadastrar conta" under the search row; null outside the bank mode.
    QPushButton *registerButton() const { return m_registerButton; }

    // Asks the service with the search field's text.
    void runSearch();
    // Opens the management screen and searches again when it closes.
    void registerAndSearch();
    // Settles the row's destination (asking the operator when the payee has
    // several) and closes with it.
    void choose(const SavedPixRow &row);
    void closeWith(std::optional<PixInfo> info);
    // The dialog is closing: no answer lands any more.
    void dispose();
    bool isDisposed() const { return m_disposed; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    static QCoro::Task<> search(QPointer<SavedPixSearchPanel> self, QString query);
    static QCoro::Task<> registerThenSearch(QPointer<SavedPixSearchPanel> self);
    static QCoro::Task<> settle(QPointer<SavedPixSearchPanel> self, PixInfo record);
    // Builds the row widgets of the rows held (after an answer landed).
    void rebuildRows();
    // Shows the progress, the matching rows or the empty text.
    void render();

    QPointer<SalesController> m_controller;
    SavedPixSearchMode m_mode;
    SavedPixSearchTexts m_texts;
    SavedPixSearchSession m_session;
    std::shared_ptr<std::optional<PixInfo>> m_result;
    QString m_query;
    bool m_started = false;
    bool m_busy = false;  // a registration or a choice is under way
    bool m_disposed = false;

    QLineEdit *m_field = nullptr;
    QPushButton *m_searchButton = nullptr;
    QPushButton *m_registerButton = nullptr;
    QStackedWidget *m_area = nullptr;
    QWidget *m_loadingPage = nullptr;
    QWidget *m_emptyPage = nullptr;
    QWidget *m_failedPage = nullptr;
    QScrollArea *m_listPage = nullptr;
    // The rows that fit the mode, each with its widget, in order.
    QList<QPair<SavedPixRow, QWidget *>> m_rowWidgets;
};

// The destination a listed row stands for: the combined summary for a row
// with both a key and a complete account, else the row's own record.
std::optional<PixInfo> savedRowChoiceRecord(const SavedPixRow &row);

// Opens the search in the mode ("banco", "pix", anything else: general) and
// completes with the chosen destination, or with nothing after "Fechar" or
// "Gerenciar PIX/contas" (which then opens the management screen and waits
// for it). A click outside the dialog does not close it.
QCoro::Task<std::optional<PixInfo>> showSavedPixSearchDialog(QWidget *context, QPointer<SalesController> controller,
                                                             QString mode);

}  // namespace qv
