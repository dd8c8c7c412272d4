#pragma once

#include "domain/entities/cash_session.h"
#include "infrastructure/sales/sales_local_data_source.h"

#include <QDate>
#include <QList>
#include <QWidget>

#include <qcoro/qcorotask.h>

class QLabel;
class QProgressBar;
class QPushButton;
class QVBoxLayout;

namespace qv {

class AppScope;

// "Histórico de abertura/fechamento de caixa": the cash sessions of a period,
// one card each, in the order the service sends them. The period starts as
// the caller's and changes inside the dialog only. A read the service could
// not answer says so instead of showing an empty period.
class CaixaSessionHistoryDialog : public QWidget {
    Q_OBJECT
public:
    static constexpr int kLimit = 300;
    static inline const QString kTitle = QStringLiteral("Histórico de abertura/fechamento de caixa");
    static inline const QString kEmptyText = QStringLiteral("Nenhuma sessão encontrada no período selecionado.");
    static inline const QString kUnavailableText = QStringLiteral("Não foi possível carregar as sessões.");

    CaixaSessionHistoryDialog(SalesLocalDataSource source, QDate start, QDate end, QWidget *parent = nullptr);

    QDate startDate() const { return m_start; }
    QDate endDate() const { return m_end; }
    bool isLoading() const { return m_loading; }
    const QList<CashSessionRecord> &rows() const { return m_rows; }

    // Reads the sessions of the period; nothing while a read runs.
    QCoro::Task<> load();
    // Whether the last read failed (the rows shown are those read before).
    bool isUnavailable() const { return m_unavailable; }
    // Sets the first (or last) day, moving the other one when they would
    // cross, then reads again; nothing while a read runs.
    QCoro::Task<> setStartDate(QDate day);
    QCoro::Task<> setEndDate(QDate day);

private:
    QCoro::Task<> pickStart();
    QCoro::Task<> pickEnd();
    void render();

    SalesLocalDataSource m_source;
    QDate m_start;
    QDate m_end;
    bool m_loading = false;
    bool m_unavailable = false;
    QList<CashSessionRecord> m_rows;

    QPushButton *m_startButton = nullptr;
    QPushButton *m_endButton = nullptr;
    QPushButton *m_refreshButton = nullptr;
    QProgressBar *m_progress = nullptr;
    QLabel *m_emptyLine = nullptr;
    QWidget *m_list = nullptr;
    QVBoxLayout *m_listLayout = nullptr;
};

// Opens the session history of start..end over context, with the session's
// shared service client, and completes when it is closed.
QCoro::Task<> showCaixaSessionHistoryDialog(QWidget *context, AppScope &scope, QDate start, QDate end);

}  // namespace qv
