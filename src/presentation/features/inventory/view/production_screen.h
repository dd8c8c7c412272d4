#pragma once

// The production wizard: one press or dismantling run recorded step by step
// (kind, overview, source and quantity, outputs, loss and extra costs,
// review), over a copy of the stock screen's list, posted as one request.
// A run sent again after a lost answer goes under the same key while the
// wizard stays on its review page.
#include "domain/entities/inventory_item.h"
#include "presentation/features/inventory/state/production_wizard_state.h"
#include "presentation/widgets/dialog/quarv_screen_metrics.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class QAbstractButton;
class QLabel;
class QLineEdit;
class QVBoxLayout;

namespace qv {

class ProductionMaterialSearch;
class SalesLocalDataSource;

struct ProductionScreenTexts {
    static inline const QString kBack = QStringLiteral("Voltar");
    static inline const QString kClose = QStringLiteral("Fechar");
    static inline const QString kContinue = QStringLiteral("Continuar");
    static inline const QString kNext = QStringLiteral("Próximo");
    static inline const QString kReview = QStringLiteral("Revisar");
    static inline const QString kFinish = QStringLiteral("Finalizar produção");
    static inline const QString kFinishShort = QStringLiteral("Finalizar");
    static inline const QString kSearch = QStringLiteral("Buscar material");
    static inline const QString kSearchBale = QStringLiteral("Buscar material do fardo");
    static inline const QString kSearchDestination = QStringLiteral("Buscar material de destino");
    static inline const QString kQuantity = QStringLiteral("Quantidade (kg)");
    static inline const QString kFinalWeight = QStringLiteral("Peso final obtido (kg)");
    static inline const QString kAdd = QStringLiteral("Adicionar");
    static inline const QString kMissing = QStringLiteral("Quantidade que faltou (kg)");
    static inline const QString kRecovered = QStringLiteral("Valor recuperado (R$)");
    static inline const QString kCostValue = QStringLiteral("Valor");
    static inline const QString kCostDescription = QStringLiteral("Descrição do custo (opcional)");
    static inline const QString kAddCost = QStringLiteral("Incluir custo");
    static inline const QString kNote = QStringLiteral("Observação da OP (opcional)");
    static inline const QString kDestination = QStringLiteral("Destino do que faltou");
    static inline const QString kCostKind = QStringLiteral("Tipo");
    static inline const QString kRemove = QStringLiteral("Remover");
    static inline const QString kDismantleCard = QStringLiteral("Desmanche de materiais");
    static inline const QString kDismantleCardText =
        QStringLiteral("Separe um material em várias saídas úteis e registre a impureza.");
    static inline const QString kPressCard = QStringLiteral("Material para Prensa");
    static inline const QString kPressCardText =
        QStringLiteral("Comprima material do estoque em fardos e calcule o custo do produto.");
};

class ProductionScreen : public QWidget, public QuarvScreenAdaptive {
    Q_OBJECT
public:
    struct Options {
        QList<InventoryItem> items;                  // a copy of the stock screen's list
        SalesLocalDataSource *dataSource = nullptr;  // the shared service client
        std::function<void()> onProduced;            // after a run the service took
        std::function<QString()> user;               // the user a run is posted under
        QString pressPicture;                        // empty: the packaged pictures
        QString dismantlePicture;
    };

    explicit ProductionScreen(Options options, QWidget *parent = nullptr);
    ~ProductionScreen() override;

    const inventory::ProductionWizardState &state() const { return m_state; }
    bool compact() const { return m_compact; }
    // The key the run goes under while the review page stays; none before the
    // first "Finalizar produção" and after leaving the page.
    const std::optional<QString> &pendingKey() const { return m_pendingKey; }
    QWidget *body() const { return m_body; }

    void selectKind(inventory::ProductionKind kind);
    void go(inventory::ProductionStep step);
    void back();
    // The footer's main button.
    void advance();
    QCoro::Task<> submit();

    void adaptToScreen(const QuarvScreenMetrics &metrics) override;

signals:
    // A step was built (the tests wait on it).
    void stepShown();

private:
    void rebuild();
    void refreshLive();
    // The widget of that name on the page now shown, if any.
    QWidget *shownChild(const QString &name) const;
    void showProblem(const QString &message);
    QWidget *buildHeader();
    QWidget *buildFooter();
    QWidget *buildBody();
    QWidget *buildChooseKind();
    QWidget *buildIntro();
    QWidget *buildOrigin();
    QWidget *buildOutputs();
    QWidget *buildPressOutput();
    QWidget *buildDismantleOutputs();
    QWidget *buildCostsLoss();
    QWidget *buildReview();
    QWidget *buildCostPreview();
    QWidget *buildAveragePrices();
    QWidget *buildProfitForecast();
    // A numeric field on one of the state's texts; every edit refreshes the live parts.
    QLineEdit *numberField(QString inventory::ProductionWizardState::*text, const QString &label,
                           QWidget *parent);
    ProductionMaterialSearch *materialSearch(const QString &label, bool showStock, QList<InventoryItem> materials,
                                             std::optional<InventoryItem> inventory::ProductionWizardState::*member,
                                             QWidget *parent);
    QString pictureOf(inventory::ProductionKind kind) const;
    void fadeIn(QWidget *page);

    Options m_options;
    inventory::ProductionWizardState m_state;
    std::optional<QString> m_pendingKey;
    bool m_compact = false;
    bool m_rebuildQueued = false;
    QSize m_window;
    QVBoxLayout *m_frame = nullptr;
    QPointer<QWidget> m_body;
    QList<std::function<void()>> m_live;
    QWidget *m_focusAfterRebuild = nullptr;
    QString m_focusName;
};

}  // namespace qv
