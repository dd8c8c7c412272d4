#pragma once

// "NF-e emitidas (DEV)": the documents the fiscal micro-service issued, as
// cards through a model and a delegate, in the order received. A card opens
// the document's detail; the list reloads when the detail closes. A failed
// read shows the same "Nenhum documento fiscal ainda." as an empty answer
// (the client answers an empty list for both).
#include <QList>
#include <QPointer>
#include <QWidget>

#include <qcoro/qcorotask.h>

class QLabel;
class QStackedWidget;
class QToolButton;

namespace qv {

class FiscalDocumentoListView;
class FiscalDocumentosModel;
class ScreenTitleBar;

class FiscalDocumentosScreen : public QWidget {
    Q_OBJECT
public:
    explicit FiscalDocumentosScreen(QWidget *parent = nullptr);
    ~FiscalDocumentosScreen() override;

    // Reloads the rows; a newer load supersedes one still running.
    QCoro::Task<> refresh();
    // Opens the detail of a listed row and reloads when it closes.
    QCoro::Task<> openRow(int row);

    bool isLoading() const { return m_loading; }
    // The parts (tests).
    FiscalDocumentoListView *list() const { return m_list; }
    FiscalDocumentosModel *model() const { return m_model; }
    QLabel *emptyLabel() const { return m_empty; }
    QToolButton *refreshButton() const { return m_refresh; }

Q_SIGNALS:
    // A load ended.
    void loaded();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void render();

    bool m_loading = true;
    quint64 m_generation = 0;
    ScreenTitleBar *m_bar = nullptr;
    QToolButton *m_refresh = nullptr;
    QStackedWidget *m_pages = nullptr;
    QWidget *m_busy = nullptr;
    QLabel *m_empty = nullptr;
    FiscalDocumentoListView *m_list = nullptr;
    FiscalDocumentosModel *m_model = nullptr;
};

}  // namespace qv
