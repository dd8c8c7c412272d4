#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

namespace qv {

class AppScope;
class ColetasRemoteDataSource;

// The field-collection home ("/coletas"). On opening it counts the offline
// queue and asks for the latest 40 collections; while the module is not
// released it shows the "Em desenvolvimento" notice whatever came back.
class ColetasHomeScreen : public QWidget {
    Q_OBJECT
public:
    static inline const QString kTitle = QStringLiteral("Quarvex_ Coletas");
    static constexpr int kLimit = 40;

    explicit ColetasHomeScreen(AppScope &scope, QWidget *parent = nullptr);
    ~ColetasHomeScreen() override;

    bool isLoading() const { return m_loading; }
    int queuedCount() const { return m_queued; }
    const QList<QJsonObject> &operacoes() const { return m_operacoes; }
    const std::optional<QString> &errorText() const { return m_error; }

Q_SIGNALS:
    void loaded();

private:
    QCoro::Task<> reload();

    std::shared_ptr<ColetasRemoteDataSource> m_remote;
    bool m_loading = false;
    int m_queued = 0;
    QList<QJsonObject> m_operacoes;
    std::optional<QString> m_error;
};

}  // namespace qv
