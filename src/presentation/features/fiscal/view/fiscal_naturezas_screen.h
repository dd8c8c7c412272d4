#pragma once

#include <QJsonObject>
#include <QList>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <optional>

class QLabel;
class QListWidget;
class QProgressBar;
class QPushButton;
class QStackedWidget;

namespace qv {

// The tenant's operation natures; a row opens its form, the add button a new
// one. The list is read again only after a save.
class FiscalNaturezasScreen : public QWidget {
    Q_OBJECT
public:
    explicit FiscalNaturezasScreen(QWidget *parent = nullptr);

    QCoro::Task<> load();
    QCoro::Task<> edit(std::optional<QJsonObject> natureza);

    const QList<QJsonObject> &naturezas() const { return m_naturezas; }
    bool isLoading() const { return m_loading; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void showList();

    QStackedWidget *m_body = nullptr;
    QListWidget *m_list = nullptr;
    QLabel *m_empty = nullptr;
    QPushButton *m_add = nullptr;
    QList<QJsonObject> m_naturezas;
    bool m_loading = true;
};

}  // namespace qv
