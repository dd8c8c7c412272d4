#pragma once

// One client's trading history: what the yard bought from and sold to the
// client over today, this month, the last ten years or a chosen period. The
// filter header chooses the range, the tab bar one of the four pages; every
// load reads both sides' orders, their items and the catalogue, and shows
// them only when all came back.
#include "domain/entities/contact_summary.h"
#include "presentation/features/clients/state/client_history_filters.h"
#include "presentation/features/clients/state/client_history_rows.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

class QLabel;
class QMenu;
class QPushButton;
class QStackedWidget;
class QTabBar;
class QToolButton;

namespace qv {

class AppScope;
class CancelToken;
class ClientHistoryPages;

struct ClientHistoryPanelTexts {
    static inline const QString kHoje = QStringLiteral("Hoje");
    static inline const QString kMes = QStringLiteral("Mês");
    static inline const QString kTodos = QStringLiteral("Todos");
    static inline const QString kPeriodo = QStringLiteral("Período");
    static inline const QString kLimpar = QStringLiteral("Limpar");
    static inline const QString kAtualizar = QStringLiteral("Atualizar");
    static inline const QString kFiltros = QStringLiteral("Filtros");
    static inline const QString kFiltrosTooltip = QStringLiteral("Filtros do histórico");
    static inline const QString kCompras = QStringLiteral("Compras");
    static inline const QString kVendas = QStringLiteral("Vendas");
    static inline const QString kLucro = QStringLiteral("Lucro");
    static inline const QString kGrafico = QStringLiteral("Gráfico");
    static inline const QString kFalha = QStringLiteral("Falha ao carregar o histórico do cliente.");
    static inline const QString kDataInicial = QStringLiteral("Selecione a data inicial");
    static inline const QString kDataFinal = QStringLiteral("Selecione a data final");
    static inline const QString kProximo = QStringLiteral("Próximo");
    static inline const QString kAplicar = QStringLiteral("Aplicar");
};

class ClientHistoryPanel : public QWidget {
    Q_OBJECT
public:
    // The compact header from a window this wide down.
    static constexpr int kCompactUpTo = 768;
    static constexpr int kCatalogueLimit = 2000;

    // Opens on the last ten years and starts the first load right after.
    ClientHistoryPanel(ContactSummary client, AppScope &scope, QWidget *parent = nullptr);
    ~ClientHistoryPanel() override;

    // The whole load of the range in force. A load started meanwhile
    // supersedes it: its pages are cancelled and only the newest publishes.
    QCoro::Task<> loadHistory();
    // Sets a quick filter's range (no load).
    void setQuickFilter(ClientHistoryFilter filter);
    // Asks for a period in two calendars; a cancelled calendar changes nothing.
    QCoro::Task<> pickCustomRange();

    ClientHistoryFilter filter() const { return m_filter; }
    ClientHistoryRange range() const { return m_range; }
    bool isLoading() const { return m_loading; }
    std::optional<QString> errorText() const { return m_error; }
    bool isCompact() const { return m_compact; }
    // What the last load that ended well published.
    const ClientHistoryData &data() const { return m_data; }
    ClientHistoryPages *pages() const { return m_pages; }
    QTabBar *tabBar() const { return m_tabBar; }
    QToolButton *filtersMenuButton() const { return m_menuButton; }
    QMenu *filtersMenu() const { return m_menu; }
    // The label of the range chip and of the menu's period entry.
    QString rangeText() const;

Q_SIGNALS:
    // A load ended (published, failed or superseded); the loading display is
    // gone when the newest has.
    void loadEnded();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void buildFrame();
    QWidget *buildDesktopHeader();
    void buildCompactHeader();
    void followWindow();
    void applyLayout();
    void refreshHeader();
    void refreshBody();
    QCoro::Task<> chooseQuickFilter(ClientHistoryFilter filter);
    QCoro::Task<> chooseCustomRange();
    void runMenuEntry(const QString &value);

    ContactSummary m_client;
    AppScope &m_scope;
    ClientHistoryFilter m_filter = ClientHistoryFilter::all;
    ClientHistoryRange m_range;
    bool m_loading = false;
    bool m_compact = false;
    std::optional<QString> m_error;
    ClientHistoryData m_data;
    quint64 m_loadSerial = 0;
    std::shared_ptr<CancelToken> m_runningLoad;
    QWidget *m_watchedWindow = nullptr;

    QWidget *m_desktopHeader = nullptr;
    QList<QPushButton *> m_quickChips;
    QPushButton *m_rangeChip = nullptr;
    QPushButton *m_limpar = nullptr;
    QPushButton *m_atualizar = nullptr;
    QToolButton *m_menuButton = nullptr;
    QMenu *m_menu = nullptr;
    QTabBar *m_tabBar = nullptr;
    QStackedWidget *m_body = nullptr;
    QLabel *m_errorLabel = nullptr;
    ClientHistoryPages *m_pages = nullptr;
};

}  // namespace qv
