#pragma once

// "Despesas", the first tab of the supplies screen: the expenses the service
// holds for a period of calendar days (from the first of the month to today
// when it opens), their total and count, each expense's details, and
// "Nova Despesa", which fills in the missing predefined categories, reads
// the supply items and opens the new-expense wizard.
//
// Loads: each reads the expenses and the categories at once and carries a
// generation; only the newest one's answer is shown. A load that was not
// answered (either read failed) keeps the rows and total shown and says so
// with "Tentar novamente", never as an empty period. While a load runs the
// period controls and "Nova Despesa" are disabled and the rows stay.
// "Nova Despesa" stays busy until its wizard has closed, so two presses never
// open two wizards nor seed the categories twice.
#include "presentation/features/supplies/state/supplies_despesas_rules.h"

#include <QJsonObject>
#include <QList>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class QAbstractListModel;
class QBoxLayout;
class QLabel;
class QMenu;
class QPushButton;
class QStackedWidget;
class QToolButton;
class QVBoxLayout;

namespace qv {

class SuppliesCompactCardList;

struct SuppliesDespesasTabState {
    bool loading = true;
    // The newest load was not answered: what is shown is an older answer.
    bool failed = false;
    // Some load has been answered (before that the total is not known).
    bool answeredOnce = false;
    // "Nova Despesa" is preparing its wizard or waiting for it to close.
    bool preparingNew = false;
    QList<QJsonObject> despesas;
    QList<QJsonObject> categorias;
    SuppliesDespesasPeriodo periodo;
};

class SuppliesDespesasTab : public QWidget {
    Q_OBJECT
public:
    // Opens the new-expense wizard; answers true when an expense was created.
    using WizardOpener = std::function<QCoro::Task<std::optional<bool>>(QWidget *screen, QList<QJsonObject> categorias,
                                                                        QList<QJsonObject> itens)>;

    // Starts the first load at once, for the current month up to today.
    explicit SuppliesDespesasTab(QWidget *parent = nullptr);
    ~SuppliesDespesasTab() override;

    const SuppliesDespesasTabState &state() const { return m_state; }
    // NovaDespesaWizardDialog::show unless replaced.
    void setWizardOpener(WizardOpener opener);
    bool isCompactLayout() const { return m_compact; }
    SuppliesCompactCardList *listView() const { return m_list; }
    // The compact layout's period menu.
    QMenu *periodMenu() const { return m_menu; }

    // Reloads the expenses and categories of the current period.
    QCoro::Task<> load();
    // Sets the period of a preset and reloads.
    QCoro::Task<> aplicarPreset(SuppliesDespesasPreset preset);
    // Lets the operator pick the start (or end) day, then reloads; nothing
    // while a load runs, nothing changes when the calendar is cancelled.
    QCoro::Task<> pickFilterDate(bool inicio);
    // "Nova Despesa".
    QCoro::Task<> openCreateExpense();
    // The details of the expense on a row.
    QCoro::Task<> abrirDetalhes(int row);

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    class Model;

    void buildUi();
    // The blocks of buildUi(), top to bottom, each added to the tab's column.
    void buildHeader(QVBoxLayout *column);
    void buildTotalCard(QVBoxLayout *column);
    void buildWideControls(QVBoxLayout *column);
    void buildPeriodMenu(QVBoxLayout *column);
    void buildFailure(QVBoxLayout *column);
    void buildListArea(QVBoxLayout *column);
    void render();
    void updateLayout();
    QWidget *buildDetails(const DespesaExibicao &exibicao) const;

    WizardOpener m_openWizard;
    SuppliesDespesasTabState m_state;
    QList<DespesaExibicao> m_rows;
    quint64 m_generation = 0;
    bool m_compact = false;

    QBoxLayout *m_header = nullptr;
    QPushButton *m_novaDespesa = nullptr;
    QLabel *m_periodo = nullptr;
    QLabel *m_count = nullptr;
    QLabel *m_total = nullptr;
    QWidget *m_totalBusy = nullptr;
    QWidget *m_wideControls = nullptr;
    QPushButton *m_hoje = nullptr;
    QPushButton *m_semana = nullptr;
    QPushButton *m_mes = nullptr;
    QPushButton *m_inicio = nullptr;
    QPushButton *m_fim = nullptr;
    QToolButton *m_refresh = nullptr;
    QToolButton *m_menuButton = nullptr;
    QMenu *m_menu = nullptr;
    QWidget *m_failure = nullptr;
    QStackedWidget *m_area = nullptr;
    QWidget *m_listBusy = nullptr;
    QLabel *m_empty = nullptr;
    SuppliesCompactCardList *m_list = nullptr;
    Model *m_model = nullptr;
};

}  // namespace qv
