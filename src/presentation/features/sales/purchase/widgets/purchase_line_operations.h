#pragma once

#include "domain/entities/sale_line.h"
#include "presentation/features/sales/purchase/widgets/purchase_line_form.h"

#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

class QWidget;

namespace qv {

class SalesController;

inline const QString kSelectValidMaterial = QStringLiteral("Selecione um material valido da lista antes de salvar.");
inline const QString kInvalidDiscount = QStringLiteral("Valor de desconto inválido.");
inline const QString kBatchNeedsMaterial =
    QStringLiteral("Selecione um material no formulário antes de usar inserir itens em lote.");
inline const QString kBatchRestrictedNoPrice = QStringLiteral(
    "Preço da tabela indisponível para este material. Não é permitido inserir com preço 0 no modo restrito.");
inline const QString kBatchInvalidPrice = QStringLiteral("Preço unitário inválido. Verifique a tabela de preços.");

// What the purchase section does to its lines besides the plain add of the
// line form: saving the form (a new line or the edited one), editing a line
// with the question about its photos, taking a tare or an impurity off a
// weighed line, and inserting several lines of one material at once. Every
// change goes through the controller, which keeps the purchase draft; the
// messages appear over the host.
class PurchaseLineOperations : public QObject {
    Q_OBJECT
public:
    PurchaseLineOperations(QWidget *host, SalesController *controller, PurchaseLineForm *form,
                           bool restrictedMode, QObject *parent = nullptr);

    // The form's save handler; true when a line was added or replaced.
    bool saveLine(const PurchaseLineForm::SaveRequest &request);
    // The row's edit action, after the row's own confirmation.
    QCoro::Task<> handleEdit(PurchaseLine line);
    // The row's tare action.
    QCoro::Task<> handleTaraPurchase(PurchaseLine line);
    // "Lote".
    QCoro::Task<> openPurchaseBatchInsertDialog();

    // The line in the form, marked "Em edição" on its row.
    const std::optional<QString> &editingLineId() const { return m_editingLineId; }
    // Lines being edited whose photos stay.
    const QSet<QString> &keepPhotosLineIds() const { return m_keepPhotosLineIds; }
    // No line is being edited any more (the purchase was cancelled).
    void clearEditing();

Q_SIGNALS:
    void editingLineChanged();

private:
    void setEditingLineId(std::optional<QString> id);
    void showMessage(const QString &message);
    void focusMaterial();
    std::optional<MaterialItem> findMaterial(const QString &text) const;

    QPointer<QWidget> m_host;
    QPointer<SalesController> m_controller;
    QPointer<PurchaseLineForm> m_form;
    bool m_restrictedMode = false;
    std::optional<QString> m_editingLineId;
    QSet<QString> m_keepPhotosLineIds;
};

}  // namespace qv
