#pragma once

// "NF 12 · Série 1" (as its row in the list; "NF-e #<id>" without a number):
// one issued document with its status, key, protocol, order and
// reason, its events, and the actions on it: the DANFE and the XML saved where the
// user chooses (checked first: an error page or body is "Arquivo indisponivel." and no
// file), and, for an authorised document, its cancellation and correction
// letter. An action runs alone (the buttons are disabled meanwhile); a
// cancellation or correction that reached the service reloads the document,
// and one left without a reply says so, since it may still have happened.
#include "presentation/features/fiscal/state/fiscal_documentos_rules.h"

#include <QJsonObject>
#include <QList>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <optional>

class QPushButton;
class QScrollArea;
class QStackedWidget;
class QVBoxLayout;

namespace qv {

class ScreenTitleBar;

class FiscalDocumentoDetailScreen : public QWidget {
    Q_OBJECT
public:
    explicit FiscalDocumentoDetailScreen(qint64 documentoId, QWidget *parent = nullptr);
    ~FiscalDocumentoDetailScreen() override;

    qint64 documentoId() const { return m_documentoId; }

    QCoro::Task<> load();
    QCoro::Task<> cce();
    QCoro::Task<> cancelar();
    QCoro::Task<> downloadDanfe();
    QCoro::Task<> downloadXml();

    const std::optional<QJsonObject> &documento() const { return m_detalhe.documento; }
    const QList<QJsonObject> &eventos() const { return m_detalhe.eventos; }
    bool isLoading() const { return m_loading; }
    bool isBusy() const { return m_busy; }

Q_SIGNALS:
    // A load ended.
    void loaded();

protected:
    void showEvent(QShowEvent *event) override;

private:
    QCoro::Task<> runAction(FiscalAcao acao);
    QCoro::Task<> download(FiscalArquivo kind);
    QCoro::Task<> shareBytes(FiscalArquivo kind, std::optional<QByteArray> bytes);
    void render();
    void setBusy(bool busy);

    qint64 m_documentoId = 0;
    FiscalDocumentoDetalhe m_detalhe;
    bool m_loading = true;
    bool m_busy = false;
    quint64 m_generation = 0;

    ScreenTitleBar *m_bar = nullptr;
    QStackedWidget *m_pages = nullptr;
    QWidget *m_busyPage = nullptr;
    QWidget *m_notFound = nullptr;
    QScrollArea *m_scroll = nullptr;
    QList<QPushButton *> m_actions;
};

}  // namespace qv
