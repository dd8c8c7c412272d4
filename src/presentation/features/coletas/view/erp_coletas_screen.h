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

// The yard's collections ("/coletas-erp", the drawer's "Coletas"). On opening
// it asks for up to 200 collections (of the status filter, none at start);
// while the module is not released it shows the "Em desenvolvimento" notice
// titled "Coletas registradas" whatever came back.
class ErpColetasScreen : public QWidget {
    Q_OBJECT
public:
    static inline const QString kTitle = QStringLiteral("Coletas registradas");
    static constexpr int kLimit = 200;

    explicit ErpColetasScreen(AppScope &scope, QWidget *parent = nullptr);
    ~ErpColetasScreen() override;

    bool isLoading() const { return m_loading; }
    const QList<QJsonObject> &operacoes() const { return m_operacoes; }
    const std::optional<QString> &errorText() const { return m_error; }

Q_SIGNALS:
    void loaded();

private:
    QCoro::Task<> reload();

    std::shared_ptr<ColetasRemoteDataSource> m_remote;
    std::optional<QString> m_statusFilter;
    bool m_loading = false;
    QList<QJsonObject> m_operacoes;
    std::optional<QString> m_error;
};

}  // namespace qv
