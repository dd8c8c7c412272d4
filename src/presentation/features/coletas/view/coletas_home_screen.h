#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

class QLabel;
class QPushButton;

namespace qv {

class AppScope;
class ColetasFilaEnvio;
class ColetasRemoteDataSource;

// The field-collection home ("/coletas"). On opening it counts the offline
// queue, asks for the latest 40 collections and starts sending the queue;
// while the module is not released it shows the "Em desenvolvimento" notice
// whatever came back. Above the notice, while collections wait on this
// computer: "N coleta(s) aguardando envio", "Enviar agora", the reason of
// each one the service refused, and why the last try stopped.
class ColetasHomeScreen : public QWidget {
    Q_OBJECT
public:
    static inline const QString kTitle = QStringLiteral("Quarvex_ Coletas");
    static constexpr int kLimit = 40;
    static inline const QString kEnviarAgora = QStringLiteral("Enviar agora");
    static inline const QString kEnviando = QStringLiteral("Enviando coletas…");
    static inline const QString kAntigasTitulo = QStringLiteral("Enviar coletas antigas?");
    static inline const QString kAntigasBotao = QStringLiteral("Enviar");
    static inline const QString kAntigasCancelar = QStringLiteral("Agora não");
    // The question's text for that many collections that name no company.
    // "N coleta(s) aguardando envio".
    static QString resumoFila(int quantidade);
    static QString textoAntigas(int quantidade);

    explicit ColetasHomeScreen(AppScope &scope, QWidget *parent = nullptr);
    ~ColetasHomeScreen() override;

    bool isLoading() const { return m_loading; }
    int queuedCount() const { return m_queued; }
    const QList<QJsonObject> &operacoes() const { return m_operacoes; }
    const std::optional<QString> &errorText() const { return m_error; }
    QLabel *filaResumo() const { return m_filaResumo; }
    QLabel *filaDetalhe() const { return m_filaDetalhe; }
    QPushButton *enviarAgoraButton() const { return m_enviarAgora; }

    // "Enviar agora": the collections that name no company are listed, none
    // ticked, and only those the user ticks are adopted for this tenant; then
    // every waiting collection of this tenant is sent, refused ones included.
    QCoro::Task<> enviarAgora();

Q_SIGNALS:
    void loaded();
    // A pass over the queue ended (the start's or "Enviar agora"'s).
    void filaEnviada();

private:
    QCoro::Task<> reload();
    QCoro::Task<> enviarFila(bool pedido);
    void mostrarFila();

    std::shared_ptr<ColetasRemoteDataSource> m_remote;
    std::shared_ptr<ColetasFilaEnvio> m_fila;
    bool m_loading = false;
    int m_queued = 0;
    QList<QJsonObject> m_operacoes;
    std::optional<QString> m_error;
    QWidget *m_painel = nullptr;
    QLabel *m_filaResumo = nullptr;
    QLabel *m_filaDetalhe = nullptr;
    QPushButton *m_enviarAgora = nullptr;
};

}  // namespace qv
