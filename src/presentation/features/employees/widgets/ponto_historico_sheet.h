#pragma once

#include "infrastructure/sales/sales_local_data_source.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <optional>

class QLabel;
class QStackedWidget;
class QToolButton;
class QVBoxLayout;

namespace qv {

// The change history of one punch as the service keeps it (who created,
// invalidated, reactivated, confirmed or changed it, and when). It only
// reads; the refresh button loads it again.
class PontoRegistroHistoricoSheet : public QWidget {
    Q_OBJECT
public:
    PontoRegistroHistoricoSheet(SalesLocalDataSource client, qint64 registroId, QString batidaTexto,
                                QWidget *parent = nullptr);

    // The shown state (tests).
    bool isLoading() const { return m_loading; }
    const std::optional<QString> &mensagem() const { return m_mensagem; }
    const QList<QJsonObject> &eventos() const { return m_eventos; }
    QToolButton *atualizarButton() const { return m_atualizar; }

    // (Re)loads the history; an answer that comes after the sheet closed is
    // dropped.
    QCoro::Task<> carregar();

Q_SIGNALS:
    // After every change of the shown state (tests wait on it).
    void estadoMudou();

private:
    void render();

    SalesLocalDataSource m_client;
    qint64 m_registroId = 0;
    bool m_loading = true;
    std::optional<QString> m_mensagem;
    QList<QJsonObject> m_eventos;

    QToolButton *m_atualizar = nullptr;
    QStackedWidget *m_corpo = nullptr;
    QLabel *m_mensagemLabel = nullptr;
    QWidget *m_lista = nullptr;
    QVBoxLayout *m_listaLayout = nullptr;
};

// Shows the punch's history in a bottom sheet over the context's window;
// completes once it is closed.
QCoro::Task<> mostrarPontoRegistroHistoricoSheet(QWidget *parent, SalesLocalDataSource client, qint64 id,
                                                 QString punchText);

}  // namespace qv
