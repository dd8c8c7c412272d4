#pragma once

// The registry of counterparties (clients and suppliers are one record): the
// "Clientes" tab lists them with their balance and price table, searched on
// the service and filtered here, debtors first beside the "Total a receber",
// paged by scrolling; the "Conta e PIX" tab is the payee screen embedded.
// The rows' actions open the client form, the detail, the table and payee
// assignment and the deletion. In the registration-only mode the screen only
// opens the form for a new record and closes its route with the new name.
#include "domain/entities/contact_summary.h"
#include "infrastructure/sales/sales_local_data_source.h"
#include "presentation/features/clients/state/client_detail_tabs.h"
#include "presentation/features/clients/widgets/client_form_dialog.h"
#include "presentation/widgets/quarv_tab_host.h"

#include <QMap>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class QFrame;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QToolButton;

namespace qv {

class AppScope;
class ClientsListModel;
class ClientsListView;
class SearchDebouncer;

struct ClientsScreenArgs {
    // Given by the operation window: a "Fechar" button that goes back.
    std::function<void()> onClose;
    bool registrationOnly = false;
};

struct ClientDeletionTexts {
    static inline const QString kTitle = QStringLiteral("Excluir cadastro");
    static inline const QString kContinuar = QStringLiteral("Continuar");
    static inline const QString kConfirmarTitulo = QStringLiteral("Confirmar exclusão");
    static inline const QString kCodigo = QStringLiteral("Código");
    static inline const QString kExcluir = QStringLiteral("Excluir");
    static inline const QString kCancelar = QStringLiteral("Cancelar");
    static inline const QString kCodigoIncorreto = QStringLiteral("Código incorreto. Exclusão cancelada.");
    static inline const QString kFalhou = QStringLiteral("Não foi possível remover.");

    // "Deseja remover <nome>? Esta ação não pode ser desfeita."
    static QString pergunta(const QString &nome);
    // "Digite o código (<código>) para confirmar."
    static QString digiteCodigo(const QString &code);
    // "Cadastro de <nome> removido."
    static QString removido(const QString &nome);
};

class ClientsScreen : public QWidget {
    Q_OBJECT
public:
    // Below this width the toolbar stacks and the rows are compact.
    static constexpr int kCompactWidth = 720;
    static constexpr int kSearchDelayMs = 300;
    static constexpr int kFocusLossDelayMs = 180;

    ClientsScreen(AppScope &scope, ClientsScreenArgs args, QWidget *parent = nullptr);
    ~ClientsScreen() override;

    // What the screen holds.
    const QList<ContactSummary> &clients() const { return m_clients; }
    qint64 limit() const { return m_limit; }
    bool hasMore() const { return m_hasMore; }
    bool isLoading() const { return m_loading; }
    bool isLoadingMore() const { return m_loadingMore; }
    std::optional<QString> errorText() const { return m_error; }
    qint64 totalAReceberCents() const { return m_totalCents; }
    const QStringList &topClientNames() const { return m_topClientNames; }
    const QStringList &priceTableNames() const { return m_priceTableNames; }
    const QMap<QString, qint64> &priceTableIds() const { return m_priceTableIds; }
    const QMap<QString, QString> &assignments() const { return m_assignments; }
    bool isRegistrationOnly() const { return m_args.registrationOnly; }

    QuarvTabHost *tabs() const { return m_tabs; }
    QLineEdit *searchField() const { return m_search; }
    QToolButton *refreshButton() const { return m_refresh; }
    QPushButton *cadastrarButton() const { return m_cadastrar; }
    QFrame *totalCard() const { return m_totalCard; }
    QLabel *totalValueLabel() const { return m_totalValue; }
    QWidget *chipsRow() const { return m_chips; }
    QPushButton *retryButton() const { return m_retry; }
    ClientsListView *listView() const { return m_list; }
    ClientsListModel *model() const { return m_model; }
    bool showsList() const;
    bool isCompactLayout() const;

    // Loads and shows the list; completes when the rows are in place or the
    // load was dropped or failed.
    QCoro::Task<> loadClients(QString query = {}, bool loadMore = false);
    // A reload: the list for the search field's text.
    QCoro::Task<> reload();
    // Shows an answer of the service as a load does: the filter for the
    // query, the display order, the total (unfiltered only), the rows.
    void applyClientsAnswer(const QList<ContactSummary> &answer, const QString &query, bool exactName);
    // The price tables and the assignments, from the service.
    QCoro::Task<> loadPricingMeta();

    // The table shown for a client.
    QString resolveAssignedTable(const ContactSummary &client) const;
    // Assigns one table to one client: at once on the screen, then saved
    // under the client's id (found by code for a row without one); a failed
    // save is told, and the service's tables are read again either way.
    void persistSingleAssignment(const ContactSummary &client, const QString &table);
    // The same, completing once the service answered (the form awaits it).
    QCoro::Task<> assignTable(ContactSummary client, QString table);
    // What the client form is given.
    ClientFormHost formHost();

    // The row actions.
    QCoro::Task<> openRowMenu(int row);
    // The client's detail on a tab, reloading the list after a change made there.
    QCoro::Task<> openDetail(ContactSummary client, ClientDetailMainTab tab);
    QCoro::Task<> showProfile(ContactSummary client);
    QCoro::Task<> showClientHistory(ContactSummary client);
    QCoro::Task<> openClientAccountStatement(ContactSummary client);
    QCoro::Task<> newClientAccountEntry(ContactSummary client);
    QCoro::Task<> openForm(std::optional<ContactSummary> existing, QWidget *host = nullptr);
    QCoro::Task<> selectTableForClient(ContactSummary client);
    QCoro::Task<> selectPagamentoForClient(ContactSummary client);
    QCoro::Task<bool> confirmDeletion(ContactSummary client);
    QCoro::Task<> deleteClient(ContactSummary client);
    // A chip was chosen: the list of exactly that name.
    void filterClientsByName(const QString &name);

Q_SIGNALS:
    // A list load ended (applied, failed or dropped).
    void clientsLoaded();

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *buildListTab();
    void buildRegistrationOnly();
    QCoro::Task<> runRegistration();
    QCoro::Task<> persistAssignmentToApi(ContactSummary client, QString table);
    void onSearchChanged(const QString &text);
    void onSearchFocusChanged(bool focused);
    void onClientsScroll();
    void loadTopClientNames();
    void render();
    void renderChips();
    void applyLayout();
    // Another user: the order and what the rows and the toolbar show.
    void refreshRights();
    void spawnReload();
    bool canViewAccount() const;

    AppScope &m_scope;
    ClientsScreenArgs m_args;
    SalesLocalDataSource m_dataSource;

    qint64 m_limit = 500;
    bool m_hasMore = false;
    bool m_loadingMore = false;
    qint64 m_loadSeq = 0;
    bool m_suppressSearchChange = false;
    bool m_exactNameMatch = false;
    bool m_loading = false;
    std::optional<QString> m_error;
    QList<ContactSummary> m_clients;
    QStringList m_topClientNames;
    qint64 m_totalCents = 0;
    bool m_showTopClients = false;
    QStringList m_priceTableNames{QStringLiteral("Padrão")};
    QMap<QString, qint64> m_priceTableIds;
    QMap<QString, QString> m_assignments;
    bool m_registrationFormOpened = false;
    bool m_started = false;
    std::optional<bool> m_compactShown;

    SearchDebouncer *m_debouncer = nullptr;
    QuarvTabHost *m_tabs = nullptr;
    QGridLayout *m_toolbar = nullptr;
    QLineEdit *m_search = nullptr;
    QToolButton *m_refresh = nullptr;
    QPushButton *m_cadastrar = nullptr;
    QFrame *m_totalCard = nullptr;
    QLabel *m_totalCaption = nullptr;
    QLabel *m_totalValue = nullptr;
    QWidget *m_chips = nullptr;
    QHBoxLayout *m_chipsLayout = nullptr;
    QStackedWidget *m_body = nullptr;
    QWidget *m_loadingPage = nullptr;
    QWidget *m_errorPage = nullptr;
    QLabel *m_errorLabel = nullptr;
    QPushButton *m_retry = nullptr;
    QWidget *m_emptyPage = nullptr;
    ClientsListModel *m_model = nullptr;
    ClientsListView *m_list = nullptr;
};

}  // namespace qv
