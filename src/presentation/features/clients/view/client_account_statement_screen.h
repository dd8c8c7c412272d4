/*
 * Shows one client's statement in a widget that loads its data through coroutines and keeps the
 * last answer as state. A load yields two separate results, the filtered statement and the whole
 * history, and applyAnswer takes both, so one can be missing while the other is still usable. The
 * refresh methods cover the filters, balance, body and buttons separately, over the shared flags
 * and lists. The same controls serve a wide and a compact layout, so the state lives in the screen
 * and not in either bar.
 */
#pragma once

// A client's current account: the balance, the movements of a period, kind or
// credit operation, with the repayments of one receipt gathered; new entries,
// the actions on credit movements and the statement PDF.
#include "domain/entities/client_account_entry.h"
#include "domain/entities/contact_summary.h"
#include "presentation/features/clients/state/client_account_labels.h"
#include "presentation/features/clients/state/client_account_statement_filters.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

class QComboBox;
class QLabel;
class QPushButton;
class QStackedWidget;
class QToolButton;
class QVBoxLayout;

namespace qv {

// A reference, raw pointers and a shared_ptr all accept incomplete types, so these declarations
// are enough here. Code that calls into the objects has to include their headers.
class AppScope;
class ClientAccountEntryActions;
class ClientAccountStatementList;
class ClientAccountLedger;

// Inline members give the program one copy of each text, however many sources include this header.
// They are still initialised at start-up, so a static initialiser in another source must not read
// them.
struct ClientAccountStatementTexts {
    static inline const QString kTitle = QStringLiteral("Extrato financeiro");
    static inline const QString kSaldo = QStringLiteral("Saldo conta corrente");
    static inline const QString kCredor = QStringLiteral("Credor");
    static inline const QString kDevedor = QStringLiteral("Devedor");
    static inline const QString kAtualizar = QStringLiteral("Atualizar");
    static inline const QString kGerarPdf = QStringLiteral("Gerar PDF");
    static inline const QString kNovoLancamento = QStringLiteral("Novo lançamento");
    static inline const QString kOpcoes = QStringLiteral("Opções");
    static inline const QString kOcultarOpcoes = QStringLiteral("Ocultar opções");
    static inline const QString kFiltros = QStringLiteral("Filtros e ordenação");
    static inline const QString kHoje = QStringLiteral("Hoje");
    static inline const QString kMes = QStringLiteral("Mes");
    static inline const QString kTodos = QStringLiteral("Todos");
    static inline const QString kAdiantamentos = QStringLiteral("Adiantamentos");
    static inline const QString kPermutas = QStringLiteral("Permutas");
    static inline const QString kTipo = QStringLiteral("Tipo");
    static inline const QString kTodosTipos = QStringLiteral("Todos os tipos");
    static inline const QString kOperacao = QStringLiteral("Operação de crédito");
    static inline const QString kTodosMovimentos = QStringLiteral("Todos os movimentos");
    static inline const QString kAntigos = QStringLiteral("Mais antigos primeiro");
    static inline const QString kRecentes = QStringLiteral("Mais recentes primeiro");
    static inline const QString kSemExtrato = QStringLiteral("Nao foi possivel carregar o extrato.");
    static inline const QString kFalhaCarregar = QStringLiteral("Falha ao carregar o extrato.");
    static inline const QString kVazio = QStringLiteral("Nenhum movimento no periodo.");
    static inline const QString kHistoricoIndisponivel =
        QStringLiteral("Histórico completo indisponível; ações de crédito desativadas.");
    static inline const QString kLancamentoRegistrado = QStringLiteral("Lancamento registrado com sucesso.");
    static inline const QString kFalhaPdf = QStringLiteral("Falha ao gerar o PDF do extrato.");
};

class ClientAccountStatementScreen : public QWidget {
    Q_OBJECT
public:
    static constexpr int kCompactBelow = 720;
    static constexpr int kHistoryLimit = 2000;

    // `onAccountChanged` is awaited after an entry was registered here (the
    // detail passes its reload of the clients list).
    ClientAccountStatementScreen(ContactSummary client, AppScope &scope,
                                 std::function<QCoro::Task<void>()> onAccountChanged = {},
                                 QWidget *parent = nullptr);
    ~ClientAccountStatementScreen() override;

    // The whole load; only the newest load's answer is applied.
    QCoro::Task<> load();
    // These coroutines are members and use `this` after each suspension. Destroying the widget
    // does not by itself stop a suspended one, so code that follows a co_await may touch members
    // only if the screen is known to be alive.
    QCoro::Task<> newEntry();
    QCoro::Task<> gerarPdf();
    QCoro::Task<> pickCustomRange();
    // Shows a load's answer: the filtered statement (none: it could not be
    // read) and the client's whole history (none: it could not be read).
    void applyAnswer(const std::optional<ClientAccountStatement> &statement,
                     const std::optional<ClientAccountStatement> &history);

    // The getters that return references expose the live members: a caller that holds one across a
    // load sees the contents change. Take a copy to keep a snapshot; for a QList that is cheap
    // until one side is modified.
    const QString &clientKey() const { return m_clientKey; }
    const ClientAccountStatementFilters &filters() const { return m_filters; }
    bool isLoading() const { return m_loading; }
    bool isBusy() const { return m_busy; }
    bool isCompact() const { return m_compact; }
    bool canPostEntries() const { return m_canEntry; }
    // Whether the client's whole history came with the last load: the credit
    // figures, the actions and the PDF need it.
    bool hasFullHistory() const { return m_fullHistory; }
    double saldo() const { return m_saldo; }
    std::optional<QString> errorText() const { return m_error; }
    const QList<ClientAccountEntry> &entries() const { return m_entries; }
    const QList<ClientAccountEntry> &allEntries() const { return m_allEntries; }
    // Copying the pointer keeps that ledger alive even after the screen moves on to another. It is
    // null until one has been set.
    const std::shared_ptr<const ClientAccountLedger> &ledger() const { return m_ledger; }
    ClientAccountStatementList *list() const { return m_list; }
    ClientAccountEntryActions *actions() const { return m_actions; }
    QLabel *balanceLabel() const { return m_balanceValue; }
    QLabel *balanceStatusLabel() const { return m_balanceStatus; }
    QComboBox *tipoBox() const { return m_tipoBox; }
    QComboBox *operacaoBox() const { return m_operacaoBox; }
    // What the body shows now: the progress, a message, or the list.
    QString bodyMessage() const;
    // The filter texts the PDF is headed with.
    QString pdfFilterDescription() const;

    void setBusy(bool busy);

Q_SIGNALS:
    // A load's answer was applied to the screen.
    void loaded();

protected:
    // Qt sends a stream of these while a window edge is dragged, so the work done here has to stay
    // cheap.
    void resizeEvent(QResizeEvent *event) override;

private:
    void buildFrame();
    // The steps of buildFrame, top to bottom.
    void buildTitleRow(QVBoxLayout *column);
    // Each step receives the same column, and a QVBoxLayout places items in the order they are
    // added, so swapping two calls moves the sections on screen.
    void buildBalanceBand(QVBoxLayout *column);
    void buildWideBar(QVBoxLayout *column);
    void buildCompactPanel(QVBoxLayout *column);
    void buildBody(QVBoxLayout *column);
    void connectActions();
    QWidget *buildFiltersContent();
    void applyLayout();
    void refreshFilters();
    void refreshBalance();
    void refreshBody();
    void refreshButtons();
    // The callback edits the filters in place, which keeps what has to follow a change in one spot
    // instead of in each control's handler. It must not be empty: calling an empty std::function
    // throws.
    void changeFilters(const std::function<void(ClientAccountStatementFilters &)> &change);
    QList<ClientAccountEntry> familyMovements(const QList<ClientAccountEntry> &movements) const;

    ContactSummary m_client;
    // Held by reference, so the scope must outlive the screen and any of its coroutines still
    // running.
    AppScope &m_scope;
    // Empty by default, so it has to be tested before it is called and awaited.
    std::function<QCoro::Task<void>()> m_onAccountChanged;
    QString m_clientKey;
    ClientAccountStatementFilters m_filters;
    // Starts true so that a screen without an answer reads as loading, not as an account without
    // movements.
    bool m_loading = true;
    bool m_busy = false;
    bool m_compact = false;
    bool m_canEntry = false;
    // Also starts true, so before the first answer it does not prove that a history is there; read
    // it together with m_loading.
    bool m_fullHistory = true;
    bool m_generatingPdf = false;
    bool m_mobileOptionsOpen = false;
    // A QComboBox signals index changes made by code as well as by the user. This flag lets a
    // handler tell a refill from a real choice, which would otherwise look like a new filter.
    bool m_fillingFilters = false;
    // Numbers the loads: with 1 and 2 both in flight, answer 1 no longer matches the newest number
    // and is dropped, even if it arrives last.
    quint64 m_loadSerial = 0;
    // No value means no error, which differs from an error with an empty text.
    std::optional<QString> m_error;
    double m_saldo = 0;
    QList<ClientAccountEntry> m_entries;
    QList<ClientAccountEntry> m_allEntries;
    std::shared_ptr<const ClientAccountLedger> m_ledger;

    QLabel *m_balanceValue = nullptr;
    QLabel *m_balanceStatus = nullptr;
    QWidget *m_balanceBand = nullptr;
    QWidget *m_wideBar = nullptr;
    QWidget *m_wideFiltersHost = nullptr;
    QWidget *m_compactPanel = nullptr;
    QWidget *m_compactOpen = nullptr;
    QWidget *m_compactFiltersHost = nullptr;
    QPushButton *m_compactToggle = nullptr;
    // A single content widget for two hosts: a QWidget has one parent at a time, so it sits in the
    // wide host or the compact one, never both.
    QWidget *m_filtersContent = nullptr;
    QList<QPushButton *> m_periodChips;
    QPushButton *m_customChip = nullptr;
    QPushButton *m_adiantamentosChip = nullptr;
    QPushButton *m_permutasChip = nullptr;
    QComboBox *m_tipoBox = nullptr;
    QComboBox *m_operacaoBox = nullptr;
    QToolButton *m_sortButton = nullptr;
    QPushButton *m_filtersPdfButton = nullptr;
    // Refresh, PDF and new entry exist once per layout, so a change in what is allowed has to
    // reach both copies, or the hidden one is stale after a resize.
    QToolButton *m_wideRefresh = nullptr;
    QToolButton *m_widePdf = nullptr;
    QPushButton *m_wideNewEntry = nullptr;
    QPushButton *m_compactRefresh = nullptr;
    QPushButton *m_compactPdf = nullptr;
    QPushButton *m_compactNewEntry = nullptr;
    QStackedWidget *m_body = nullptr;
    QLabel *m_bodyMessage = nullptr;
    // Separate from m_bodyMessage, so the lack of history can be told while the movements stay
    // listed.
    QLabel *m_historyNotice = nullptr;
    ClientAccountStatementList *m_list = nullptr;
    ClientAccountEntryActions *m_actions = nullptr;
};

}  // namespace qv
