#pragma once

#include "offline/services/offline_catalog_entity_service.h"
#include "offline/storage/offline_database_models.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class QScrollArea;
class QStackedWidget;
class QToolButton;
class QVBoxLayout;

namespace qv {

class ScreenTitleBar;

struct OfflineCatalogSyncTexts {
    static inline const QString title = QStringLiteral("Cadastros offline");
    static inline const QString refresh = QStringLiteral("Atualizar");
    static inline const QString back = QStringLiteral("Voltar");
    static inline const QString suppliersHeading = QStringLiteral("Fornecedores pendentes (");
    static inline const QString materialsHeading = QStringLiteral("Materiais pendentes (");
    static inline const QString noSuppliers = QStringLiteral("Nenhum fornecedor criado offline pendente.");
    static inline const QString noMaterials = QStringLiteral("Nenhum material criado offline pendente.");
    static inline const QString sync = QStringLiteral("Sincronizar");
    static inline const QString discard = QStringLiteral("Descartar");
    static inline const QString localId = QStringLiteral("id local ");
    static inline const QString offline = QStringLiteral("Offline");
};

// The second line of a card: the parts joined by " · ".
QString offlineSupplierCardSubtitle(const OfflineSupplierRow &row);
QString offlineMaterialCardSubtitle(const OfflineMaterialRow &row);

// "Cadastros offline": the suppliers and materials made on this computer that
// wait for upload, each with "Sincronizar" (which asks, when the service holds
// similar records, whether to link to one or create anew) and "Descartar".
// A card takes no second action while one of its own runs. Opened as a pushed
// page; closed() tells the opener to reload its catalogue.
class OfflineCatalogSyncScreen : public QWidget {
    Q_OBJECT
public:
    explicit OfflineCatalogSyncScreen(QWidget *parent = nullptr);
    ~OfflineCatalogSyncScreen() override;

    const QList<OfflineSupplierRow> &pendingSuppliers() const { return m_suppliers; }
    const QList<OfflineMaterialRow> &pendingMaterials() const { return m_materials; }
    bool isLoading() const { return m_loading; }
    const std::optional<QString> &lastMessage() const { return m_lastMessage; }
    QToolButton *refreshButton() const { return m_refresh; }
    // Whether an action of that card runs now.
    bool isSupplierBusy(qint64 id) const { return m_busy.contains(supplierKey(id)); }
    bool isMaterialBusy(qint64 id) const { return m_busy.contains(materialKey(id)); }

    // The user's actions, as the buttons run them.
    QCoro::Task<> reload();
    QCoro::Task<> resolveMaterial(OfflineMaterialRow row);
    QCoro::Task<> resolveSupplier(OfflineSupplierRow row);
    QCoro::Task<> discardMaterial(OfflineMaterialRow row);
    QCoro::Task<> discardSupplier(OfflineSupplierRow row);

Q_SIGNALS:
    // The page went away (popped or deleted).
    void closed();
    // The lists were drawn again (tests wait for it).
    void rendered();

private:
    static QString supplierKey(qint64 id) { return QStringLiteral("s:") + QString::number(id); }
    static QString materialKey(qint64 id) { return QStringLiteral("m:") + QString::number(id); }

    QCoro::Task<> reloadQuietly();
    QCoro::Task<> runCardAction(QString key, std::function<QCoro::Task<>()> action);
    QCoro::Task<> confirmDiscard(qint64 id, bool supplier);
    QCoro::Task<> uploadMaterial(OfflineMaterialRow row);
    QCoro::Task<> uploadSupplier(OfflineSupplierRow row);
    QCoro::Task<> resolveMaterialConflict(OfflineMaterialRow row, QList<QJsonObject> candidates);
    QCoro::Task<> resolveSupplierConflict(OfflineSupplierRow row, QList<QJsonObject> candidates);
    void setLoading(bool loading);
    void message(const QString &text);
    void render();
    QWidget *supplierCard(const OfflineSupplierRow &row);
    QWidget *materialCard(const OfflineMaterialRow &row);
    QWidget *card(const QString &title, const QString &subtitle, const QString &key, const QString &objectName,
                  std::function<void()> onSync, std::function<void()> onDiscard);

    OfflineCatalogEntityService m_entities;
    QList<OfflineSupplierRow> m_suppliers;
    QList<OfflineMaterialRow> m_materials;
    bool m_loading = true;
    std::optional<QString> m_lastMessage;
    QSet<QString> m_busy;

    ScreenTitleBar *m_bar = nullptr;
    QToolButton *m_refresh = nullptr;
    QStackedWidget *m_body = nullptr;
    QScrollArea *m_scroll = nullptr;
};

// Pushes the screen over context's window and completes once it was closed;
// the caller then reloads its catalogue.
QCoro::Task<> openOfflineCatalogSyncScreen(QWidget *context);

}  // namespace qv
