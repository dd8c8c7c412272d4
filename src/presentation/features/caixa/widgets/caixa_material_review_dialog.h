#pragma once

// The form that adds a material to a purchase under review, or replaces the
// material of one row: a search over the active catalogue (only the answer to
// the newest query is shown), the chosen material's price from the order's
// table when it has one, the weight and the unit price.
#include "infrastructure/sales/sales_local_data_source.h"
#include "presentation/features/caixa/state/caixa_purchase_review_state.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <optional>

class QLabel;
class QLineEdit;
class QListWidget;
class QStackedWidget;

namespace qv {

struct MaterialItem;

struct CaixaMaterialReviewRequest {
    bool replace = false;  // "Trocar material" rather than "Adicionar material"
    QString qtyText;       // prefilled weight (replace)
    QString priceText;     // prefilled price (replace)
    QString orderNumber;   // for the table price; empty: no suggestion
    SalesLocalDataSource dataSource;
};

class CaixaMaterialReviewForm : public QWidget {
    Q_OBJECT
public:
    static inline const QString kNoTablePrice = QStringLiteral("Esta tabela não tem preço deste material. Digite o valor.");

    CaixaMaterialReviewForm(CaixaMaterialReviewRequest request, QWidget *parent = nullptr);

    QLineEdit *searchField() const { return m_search; }
    QLineEdit *qtyField() const { return m_qty; }
    QLineEdit *priceField() const { return m_price; }
    QListWidget *list() const { return m_list; }
    QLabel *note() const { return m_note; }
    const std::optional<MaterialItem> &chosen() const;

    // Reads the list for the query; an older query's late answer is dropped.
    QCoro::Task<> carregar(QString search);
    // Makes the row's material the chosen one and asks for its table price.
    QCoro::Task<> choose(int row);
    // The choice when the fields read; else the error is shown and none.
    std::optional<CaixaReviewMaterialChoice> answer();

private:
    void showMaterials(const QList<MaterialItem> &materials);

    CaixaMaterialReviewRequest m_request;
    QLineEdit *m_search = nullptr;
    QStackedWidget *m_listStack = nullptr;
    QListWidget *m_list = nullptr;
    QLineEdit *m_qty = nullptr;
    QLineEdit *m_price = nullptr;
    QLabel *m_note = nullptr;
    QList<MaterialItem> m_materials;
    std::shared_ptr<std::optional<MaterialItem>> m_chosen;
    quint64 m_searchGeneration = 0;
    quint64 m_priceGeneration = 0;
};

// The chosen material with the typed weight and price; none when cancelled.
QCoro::Task<std::optional<CaixaReviewMaterialChoice>> showCaixaMaterialReviewDialog(QWidget *context,
                                                                                   CaixaMaterialReviewRequest request);

}  // namespace qv
