#pragma once

#include <QJsonObject>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

class QLabel;
class QStackedWidget;
class QVBoxLayout;

namespace qv {

class AppScope;
class ColetasRemoteDataSource;
class ScreenTitleBar;

// One collection ("/coletas/detalhe/:id"), read once on opening: its status,
// client and vehicle, then its items with their estimated weights. A failure
// shows its text in place of the collection. No actions.
class ColetasDetalheScreen : public QWidget {
    Q_OBJECT
public:
    static inline const QString kNaoEncontrada = QStringLiteral("Não encontrada");
    static inline const QString kNota = QStringLiteral("Não move estoque nem cria pedido.");

    ColetasDetalheScreen(AppScope &scope, qint64 id, QWidget *parent = nullptr);
    ~ColetasDetalheScreen() override;

    qint64 coletaId() const { return m_id; }
    bool isLoading() const { return m_loading; }
    const std::optional<QString> &errorText() const { return m_error; }
    const std::optional<QJsonObject> &coleta() const { return m_coleta; }
    QString titleText() const;

Q_SIGNALS:
    void loaded();

private:
    QCoro::Task<> load();
    void render();

    qint64 m_id;
    std::shared_ptr<ColetasRemoteDataSource> m_remote;
    bool m_loading = true;
    std::optional<QString> m_error;
    std::optional<QJsonObject> m_coleta;

    ScreenTitleBar *m_titleBar = nullptr;
    QStackedWidget *m_body = nullptr;
    QWidget *m_progress = nullptr;
    QLabel *m_message = nullptr;
    QWidget *m_listPage = nullptr;
    QWidget *m_content = nullptr;
    QVBoxLayout *m_contentLayout = nullptr;
};

}  // namespace qv
