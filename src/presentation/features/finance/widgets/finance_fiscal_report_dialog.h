#pragma once

// The day's fiscal report in a modal dialog: the title with a close button,
// the day, the payee count and the grand total, one card per payee with its
// order line and material lines, and the actions "Salvar PDF" (the A4 document
// in the PDF preview, over the dialog) and "Fechar".
#include "utils/pdf/finance_fiscal_report_pdf.h"

#include <QDateTime>
#include <QList>
#include <QWidget>

#include <qcoro/qcorotask.h>

class QLabel;
class QPushButton;
class QScrollArea;
class QToolButton;

namespace qv {

class FinanceFiscalReportDialog : public QWidget {
    Q_OBJECT
public:
    static constexpr int kMaxWidth = 720;
    static constexpr int kMaxHeight = 640;

    FinanceFiscalReportDialog(QDateTime dia, QList<FinanceFiscalFornecedorGrupo> grupos, QWidget *parent = nullptr);

    // Opens the dialog over the context's window (a click outside does not
    // close it); completes when it is closed.
    static QCoro::Task<> open(QWidget *context, QDateTime dia, QList<FinanceFiscalFornecedorGrupo> grupos);

    const QDateTime &dia() const { return m_dia; }
    const QList<FinanceFiscalFornecedorGrupo> &grupos() const { return m_grupos; }
    // "dd/MM/yyyy · N pagamento(s) · Total R$ …".
    QString subtitulo() const;
    QLabel *subtituloLabel() const { return m_subtitulo; }
    QPushButton *salvarPdfButton() const { return m_salvarPdf; }
    QPushButton *fecharButton() const { return m_fechar; }
    QToolButton *fecharIcone() const { return m_fecharIcone; }
    QScrollArea *lista() const { return m_lista; }

    // "Salvar PDF": the document in the preview, generated now; completes
    // when the preview is closed. The dialog stays open under it.
    QCoro::Task<> exportarPdf();

    // The card of one payee.
    static QWidget *cardFornecedor(const FinanceFiscalFornecedorGrupo &grupo, QWidget *context);

private:
    void fechar();

    QDateTime m_dia;
    QList<FinanceFiscalFornecedorGrupo> m_grupos;
    QLabel *m_subtitulo = nullptr;
    QScrollArea *m_lista = nullptr;
    QPushButton *m_salvarPdf = nullptr;
    QPushButton *m_fechar = nullptr;
    QToolButton *m_fecharIcone = nullptr;
    bool m_exportando = false;
};

}  // namespace qv
