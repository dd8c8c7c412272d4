#pragma once

#include "offline/storage/offline_database_models.h"

#include <QList>
#include <QWidget>

#include <functional>

class QStackedLayout;
class QVBoxLayout;

namespace qv {

class ScreenTitleBar;

// One stored offline order with its items, opened from the "Pedidos" tab as a
// pushed page. The edit and delete actions (given only for pending and failed
// orders) first close this screen.
class OfflineOrderDetailsScreen : public QWidget {
    Q_OBJECT
public:
    OfflineOrderDetailsScreen(OfflineOrderRow row, std::function<void()> onEdit = {},
                              std::function<void()> onDelete = {}, QWidget *parent = nullptr);

    const OfflineOrderRow &row() const { return m_row; }
    bool isLoading() const { return m_loading; }

private:
    void loadMaterials();
    void build();
    void closeThen(const std::function<void()> &action);

    OfflineOrderRow m_row;
    std::function<void()> m_onEdit;
    std::function<void()> m_onDelete;
    bool m_loading = true;
    QList<OfflineMaterialRow> m_materials;
    ScreenTitleBar *m_titleBar = nullptr;
    QStackedLayout *m_pages = nullptr;
    QWidget *m_content = nullptr;
};

}  // namespace qv
