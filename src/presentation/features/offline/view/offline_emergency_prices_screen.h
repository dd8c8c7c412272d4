#pragma once

#include "offline/services/offline_price_table_service.h"
#include "offline/storage/offline_database_models.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <qcoro/qcorotask.h>

class QComboBox;
class QLabel;
class QLineEdit;
class QListView;
class QStackedWidget;
class QStandardItemModel;

namespace qv {

struct OfflineEmergencyPricesTexts {
    static inline const QString kTitle = QStringLiteral("Emergência — preços de compra");
    static inline const QString kBack = QStringLiteral("Voltar");
    static inline const QString kBanner =
        QStringLiteral("Só preço de compra. Esta tela não envia dados ao servidor — ao voltar online, use "
                       "Configurações → Modo offline → Preços de compra pendentes.");
    static inline const QString kSearch = QStringLiteral("Buscar material");
    static inline const QString kTable = QStringLiteral("Tabela");
    static inline const QString kPendingSuffix =
        QStringLiteral(" alteração(ões) local(is) aguardando sync no modo online.");
    static inline const QString kSaved =
        QStringLiteral("Preço local salvo. Sincronize pelo modo online quando houver internet.");
};

// The emergency purchase prices, inside the offline mode: behind the offline
// password, the user picks a price table and changes the purchase price of
// any material in it. The prices stay on this computer (and apply to the
// offline purchase at once) until they are sent from the online settings.
// A cancelled or wrong password closes the screen. Opened as a pushed page.
class OfflineEmergencyPricesScreen : public QWidget {
    Q_OBJECT
public:
    // Roles of the list's model beside the display role (the name).
    enum Role { SubtitleRole = Qt::UserRole + 1, PriceTextRole, PendingRole, MaterialIndexRole };

    explicit OfflineEmergencyPricesScreen(QWidget *parent = nullptr);
    ~OfflineEmergencyPricesScreen() override;

    bool isUnlocked() const { return m_unlocked; }
    bool isLoading() const { return m_loading; }
    const QString &selectedTable() const { return m_selectedTable; }
    const QStringList &tableNames() const { return m_tableNames; }
    const QList<OfflineMaterialRow> &materials() const { return m_materials; }
    const QMap<QString, double> &pendingPrices() const { return m_pendingPrices; }
    QListView *list() const { return m_list; }
    QStandardItemModel *model() const { return m_model; }

    // The materials the search lets through, in list order.
    QList<OfflineMaterialRow> filtered() const;
    // The pending price in the selected table, else the copy's price there.
    double currentPrice(const OfflineMaterialRow &material) const;
    void selectTable(const QString &name);

    // The screen's steps, as opening and a tap on a row run them.
    QCoro::Task<> gateAndLoad();
    QCoro::Task<> reload();
    QCoro::Task<> editPrice(OfflineMaterialRow material);

Q_SIGNALS:
    // The page went away (popped or deleted).
    void closed();
    // The list was drawn again (tests wait for it).
    void rendered();

private:
    void leave();
    void render();
    void renderRows();

    OfflinePriceTableService m_tables;
    OfflinePurchasePriceOverrideService m_overrides;
    QString m_selectedTable;
    bool m_unlocked = false;
    bool m_loading = true;
    bool m_leaving = false;
    QList<OfflineMaterialRow> m_materials;
    QList<OfflineMaterialRow> m_shown;
    QStringList m_tableNames;
    QMap<QString, double> m_pendingPrices;

    QStackedWidget *m_body = nullptr;
    QLineEdit *m_search = nullptr;
    QComboBox *m_tablePicker = nullptr;
    QLabel *m_pendingNote = nullptr;
    QListView *m_list = nullptr;
    QStandardItemModel *m_model = nullptr;
};

}  // namespace qv
