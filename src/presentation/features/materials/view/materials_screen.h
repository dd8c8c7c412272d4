#pragma once

// The yard's catalogue screen: every material with its code, name, picture
// and prices, filtered as the user types; creating and editing materials,
// switching them between active and inactive, deleting one by typing its
// code, and changing its picture with a local preview while the upload runs.
//
// A catalogue read the service did not answer keeps the list the screen had
// and says so, with "Tentar de novo"; the list changes only after the service
// confirmed a write. Actions the user's rights do not allow are not offered.
#include "domain/entities/material_item.h"
#include "domain/entities/price_tables_load_result.h"
#include "presentation/features/materials/state/material_price_rules.h"
#include "presentation/features/materials/utils/price_table_share.h"

#include <QColor>
#include <QElapsedTimer>
#include <QHash>
#include <QMap>
#include <QStringList>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <optional>

class QBoxLayout;
class QComboBox;
class QHBoxLayout;
class QVBoxLayout;
class QLabel;
class QLineEdit;
class QListView;
class QPushButton;
class QStackedWidget;
class QTimer;

namespace qv {

class MaterialCardDelegate;
class MaterialsListModel;

struct MaterialsScreenTexts {
    static inline const QString title = QStringLiteral("Materiais");
    static inline const QString empty = QStringLiteral("Nenhum material encontrado.");
    static inline const QString createMaterial = QStringLiteral("Cadastrar material");
    static inline const QString create = QStringLiteral("Cadastrar");
    static inline const QString searchCompact = QStringLiteral("Buscar material");
    static inline const QString searchWide = QStringLiteral("Filtrar por nome ou código");
    static inline const QString noMatch = QStringLiteral("Nenhum material corresponde ao filtro.");
    static inline const QString loadFailed = QStringLiteral("Não foi possível carregar os materiais.");
    static inline const QString retry = QStringLiteral("Tentar de novo");
    static inline const QString actions = QStringLiteral("Ações");
    static inline const QString closeMenu = QStringLiteral("Fechar menu");
    static inline const QString materialActions = QStringLiteral("Ações do material");
    static inline const QString editMaterial = QStringLiteral("Editar material");
    static inline const QString remove = QStringLiteral("Excluir");
    static inline const QString changeImage = QStringLiteral("Alterar imagem");
    static inline const QString viewImage = QStringLiteral("Ver imagem");
    static inline const QString markInactive = QStringLiteral("Marcar como Inativo");
    static inline const QString markActive = QStringLiteral("Marcar como Ativo");
    static inline const QString created = QStringLiteral("Material cadastrado com sucesso.");
    static inline const QString updated = QStringLiteral("Material atualizado com sucesso.");
    static inline const QString statusTitle = QStringLiteral("Alterar status do material");
    static inline const QString confirm = QStringLiteral("Confirmar");
    static inline const QString statusFailed = QStringLiteral("Não foi possível atualizar o status.");
    static inline const QString deleteTitle = QStringLiteral("Excluir material");
    static inline const QString deleted = QStringLiteral("Material removido com sucesso.");
    static inline const QString deleteFailed = QStringLiteral("Não foi possível remover o material.");
    static inline const QString imageSending = QStringLiteral("Imagem selecionada. Enviando em segundo plano...");
    static inline const QString imageUpdated = QStringLiteral("Imagem do material atualizada com sucesso.");
    static inline const QString imageFailed = QStringLiteral("Não foi possível atualizar a imagem do material.");
    static inline const QString noImage = QStringLiteral("Este material não possui imagem cadastrada.");
    static inline const QString imageLoadFailed = QStringLiteral("Não foi possível carregar a imagem do material.");
    static inline const QString pendingPreview = QStringLiteral("Pré-visualização imediata (envio em andamento).");
    static inline const QString pendingFailed = QStringLiteral("Não foi possível carregar a pré-visualização da imagem.");
    static inline const QString close = QStringLiteral("Fechar");
    static inline const QString codePrefix = QStringLiteral("Código: ");
    static inline const QString priceTable = QStringLiteral("Tabela de preços");
    static inline const QString salePrice = QStringLiteral("Alterar preço de venda");
    static inline const QString changePriceTitle = QStringLiteral("Alterar preço");
    static inline const QString changePriceMessage =
        QStringLiteral("Essa alteração poderá afetar novas operações de compra/venda.");
    static inline const QString cancel = QStringLiteral("Cancelar");
    static inline const QString proceed = QStringLiteral("Continuar");
    static inline const QString priceFailed = QStringLiteral("Não foi possível atualizar o preço.");
    static inline const QString priceUpdated = QStringLiteral("Preço atualizado");
    static inline const QString noPriceChanged = QStringLiteral("Nenhum preço foi alterado.");
    static inline const QString priceTablesFailed = QStringLiteral("Não foi possível carregar as tabelas de preço.");
    // Assigning and sharing the active table.
    static inline const QString assignTable = QStringLiteral("Atribuir tabela");
    static inline const QString share = QStringLiteral("Compartilhar");
    static inline const QString shareTable = QStringLiteral("Compartilhar tabela");
    static inline const QString editSale = QStringLiteral("Editar venda");
    static inline const QString alterPrices = QStringLiteral("Alterar preços");

    static QString statusQuestion(const QString &name, const QString &status);
    static QString statusChanged(const QString &status);
    static QString deleteMessage(const QString &name, const QString &code);
    // The longer text from one second up, with the time to one decimal.
    static QString imageUpdatedIn(double seconds);
};

class MaterialsScreen : public QWidget {
    Q_OBJECT
public:
    static constexpr int kCompactBelow = 900;

    // A change that reaches other screens' lists (the operation window's, the
    // orders list's) moves the data-refresh counter they watch.
    explicit MaterialsScreen(QWidget *parent = nullptr);
    ~MaterialsScreen() override;

    MaterialsListModel *model() const { return m_model; }
    QListView *listView() const { return m_list; }
    QLineEdit *searchField() const { return m_search; }
    bool isLoading() const { return m_loading; }
    bool isCompact() const { return m_compact; }
    // The text of the last failed read; empty after a read that was answered.
    QString errorText() const { return m_error; }
    QStringList statuses() const { return m_statuses; }

    // Reads the catalogue again.
    QCoro::Task<> load();
    // Reads the price tables, their colours and the counterparties'
    // assignments, and makes the default table the active one. The tables
    // are completed from the catalogue the screen last read. A read the
    // service did not answer keeps the tables the screen had.
    QCoro::Task<> loadPriceTables();

    // The price tables as last read: "Padrão" first, then the others.
    QStringList priceTableNames() const { return m_priceTableNames; }
    QString selectedPriceTable() const { return m_selectedPriceTable; }
    // Makes a listed table the active one; its prices show on the cards.
    void selectPriceTable(const QString &name);
    QComboBox *priceTableSelector() const { return m_tableSelector; }
    // A material's key in the price maps: its id, else its code (untrimmed).
    static QString materialPriceKey(const MaterialItem &material);
    // The purchase price a card shows: the active table's, else the material's own.
    double purchasePriceFor(const MaterialItem &material) const;
    QMap<QString, QString> counterpartyAssignments() const { return m_counterpartyAssignments; }

    QCoro::Task<> showCreateMaterialDialog();
    QCoro::Task<> showEditMaterialDialog(MaterialItem material);
    QCoro::Task<> showMaterialActionsDialog(MaterialItem material);
    QCoro::Task<> toggleMaterialStatus(MaterialItem material);
    QCoro::Task<> confirmDeleteMaterial(MaterialItem material);
    QCoro::Task<> changeMaterialImage(MaterialItem material);
    QCoro::Task<> showMaterialImagePreview(MaterialItem material);
    QCoro::Task<> showPendingMaterialImagePreview(MaterialItem material, QByteArray bytes);

    // ----- bulk price editing -----

    // "Editar venda": the sale price of every shown material (all of them
    // when none is shown) in one list, each change written on its own; a
    // failed write does not stop the others and is counted in the message.
    QCoro::Task<> openEditSaleFromMaterials();
    // The default table's purchase and sale price of one material, written together.
    QCoro::Task<> showAlterPricesDialog(MaterialItem material);
    // The active named table's purchase price of one material, saved with the table.
    QCoro::Task<> editCustomTablePrice(MaterialItem material);
    // "Alterar preços" and the card's double tap: the dialog that fits the active table.
    void handleDoubleTap(const MaterialItem &material);
    // Changes the material's catalogue sale price, after asking.
    QCoro::Task<> editDatabasePrice(MaterialItem material);
    // The listed copy of a material (same id, else same code), or the material itself.
    MaterialItem resolveMaterialItem(const MaterialItem &material) const;
    // Writes changed prices into the screen's lists and the active table.
    void patchLocalMaterialPrices(const MaterialItem &material, std::optional<double> purchase,
                                  bool patchCatalogPurchase = true, std::optional<double> salePrice = std::nullopt);
    QCoro::Task<> showPriceChangesSummary(QList<MaterialPriceChange> changes, QString title);
    // The card's tap: a picture preview when the material has a picture.
    void showMaterialDetails(const MaterialItem &material);

    // Assigning and sharing the active table.
    // The shown materials (all of them while the search shows none), in the
    // list's order, each with its price in the active table.
    QList<PriceTableShareEntry> priceTableShareEntries() const;
    // "Compartilhar": PDF, text or receipt of the active table.
    QCoro::Task<> openPriceTableCouponActions();
    // "Atribuir tabela": the active table to clients and suppliers.
    QCoro::Task<> openAssignTableDialog();

    // ----- saving price tables -----

    // Stores a table's purchase prices (keyed as materialPriceKey): only the
    // prices that differ from the table's (or, for a material the table lacks,
    // from the catalogue's) are sent; the default table as catalogue purchase
    // prices, one write each, a named one in one upsert that keeps its other
    // prices. A purchase price above the catalogue sale price refuses the
    // whole save. On success the table becomes the active one, its colour is
    // kept (a transparent one removes it) and the operation window reloads.
    // The changes made (empty when the table had no prices before), or none
    // when refused or failed; the user has been told why.
    QCoro::Task<std::optional<QList<MaterialPriceChange>>> savePriceTable(
        QString tableName, QMap<QString, double> prices, std::optional<QColor> color = std::nullopt);
    // The colour a table shows on this machine; none when it has none.
    std::optional<QColor> priceTableColor(const QString &table) const;
    // "Editar tabela": the active table in the editor, then saved.
    QCoro::Task<> editSelectedTable();
    // "Nova tabela": the new-table screen over the listed materials.
    void openPriceTableCreator();
    // Reads the catalogue again, then moves the data-refresh counter so that
    // the operation window and the orders list reload theirs.
    QCoro::Task<> reloadMaterialsFromServer();

Q_SIGNALS:
    // A catalogue read ended (answered or not).
    void loaded();

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *buildToolbar();
    void addTableSharingActions(QWidget *bar, QHBoxLayout *row);
    void addTableSharingMenuEntries(QVBoxLayout *entries);
    QWidget *buildListPage();
    void buildMessagePages();
    void buildFloatingMenu();
    void render();
    void applyLayout();
    void requestThumbnail(const QString &address);
    void openMenuFor(const QModelIndex &index);
    void showPreview(const MaterialItem &material);
    // Moves the data-refresh counter for the others; this screen, which
    // already shows the change, lets that move pass.
    void announceDataChanged();
    void applyActivePriceMap();
    void renderPriceTables();
    QCoro::Task<> start();
    // What a catalogue read brought: the list when answered, else the
    // error text over what the screen had.
    void applyCatalogue(bool answered, QList<MaterialItem> materials, const QString &failure);
    // The tables of a read, with the assignments and the colours.
    QCoro::Task<> applyPriceTables(PriceTablesLoadResult tables);
    bool allowed(QLatin1StringView right) const;
    // The card's tap waits for a second one, which edits prices instead.
    void tapMaterial(const MaterialItem &material);

    // The price-table buttons of the tool bar and of the compact menu.
    void addPriceTableActions(QBoxLayout *row, QWidget *parent, bool floating);
    void renderPriceTableActions();
    // The save behind savePriceTable; a new table sends every price.
    QCoro::Task<std::optional<QList<MaterialPriceChange>>> storePriceTable(QString tableName,
                                                                          QList<QPair<QString, double>> prices,
                                                                          std::optional<QColor> color,
                                                                          bool sendEvery);
    // Writes each change as a catalogue purchase price; how many were written.
    QCoro::Task<qsizetype> persistDefaultTablePrices(QList<QPair<QString, double>> changes);
    QCoro::Task<bool> saveNewPriceTable(QString name, QList<QPair<QString, double>> prices,
                                        std::optional<QColor> color);
    void mergePriceTableRows(const QString &table, const QList<QPair<QString, double>> &changes);

    QCoro::Task<> uploadMaterialImageInBackground(MaterialItem material, QByteArray bytes, QString fileName,
                                                  QString mimeType);
    QCoro::Task<> reloadMaterialsAfterImageUpload(QString key);

    QStringList m_statuses{QStringLiteral("Ativo"), QStringLiteral("Inativo")};
    MaterialsListModel *m_model = nullptr;
    MaterialCardDelegate *m_delegate = nullptr;
    bool m_loading = false;
    bool m_loadedOnce = false;
    bool m_compact = false;
    bool m_menuOpen = false;
    QString m_error;
    int m_refreshSeen = 0;

    QStackedWidget *m_body = nullptr;
    QWidget *m_loadingPage = nullptr;
    QWidget *m_errorPage = nullptr;
    QLabel *m_errorPageText = nullptr;
    QWidget *m_emptyPage = nullptr;
    QPushButton *m_emptyCreate = nullptr;
    QWidget *m_listPage = nullptr;
    QWidget *m_errorBanner = nullptr;
    QWidget *m_toolbar = nullptr;
    QPushButton *m_create = nullptr;
    QLineEdit *m_search = nullptr;
    QStackedWidget *m_listStack = nullptr;
    QListView *m_list = nullptr;
    QLabel *m_noMatch = nullptr;
    QWidget *m_fab = nullptr;
    QPushButton *m_fabToggle = nullptr;
    QWidget *m_fabEntries = nullptr;
    QComboBox *m_tableSelector = nullptr;
    QPushButton *m_assignTable = nullptr;
    QPushButton *m_shareTable = nullptr;
    QPushButton *m_assignTableEntry = nullptr;
    QPushButton *m_editSale = nullptr;
    QPushButton *m_fabCreate = nullptr;
    QPushButton *m_fabEditSale = nullptr;
    QTimer *m_tapTimer = nullptr;
    std::optional<MaterialItem> m_tapped;

    QStringList m_priceTableNames;
    QString m_selectedPriceTable;
    QMap<QString, qint64> m_priceTableIds;
    QMap<QString, QMap<QString, double>> m_priceTableRows;
    QHash<QString, double> m_activePriceMap;
    QMap<QString, std::optional<QColor>> m_priceTableColors;
    QMap<QString, QString> m_counterpartyAssignments;
    bool m_priceTableEditorOpen = false;
    QList<QWidget *> m_priceTableActions;
};

}  // namespace qv
