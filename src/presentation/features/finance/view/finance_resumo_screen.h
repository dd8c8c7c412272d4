#pragma once

#include "presentation/features/finance/controller/finance_resumo_loader.h"

#include <QDate>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

class QScrollArea;
class QVBoxLayout;

namespace qv {

class CancelToken;
class DraggableListSheet;
class FinanceMonthSelector;

// What the monthly summary shows: the month chosen, whether its load runs,
// the error of the last load and the figures of the last load that worked.
struct FinanceResumoScreenState {
    QDate mesRef;  // first day of the month
    bool loading = false;
    std::optional<QString> error;
    std::optional<FinanceResumoDados> dados;
};

// The "Resumo Financeiro" tab: one calendar month's revenue, expenses and
// result, the purchased weight and value against the same span of the month
// before, the composition of expenses and revenues, and the order movement.
// Read-only. It loads right after it is made and again whenever the month
// changes, on "Tentar novamente", on a pull down at the top of its lists, or
// from reload().
//
// Loads may overlap (the user may change the month while one runs): each
// carries a generation and only the newest one's answer is applied, so the
// figures shown are always those of the month chosen last. A load whose
// snapshot is an estimate or whose purchase reads were not answered ends in
// the error view, never as zeros.
class FinanceResumoScreen : public QWidget {
    Q_OBJECT
public:
    // Below this width the tab is compact: the composition goes to a sheet.
    static constexpr int kWideWidth = 720;
    // How far a press at the top of a list must be pulled down to reload.
    static constexpr int kPullDistance = 72;

    explicit FinanceResumoScreen(QWidget *parent = nullptr);
    ~FinanceResumoScreen() override;

    const FinanceResumoScreenState &state() const { return m_state; }
    // The spans of the chosen month, from today's date at the time of asking.
    FinanceResumoPeriodos periodos() const;
    bool isWide() const { return width() >= kWideWidth; }

    // Loads the chosen month; completes once its answer is applied (or
    // dropped because a newer load started).
    QCoro::Task<> reload();

    void irMesAnterior();
    void irProximoMes();
    void irMesAtual();
    // Opens the month picker; a picked day's month is loaded.
    QCoro::Task<> escolherMes();
    // Opens the composition sheet of the compact layout.
    void abrirComposicao();

    FinanceMonthSelector *monthSelector() const { return m_selector; }

signals:
    // A load ended while the tab lives: `applied` when its answer (figures or
    // error) is what the tab now shows, false when a newer load overtook it.
    void loadEnded(bool applied);

public:
    QWidget *body() const { return m_body; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void render();
    QWidget *buildBody();
    QWidget *buildErrorView();
    QWidget *buildTopBlock();
    // The totals cards: one row of four, or stacked when the width left to
    // them is below the compact limit.
    QWidget *buildTotals(bool narrow);
    bool cardsNarrow() const;
    QWidget *buildComposicao();
    QScrollArea *pullableScroll(QWidget *content, const QString &name);
    QDate hoje() const;

    FinanceResumoScreenState m_state;
    quint64 m_generation = 0;
    bool m_renderedWide = false;
    bool m_renderedNarrowCards = true;
    QVBoxLayout *m_layout = nullptr;
    FinanceMonthSelector *m_selector = nullptr;
    QWidget *m_body = nullptr;
    QPointer<DraggableListSheet> m_sheet;
    // Cancelled when the tab goes: a load still running sends nothing more.
    std::shared_ptr<CancelToken> m_stop;
    // The pull gesture on one of the lists.
};

}  // namespace qv
